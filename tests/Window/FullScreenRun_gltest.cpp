// The runner's program on an X server without a window manager, for a game that asks for full screen and later
// leaves it: nobody there acts on the request, so the runner places the window over the screen itself and back, and
// what the game reads back is the state the window really has, also after another client changed the window.
#include "support/ProgramRun.h"
#include "support/SmallGame.h"
#include "support/XServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <sys/wait.h>
#include <thread>

namespace
{
namespace fs = std::filesystem;

constexpr int kScreenWidth = 800, kScreenHeight = 600;
constexpr int kGameWidth = 320, kGameHeight = 240;

// Shows "<tag> <window_get_fullscreen> <window_get_width> <window_get_height>".
std::string Report(const std::string& tag)
{
    return Test_ShowLineCode(tag, {{"window_get_fullscreen", {}}, {"window_get_width", {}}, {"window_get_height", {}}});
}

// One step of obj_screen in a given frame: a report, or a full-screen request (on: 1 or 0).
struct SStep
{
    int frame;
    std::string report;
    int fullScreen = -1;
};

// obj_screen asks for full screen as it is created, then takes its steps in their frames and ends the game after the
// last. Between the first two the test looks at the window and makes it smaller as another client would; it looks
// again at the two reports after that.
const SStep kSteps[] = {
    {15, "full"}, {75, "moved"}, {80, "", 1}, {105, "again"}, {110, "", 0}, {135, "windowed"},
};

std::string ScreenCode()
{
    std::string code = R"(
.code ovl_Object_obj_screen_Create_0
    push.d 0
    conv.d.v
    pop.v.v self.frames
    push.d 1
    conv.d.v
    call window_set_fullscreen 1
    popz.v
    exit
.code ovl_Object_obj_screen_Step_0
    push.v self.frames
    push.d 1
    add.d.v
    pop.v.v self.frames
)";
    for (const SStep& step : kSteps)
    {
        const std::string next = "after_" + std::to_string(step.frame);
        code += "    push.v self.frames\n    push.d " + std::to_string(step.frame) + "\n    cmp.d.v ne\n    bt " +
                next + "\n";
        if (step.fullScreen >= 0)
            code += "    push.d " + std::to_string(step.fullScreen) +
                    "\n    conv.d.v\n    call window_set_fullscreen 1\n    popz.v\n";
        else
            code += Report(step.report);
        code += next + ":\n";
    }
    return code + "    push.v self.frames\n    push.d " + std::to_string(std::end(kSteps)[-1].frame) +
           "\n    cmp.d.v ne\n    bt done\n    call game_end 0\n    popz.v\ndone:\n    exit\n";
}

std::vector<uint8_t> ScreenGame(std::string* error)
{
    SGDHeader header = Test_SmallHeader();
    header.version = 15;
    header.windowWidth = kGameWidth;
    header.windowHeight = kGameHeight;
    SGDRoom room = Test_LoneInstanceRoom("rm_screen");
    room.width = kGameWidth;
    room.height = kGameHeight;
    return Test_LoneObjectCodeGame(header, ScreenCode(), Test_Object("obj_screen", {{0, 0, 0}, {3, 0, 1}}), room,
                                   error);
}

// Waits until the log has a line beginning with the tag (or the program has ended, or a minute and a half is over).
bool WaitForLine(SProgramRun& run, const std::string& tag, int& status)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (std::chrono::steady_clock::now() < until)
    {
        if (run.LogText().find("\n" + tag + " ") != std::string::npos) return true;
        if (status == -1) status = run.WaitFor(std::chrono::milliseconds(20));
        if (status != -1) return false;
    }
    return false;
}

struct SFrame
{
    int x = -1, y = -1, width = 0, height = 0;
    bool operator==(const SFrame&) const = default;
};

std::ostream& operator<<(std::ostream& out, const SFrame& frame)
{
    return out << frame.width << "x" << frame.height << " at " << frame.x << "," << frame.y;
}

TEST(FullScreenRun, WithoutAWindowManagerTheWindowCoversTheScreenAndTheGameReadsItsRealState)
{
    std::string pattern = (fs::temp_directory_path() / "tk_fullscreenXXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    fs::create_directories(dir / "home");
    std::string error;
    const std::vector<uint8_t> image = ScreenGame(&error);
    ASSERT_FALSE(image.empty()) << error;
    ASSERT_TRUE(ProgramRun_WriteFile(dir / "game.ovd", image));

    CXServer x;
    ASSERT_TRUE(x.Start(kScreenWidth, kScreenHeight));
    SProgramRun run;
    ASSERT_TRUE(run.Start(ProgramRun_Binary(), {"-game", (dir / "game.ovd").string()}, dir / "home", dir / "run.log",
                          {"SDL_VIDEODRIVER=x11", "DISPLAY=" + x.Display()}));
    int status = -1;
    SFrame full, again, windowed;
    if (WaitForLine(run, "full", status))
    {
        EXPECT_TRUE(x.TopWindowFrame(full.x, full.y, full.width, full.height));
        // Another client makes the window smaller: it is no longer in full screen.
        EXPECT_TRUE(x.MoveResizeTopWindow(0, 0, 400, 300));
    }
    if (WaitForLine(run, "again", status)) x.TopWindowFrame(again.x, again.y, again.width, again.height);
    if (WaitForLine(run, "windowed", status)) x.TopWindowFrame(windowed.x, windowed.y, windowed.width, windowed.height);
    if (status == -1) status = run.WaitFor(std::chrono::seconds(60));
    const std::string log = run.LogText();
    run.Kill();
    fs::remove_all(dir);
    ASSERT_NE(status, -1) << "the game did not end\n" << log;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << log;

    const SFrame screen = {0, 0, kScreenWidth, kScreenHeight};
    EXPECT_EQ(full, screen);
    EXPECT_EQ(again, screen);
    // Back at the place and size it had before full screen: the game's size, centred.
    EXPECT_EQ(windowed,
              (SFrame{(kScreenWidth - kGameWidth) / 2, (kScreenHeight - kGameHeight) / 2, kGameWidth, kGameHeight}));
    for (const char* line : {"full 1 800 600\n", "moved 0 400 300\n", "again 1 800 600\n", "windowed 0 320 240\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line << log;
}

} // namespace
