#include "DrawFixture.h"

#include "Files/Graphics/DebugText.h"
#include "Files/Graphics/Overlay.h"
#include "Files/Graphics/Timing.h"
#include "Files/IO/InputState.h"
#include "Files/IO/WindowControl.h"
#include "Files/IO/WindowRecord.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Support/Time.h"
#include "support/ConsoleCapture.h"

#include <algorithm>
#include <climits>
#include <string>
#include <utility>
#include <vector>

namespace
{
class Overlay : public DrawGL
{
protected:
    void TearDown() override
    {
        DrawGL::TearDown();
        g_DebugDisplayFlags = 0;
        Overlay_SetTapProgress(0);
    }
};

// Moves the overlay pointer to the middle of a cell of the 10 x 10 window grid.
void PointAtCell(int column, int row)
{
    Overlay_SetPointer(column * kDrawSize / 10 + kDrawSize / 20, row * kDrawSize / 10 + kDrawSize / 20);
}
} // namespace

TEST_F(Overlay, FrameRatesFromTotalAndPresentTime)
{
    EXPECT_EQ(Timing_ShownRate(16000, 667), 59);
    EXPECT_EQ(Timing_ShownRate(0, 0), 1000000); // a clock that did not move

    End_Frame(false); // the fixture's frame
    STimeTestClock clock{1000000, 0, 0, 0, 0};
    Time_SetTestClock(&clock);
    ASSERT_TRUE(Start_Frame());
    clock.now += 16000;
    End_Frame(false);
    EXPECT_FLOAT_EQ(Timing_RealFrameRate(), 62.5f);
    Time_SetTestClock(nullptr);
    Start_Frame();
}

TEST_F(Overlay, SampleTableRefusesThe1025thAndItsEndClosesTheEnclosingSample)
{
    End_Frame(false);
    STimeTestClock clock{5000, 0, 0, 0, 0};
    Time_SetTestClock(&clock);
    Timing_FrameBegin(); // "Total" is sample 0
    Timing_Begin(0xFF0000FF, "outer");
    for (int i = 2; i < TIMING_MAX_SAMPLES; ++i)
        Timing_Begin(0xFF00FF00, "inner");
    for (int i = 2; i < TIMING_MAX_SAMPLES; ++i)
        Timing_End();
    ASSERT_EQ(Timing_SampleCount(), TIMING_MAX_SAMPLES);
    clock.now = 6000;
    Timing_Begin(0xFFFFFFFF, "refused");
    EXPECT_EQ(Timing_SampleCount(), TIMING_MAX_SAMPLES);
    Timing_End(); // closes "outer"
    EXPECT_EQ(Timing_Samples()[1].end, 6000);
    EXPECT_EQ(Timing_Samples()[0].end, 5000); // "Total" still open
    Timing_End();
    EXPECT_EQ(Timing_Samples()[0].end, 6000);
    Timing_End(); // empty stack: nothing
    Timing_FrameEnd();
    Time_SetTestClock(nullptr);
    Start_Frame();
}

TEST_F(Overlay, FrameCounterCountsEndedFrames)
{
    const int32_t before = Timing_FrameCounter();
    End_Frame(false);
    Start_Frame();
    EXPECT_EQ(Timing_FrameCounter(), before + 1);
    EXPECT_EQ(GR_D3D_GetFrameNumber(), static_cast<uint32_t>(before + 1));
}

TEST_F(Overlay, TabStopsAndWidths)
{
    // Tabs move the pen to the next multiple of 64; a string of tabs alone draws nothing.
    struct Case
    {
        float x;
        int width;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 63}, Case{64, 0}})
        EXPECT_EQ(DebugText_DrawString(0xFFFFFFFF, "\t", 1, c.x, 0, 1, 1), c.width) << c.x;
    const float a = DebugText_GetWidth("A", 1);
    EXPECT_EQ(a, 11.0f);
    EXPECT_EQ(DebugText_GetWidth("AAA", 2), 2 * a);
    EXPECT_EQ(DebugText_GetWidth("AAA", 0), 0.0f);
    EXPECT_EQ(DebugText_DrawString(0xFFFFFFFF,
                                   "A\x01"
                                   "A",
                                   10, 0, 0, 2, 1),
              static_cast<int>(4 * a));
    EXPECT_EQ(DebugText_LineHeight(), 15.0f);
}

