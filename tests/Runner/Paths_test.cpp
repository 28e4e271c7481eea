/*
 * Checks where the save and cache areas are placed, how the working directory is cut from the game
 * path, and how the executable's own path is found. Each PathsTest case starts with HOME inside a
 * fresh scratch folder and the other base variables unset, then sets only what it is about, so
 * every expected path can be built from m_root. The working and save directories are filled once
 * and kept while g_WorkingDirectoryKnown is set, so a case that changes the game path must clear
 * that flag before asking again.
 */
#include "Files/Runner/CommandLine.h"
#include "Files/Runner/Paths.h"
#include "Files/Support/MemoryManager.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <gtest/gtest.h>

#include "MacCompat/MCBundle.h"

namespace
{

// Points HOME and XDG_DATA_HOME into a scratch folder and restores the environment and the path state afterwards.
class PathsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A writable array, because mkdtemp replaces the X's in place; afterwards it holds the
        // name of the folder made.
        char pattern[] = "/tmp/tk_paths_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        // The old values must be recorded before the first setenv or unsetenv below, since
        // TearDown puts back exactly what this list holds.
        Save("HOME");
        Save("XDG_DATA_HOME");
        Save("XDG_CACHE_HOME");
        Save("APP_SANDBOX_CONTAINER_ID");
        setenv("HOME", (m_root + "/home").c_str(), 1);
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_CACHE_HOME");
        unsetenv("APP_SANDBOX_CONTAINER_ID");
        // Only the pointer is kept. The cases point g_pszGamePath at m_gamePath and free nothing,
        // so putting the pointer back is enough.
        m_savedGamePath = g_pszGamePath;
        g_pszGamePath = nullptr;
        g_WorkingDirectoryKnown = false;
    }
    void TearDown() override
    {
        for (auto& [name, value] : m_saved)
        {
            // The flag tells a variable that was set but empty from one that was not set at all;
            // the second must be removed again, not set to "".
            if (value.first)
                setenv(name.c_str(), value.second.c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        g_pszGamePath = m_savedGamePath;
        g_WorkingDirectoryKnown = false;
        std::filesystem::remove_all(m_root);
    }
    void Save(const char* name)
    {
        const char* value = std::getenv(name);
        // The text is copied because a later setenv may invalidate the pointer getenv returned.
        m_saved.push_back({name, {value != nullptr, value != nullptr ? value : ""}});
    }
    void UseGamePath(const char* path)
    {
        // The fixture owns the text, as g_pszGamePath only points at it. Clearing the flag makes
        // the next directory call work from the new path.
        m_gamePath = path != nullptr ? path : "";
        g_pszGamePath = path != nullptr ? m_gamePath.data() : nullptr;
        g_WorkingDirectoryKnown = false;
    }

    std::string m_root;
    std::string m_gamePath;
    char* m_savedGamePath = nullptr;
    std::vector<std::pair<std::string, std::pair<bool, std::string>>> m_saved;
};

TEST_F(PathsTest, SaveAreaUnderTheDefaultDataHome)
{
    std::string expected = m_root + "/home/.local/share/" TK_BUNDLE_ID;
    EXPECT_EQ(GetSaveAreaPath(), expected);
    // The scratch folder starts empty, so asking for the path must also have made every folder
    // along it.
    EXPECT_TRUE(std::filesystem::is_directory(expected));
}

// A path too long for its fixed buffer leaves the buffer empty rather than cut.
TEST_F(PathsTest, APathTooLongForItsBufferIsLeftEmpty)
{
    const std::string saved = GetExecutablePath();
    const std::string bundle = MCBundle::Main().ExecutablePath();
    // With its terminating zero this path fills the buffer exactly; the path of b's below is one
    // character longer and leaves no room for the zero.
    const std::string fits(PATH_BUFFER_SIZE - 1, 'a');
    Runner_SetExecutablePath(fits.c_str());
    EXPECT_EQ(GetExecutablePath(), fits);
    Runner_SetExecutablePath(std::string(PATH_BUFFER_SIZE, 'b').c_str());
    EXPECT_EQ(GetExecutablePath(), bundle) << "an empty path is found again from the bundle";
    Runner_SetExecutablePath(nullptr);
    EXPECT_EQ(GetExecutablePath(), bundle);
    // The path outlives this test, so later tests in the same process need the real one back.
    Runner_SetExecutablePath(saved.c_str());

    // A game folder too long to keep is no folder at all.
    const std::string folder = "/" + std::string(PATH_BUFFER_SIZE, 'c');
    UseGamePath((folder + "/game.ios").c_str());
    EXPECT_STREQ(GetWorkingDirectory(), "");
}

// The cache area follows XDG_CACHE_HOME (when absolute), else ~/.cache, else the sandbox container's cache folder; a
// place where the folder cannot be made gives an empty path.
TEST_F(PathsTest, CacheAreaUnderXdgCacheHomeOrTheDefault)
{
    EXPECT_EQ(GetCacheAreaPath(), m_root + "/home/.cache/" TK_BUNDLE_ID);
    setenv("XDG_CACHE_HOME", (m_root + "/cache").c_str(), 1);
    EXPECT_EQ(GetCacheAreaPath(), m_root + "/cache/" TK_BUNDLE_ID);
    EXPECT_TRUE(std::filesystem::is_directory(m_root + "/cache/" TK_BUNDLE_ID));
    setenv("XDG_CACHE_HOME", "relative/cache", 1);
    EXPECT_EQ(GetCacheAreaPath(), m_root + "/home/.cache/" TK_BUNDLE_ID);
    // XDG_CACHE_HOME still holds the relative value here. The bundle id appears twice in the
    // result: once for the container, once for the program's folder inside its cache.
    setenv("APP_SANDBOX_CONTAINER_ID", "box", 1);
    EXPECT_EQ(GetCacheAreaPath(), m_root + "/home/.var/app/" TK_BUNDLE_ID "/cache/" TK_BUNDLE_ID);
    unsetenv("APP_SANDBOX_CONTAINER_ID");
    std::filesystem::create_directories(m_root + "/blocked");
    {
        // An ordinary file already has the name the cache folder needs, so the folder cannot be
        // made.
        std::FILE* f = std::fopen((m_root + "/blocked/" TK_BUNDLE_ID).c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    setenv("XDG_CACHE_HOME", (m_root + "/blocked").c_str(), 1);
    EXPECT_EQ(GetCacheAreaPath(), "");
}

TEST_F(PathsTest, SaveAreaUnderXdgDataHome)
{
    setenv("XDG_DATA_HOME", (m_root + "/data").c_str(), 1);
    std::string expected = m_root + "/data/" TK_BUNDLE_ID;
    EXPECT_EQ(GetSaveAreaPath(), expected);
    EXPECT_TRUE(std::filesystem::is_directory(expected));

    // A relative value is not a usable base: the default applies.
    setenv("XDG_DATA_HOME", "relative/data", 1);
    EXPECT_EQ(GetSaveAreaPath(), m_root + "/home/.local/share/" TK_BUNDLE_ID);
}

TEST_F(PathsTest, SaveAreaInsideTheSandboxContainer)
{
    // The variable's text does not appear in the path, which is built from the bundle id. An
    // absolute XDG_DATA_HOME is set as well, to show that the container wins.
    setenv("APP_SANDBOX_CONTAINER_ID", "anything", 1);
    setenv("XDG_DATA_HOME", (m_root + "/data").c_str(), 1);
    std::string expected = m_root + "/home/.var/app/" TK_BUNDLE_ID "/data/" TK_BUNDLE_ID;
    EXPECT_EQ(GetSaveAreaPath(), expected);
    EXPECT_TRUE(std::filesystem::is_directory(expected));
}

TEST_F(PathsTest, WorkingDirectoryFromTheGamePath)
{
    // The path is cut at its last slash or backslash and a "/" is added, so "C:\games\game.ios"
    // gives "C:\games/". A bare file name or no path gives "/".
    struct
    {
        const char* gamePath;
        const char* directory;
    } cases[] = {
        {"/a/b/game.ios", "/a/b/"}, {"C:\\games\\game.ios", "C:\\games/"}, {"game.ios", "/"}, {nullptr, "/"},
        {"/game.ios", "/"},
    };
    for (const auto& c : cases)
    {
        UseGamePath(c.gamePath);
        EXPECT_STREQ(GetWorkingDirectory(), c.directory) << (c.gamePath ? c.gamePath : "no game path");
    }
}

TEST_F(PathsTest, BothDirectoriesAreFilledTogetherAndKeptUntilReset)
{
    UseGamePath("/x/y/game.ios");
    std::string save = GetSaveDirectory(); // the save directory first also fills the working directory
    EXPECT_EQ(save, m_root + "/home/.local/share/" TK_BUNDLE_ID "/");
    EXPECT_TRUE(g_WorkingDirectoryKnown);
    EXPECT_STREQ(Runner_GetWorkingDirectory(), "/x/y/");

    // A new game path counts only after the flag is cleared.
    m_gamePath = "/other/game.ios";
    // The assignment may have moved the string's storage, so the pointer is taken again.
    g_pszGamePath = m_gamePath.data();
    EXPECT_STREQ(GetWorkingDirectory(), "/x/y/");
    g_WorkingDirectoryKnown = false;
    EXPECT_STREQ(Runner_GetWorkingDirectory(), "/other/");
    EXPECT_EQ(std::string(Runner_GetSaveDirectory()), save);
}

TEST_F(PathsTest, ExecutablePathIsThisProgram)
{
    const char* path = GetExecutablePath();
    EXPECT_EQ(std::filesystem::path(path), std::filesystem::canonical("/proc/self/exe"));
    // Both sides are character pointers, so this compares addresses: a repeated call returns the
    // same buffer.
    EXPECT_EQ(GetExecutablePath(), path);
}

TEST(DeviceDigest, Sha1AsLowercaseHex)
{
    // Empty input still has a digest, and its 40 digits are the standard value.
    EXPECT_EQ(Mac_SHA1HexString(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(Mac_SHA1HexString("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
}

} // namespace
