// The game's program in the window it really gets: full screen honoured by a window manager on a screen of
// 1024 x 768 (the window grows from the game's 640 x 480), and made by the runner itself on a screen of 1280 x 1024
// without one. Either way the save slots are laid out over the whole window, the game's screenshots have its size,
// and what the X server shows in the window is what the game drew.
#include "tests/e2e/GameRun.h"

using namespace e2e;

namespace
{
struct SWindowCase
{
    const char* name;
    SWindowSize screen;
    bool honoured;
    SWindowSize window; // the size the window ends up with
};

class WindowRuns : public CGameRunTest, public ::testing::WithParamInterface<SWindowCase>
{
protected:
    WindowRuns()
    {
        m_window = GetParam().screen;
        m_fullScreenHonoured = GetParam().honoured;
    }
};

constexpr uint8_t kYellow[3] = {255, 255, 0};

// Share of the pixels (every second in each direction) of the rectangle within tolerance of the other image's.
double SameShare(const SImage& a, const SImage& b, int x0, int y0, int x1, int y1)
{
    size_t same = 0, total = 0;
    for (int y = y0; y < y1; y += 2)
        for (int x = x0; x < x1; x += 2)
        {
            const uint8_t *p = a.At(x, y), *q = b.At(x, y);
            ++total;
            same += std::abs(p[0] - q[0]) <= 40 && std::abs(p[1] - q[1]) <= 40 && std::abs(p[2] - q[2]) <= 40;
        }
    return total == 0 ? 0 : static_cast<double>(same) / static_cast<double>(total);
}
} // namespace

TEST_P(WindowRuns, TheSaveSlotsFillTheWindowItReallyHas)
{
    const SWindowSize want = GetParam().window;
    // After the shot the save slots stay on show: the window is grabbed from the X server then.
    SImage shown;
    bool grabbed = false;
    WhenLogged("shot 300 ",
               [&]
               {
                   grabbed = m_x.GrabTopWindow(shown.width, shown.height, shown.rgba);
                   EXPECT_TRUE(grabbed);
               });
    const SRunResult run = Play("save_slots", {300});
    ExpectRun(run, {0, 1, 2, 3});
    EXPECT_EQ(run.windowWidth, want.width);
    EXPECT_EQ(run.windowHeight, want.height);
    SImage shot;
    ExpectSaneShot(run, 300, shot);
    ASSERT_EQ(shot.width, want.width);
    ASSERT_EQ(shot.height, want.height);
    ASSERT_TRUE(grabbed);
    ASSERT_EQ(shown.width, want.width);
    ASSERT_EQ(shown.height, want.height);

    // Laid out for the whole window: the yellow title in its top sixth, the language item's yellow label in its
    // bottom sixth. A layout for a larger size would push one of them out of the window.
    const int w = shot.width, h = shot.height;
    EXPECT_GT(shot.Count(kYellow[0], kYellow[1], kYellow[2], 8, 0, 0, w, h / 6), 1000u * w / 640 * h / 480);
    EXPECT_GT(shot.Count(kYellow[0], kYellow[1], kYellow[2], 8, 0, h * 5 / 6, w / 4, h), 300u * w / 640 * h / 480);
    // What the window shows is the frame drawn (the smoke moves a little between them), in every part: the game's
    // own 640 x 480 corner and, in a larger window, the rest.
    EXPECT_GT(SameShare(shown, shot, 0, 0, std::min(w, 640), std::min(h, 480)), 0.9);
    if (w > 640)
    {
        EXPECT_GT(SameShare(shown, shot, 640, 0, w, h), 0.9);
    }
    if (h > 480)
    {
        EXPECT_GT(SameShare(shown, shot, 0, 480, w, h), 0.9);
    }
}

INSTANTIATE_TEST_SUITE_P(Screen, WindowRuns,
                         ::testing::Values(SWindowCase{"FullScreenHonoured", {1024, 768}, true, {1024, 768}},
                                           SWindowCase{
                                               "FullScreenWithoutWindowManager", {1280, 1024}, false, {1280, 1024}}),
                         [](const ::testing::TestParamInfo<SWindowCase>& info) { return info.param.name; });