TEST_F(Overlay, TapSequenceProgressAndGrid)
{
    int length = 0;
    const uint32_t* banner = Overlay_BannerSequence(&length);
    ASSERT_EQ(length, 7);
    PointAtCell(banner[0] & 0xFF, (banner[0] >> 8) & 0xFF);
    EXPECT_FALSE(Overlay_MatchTapSequence(banner, length));
    EXPECT_EQ(Overlay_TapProgress(), 1);
    Overlay_SetPointer(kDrawSize, 5); // column 10: outside the grid keeps the progress
    EXPECT_FALSE(Overlay_MatchTapSequence(banner, length));
    EXPECT_EQ(Overlay_TapProgress(), 1);
    PointAtCell(5, 5); // inside the grid but far from the next target: reset
    EXPECT_FALSE(Overlay_MatchTapSequence(banner, length));
    EXPECT_EQ(Overlay_TapProgress(), 0);

    bool complete = false;
    for (int i = 0; i < length; ++i)
    {
        PointAtCell(banner[i] & 0xFF, (banner[i] >> 8) & 0xFF);
        complete = Overlay_MatchTapSequence(banner, length);
    }
    EXPECT_TRUE(complete);
    EXPECT_EQ(Overlay_TapProgress(), 0);
}

// The banner opens on releases at the four corners clockwise from the top-left, then three at the centre; a tap one
// cell off its corner still counts, one two cells off does not start the sequence.
TEST_F(Overlay, BannerOpensOnItsTapSequenceOnly)
{
    Window_SetPixelSize(kDrawSize, kDrawSize);
    const int w = GR_Window_GetWidth(), h = GR_Window_GetHeight();
    auto tapCell = [&](int column, int row)
    {
        g_IOMouseX[0] = column * w / 10 + w / 20;
        g_IOMouseY[0] = row * h / 10 + h / 20;
        g_IOFrame.buttonsReleased[0][0] = 1;
        Overlay_HandleInput();
        g_IOFrame.buttonsReleased[0][0] = 0;
    };
    const std::pair<int, int> sequence[] = {{0, 0}, {9, 0}, {9, 9}, {0, 9}, {5, 5}, {5, 5}, {5, 5}};
    g_DebugDisplayFlags = 0;
    for (auto [column, row] : {std::pair{2, 0}, {0, 2}, {2, 2}, {9, 0}, {5, 5}})
    {
        tapCell(column, row);
        EXPECT_EQ(Overlay_TapProgress(), 0) << column << "," << row;
    }
    // A wrong first tap, then the rest of the sequence: still closed.
    tapCell(2, 0);
    for (int i = 1; i < 7; ++i)
        tapCell(sequence[i].first, sequence[i].second);
    EXPECT_EQ(g_DebugDisplayFlags & OVERLAY_FLAG_BANNER, 0u);

    Overlay_SetTapProgress(0);
    tapCell(1, 1); // within one cell of the top-left corner
    for (int i = 1; i < 7; ++i)
    {
        EXPECT_EQ(g_DebugDisplayFlags & OVERLAY_FLAG_BANNER, 0u) << i;
        tapCell(sequence[i].first, sequence[i].second);
    }
    EXPECT_EQ(g_DebugDisplayFlags & OVERLAY_FLAG_BANNER, OVERLAY_FLAG_BANNER);
    EXPECT_EQ(Overlay_TapProgress(), 0);

    g_DebugDisplayFlags = 0;
    for (auto [column, row] : sequence)
        tapCell(column, row);
    EXPECT_EQ(g_DebugDisplayFlags & OVERLAY_FLAG_BANNER, OVERLAY_FLAG_BANNER);
    g_IOMouseX[0] = g_IOMouseY[0] = 0;
}

TEST_F(Overlay, BannerAndBarsDrawWithoutGLError)
{
    glGetError();
    g_DebugDisplayFlags = OVERLAY_FLAG_BANNER | OVERLAY_FLAG_BARS | OVERLAY_FLAG_MENU;
    Timing_Begin(TIMING_DRAW, "Draw");
    Timing_End();
    End_Frame(false);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The banner darkens the top 100 rows; the timing bars are light on rows 10 to 20 from x 0.
    const uint32_t below = WindowPixel(64, 110), banner = WindowPixel(64, 95);
    EXPECT_EQ(below, 0xFF000000u);
    EXPECT_EQ(banner & 0xFFFFFF, 0u);
    bool text = false;
    for (int x = 0; x < kDrawSize && !text; ++x)
        for (int y = 0; y < 30 && !text; ++y)
            text = (WindowPixel(x, y) & 0xFFFFFF) != 0;
    EXPECT_TRUE(text);
    Start_Frame();
}

