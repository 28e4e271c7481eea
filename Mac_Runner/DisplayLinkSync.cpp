#include "Mac_Runner/DisplayLinkSync.h"

#include "Files/Run/RunState.h"
#include "Files/Support/Time.h"
#include "MacCompat/MCDisplayLink.h"

std::atomic<int32_t> g_DisplayTickCount{0};
int32_t g_DisplayTickAtLastPresent = 0;
std::atomic<bool> g_bDisplayLinkActive{false};

constexpr int64_t SYNC_TIMEOUT_MICROSECONDS = 100000000;
constexpr int64_t SYNC_SLEEP_SLACK_MICROSECONDS = 2000;

void Mac_DisplayLinkCallback(MCDisplayLink& link)
{
    double period = link.ActualOutputVideoRefreshPeriod();
    if (period > 0) DisplayRefreshRate = static_cast<float>(1.0 / period);
    g_DisplayTickCount.fetch_add(1, std::memory_order_relaxed);
}

int64_t Mac_RefreshPeriodMicroseconds(float refreshRate)
{
    return refreshRate > 0 ? static_cast<int64_t>(1000000.0f / refreshRate) : 0;
}

int32_t Mac_SyncToDisplayLinkWith(int swapInterval, float refreshRate, const SDisplaySyncClock& clock)
{
    int32_t target = g_DisplayTickAtLastPresent + swapInterval;
    int64_t start = clock.microseconds(clock.context);
    int64_t period = Mac_RefreshPeriodMicroseconds(refreshRate);
    int32_t ahead = target - clock.tickCount(clock.context);
    if (ahead >= 2) clock.sleepMicroseconds(clock.context, (ahead - 1) * period - SYNC_SLEEP_SLACK_MICROSECONDS);
    while (clock.tickCount(clock.context) < target &&
           clock.microseconds(clock.context) - start < SYNC_TIMEOUT_MICROSECONDS)
    {
    }
    g_DisplayTickAtLastPresent = clock.tickCount(clock.context);
    return g_DisplayTickAtLastPresent;
}

void Mac_SyncToDisplayLink(int swapInterval)
{
    // Waiting for ticks that never come would stall every present for the whole timeout.
    if (!g_bDisplayLinkActive.load()) return;
    static const SDisplaySyncClock realClock = {
        [](void*) { return Time_GetMicroseconds(); },
        [](void*, int64_t microseconds) { Time_SleepMicroseconds(microseconds); },
        [](void*) { return g_DisplayTickCount.load(std::memory_order_relaxed); },
        nullptr,
    };
    Mac_SyncToDisplayLinkWith(swapInterval, DisplayRefreshRate, realClock);
}
