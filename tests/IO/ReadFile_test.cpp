// Whole-file reads of the platform's file layer: what cannot be read gives nothing, and its name is printed on the
// debug console so that the user sees which file it was.
#include "Files/IO/Mac/LoadSave.h"

#include "support/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(LoadSaveReadFile, WhatCannotBeReadIsNamedOnTheDebugConsole)
{
    std::string pattern = (fs::temp_directory_path() / "tkreadXXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string missing = pattern + "/missing.dat";
    for (const std::string& path : {missing, pattern}) // no such file, and a folder
    {
        SCOPED_TRACE(path);
        CDebugConsoleCapture console;
        int32_t length = 0;
        EXPECT_EQ(LoadSave_ReadFile(path.c_str(), &length), nullptr);
        EXPECT_TRUE(console.Contains("filename is " + path + "\n")) << console.m_Text;
    }
    fs::remove_all(pattern);
}
