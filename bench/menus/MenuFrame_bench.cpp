// The wall time of a frame of the game's menu screens against a frame of a level, at one window size, on the
// platform's GL (Mesa's software rasteriser where there is no GPU): the game's own data is booted in process, each
// screen is entered and left to settle, then frames are run one by one with the GL work finished after each, and the
// median frame is taken. A menu frame should cost no more than a level frame (goal 1.0). Beside the time, each screen
// prints the fragments it shades and draws a frame, which show what the rasteriser is asked to fill: the menus' cost
// is the smoke behind them, whose faint particles the alpha test mostly discards after shading them.
// 1280x720, sanitizer build on a loaded machine: the menus shaded 9.4-9.9 screens of fragments a frame (375, 455 and
// 224 ms against a level's 78 ms, 1.64 screens) before the smoke stopped living on invisibly, 6.0-6.8 after (213, 266
// and 185 ms against 76 ms); the fragments drawn stayed the same (1.66-1.85 screens).
// 1280x720, release build, medians of five runs alternating with the build before, load average 14-23: drawn with its
// trimmed sprite (spr_menu_smoke) the smoke's quads cover a third of what the whole shape's did and the menus shade
// 2.62, 3.40 and 2.72 screens instead of 6.07, 6.80 and 6.04 (main menu 22.1 to 11.0 ms, survival screen 27.8 to
// 16.6 ms, save slots 26.5 to 10.9 ms, against a level's 7.4 and 7.0 ms), drawing the same 1.66-1.84 screens. What
// is left over a level is the smoke's visible haze (about 1.3 screens shaded, 0.6 drawn, at most 6 grey levels deep)
// and the shadowed texts, each drawn five times (the survival screen's description: about 1.2 screens).
// Split by leaving either out (a measurement only): the smoke shades 1.20-1.30 screens and draws 0.53-0.59, the texts
// shade 0.32 / 1.14 / 0.46 and draw 0.11 / 0.29 / 0.14 (main menu, survival screen, save slots). Each glyph quad is
// its cell's full line height, so most of a text's shaded fragments are its cells' empty rows, discarded by the
// alpha test; a quad trimmed to the ink would interpolate its texture coordinates from other corners, which rounds
// differently and can move a filtered texel by one step. Under a load of 30-45 the frames took 25-70 ms against a
// level's 25-39 ms, and leaving out the smoke and the texts both did not bring them below the level's: the frame
// time there is the rasteriser's threads waiting for the cores, not the fill.
#include "support/GameDriver.h"
#include "support/GameHarness.h"

#include "Files/Runner/CoreHooksInstall.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"
#include "Files/Run/RunState.h"
#include "Mac_Runner/ShellInstall.h"
#include "game/ResourceIds.h"
#include "game/UnitBuiltins.h"
#include "gamedata/GameBuilder.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr int kSettle = 40, kFrames = 120;

struct SScreen
{
    const char* label;
    int room;
};
// The menu screens with the most on them, and the first map room.
constexpr SScreen kMenus[] = {{"main menu", Room::rm_main_menu},
                              {"survival screen", Room::rm_survival},
                              {"save slots", Room::rm_save_file_select}};

struct SFrameCost
{
    double ms;      // the median frame's wall time
    double shaded;  // fragments shaded a frame (0 where the driver cannot count them), averaged over the frames
    double drawn;   // fragments that passed every test and reached the target a frame, averaged
    double batches; // vertex batches flushed to GL a frame, averaged
};

