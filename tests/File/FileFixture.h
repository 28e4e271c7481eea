// Shared set-up of the file built-in tests: a scratch game folder and save area, canary files beside them, the file
// built-ins registered, and calls by name with real or text arguments.
#pragma once

#include "Code/ValueFixture.h"
#include "support/BuiltinCall.h"
#include "support/TempSaveArea.h"

#include "Files/Base/RValue.h"
#include "Files/Base/StringValue.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Function/Function_File.h"
#include "Files/Support/Support_DS.h"
#include "Files/Support/MemoryManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <variant>
#include <vector>

using FileArg = TTestArg;

class FileTest : public ::testing::Test
{
protected:
    static constexpr const char* kCanary = "[s]\r\nk=CANARY\r\n";

    void SetUp() override
    {
        MemoryManager::Init();
        m_area = std::make_unique<CTempSaveArea>();
        CTempSaveArea::Write(m_area->Root() + "/canary.txt", kCanary);
        CTempSaveArea::Write(m_area->Root() + "/data/canary.txt", kCanary);
        InitFileFunctions();
        m_before = Outside();
    }

    void TearDown() override
    {
        File_CloseAll();
        Builtin_Free();
        DS_FreeAll();
        m_area.reset();
    }

    // Calls a registered built-in; the result is the caller's to release.
    static RValue Call(const char* name, std::vector<FileArg> arguments = {})
    {
        int id = -1;
        EXPECT_TRUE(Builtin_FindByName(name, &id)) << name;
        return Test_CallBuiltinValue(name, arguments);
    }
    // Calls it for its effect only.
    static void Run(const char* name, std::vector<FileArg> arguments = {})
    {
        RValue r = Call(name, std::move(arguments));
        RValue_Release(&r);
    }
    static double Real(const char* name, std::vector<FileArg> arguments = {})
    {
        RValue r = Call(name, std::move(arguments));
        const double value = r.Kind() == KIND_REAL ? r.val : -999;
        RValue_Release(&r);
        return value;
    }
    static std::string Text(const char* name, std::vector<FileArg> arguments = {})
    {
        RValue r = Call(name, std::move(arguments));
        std::string text = r.Kind() == KIND_STRING ? TextOf(r) : "<not a string>";
        RValue_Release(&r);
        return text;
    }

    // Every file and folder below the scratch root but outside the save area and the game folder, with its bytes.
    std::set<std::string> Outside() const
    {
        std::set<std::string> found;
        const std::string save = m_area->SaveFolder();
        const std::string game = m_area->GameFolder();
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_area->Root()))
        {
            const std::string path = entry.path().string();
            if (path.rfind(save, 0) == 0 || path.rfind(game, 0) == 0 || path + "/" == save || path + "/" == game)
                continue;
            found.insert(path + (entry.is_regular_file() ? "=" + CTempSaveArea::Read(path) : "/"));
        }
        return found;
    }

    std::string InSave(const std::string& name) const { return m_area->InSave(name); }
    std::string InGame(const std::string& name) const { return m_area->InGame(name); }

    std::unique_ptr<CTempSaveArea> m_area;
    std::set<std::string> m_before;
};
