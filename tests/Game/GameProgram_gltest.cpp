// The game's program in its bundle on its real data, started offscreen with a playback file: Escape in the language
// room of a first start ends the game with exit status 0.
#include "Game/MenuGame.h"

#include "support/ProgramRun.h"

#include <chrono>
#include <filesystem>
#include <sys/wait.h>

using namespace menus;
namespace fs = std::filesystem;

namespace
{
class GameProgram : public CMenuTest
{
};
} // namespace

TEST_F(GameProgram, EscapeInTheLanguageRoomEndsTheGame)
{
    // The back key reaches the game through the input scripts, and quitting through the device scripts.
    Boot();
    const bool canQuit = CanQuit();
    m_game.Shutdown();
    if (!canQuit) GTEST_SKIP() << "the device scripts are not built yet";

    std::string pattern = (fs::temp_directory_path() / "tk_menusXXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    fs::create_directories(dir / "home");
    const fs::path playback = dir / "escape.rec";
    ASSERT_TRUE(
        ProgramRun_MakePlayback(dir, "frames 200\nat 60 key down vk_escape\nat 61 key up vk_escape\n", playback));
    SProgramRun run;
    ASSERT_TRUE(
        run.Start(ProgramRun_GameBinary(), {"-playback", playback.string()}, dir / "home", dir / "console.log"));
    // The wait ends when the game does: a long limit costs nothing and spares a loaded machine's slow start.
    const int status = run.WaitFor(std::chrono::seconds(180));
    const std::string console = run.LogTail();
    run.Kill();
    fs::remove_all(dir);
    ASSERT_NE(status, -1) << "the game did not end\n" << console;
    ASSERT_TRUE(WIFEXITED(status)) << console;
    EXPECT_EQ(WEXITSTATUS(status), 0) << console;
}
