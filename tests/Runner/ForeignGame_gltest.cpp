// A game file made for the runner alone (its code is bytecode under names of its own) started with the game's
// program: the program refuses it, since its compiled units would be reached by the file's code indices. The runner
// alone runs the same file through its interpreter. A file of the program's own form (no code chunk) loaded after
// one with a code chunk runs its units.
#include "support/GameHarness.h"
#include "support/ProgramRun.h"
#include "support/QuitOnKeyGame.h"
#include "support/SmallGame.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace
{
namespace fs = std::filesystem;

int g_ForeignSteps = 0;

void ForeignCountStep(CInstance*, CInstance*)
{
    ++g_ForeignSteps;
}

class ForeignGame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "tk_foreignXXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        fs::create_directories(m_dir / "home");
        std::string error;
        ASSERT_TRUE(ProgramRun_WriteFile(m_dir / "game.ovd", QuitOnKeyGame(60, &error))) << error;
        ASSERT_TRUE(ProgramRun_MakePlayback(m_dir, "frames 40\nat 20 key down Q\n", m_dir / "quit.rec"));
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Runs a program on the game and the playback; its wait status (-1: still running at the limit) and its log.
    int Run(const fs::path& binary, const std::string& log, std::string* console)
    {
        SProgramRun run;
        EXPECT_TRUE(run.Start(binary,
                              {"-game", (m_dir / "game.ovd").string(), "-playback", (m_dir / "quit.rec").string()},
                              m_dir / "home", m_dir / log));
        const int status = run.WaitFor(std::chrono::seconds(120));
        *console = run.LogTail();
        run.Kill();
        return status;
    }

    fs::path m_dir;
};
} // namespace

TEST_F(ForeignGame, TheGameProgramRefusesItAndTheRunnerAloneRunsIt)
{
    std::string console;
    int status = Run(ProgramRun_GameBinary(), "game.log", &console);
    ASSERT_NE(status, -1) << "the game's program still runs\n" << console;
    ASSERT_TRUE(WIFEXITED(status)) << "wait status " << status << "\n" << console;
    EXPECT_EQ(WEXITSTATUS(status), 1) << console;
    EXPECT_NE(console.find("The game file's code is not this program's: code entry 0 is "
                           "\"ovl_Object_obj_quitter_KeyPress_81\", the program's unit 0 is \"ovl_Script_scr_os\""),
              std::string::npos)
        << console;
    EXPECT_NE(console.find("Unable to load game!!"), std::string::npos) << console;

    // The key-press event for Q, run by the interpreter, ends the game.
    status = Run(ProgramRun_Binary(), "runner.log", &console);
    ASSERT_NE(status, -1) << "the runner still runs\n" << console;
    ASSERT_TRUE(WIFEXITED(status)) << "wait status " << status << "\n" << console;
    EXPECT_EQ(WEXITSTATUS(status), 0) << console;
}

// As a chained game's end returns to the first game: the first load's code chunk goes with its file.
TEST(ForeignGameReload, AFileWithoutCodeAfterOneWithCodeRunsItsUnits)
{
    std::string error;
    {
        CGameHarness bytecode;
        ASSERT_TRUE(bytecode.Boot(QuitOnKeyGame(60, &error), {})) << error;
        EXPECT_EQ(bytecode.RunFrames(1), 1);
    }
    g_ForeignSteps = 0;
    CGameHarness game;
    ASSERT_TRUE(game.Boot(Test_LoneObjectGame(Test_SmallHeader(), Test_Object("obj_counter", {{3, 0, 0}}), "rm_count"),
                          {{"ovl_Object_obj_counter_Step_0", &ForeignCountStep}}));
    EXPECT_EQ(game.RunFrames(2), 2);
    EXPECT_EQ(g_ForeignSteps, 2);
}