TEST_F(Overlay, CloseAndMenuRegionsOfTheBanner)
{
    Window_SetPixelSize(kDrawSize, kDrawSize);
    const int w = GR_Window_GetWidth();
    // A release of the first button of device 0 at a window position.
    auto releaseAt = [](int x, int y)
    {
        g_IOMouseX[0] = x;
        g_IOMouseY[0] = y;
        g_IOFrame.buttonsReleased[0][0] = 1;
        Overlay_HandleInput();
        g_IOFrame.buttonsReleased[0][0] = 0;
    };
    g_DebugDisplayFlags = OVERLAY_FLAG_BANNER | OVERLAY_FLAG_MENU;
    releaseAt(20, 15); // "FPS"
    EXPECT_EQ(g_DebugDisplayFlags & OVERLAY_FLAG_BARS, OVERLAY_FLAG_BARS);
    releaseAt(20, 35); // "AUDIO"
    EXPECT_EQ(g_DebugDisplayFlags & OVERLAY_FLAG_AUDIO, OVERLAY_FLAG_AUDIO);
    releaseAt(w - 16, 85); // the right edge is not on CLOSE
    EXPECT_EQ(g_DebugDisplayFlags & OVERLAY_FLAG_BANNER, OVERLAY_FLAG_BANNER);
    releaseAt(w - 79, 81);
    EXPECT_EQ(g_DebugDisplayFlags & (OVERLAY_FLAG_BANNER | OVERLAY_FLAG_MENU), 0u);
    g_IOMouseX[0] = g_IOMouseY[0] = 0;
}

TEST_F(Overlay, StatisticsIgnoreTheFirst101Frames)
{
    End_Frame(false);
    Timing_Reset();
    EXPECT_EQ(Timing_SampleCount(), 0); // no bars before the first frame
    STimeTestClock clock{1000000, 0, 0, 0, 0};
    Time_SetTestClock(&clock);
    const std::string line = "---------------------------------------------------------------\n";
    {
        // Before any frame counts, the average stands in for the minimum and the maximum.
        CDebugConsoleCapture console;
        Timing_PrintFPSSummary();
        EXPECT_EQ(console.m_Text, line + "minFPS, maxFPS, avgFPS\n30, 30, 30\n" + line);
    }
    int32_t minimum = 0, maximum = 0, average = 0;
    for (int i = 0; i < 102; ++i)
    {
        Timing_GetStats(&minimum, &maximum, &average);
        EXPECT_EQ(minimum, INT_MAX) << i;
        EXPECT_EQ(average, 30) << i;
        Start_Frame();
        clock.now += 10000; // about 100 frames a second, less the present time
        End_Frame(false);
    }
    Timing_GetStats(&minimum, &maximum, &average);
    EXPECT_LE(minimum, 100);
    EXPECT_GT(minimum, 50);
    EXPECT_EQ(maximum, minimum);
    EXPECT_EQ(average, (30 + minimum) / 2);
    // A slower and a faster frame move the minimum and the maximum apart.
    for (const int64_t micros : {20000, 5000})
    {
        Start_Frame();
        clock.now += micros;
        End_Frame(false);
    }
    Timing_GetStats(&minimum, &maximum, &average);
    EXPECT_LT(minimum, 50);
    EXPECT_GT(maximum, 100);
    {
        CDebugConsoleCapture console;
        Timing_PrintFPSSummary();
        EXPECT_EQ(console.m_Text, line + "minFPS, maxFPS, avgFPS\n" + std::to_string(minimum) + ", " +
                                      std::to_string(maximum) + ", " + std::to_string(average) + "\n" + line);
    }
    Time_SetTestClock(nullptr);
    Start_Frame();
}

