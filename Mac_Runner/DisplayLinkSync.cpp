/*
 * Paces presents by counting display refreshes. The link's thread raises an atomic tick count and
 * wakes waiters through a futex on that same word, while the presenting thread waits until the
 * count reaches the last present's tick plus the swap interval. The wait takes its clock, sleep
 * and tick source from a struct of functions, so the same loop runs on the real clock or on a
 * substitute. The tick reached becomes the base of the next wait.
 */
#include "Mac_Runner/DisplayLinkSync.h"

#include "Files/Run/RunState.h"
#include "Files/Support/Time.h"
#include "MacCompat/MCDisplayLink.h"

#include <climits>
#include <ctime>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

std::atomic<int32_t> g_DisplayTickCount{0};
int32_t g_DisplayTickAtLastPresent = 0;
std::atomic<bool> g_bDisplayLinkActive{false};

// Upper bound on one wait: 100 seconds, after which the present goes ahead without its tick.
constexpr int64_t SYNC_TIMEOUT_MICROSECONDS = 100000000;
// The long sleep ends this much early, leaving room for a late wake-up before the tick.
constexpr int64_t SYNC_SLEEP_SLACK_MICROSECONDS = 2000;

namespace
{
// The tick count is also a futex word: the link's thread wakes the presents that block on it.
static_assert(sizeof(std::atomic<int32_t>) == sizeof(int32_t) && std::atomic<int32_t>::is_always_lock_free);

int32_t* TickWord()
{
    return reinterpret_cast<int32_t*>(&g_DisplayTickCount);
}

void WakeTickWaiters()
{
    // INT_MAX as the count wakes whatever number of threads is blocked on the word.
    syscall(SYS_futex, TickWord(), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

void WaitForTickChange(int32_t seen, int64_t microseconds)
{
    if (microseconds <= 0) return;
    // Splits into seconds and nanoseconds: 1500000 microseconds become 1 s and 500000000 ns.
    const timespec timeout{static_cast<time_t>(microseconds / 1000000),
                           static_cast<long>(microseconds % 1000000) * 1000};
    // Returns at once when the count has already moved on; a signal or a spurious wake-up only ends it early.
    syscall(SYS_futex, TickWord(), FUTEX_WAIT_PRIVATE, seen, &timeout, nullptr, 0);
}
} // namespace

void Mac_DisplayLinkTick()
{
    // The count must rise before the wake, or a woken thread could read the old value and block
    // again.
    g_DisplayTickCount.fetch_add(1, std::memory_order_release);
    WakeTickWaiters();
}

void Mac_DisplayLinkCallback(MCDisplayLink& link)
{
    double period = link.ActualOutputVideoRefreshPeriod();
    // A period of 0 or less keeps the last known rate. A period of 0.02 s gives 50 Hz.
    if (period > 0) DisplayRefreshRate = static_cast<float>(1.0 / period);
    Mac_DisplayLinkTick();
}

int64_t Mac_RefreshPeriodMicroseconds(float refreshRate)
{
    // The fraction is cut off: 60 Hz gives 16666.
    return refreshRate > 0 ? static_cast<int64_t>(1000000.0f / refreshRate) : 0;
}

int32_t Mac_SyncToDisplayLinkWith(int swapInterval, float refreshRate, const SDisplaySyncClock& clock)
{
    // Counted from the last present, not from now, so time already spent on the frame shortens the
    // wait; if the target has passed, the loop ends at its first test.
    int32_t target = g_DisplayTickAtLastPresent + swapInterval;
    int64_t start = clock.microseconds(clock.context);
    int64_t period = Mac_RefreshPeriodMicroseconds(refreshRate);
    int32_t ahead = target - clock.tickCount(clock.context);
    // With three ticks ahead at 60 Hz this sleeps 2 * 16666 - 2000 = 31332 microseconds and leaves
    // the rest to the loop.
    if (ahead >= 2) clock.sleepMicroseconds(clock.context, (ahead - 1) * period - SYNC_SLEEP_SLACK_MICROSECONDS);
    for (;;)
    {
        const int32_t ticks = clock.tickCount(clock.context);
        if (ticks >= target) break;
        const int64_t waited = clock.microseconds(clock.context) - start;
        if (waited >= SYNC_TIMEOUT_MICROSECONDS) break;
        // Passing the count just read closes the gap before blocking: a tick that arrives in
        // between makes the wait return at once. The loop then tests again, so an early return
        // does no harm.
        if (clock.waitForTick != nullptr) clock.waitForTick(clock.context, ticks, SYNC_TIMEOUT_MICROSECONDS - waited);
    }
    // The real count is stored, not the target, so a late present is not made up for by shorter
    // waits later.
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
        [](void*) { return g_DisplayTickCount.load(std::memory_order_acquire); },
        nullptr,
        [](void*, int32_t seen, int64_t microseconds) { WaitForTickChange(seen, microseconds); },
    };
    Mac_SyncToDisplayLinkWith(swapInterval, DisplayRefreshRate, realClock);
}
