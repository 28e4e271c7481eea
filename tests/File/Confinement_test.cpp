// Names from scripts never reach outside the save area and the game folder, by their text or through links inside
// the folders: a table of hostile names goes through every entry point that reads, writes, renames or deletes, while
// the canaries beside both folders stay unread and unchanged; ordinary names still land where they should.
#include "File/FileFixture.h"

#include "Files/Base/Stream.h"
#include "Files/IO/Mac/LoadSave.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Runner/Paths.h"

#include <fstream>
#include <vector>

namespace
{

class Confinement : public FileTest
{
protected:
    // Links inside both folders that lead out of them: to the scratch root, to the canary, and to a file not made yet.
    void SetUp() override
    {
        FileTest::SetUp();
        const std::string root = m_area->Root();
        for (const std::string& folder : {m_area->SaveFolder(), m_area->GameFolder()})
        {
            std::filesystem::create_directories(folder);
            std::filesystem::create_directory_symlink(root, folder + "linkdir");
            std::filesystem::create_symlink(root + "/canary.txt", folder + "canary-link.txt");
            std::filesystem::create_symlink(root + "/made-through-link.txt", folder + "dangling.txt");
        }
    }

    // The names, built on this test's folders: each would leave the save area or the game folder if taken as given.
    std::vector<std::string> HostileNames() const
    {
        const std::string root = m_area->Root();
        std::string save = m_area->SaveFolder();
        save.pop_back();
        return {"../x",
                "../canary.txt",
                "../../etc/passwd",
                "a/../../canary.txt",
                "/etc/passwd",
                "//etc/passwd",
                root + "/canary.txt",
                "/" + root + "/canary.txt",
                "..\\..\\x",
                "..\\canary.txt",
                "sub\\..\\..\\canary.txt",
                save + "-other/x",
                root + "/data/canary.txt",
                root + "/data/x",
                std::string(3000, 'n'),
                "sub/" + std::string(2100, 'n'),
                "linkdir",
                "linkdir/x.txt",
                "linkdir/canary.txt",
                "linkdir/sub/x.txt",
                "linkdir/data/canary.txt",
                "canary-link.txt",
                "dangling.txt",
                "dangling.txt/x.txt",
                InSave("linkdir/canary.txt"),
                InGame("linkdir/canary.txt"),
                InGame("canary-link.txt")};
    }

