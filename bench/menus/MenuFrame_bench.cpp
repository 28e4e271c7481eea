// The wall time of a frame of the game's menu screens against a frame of a level, at one window size, on the
// platform's GL (Mesa's software rasteriser where there is no GPU): the game's own data is booted in process, each
// screen is entered and left to settle, then frames are run one by one with the GL work finished after each, and the
// median frame is taken. A menu frame should cost no more than a level frame (goal 1.0).
#include "support/GameDriver.h"
#include "support/GameHarness.h"

#include "Files/Run/RunState.h"
#include "game/UnitBuiltins.h"
#include "gamedata/GameBuilder.h"

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
constexpr int kObjControl = 64;
constexpr int kSettle = 40, kFrames = 120;

struct SScreen
{
    const char* label;
    int room;
};
// The menu screens with the most on them, and the first map room.
constexpr SScreen kMenus[] = {{"main menu", 5}, {"survival screen", 12}, {"save slots", 3}};
constexpr int kLevelRoom = 13;

double MedianFrameMs(CGameHarness& game)
{
    game.RunFrames(kSettle);
    glFinish();
    std::vector<double> ms;
    for (int i = 0; i < kFrames; ++i)
    {
        const auto start = std::chrono::steady_clock::now();
        game.RunFrames(1);
        glFinish();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(ms.begin(), ms.begin() + kFrames / 2, ms.end());
    return ms[kFrames / 2];
}

void Goto(CGameDriver& driver, CGameHarness& game, int room)
{
    Call_room_goto(driver.First(kObjControl), nullptr, room);
    game.RunFrames(1);
}
} // namespace

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const int width = argc > 2 ? std::atoi(argv[1]) : 1280;
    const int height = argc > 2 ? std::atoi(argv[2]) : 720;

    SGDBuildInput input;
    input.manifestPath = std::string(TK_TEST_SOURCE_DIR) + "/assets/game.manifest";
    input.assetDir = std::string(TK_TEST_BUILD_DIR) + "/assets";
    std::vector<uint8_t> image;
    std::vector<std::string> errors;
    if (!GD_BuildGame(input, image, errors))
    {
        std::fprintf(stderr, "the game does not build: %s\n", errors.empty() ? "" : errors.front().c_str());
        return 1;
    }

    CTestSaveArea save;
    CGameHarness game;
    if (!game.BootGame(image, width, height))
    {
        std::fprintf(stderr, "the game does not boot\n");
        return 1;
    }
    CGameDriver driver(game);
    if (!driver.RunUntil([&] { return driver.Room() == 1; }, 10))
    {
        std::fprintf(stderr, "the game does not reach its first menu\n");
        return 1;
    }
    for (const char* name : {"music", "voice", "vol_sound", "is_spanish", "mode", "progressive", "touch_cons"})
        driver.SetGlobal(name, CUnitValue(0.0));
    driver.SetGlobal("user", CUnitValue("1"));
    driver.SetGlobal("best_level", CUnitValue(1.0));

    Goto(driver, game, kLevelRoom);
    driver.SetGlobal("level", CUnitValue(1.0));
    const double level = MedianFrameMs(game);
    std::printf("level (room %d) %dx%d: %.2f ms a frame\n", kLevelRoom, width, height, level);
    for (const SScreen& menu : kMenus)
    {
        Goto(driver, game, menu.room == 3 ? 5 : 3);
        Goto(driver, game, menu.room);
        const double ms = MedianFrameMs(game);
        std::printf("TKROW\tmenu frame: %s, %dx%d (reference: a level frame)\t%.2f\t%.2f\tms\t1.0\n", menu.label, width,
                    height, ms, level);
    }
    game.Shutdown();
    return 0;
}
