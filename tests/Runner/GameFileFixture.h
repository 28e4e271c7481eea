#pragma once
// Helpers for loader tests: images made by the data-file writer, held in exactly sized heap blocks so that the
// sanitizer sees any access past their end, and a reset of the loader's process-wide state.
#include "Files/Base/IniFile.h"
#include "Files/Runner/CodeLink.h"
#include "Files/Runner/GameFile.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Runner/Paths.h"
#include "gamedata/CodeWriter.h"
#include "gamedata/FuncWriter.h"
#include "gamedata/HeaderWriter.h"
#include "gamedata/VariWriter.h"
#include "support/LittleEndian.h"

#include <cstdlib>
#include <cstring>
#include <vector>

// An exactly sized copy of an image; the loader keeps pointers into it, so it lives as long as the test.
class CTestImage
{
public:
    explicit CTestImage(const std::vector<uint8_t>& bytes) : m_size(static_cast<uint32_t>(bytes.size()))
    {
        m_data = static_cast<uint8_t*>(std::malloc(bytes.empty() ? 1 : bytes.size()));
        if (!bytes.empty()) std::memcpy(m_data, bytes.data(), bytes.size());
    }
    ~CTestImage() { std::free(m_data); }
    CTestImage(const CTestImage&) = delete;
    CTestImage& operator=(const CTestImage&) = delete;

    uint8_t* Data() const { return m_data; }
    uint32_t Size() const { return m_size; }
    uint32_t U32(uint32_t offset) const
    {
        uint32_t v;
        std::memcpy(&v, m_data + offset, 4);
        return v;
    }

private:
    uint8_t* m_data;
    uint32_t m_size;
};

// The state a fresh process loads into; the working folder is found again from the game path the test names.
inline void ResetLoaderState()
{
    Runner_ForgetWorkingDirectory();
    // The options a load read beside its game stay for the process; a fresh state lets them go.
    delete g_GameFile.optionsIni;
    g_GameFile = SGameFile();
    g_GameHeader = SGameHeader();
    g_bNewFormatData = false;
    g_CodeChunk = SCodeChunk();
    g_CodeVariables = SCodeVariables();
}

// Both passes over an image, as the two start-up phases run them.
inline bool LoadBothPasses(const CTestImage& image)
{
    const bool prePass = ReadHeaderChunks(image.Data(), image.Size());
    return ProcessChunks(image.Data(), image.Size()) && prePass;
}