// What the frames cost the rasteriser, counted over frames of their own so that the queries do not weigh on the
// timed ones. Fragments the alpha test discards are shaded but not drawn: both are counted.
void CountFill(CGameHarness& game, SFrameCost& cost)
{
    constexpr int kCounted = 20;
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    const bool statistics = extensions != nullptr && std::strstr(extensions, "GL_ARB_pipeline_statistics_query");
    GLuint queries[2] = {};
    glGenQueries(2, queries);
    const uint32_t flushes = GR_Batch_FlushCount();
    glBeginQuery(GL_SAMPLES_PASSED, queries[0]);
    if (statistics) glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, queries[1]);
    game.RunFrames(kCounted);
    if (statistics) glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB);
    glEndQuery(GL_SAMPLES_PASSED);
    GLuint drawn = 0, shaded = 0;
    glGetQueryObjectuiv(queries[0], GL_QUERY_RESULT, &drawn);
    if (statistics) glGetQueryObjectuiv(queries[1], GL_QUERY_RESULT, &shaded);
    glDeleteQueries(2, queries);
    cost.drawn = static_cast<double>(drawn) / kCounted;
    cost.shaded = static_cast<double>(shaded) / kCounted;
    cost.batches = static_cast<double>(GR_Batch_FlushCount() - flushes) / kCounted;
}

SFrameCost MeasureFrames(CGameHarness& game)
{
    SFrameCost cost{};
    game.RunFrames(kSettle);
    CountFill(game, cost);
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
    cost.ms = ms[kFrames / 2];
    return cost;
}

void PrintCost(const char* label, int width, int height, const SFrameCost& cost)
{
    const double screen = static_cast<double>(width) * height;
    std::printf("%s %dx%d: %.2f ms a frame; fragments a frame: %.2f screens shaded, %.2f drawn; %.0f batches\n", label,
                width, height, cost.ms, cost.shaded / screen, cost.drawn / screen, cost.batches);
}

// With --shots DIR, the window's pixels after a screen's timed frames are written to DIR/<label>.ppm, so that the
// look of the frames can be compared between two builds.
void SaveShot(const char* dir, const char* label)
{
    if (dir == nullptr) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const int w = viewport[2], h = viewport[3];
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    std::string path = std::string(dir) + "/" + label + ".ppm";
    for (char& c : path)
        if (c == ' ') c = '_';
    if (FILE* f = std::fopen(path.c_str(), "wb"))
    {
        std::fprintf(f, "P6\n%d %d\n255\n", w, h);
        // GL's rows run bottom up; the picture's top row goes first.
        for (int y = h - 1; y >= 0; --y)
            std::fwrite(rgb.data() + static_cast<size_t>(y) * w * 3, 1, static_cast<size_t>(w) * 3, f);
        std::fclose(f);
    }
}

void Goto(CGameDriver& driver, CGameHarness& game, int room)
{
    Call_room_goto(driver.First(Obj::obj_control), nullptr, room);
    game.RunFrames(1);
}
} // namespace

int main(int argc, char** argv)
{
    Runner_InstallCoreHooks();
    MacRunner_InstallShell();
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const int width = argc > 2 ? std::atoi(argv[1]) : 1280;
    const int height = argc > 2 ? std::atoi(argv[2]) : 720;
    const char* shots = nullptr;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--shots") == 0) shots = argv[i + 1];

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
    if (!driver.RunUntil([&] { return driver.Room() == Room::rm_language; }, 10))
    {
        std::fprintf(stderr, "the game does not reach its first menu\n");
        return 1;
    }
    for (const char* name : {"music", "voice", "vol_sound", "is_spanish", "mode", "progressive", "touch_cons"})
        driver.SetGlobal(name, CUnitValue(0.0));
    driver.SetGlobal("user", CUnitValue("1"));
    driver.SetGlobal("best_level", CUnitValue(1.0));

    Goto(driver, game, Room::rm_map_building);
    driver.SetGlobal("level", CUnitValue(1.0));
    const SFrameCost level = MeasureFrames(game);
    SaveShot(shots, "level");
    PrintCost("level", width, height, level);
    for (const SScreen& menu : kMenus)
    {
        Goto(driver, game, menu.room == Room::rm_save_file_select ? Room::rm_main_menu : Room::rm_save_file_select);
        Goto(driver, game, menu.room);
        const SFrameCost cost = MeasureFrames(game);
        SaveShot(shots, menu.label);
        PrintCost(menu.label, width, height, cost);
        std::printf("TKROW\tmenu frame: %s, %dx%d (reference: a level frame)\t%.2f\t%.2f\tms\n", menu.label, width,
                    height, cost.ms, level.ms);
    }
    game.Shutdown();
    return 0;
}
