// A game folder in a temporary directory holding the test library as libtkext.so, the game path pointing into it
// and the save area beside it, for tests that bind library functions.
#pragma once

#include "Function/MathMiscFixture.h"

#include "Files/Runner/CommandLine.h"
#include "Files/Runner/Paths.h"

#include <filesystem>
#include <string>
#include <unistd.h>

// Each test runs with the global game path and XDG_DATA_HOME pointing into a temporary tree named
// after the process id, so test programs running at the same time do not share files. SetUp saves
// both old values before it replaces them, and TearDown puts them back before it deletes the tree.
// Runner_ForgetWorkingDirectory is called only once both settings have changed.
class ExtlibFolderTest : public MathMiscTest
{
protected:
    void SetUp() override
    {
        m_root = std::filesystem::temp_directory_path() / ("tk_external_" + std::to_string(getpid()));
        std::filesystem::create_directories(m_root / "game");
        std::filesystem::create_directories(m_root / "data");
        std::filesystem::copy_file(TK_TEST_EXTLIB, m_root / "game" / "libtkext.so",
                                   std::filesystem::copy_options::overwrite_existing);
        m_gamePath = (m_root / "game" / "game.ios").string();
        m_savedGamePath = g_pszGamePath;
        // The global borrows this string's buffer, so m_gamePath must not be reassigned while the
        // pointer is in use.
        g_pszGamePath = m_gamePath.data();
        const char* xdg = getenv("XDG_DATA_HOME");
        m_savedXdg = xdg != nullptr ? xdg : "";
        // An empty variable and an unset one both save as an empty string; only this flag tells
        // TearDown which to restore.
        m_hadXdg = xdg != nullptr;
        setenv("XDG_DATA_HOME", (m_root / "data").c_str(), 1);
        Runner_ForgetWorkingDirectory();
    }
    void TearDown() override
    {
        g_pszGamePath = m_savedGamePath;
        if (m_hadXdg)
            setenv("XDG_DATA_HOME", m_savedXdg.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        Runner_ForgetWorkingDirectory();
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
        MathMiscTest::TearDown();
    }

    std::filesystem::path m_root;
    std::string m_gamePath;
    char* m_savedGamePath = nullptr;
    std::string m_savedXdg;
    bool m_hadXdg = false;
};
