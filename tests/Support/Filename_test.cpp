/*
 * Checks the path helpers, the making and removing of directories, temporary names, and the calls
 * for running other programs. The helpers that return text give a buffer to be released through
 * MemoryManager, which Take does after copying it. Path_StripTrailingSeparator and
 * Directory_CreateAll get writable buffers, since they can shorten the path in place. The
 * directory tests work under a new folder in /tmp that is removed after each one.
 */
#include "Files/Support/Filename.h"
#include "Files/Support/MemoryManager.h"
#include "support/TempSaveArea.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace
{

// Takes ownership of the buffer, so it must not be used after the call. A null becomes "<null>",
// because a std::string cannot be built from a null pointer.
std::string Take(char* copy)
{
    std::string text = copy != nullptr ? copy : "<null>";
    MemoryManager::Free(copy);
    return text;
}

TEST(Filename, Parts)
{
    // Either slash separates directory from name, and the last one decides. The extension runs
    // from the last dot of the whole path, even across a separator, so "dir.old/file" gives
    // ".old/file".
    struct
    {
        const char* name;
        const char* dir;
        const char* file;
        const char* ext;
    } cases[] = {
        {"a/b/c", "a/b", "c", ""},
        {"/file", "", "file", ""},
        {"file.txt", "", "file.txt", ".txt"},
        {"dir.old/file", "dir.old", "file", ".old/file"},
        {"C:\\games\\x.ios", "C:\\games", "x.ios", ".ios"},
        {"a\\b/c.d.e", "a\\b", "c.d.e", ".e"},
        {"dir/", "dir", "", ""},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Take(Filename_Dir(c.name)), c.dir) << c.name;
        EXPECT_EQ(Take(Filename_Name(c.name)), c.file) << c.name;
        EXPECT_EQ(Take(Filename_Ext(c.name)), c.ext) << c.name;
        // The drive is the whole name unchanged, even for one that starts with "C:".
        EXPECT_EQ(Take(Filename_Drive(c.name)), c.name) << c.name;
    }
}

TEST(Filename, SeparatorHelpers)
{
    // A separator at index 0 does not count, nor does an index outside the text.
    EXPECT_FALSE(Path_IsSeparatorAt("/a/b", 0));
    EXPECT_TRUE(Path_IsSeparatorAt("/a/b", 2));
    EXPECT_TRUE(Path_IsSeparatorAt("a\\b", 1));
    EXPECT_FALSE(Path_IsSeparatorAt("a/", 2));
    EXPECT_FALSE(Path_IsSeparatorAt("a/", -1));

    char a[] = "dir/";
    char b[] = "/";
    char c[] = "dir\\";
    EXPECT_STREQ(Path_StripTrailingSeparator(a), "dir");
    // A lone separator is kept; stripping it would leave an empty path.
    EXPECT_STREQ(Path_StripTrailingSeparator(b), "/");
    EXPECT_STREQ(Path_StripTrailingSeparator(c), "dir");
}

class DirectoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X's, so this must be an array and not a pointer
        // to a literal.
        char pattern[] = "/tmp/tk_dir_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_root); }
    std::string m_root;
};

TEST_F(DirectoryTest, CreatesMissingParentsWithMode0775)
{
    std::string path = m_root + "/a/b\\c/";
    ASSERT_TRUE(Directory_CreateAll(path.data()));
    // The string's size() still counts the removed character, so the comparison goes through
    // c_str().
    EXPECT_STREQ(path.c_str(), (m_root + "/a/b\\c").c_str()); // the trailing separator is removed in place
    struct stat info;
    ASSERT_EQ(stat((m_root + "/a/b\\c").c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // The mask can only be read by setting it, so it is put back at once. A mask of 022 turns 0775
    // into 0755.
    mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(info.st_mode & 0777, 0775u & ~mask);
    // The backslash is a separator to the parent search: "a/b" was made as well.
    EXPECT_TRUE(std::filesystem::is_directory(m_root + "/a/b"));

    std::string again = m_root + "/a";
    // A directory that already exists counts as success.
    EXPECT_TRUE(Directory_CreateAll(again.data()));
}

TEST_F(DirectoryTest, ShortAndEmptyPaths)
{
    char shortPath[] = "ab";
    // A path this short returns true though no directory is made.
    EXPECT_TRUE(Directory_CreateAll(shortPath));
    EXPECT_FALSE(std::filesystem::exists("ab"));
    char empty[] = "";
    EXPECT_FALSE(Directory_CreateAll(empty));
    EXPECT_FALSE(Directory_CreateAll(nullptr));

    // A file in the way: mkdir fails.
    std::string file = m_root + "/file";
    FILE* f = std::fopen(file.c_str(), "w");
    std::fclose(f);
    std::string blocked = file + "/sub";
    EXPECT_FALSE(Directory_CreateAll(blocked.data()));
}

// Destroying a directory of the save area removes it with what it holds; one outside the save area stays.
TEST_F(DirectoryTest, DestroyRemovesASaveAreaDirectoryWithItsContents)
{
    CTempSaveArea area;
    const std::string inside = area.InSave("levels");
    // The nested file means the directory can only go if its contents are removed first.
    CTempSaveArea::Write(inside + "/one/map.txt", "x");
    Directory_Destroy(inside.c_str());
    EXPECT_FALSE(std::filesystem::exists(inside));
    EXPECT_TRUE(std::filesystem::is_directory(area.SaveFolder()));

    const std::string outside = m_root + "/kept";
    std::filesystem::create_directories(outside);
    Directory_Destroy(outside.c_str());
    EXPECT_TRUE(std::filesystem::is_directory(outside));
}

TEST(Filename, TempNames)
{
    setenv("TMPDIR", "/var/tmp", 1);
    EXPECT_EQ(Take(TempDirectory_Get()), "/var/tmp/");
    std::string name = Take(TempFile_MakeName(".tmp"));
    // Unset before the ASSERT, which leaves the test on failure and would let the setting reach
    // later tests.
    unsetenv("TMPDIR");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    ASSERT_EQ(name.rfind("/var/tmp/\\a", 0), 0u) << name;
    EXPECT_EQ(name.substr(name.size() - 4), ".tmp");
    // The prefix "/var/tmp/\a" is 9 + 2 = 11 characters; atoi reads the digits after it and stops
    // at the dot.
    int number = std::atoi(name.c_str() + 11);
    EXPECT_GE(number, 0);
    EXPECT_LT(number, 100000);
    EXPECT_EQ(Take(TempDirectory_Get()), "/tmp/");
}

// Running other programs or opening documents is not provided here: both services report that nothing ran.
TEST(Filename, ShellAndProgramRunsDoNothing)
{
    EXPECT_EQ(Shell_Execute("https://example.invalid/"), 0);
    EXPECT_EQ(Program_Execute("true"), 0);
}

} // namespace
