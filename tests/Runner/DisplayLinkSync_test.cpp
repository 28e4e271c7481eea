/*
 * Checks the wait before a present against a simulated display, so no real time passes. A
 * VirtualDisplay hands out callbacks that advance its own clock, and its tick count follows from
 * that clock. The waiting tests set g_DisplayTickAtLastPresent as the starting point, call
 * Mac_SyncToDisplayLinkWith, then look at the returned tick, the sleeps or blocks asked for and
 * the time reached.
 */
#include "Mac_Runner/DisplayLinkSync.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{

// A clock on which ticks arrive every period microseconds; sleeping and reading the clock move time on.
struct VirtualDisplay
{
    int64_t now = 0;
    int64_t period = 16666;
    int64_t firstTickAt = 0;
    bool ticking = true;
    std::vector<int64_t> sleeps;
    int reads = 0;
    int blocks = 0;

    // The tick at firstTickAt itself counts, hence the + 1: with the defaults the count is 1 from
    // time 0 to 16665 and becomes 2 at 16666.
    int32_t Ticks() const { return ticking && now >= firstTickAt ? int32_t((now - firstTickAt) / period) + 1 : 0; }

    SDisplaySyncClock Clock()
    {
        return {[](void* c)
                {
                    auto* d = static_cast<VirtualDisplay*>(c);
                    d->reads++;
                    // Moving on 10 microseconds per read lets a loop that merely polls the clock
                    // come to an end.
                    return d->now += 10;
                },
                [](void* c, int64_t us)
                {
                    auto* d = static_cast<VirtualDisplay*>(c);
                    d->sleeps.push_back(us);
                    d->now += us;
                },
                [](void* c) { return static_cast<VirtualDisplay*>(c)->Ticks(); }, this, nullptr};
    }

    // The same clock with a wait that blocks until the next tick (or the timeout when no tick comes).
    SDisplaySyncClock BlockingClock()
    {
        SDisplaySyncClock clock = Clock();
        clock.waitForTick = [](void* c, int32_t seen, int64_t us)
        {
            auto* d = static_cast<VirtualDisplay*>(c);
            d->blocks++;
            // The moment the count becomes seen + 1: seen 1 gives 16666, where Ticks returns 2.
            // The maximum below keeps time from running back when that tick has already passed.
            const int64_t next = d->firstTickAt + int64_t(seen) * d->period;
            d->now = d->ticking ? std::max(d->now, next) : d->now + us;
        };
        return clock;
    }
};

TEST(DisplayLinkSync, RefreshPeriodIsTruncatedMicroseconds)
{
    EXPECT_EQ(Mac_RefreshPeriodMicroseconds(60.0f), 16666);
    EXPECT_EQ(Mac_RefreshPeriodMicroseconds(144.0f), 6944);
    EXPECT_EQ(Mac_RefreshPeriodMicroseconds(0.0f), 0);
    EXPECT_EQ(Mac_RefreshPeriodMicroseconds(-5.0f), 0);
}

TEST(DisplayLinkSync, PresentWaitsForTheNextTickAfterThePreviousPresent)
{
    VirtualDisplay display;
    display.firstTickAt = 0;
    display.now = 100;
    g_DisplayTickAtLastPresent = display.Ticks();
    int32_t reached = Mac_SyncToDisplayLinkWith(1, 60.0f, display.Clock());
    EXPECT_EQ(reached, g_DisplayTickAtLastPresent);
    EXPECT_EQ(reached, 2);
    EXPECT_TRUE(display.sleeps.empty()) << "one tick ahead is spun, not slept";
    EXPECT_GE(display.now, display.period);
}

TEST(DisplayLinkSync, TheLastRefreshIsWaitedOnTheTickCountNotTheClock)
{
    // Interval 3 needs both blocks: a sleep of 2 * 16666 - 2000 = 31332 ends in tick 2, then
    // blocks to 33332 and 49998 reach tick 4, the start 1 plus 3.
    for (int swapInterval : {1, 2, 3})
    {
        VirtualDisplay display;
        display.now = 100;
        g_DisplayTickAtLastPresent = display.Ticks();
        const int32_t start = g_DisplayTickAtLastPresent;
        EXPECT_EQ(Mac_SyncToDisplayLinkWith(swapInterval, 60.0f, display.BlockingClock()), start + swapInterval);
        // One block per refresh still to come after the sleep, and no spinning on the clock.
        EXPECT_GE(display.blocks, 1) << "swap interval " << swapInterval;
        EXPECT_LE(display.blocks, 2) << "swap interval " << swapInterval;
        EXPECT_LE(display.reads, 4) << "swap interval " << swapInterval;
    }

    // No tick comes, so the wait gives up after 100 seconds of virtual time and returns the
    // unchanged count.
    VirtualDisplay stalled;
    stalled.ticking = false;
    g_DisplayTickAtLastPresent = 0;
    EXPECT_EQ(Mac_SyncToDisplayLinkWith(1, 60.0f, stalled.BlockingClock()), 0);
    EXPECT_GE(stalled.now, 100000000);
    EXPECT_LT(stalled.now, 100000000 + 100);
}

TEST(DisplayLinkSync, SleepsAllButOneRefreshLessTwoMillisecondsWhenTicksAreAhead)
{
    const struct
    {
        int swapInterval;
        std::vector<int64_t> sleeps;
    } cases[] = {
        {1, {}},
        {2, {16666 - 2000}},
        {4, {3 * 16666 - 2000}},
    };
    // Interval 1 would give 0 - 2000, so nothing is slept; interval 4 gives 49998 - 2000 = 47998.
    for (const auto& c : cases)
    {
        VirtualDisplay display;
        display.now = 5;
        g_DisplayTickAtLastPresent = display.Ticks();
        int32_t start = g_DisplayTickAtLastPresent;
        EXPECT_EQ(Mac_SyncToDisplayLinkWith(c.swapInterval, 60.0f, display.Clock()), start + c.swapInterval);
        EXPECT_EQ(display.sleeps, c.sleeps) << "swap interval " << c.swapInterval;
    }
}

TEST(DisplayLinkSync, NoWaitWhenTheTargetHasPassedAndTimeoutWithoutTicks)
{
    VirtualDisplay display;
    display.now = 10 * display.period;
    // Time 166660 lies in tick 11, past the target 2 + 1 = 3, so the call returns 11 and not the
    // target.
    g_DisplayTickAtLastPresent = 2;
    EXPECT_EQ(Mac_SyncToDisplayLinkWith(1, 60.0f, display.Clock()), display.Ticks());
    EXPECT_TRUE(display.sleeps.empty());

    VirtualDisplay stalled;
    stalled.ticking = false;
    g_DisplayTickAtLastPresent = 0;
    Mac_SyncToDisplayLinkWith(1, 0.0f, stalled.Clock());
    EXPECT_GE(stalled.now, 100000000);
    EXPECT_LT(stalled.now, 100000000 + 100);
}

} // namespace