// Each tap of the banner's and the menu's sequences has to land within one cell of its own cell: moving any one of
// them two cells (along either axis) keeps the overlay closed, while the whole sequence one cell off still opens it.
TEST_F(Overlay, EachTapOfTheBannerAndMenuSequencesCounts)
{
    Window_SetPixelSize(kDrawSize, kDrawSize);
    const int w = GR_Window_GetWidth(), h = GR_Window_GetHeight();
    auto tapCell = [&](int column, int row)
    {
        g_IOMouseX[0] = column * w / 10 + w / 20;
        g_IOMouseY[0] = row * h / 10 + h / 20;
        g_IOFrame.buttonsReleased[0][0] = 1;
        Overlay_HandleInput();
        g_IOFrame.buttonsReleased[0][0] = 0;
    };
    const struct
    {
        const char* name;
        std::vector<std::pair<int, int>> cells;
        uint32_t opens;
        uint32_t before;
    } sequences[] = {
        {"banner", {{0, 0}, {9, 0}, {9, 9}, {0, 9}, {5, 5}, {5, 5}, {5, 5}}, OVERLAY_FLAG_BANNER, 0},
        {"menu",
         {{0, 0}, {0, 0}, {0, 9}, {0, 9}, {9, 9}, {9, 9}, {9, 0}, {9, 0}},
         OVERLAY_FLAG_MENU,
         OVERLAY_FLAG_BANNER},
    };
    // Towards the middle of the grid, so that a moved tap stays inside it.
    auto inward = [](int v, int by) { return v < 5 ? v + by : v - by; };
    for (const auto& s : sequences)
    {
        const int n = static_cast<int>(s.cells.size());
        // moved -1: the sequence as it is; -2: every tap one cell off on both axes; else tap `moved` two cells off.
        for (int moved = -2; moved < n; ++moved)
            for (int axis = 0; axis < (moved >= 0 ? 2 : 1); ++axis)
            {
                g_DebugDisplayFlags = s.before;
                Overlay_SetTapProgress(0);
                for (int i = 0; i < n; ++i)
                {
                    auto [column, row] = s.cells[static_cast<size_t>(i)];
                    if (moved == -2)
                    {
                        column = inward(column, 1);
                        row = inward(row, 1);
                    }
                    else if (i == moved)
                        (axis == 0 ? column : row) = inward(axis == 0 ? column : row, 2);
                    tapCell(column, row);
                }
                const bool open = (g_DebugDisplayFlags & s.opens) != 0;
                EXPECT_EQ(open, moved < 0) << s.name << ": tap " << moved << " moved along axis " << axis;
            }
    }
    g_DebugDisplayFlags = 0;
    g_IOMouseX[0] = g_IOMouseY[0] = 0;
}

// The overlay draws in its own 2D set-up: an identity world, a view centred on the window (nudged by a pixel's
// fraction and pulled back to depth 16000), a window-sized orthographic projection and no depth test, culling,
// lighting or fog; its end puts the room's view, projection and those states back.
TEST_F(Overlay, Begin2DSetsItsOwnViewAndEnd2DPutsTheRoomsBack)
{
    Window_SetPixelSize(kDrawSize, kDrawSize);
    const float w = static_cast<float>(GR_Window_GetCurrentWidth()),
                h = static_cast<float>(GR_Window_GetCurrentHeight());
    float roomView[16], roomProjection[16];
    Matrix_BuildIdentity(roomView);
    roomView[12] = 7;
    roomView[13] = -3;
    Matrix_BuildOrtho(roomProjection, 300, -200, 1, 500);
    GR_D3D_SetMatrix(MATRIX_VIEW, roomView);
    GR_D3D_SetMatrix(MATRIX_PROJECTION, roomProjection);
    const int states[4] = {RS_CullMode, RS_ZEnable, RS_Lighting, RS_FogEnable};
    const int32_t room[4] = {2, 1, 1, 1};
    for (int i = 0; i < 4; ++i)
        GR_D3D_SetRenderState(states[i], room[i]);
    GR_D3D_SetRenderState(RS_AlphaBlendEnable, 0);

    Overlay_Begin2D();
    float world[16], view[16], projection[16], identity[16], ortho[16];
    GR_D3D_GetMatrix(MATRIX_WORLD, world);
    GR_D3D_GetMatrix(MATRIX_VIEW, view);
    GR_D3D_GetMatrix(MATRIX_PROJECTION, projection);
    Matrix_BuildIdentity(identity);
    Matrix_BuildOrtho(ortho, w, -h, 1, 32000);
    float expectedView[16];
    std::copy(identity, identity + 16, expectedView);
    expectedView[12] = -(w / 2) - 1 / w;
    expectedView[13] = -(h / 2) + 1 / h;
    expectedView[14] = 16000;
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_FLOAT_EQ(world[i], identity[i]) << "world " << i;
        EXPECT_FLOAT_EQ(view[i], expectedView[i]) << "view " << i;
        EXPECT_FLOAT_EQ(projection[i], ortho[i]) << "projection " << i;
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(GR_D3D_GetRenderState(states[i]), 0) << "state " << states[i];
    EXPECT_EQ(GR_D3D_GetRenderState(RS_AlphaBlendEnable), 1);

    Overlay_End2D();
    GR_D3D_GetMatrix(MATRIX_VIEW, view);
    GR_D3D_GetMatrix(MATRIX_PROJECTION, projection);
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_FLOAT_EQ(view[i], roomView[i]) << "restored view " << i;
        EXPECT_FLOAT_EQ(projection[i], roomProjection[i]) << "restored projection " << i;
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(GR_D3D_GetRenderState(states[i]), room[i]) << "restored state " << states[i];
    GR_D3D_InitStates();
    GR_D3D_ReapplyStates();
}

