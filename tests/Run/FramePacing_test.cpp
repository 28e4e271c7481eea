// The pacing rule: the wait before the next step and the swap interval that presents it.
#include "Files/Run/FramePacing.h"

#include <gtest/gtest.h>

TEST(FramePacing, DisplayMultiplesPaceByTheSwapIntervalOthersSleep)
{
    const struct
    {
        int rate;
        bool paced, waitNothing;
        int64_t elapsed;
        float refresh;
        int vsync;
        bool sleepOnly;
        int64_t wait;
        int swapInterval;
    } cases[] = {
        {30, true, false, 1000, 60.0f, 1, false, 0, 2},         // q = 2: the display paces the game
        {25, true, false, 1000, 60.0f, 1, false, 39000, 1},     // q = 2.4: sleep, swap interval = vsync
        {10, true, false, 1000, 60.0f, 1, false, 99000, 1},     // n = 6 is above 4: sleep
        {15, true, false, 0, 60.0f, 0, false, 0, 4},            // n = 4 still paces, above a vsync of 0
        {60, true, false, 0, 60.0f, 0, false, 0, 1},            // max(n, vsync) with vsync off
        {40, true, false, 0, 60.0f, 1, false, 25000, 1},        // q = 1.5 rounds down to 1, 0.5 away: sleep
        {30, true, false, 50000, 144.0f, 1, false, 0, 1},       // a frame longer than its period: wait 0
        {1, true, false, -500000, 60.0f, 1, false, 1000000, 1}, // a wait above one second is cut to one second
        {30, true, false, 1000, 60.0f, 1, true, 32333, 3},      // sleep-only timing keeps the swap interval
        {60, false, true, 0, 60.0f, 1, false, 0, 1},            // game speed target 0: no wait, display not used
        {60, false, false, 0, 50.0f, 1, false, 16666, 1},       // unpaced: the display rule is not applied
        {1000, true, false, 0, 60.0f, 0, false, 1000, 0},       // far above the refresh: n = 0 cannot pace
    };
    for (const auto& c : cases)
    {
        const SFramePacing p =
            Run_ComputePacing(c.rate, c.paced, c.waitNothing, c.elapsed, c.refresh, c.vsync, c.sleepOnly, 3);
        EXPECT_EQ(p.wait, c.wait) << "rate " << c.rate << " elapsed " << c.elapsed;
        EXPECT_EQ(p.swapInterval, c.swapInterval) << "rate " << c.rate << " refresh " << c.refresh;
    }
}