    void ExpectNothingOutsideChanged(const std::string& name)
    {
        EXPECT_EQ(Outside(), m_before) << "after " << name.substr(0, 80);
    }
};

TEST_F(Confinement, TextAndBinaryFilesNeitherReadNorWriteOutside)
{
    for (const std::string& name : HostileNames())
    {
        const double read = Real("file_text_open_read", {name});
        if (read >= 0)
        {
            EXPECT_EQ(Text("file_text_readln", {read}).find("CANARY"), std::string::npos) << name;
            Run("file_text_close", {read});
        }
        const double written = Real("file_text_open_write", {name});
        if (written >= 0)
        {
            Run("file_text_write_string", {written, std::string("HOSTILE")});
            Run("file_text_close", {written});
        }
        const double appended = Real("file_text_open_append", {name});
        if (appended >= 0)
        {
            Run("file_text_write_string", {appended, std::string("HOSTILE")});
            Run("file_text_close", {appended});
        }
        for (double mode : {0.0, 1.0, 2.0})
        {
            const double file = Real("file_bin_open", {name, mode});
            if (file < 0) continue;
            if (mode == 0)
            {
                EXPECT_NE(Real("file_bin_read_byte", {file}), '[') << name;
            }
            Run("file_bin_write_byte", {file, 65.0});
            Run("file_bin_close", {file});
        }
        Run("file_open_write", {name});
        Run("file_write_string", {std::string("HOSTILE")});
        Run("file_close");
        Run("file_open_append", {name});
        Run("file_write_string", {std::string("HOSTILE")});
        Run("file_close");
        Run("file_open_read", {name});
        EXPECT_EQ(Text("file_readln").find("CANARY"), std::string::npos) << name;
        Run("file_close");
        ExpectNothingOutsideChanged(name);
    }
}

TEST_F(Confinement, IniFilesNeitherReadNorWriteOutside)
{
    for (const std::string& name : HostileNames())
    {
        Run("ini_open", {name});
        EXPECT_NE(Text("ini_read_string", {std::string("s"), std::string("k"), std::string("none")}), "CANARY") << name;
        Run("ini_write_string", {std::string("s"), std::string("k"), std::string("HOSTILE")});
        Run("ini_write_string", {std::string("SYSTEM_COMMAND"), std::string("INI_FILE_FLUSH"), std::string("NOW")});
        Run("ini_close");
        ExpectNothingOutsideChanged(name);
    }
}

TEST_F(Confinement, FileSystemBuiltinsTouchNothingOutside)
{
    CTempSaveArea::Write(InSave("mine.txt"), "mine");
    for (const std::string& name : HostileNames())
    {
        EXPECT_EQ(Real("file_delete", {name}), 0) << name;
        EXPECT_EQ(Real("file_rename", {name, std::string("taken.txt")}), 0) << name;
        EXPECT_EQ(Real("file_rename", {std::string("mine.txt"), name}), 0) << name;
        EXPECT_EQ(Real("file_copy", {name, std::string("copied.txt")}), -1) << name;
        EXPECT_EQ(Real("file_copy", {std::string("mine.txt"), name}), -1) << name;
        EXPECT_EQ(Real("directory_create", {name + "/made"}), 0) << name;
        Run("directory_destroy", {name});
        Run("zip_unzip", {std::string("none.zip"), name});
        EXPECT_EQ(Text("file_find_first", {name, 0.0}), "") << name;
        Run("file_find_close");
        EXPECT_EQ(CTempSaveArea::Read(InSave("mine.txt")), "mine") << name;
        EXPECT_FALSE(std::filesystem::exists(InSave("copied.txt"))) << name;
        ExpectNothingOutsideChanged(name);
    }
}

// A wildcard that matches through a link leading out lists nothing from there; one through a link that stays inside
// does.
TEST_F(Confinement, SearchesListNothingThroughLinksThatLeadOut)
{
    for (const char* mask : {"link*/canary.txt", "link*/canary*", "*/canary.txt"})
    {
        EXPECT_EQ(Text("file_find_first", {std::string(mask), 0.0}), "") << mask;
        Run("file_find_close");
    }
    CTempSaveArea::Write(InSave("real/found.txt"), "inside");
    std::filesystem::create_directory_symlink(InSave("real"), InSave("alias"));
    EXPECT_EQ(Text("file_find_first", {std::string("alia*/found.txt"), 0.0}), "found.txt");
    Run("file_find_close");
}

// Saved games, the high-score table, zip entries and the PNG writer's caller write through LoadSave_WriteSaveFile or
// its mapping; streams save and load through it too.
TEST_F(Confinement, WritersOfOtherSubsystemsStayInside)
{
    for (const std::string& name : HostileNames())
    {
        EXPECT_FALSE(LoadSave_WriteSaveFile(name.c_str(), "HOSTILE", 7)) << name;
        CStream stream(16);
        stream.Write("HOSTILE", 7);
        stream.SaveFile(name.c_str());
        CStream loaded(0);
        loaded.ReadFile(name.c_str(), 0);
        EXPECT_EQ(loaded.GetSize(), 0) << name;
        int32_t length = 0;
        EXPECT_EQ(LoadSave_ReadSaveFile(name.c_str(), &length), nullptr) << name;
        EXPECT_EQ(LoadSave_ReadBundleFile(name.c_str(), &length), nullptr) << name;
        ExpectNothingOutsideChanged(name);
    }
}

TEST_F(Confinement, TemporaryFolderPrefixesMustLieInsideTheSaveArea)
{
    EXPECT_FALSE(LoadSave_WhitelistAddSaveFolder(""));
    EXPECT_FALSE(LoadSave_WhitelistAddSaveFolder("/"));
    EXPECT_FALSE(LoadSave_WhitelistAddSaveFolder(m_area->Root().c_str()));
    EXPECT_FALSE(LoadSave_WhitelistAddSaveFolder("relative/folder"));
    EXPECT_FALSE(LoadSave_WhitelistAdd(LOADSAVE_WHITELIST_WRITE, "/", true));
    EXPECT_FALSE(LoadSave_WhitelistAdd(LOADSAVE_WHITELIST_WRITE, "", true));
    EXPECT_TRUE(LoadSave_WhitelistAddSaveFolder(InSave("tmp").c_str()));
    EXPECT_FALSE(LoadSave_WriteSaveFile((m_area->Root() + "/canary.txt").c_str(), "HOSTILE", 7));
    ExpectNothingOutsideChanged("after the refused prefixes");
}

TEST_F(Confinement, PrefixEntriesMatchAtAFolderBoundaryAndExactEntriesIgnoreCase)
{
    const std::string outside = m_area->Root() + "/workshop";
    ASSERT_TRUE(LoadSave_WhitelistAdd(LOADSAVE_WHITELIST_WRITE, outside.c_str(), true));
    char path[LOADSAVE_MAX_PATH + 1];
    LoadSave_MapToSaveArea(path, sizeof path, (outside + "/item/a.txt").c_str());
    EXPECT_EQ(std::string(path), outside + "/item/a.txt");
    LoadSave_MapToSaveArea(path, sizeof path, (outside + "-other/a.txt").c_str());
    EXPECT_STREQ(path, "");
    LoadSave_MapToSaveArea(path, sizeof path, (outside + "/../canary.txt").c_str());
    EXPECT_STREQ(path, "");

    const std::string picked = m_area->Root() + "/Picked.TXT";
    ASSERT_TRUE(LoadSave_WhitelistAdd(LOADSAVE_WHITELIST_READ, picked.c_str(), false));
    LoadSave_MapToBundle(path, sizeof path, (m_area->Root() + "/picked.txt").c_str());
    EXPECT_EQ(std::string(path), m_area->Root() + "/picked.txt");
    LoadSave_MapToBundle(path, sizeof path, (m_area->Root() + "/canary.txt").c_str());
    EXPECT_STREQ(path, "");

    // An exact entry of the write list (a file the save panel chose) is written where it is, whatever its case.
    const std::string chosen = m_area->Root() + "/Chosen.SAV";
    ASSERT_TRUE(LoadSave_WhitelistAdd(LOADSAVE_WHITELIST_WRITE, chosen.c_str(), false));
    LoadSave_MapToSaveArea(path, sizeof path, (m_area->Root() + "/chosen.sav").c_str());
    EXPECT_EQ(std::string(path), m_area->Root() + "/chosen.sav");
    LoadSave_MapToSaveArea(path, sizeof path, (m_area->Root() + "/chosen.sav2").c_str());
    EXPECT_STREQ(path, "");
}

TEST_F(Confinement, OrdinaryNamesMapIntoBothPlaces)
{
    char path[LOADSAVE_MAX_PATH + 1];
    LoadSave_MapToSaveArea(path, sizeof path, "Sub Dir/My File.txt");
    EXPECT_EQ(std::string(path), InSave("Sub Dir/My File.txt"));
    LoadSave_MapToBundle(path, sizeof path, "Sub Dir/My File.txt");
    EXPECT_EQ(std::string(path), InGame("sub_dir/my_file.txt"));
    // Backslashes are separators, also inside the save area; a ".." that climbs back into the folder is fine.
    LoadSave_MapToSaveArea(path, sizeof path, "a\\b.txt");
    EXPECT_EQ(std::string(path), InSave("a/b.txt"));
    LoadSave_MapToSaveArea(path, sizeof path, "x/../game.txt");
    EXPECT_EQ(std::string(path), InSave("game.txt"));
    // Absolute paths inside either folder: kept in the save area, re-rooted from the game folder.
    LoadSave_MapToSaveArea(path, sizeof path, InSave("Kept.txt").c_str());
    EXPECT_EQ(std::string(path), InSave("Kept.txt"));
    LoadSave_MapToSaveArea(path, sizeof path, InGame("Moved.txt").c_str());
    EXPECT_EQ(std::string(path), InSave("Moved.txt"));
    LoadSave_MapToBundle(path, sizeof path, InGame("Data/Level 1.txt").c_str());
    EXPECT_EQ(std::string(path), InGame("data/level_1.txt"));
    // The game folder itself, named by its path, is that path without a closing separator.
    const std::string folder = InGame("");
    LoadSave_MapToBundle(path, sizeof path, folder.c_str());
    EXPECT_EQ(std::string(path), folder.substr(0, folder.size() - 1));
    // Written to, it stands for the save folder, likewise without a closing separator.
    const std::string save = InSave("");
    LoadSave_MapToSaveArea(path, sizeof path, folder.c_str());
    EXPECT_EQ(std::string(path), save.substr(0, save.size() - 1));
    // A mapped path that does not fit the caller's buffer, terminator included, gives an empty text.
    const std::string fits = InSave("a.txt");
    std::vector<char> small(fits.size(), 'x');
    LoadSave_MapToSaveArea(small.data(), static_cast<int>(small.size()), "a.txt");
    EXPECT_EQ(small[0], '\0');
    small.push_back('x');
    LoadSave_MapToSaveArea(small.data(), static_cast<int>(small.size()), "a.txt");
    EXPECT_EQ(std::string(small.data()), fits);

    // A link that stays inside its folder is followed.
    std::filesystem::create_directories(InSave("real"));
    std::filesystem::create_directory_symlink(InSave("real"), InSave("alias"));
    EXPECT_TRUE(LoadSave_WriteSaveFile("alias/a.txt", "inside", 6));
    EXPECT_EQ(CTempSaveArea::Read(InSave("real/a.txt")), "inside");

    // Writing keeps the case in the save area; reading finds the lower-cased file of the game folder.
    const double file = Real("file_text_open_write", {std::string("Sub Dir/My File.txt")});
    Run("file_text_write_string", {file, std::string("saved")});
    Run("file_text_close", {file});
    EXPECT_EQ(CTempSaveArea::Read(InSave("Sub Dir/My File.txt")), "saved");
    CTempSaveArea::Write(InGame("levels/level_one.txt"), "from the game");
    const double read = Real("file_text_open_read", {std::string("Levels/Level One.txt")});
    ASSERT_GE(read, 0);
    EXPECT_EQ(Text("file_text_readln", {read}), "from the game");
    Run("file_text_close", {read});
    ExpectNothingOutsideChanged("ordinary names");
}

TEST_F(Confinement, WithoutAGameFolderNothingIsReadAsAGameFile)
{
    char* saved = g_pszGamePath;
    g_pszGamePath = nullptr;
    Runner_ForgetWorkingDirectory();
    char path[LOADSAVE_MAX_PATH + 1];
    for (const char* name : {"/etc/passwd", "etc/passwd", "../etc/passwd"})
    {
        LoadSave_MapToBundle(path, sizeof path, name);
        EXPECT_STREQ(path, "") << name;
        EXPECT_FALSE(LoadSave_BundleFileExists(name)) << name;
        int32_t length = 0;
        EXPECT_EQ(LoadSave_ReadBundleFile(name, &length), nullptr) << name;
    }
    // Saving still works: names land in the save area.
    LoadSave_MapToSaveArea(path, sizeof path, "slot1.sav");
    EXPECT_EQ(std::string(path), InSave("slot1.sav"));
    g_pszGamePath = saved;
    Runner_ForgetWorkingDirectory();
}

// A game in the root folder has no game folder to read from: the root is not taken as one, or every file would be a
// game file.
TEST_F(Confinement, AGameInTheRootFolderReadsNoGameFiles)
{
    char* saved = g_pszGamePath;
    g_pszGamePath = nullptr;
    Runner_SetStringOption(&g_pszGamePath, "/game.ios");
    Runner_ForgetWorkingDirectory();
    char path[LOADSAVE_MAX_PATH + 1];
    for (const char* name : {"/etc/passwd", "etc/passwd", "/game.ios"})
    {
        LoadSave_MapToBundle(path, sizeof path, name);
        EXPECT_STREQ(path, "") << name;
        EXPECT_FALSE(LoadSave_BundleFileExists(name)) << name;
    }
    Runner_SetStringOption(&g_pszGamePath, nullptr);
    g_pszGamePath = saved;
    Runner_ForgetWorkingDirectory();
}

TEST_F(Confinement, ReadingAnEmptyFileGivesOneByteAndNoLength)
{
    CTempSaveArea::Write(InSave("empty.bin"), "");
    int32_t length = -1;
    void* block = LoadSave_ReadSaveFile("empty.bin", &length);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(length, 0);
    MemoryManager::Free(block);
    // A folder is not a file.
    EXPECT_EQ(LoadSave_ReadSaveFile("", &length), nullptr);
}

} // namespace