// Each timing sample is a bar on rows 10 to 20 from its start to its end, a whole bar being 66666 microseconds across
// the window; white ticks mark the quarters from row 8.
TEST_F(Overlay, TimingBarsSpanEachSampleAndTicksMarkTheQuarters)
{
    Window_SetPixelSize(kDrawSize, kDrawSize);
    STimeTestClock clock{1000000, 0, 0, 0, 0};
    Time_SetTestClock(&clock);
    Timing_FrameBegin();         // "Total", still open: no width
    clock.now += 66666 * 5 / 16; // x 40
    Timing_Begin(0xFF0000FF, "red");
    clock.now += 66666 / 8; // to x 56
    Timing_End();
    Overlay_Begin2D();
    Overlay_DrawTimingBars();
    // The ticks wait in the batch: five lines, a pair of vertices each.
    EXPECT_EQ(g_VertexBatch.kind, PR_LINELIST);
    EXPECT_EQ(g_VertexBatch.count, 10);
    Overlay_End2D();
    Time_SetTestClock(nullptr);
    EXPECT_EQ(WindowPixel(42, 15), 0xFF0000FFu);
    EXPECT_EQ(WindowPixel(54, 11), 0xFF0000FFu);
    EXPECT_EQ(WindowPixel(54, 19), 0xFF0000FFu);
    EXPECT_EQ(WindowPixel(37, 15), 0xFF000000u);
    EXPECT_EQ(WindowPixel(59, 15), 0xFF000000u);
    EXPECT_EQ(WindowPixel(48, 8), 0xFF000000u);
    EXPECT_EQ(WindowPixel(48, 22), 0xFF000000u);
    // A tick at each inner quarter of the width (the one at x 0 lies on the window's edge), from row 8 down.
    auto whiteNear = [](int x, int y)
    {
        for (int dx = -1; dx <= 1; ++dx)
            if (WindowPixel(x + dx, y) == 0xFFFFFFFFu) return true;
        return false;
    };
    for (int x : {kDrawSize / 4, kDrawSize / 2, 3 * kDrawSize / 4})
        EXPECT_TRUE(whiteNear(x, 9)) << x;
    EXPECT_FALSE(whiteNear(kDrawSize / 8, 9));
    EXPECT_FALSE(whiteNear(kDrawSize / 4, 22));
}

// The banner names the game and its version on its second line once a game's header is read; without one that line
// stays dark.
TEST_F(Overlay, TheBannerNamesTheGameOnceItsHeaderIsRead)
{
    const SGameHeader saved = g_GameHeader;
    Window_SetPixelSize(kDrawSize, kDrawSize); // the lines are centred on the window's width
    const uint8_t header[4] = {};
    auto lit = [](int top, int bottom)
    {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < kDrawSize; ++x)
                n += (WindowPixel(x, y) & 0xFFFFFF) != 0;
        return n;
    };
    for (const bool read : {false, true})
    {
        g_GameHeader.data = read ? header : nullptr;
        g_GameHeader.displayName = "Kestrel";
        GR_D3D_Clear(0xFF000000, 0, GR_CLEAR_COLOUR, 1.0f);
        Overlay_Begin2D();
        Overlay_DrawBanner();
        Overlay_End2D();
        GR_Batch_Flush();
        EXPECT_GT(lit(40, 52), 0) << read; // the runner's line
        EXPECT_EQ(lit(54, 66) > 0, read);  // the game's line
    }
    g_GameHeader = saved;
}
