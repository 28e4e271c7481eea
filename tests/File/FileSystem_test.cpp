// Files and folders, file names, parameters and the environment: reads look in the save area and then in the game
// folder, changes touch only the save area.
#include "File/FileFixture.h"

#include "Files/Runner/CommandLine.h"
#include "Files/Support/MemoryManager.h"

#include <cstdlib>

namespace
{

using FileSystem = FileTest;

TEST_F(FileSystem, FindListsBothPlacesOnceSaveAreaFirst)
{
    CTempSaveArea::Write(InSave("Level1.dat"), "s");
    CTempSaveArea::Write(InSave("both.dat"), "s");
    CTempSaveArea::Write(InSave("other.txt"), "s");
    CTempSaveArea::Write(InGame("both.dat"), "g");
    CTempSaveArea::Write(InGame("level2.dat"), "g");
    std::vector<std::string> names = {Text("file_find_first", {std::string("*.dat"), 0.0})};
    for (std::string next = Text("file_find_next"); !next.empty(); next = Text("file_find_next"))
        names.push_back(next);
    const std::vector<std::string> expected = {"Level1.dat", "both.dat", "level2.dat"};
    EXPECT_EQ(names, expected);
    Run("file_find_close");
    EXPECT_EQ(Text("file_find_next"), "");
    // The game folder is searched with the lower-cased mask, the save area with the mask as given.
    EXPECT_EQ(Text("file_find_first", {std::string("LEVEL2.dat"), 0.0}), "level2.dat");
    EXPECT_EQ(Text("file_find_first", {std::string("nothing*"), 0.0}), "");
}

TEST_F(FileSystem, ExistsDeleteRenameAndCopy)
{
    CTempSaveArea::Write(InSave("save.txt"), "mine");
    CTempSaveArea::Write(InGame("game.txt"), "theirs");
    EXPECT_EQ(Real("file_exists", {std::string("save.txt")}), 1);
    EXPECT_EQ(Real("file_exists", {std::string("GAME.TXT")}), 1);
    EXPECT_EQ(Real("file_exists", {std::string("none.txt")}), 0);

    // A file only in the game folder is not deleted or renamed.
    EXPECT_EQ(Real("file_delete", {std::string("game.txt")}), 0);
    EXPECT_EQ(Real("file_rename", {std::string("game.txt"), std::string("x.txt")}), 0);
    EXPECT_EQ(CTempSaveArea::Read(InGame("game.txt")), "theirs");

    EXPECT_EQ(Real("file_copy", {std::string("game.txt"), std::string("copies/game copy.txt")}), 0);
    EXPECT_EQ(CTempSaveArea::Read(InSave("copies/game copy.txt")), "theirs");
    EXPECT_EQ(Real("file_copy", {std::string("none.txt"), std::string("y.txt")}), -1);

    EXPECT_EQ(Real("file_rename", {std::string("save.txt"), std::string("renamed.txt")}), 1);
    EXPECT_EQ(CTempSaveArea::Read(InSave("renamed.txt")), "mine");
    EXPECT_EQ(Real("file_delete", {std::string("renamed.txt")}), 1);
    EXPECT_EQ(Real("file_exists", {std::string("renamed.txt")}), 0);
    // The save area's own folder is no file to delete.
    EXPECT_EQ(Real("file_delete", {std::string("")}), 0);
    EXPECT_TRUE(std::filesystem::is_directory(m_area->SaveFolder()));
}

TEST_F(FileSystem, DirectoriesAreMadeInTheSaveArea)
{
    EXPECT_EQ(Real("directory_create", {std::string("a/b/c")}), 1);
    EXPECT_TRUE(std::filesystem::is_directory(InSave("a/b/c")));
    EXPECT_EQ(Real("directory_exists", {std::string("a/b")}), 1);
    std::filesystem::create_directories(InGame("shipped"));
    EXPECT_EQ(Real("directory_exists", {std::string("Shipped")}), 1);
    EXPECT_EQ(Real("directory_exists", {std::string("none")}), 0);
}

TEST_F(FileSystem, FileNamesAreTakenApart)
{
    CTempSaveArea::Write(InSave("here.txt"), "x");
    EXPECT_EQ(Text("filename_path", {std::string("here.txt")}), m_area->SaveFolder());
    EXPECT_EQ(Text("filename_path", {std::string("nowhere.txt")}), "");
    EXPECT_EQ(Text("filename_path", {std::string("a/b\\c.txt")}), "a/b/");
    EXPECT_EQ(Text("filename_dir", {std::string("a/b/c.txt")}), "a/b");
    EXPECT_EQ(Text("filename_name", {std::string("a/b\\c.txt")}), "c.txt");
    EXPECT_EQ(Text("filename_ext", {std::string("a.b/c.tar.gz")}), ".gz");
    EXPECT_EQ(Text("filename_drive", {std::string("a/b")}), "a/b");
    EXPECT_EQ(Text("filename_change_ext", {std::string("pic.jpg"), std::string("png")}), "picpng");
    EXPECT_EQ(Text("filename_change_ext", {std::string("pic"), std::string("png")}), "pic.png");
    EXPECT_EQ(Text("filename_change_ext", {std::string("pic"), std::string(".png")}), "pic.png");
    EXPECT_EQ(Text("filename_change_ext", {std::string("pic"), std::string("")}), "pic");

    // Taking names apart keeps no memory, for a name with a folder, one in the save area and one nowhere (a long
    // folder, so that its copies are blocks of the counted heap, not of the small pools).
    const int blocks = MemoryManager::HeapBlockCount();
    for (const std::string& name :
         {std::string(20000, 'd') + "/c.txt", std::string("here.txt"), std::string("nowhere.txt")})
    {
        Text("filename_dir", {name});
        Text("filename_path", {name});
    }
    EXPECT_EQ(MemoryManager::HeapBlockCount(), blocks);
}

TEST_F(FileSystem, ProgramsAreNeverStartedAndParametersAndEnvironmentAreRead)
{
    EXPECT_EQ(Real("execute_program", {std::string("/bin/true"), std::string(""), 1.0}), -1);
    EXPECT_EQ(Real("execute_shell", {std::string("/bin/true"), std::string("")}), -1);

    char* saved[2] = {g_ParameterList[0], g_ParameterList[1]};
    const int savedCount = g_ParameterCount;
    char first[] = "runner";
    char second[] = "-game";
    g_ParameterList[0] = first;
    g_ParameterList[1] = second;
    g_ParameterCount = 2;
    EXPECT_EQ(Real("parameter_count"), 2);
    EXPECT_EQ(Text("parameter_string", {1.0}), "-game");
    EXPECT_EQ(Text("parameter_string", {2.0}), "");
    EXPECT_EQ(Text("parameter_string", {-1.0}), "");
    char* word = nullptr;
    EXPECT_EQ(F_ParameterString_Direct(&word, 5), nullptr);
    g_ParameterList[0] = saved[0];
    g_ParameterList[1] = saved[1];
    g_ParameterCount = savedCount;

    setenv("TK_FILE_TEST_VARIABLE", "value", 1);
    EXPECT_EQ(Text("environment_get_variable", {std::string("TK_FILE_TEST_VARIABLE")}), "value");
    unsetenv("TK_FILE_TEST_VARIABLE");
    EXPECT_EQ(Text("environment_get_variable", {std::string("TK_FILE_TEST_VARIABLE")}), "");
}

} // namespace
