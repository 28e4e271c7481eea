#pragma once
// Tests of the script chunk: a compiled-code table stands in for the program's own while a test runs, and Load builds
// a file with a script chunk and loads the chunk from it.
#include "Files/Runner/CompiledGameInfo.h"
#include "Files/Runner/GameFile.h"
#include "Files/Script/Script.h"
#include "gamedata/ScriptWriter.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

class CScriptChunkTest : public ::testing::Test
{
protected:
    // Installs the table of count code entries (none: an empty table, which still keeps each script's code index).
    void UseCodes(SCodeEntry* codes, uint32_t count)
    {
        m_Info.codes = codes;
        m_Info.codeCount = count;
        m_pSavedInfo = g_GameFile.compiled;
        m_SavedView = g_GameFile.view;
        g_GameFile.compiled = &m_Info;
    }
    void TearDown() override
    {
        Script_Free();
        g_GameFile.compiled = m_pSavedInfo;
        g_GameFile.view = m_SavedView;
    }
    bool Load(const std::vector<std::optional<SGDScript>>& scripts)
    {
        CGameDataWriter writer;
        GD_WriteScripts(writer, scripts);
        m_Image = writer.Build();
        g_GameFile.view = {m_Image.data(), m_Image.size()};
        const uint32_t offset = writer.ChunkDataOffset("SCPT");
        return Script_Load(m_Image.data() + offset, static_cast<uint32_t>(m_Image.size()) - offset, m_Image.data());
    }

    SCompiledGameInfo m_Info = {};
    SCompiledGameInfo* m_pSavedInfo = nullptr;
    SGameImage m_SavedView;
    std::vector<uint8_t> m_Image;
};
