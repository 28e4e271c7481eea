#include "Mac_Runner/DisplayLinkSync.h"

#include <gtest/gtest.h>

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

    int32_t Ticks() const { return ticking && now >= firstTickAt ? int32_t((now - firstTickAt) / period) + 1 : 0; }

    SDisplaySyncClock Clock()
    {
        return {[](void* c) { return static_cast<VirtualDisplay*>(c)->now += 10; },
                [](void* c, int64_t us)
                {
                    auto* d = static_cast<VirtualDisplay*>(c);
                    d->sleeps.push_back(us);
                    d->now += us;
                },
                [](void* c) { return static_cast<VirtualDisplay*>(c)->Ticks(); }, this};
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
