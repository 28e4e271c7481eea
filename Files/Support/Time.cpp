#include "Files/Support/Time.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <sys/time.h>
#include <ctime>

namespace
{

int64_t g_TimeBase = 0;
// Audio threads read the clock too (Time_PeekMicroseconds), so the pointer and the reading are atomic.
std::atomic<STimeTestClock*> g_TestClock{nullptr};

int64_t Time_Absolute()
{
    if (STimeTestClock* clock = g_TestClock.load())
    {
        clock->reads++;
        return std::atomic_ref<int64_t>(clock->now).fetch_add(clock->readStep);
    }
    timeval tv;
    gettimeofday(&tv, nullptr);
    return int64_t(tv.tv_sec) * 1000000 + tv.tv_usec;
}

// The longest final spin of a sleep: enough to cover the system's usual wake-up lateness (its timer slack and
// scheduling), so that the wake-up stays accurate while the wait costs next to no processor time.
constexpr int64_t kFinalSpinMicroseconds = 200;

void Time_OSSleep(int64_t us)
{
    if (STimeTestClock* clock = g_TestClock.load())
    {
        std::atomic_ref<int64_t>(clock->now).fetch_add(us);
        clock->slept += us;
        clock->sleepCalls++;
        return;
    }
    // To a deadline on the monotonic clock, so a wake-up by a signal sleeps again for what is left.
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    const int64_t nanoseconds = int64_t(deadline.tv_nsec) + us % 1000000 * 1000;
    deadline.tv_sec += static_cast<time_t>(us / 1000000 + nanoseconds / 1000000000);
    deadline.tv_nsec = static_cast<long>(nanoseconds % 1000000000);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR)
    {
    }
}

} // namespace

int g_SleepMargin = 10;

void Time_SetTestClock(STimeTestClock* clock)
{
    g_TestClock = clock;
}

void Time_Init()
{
    g_TimeBase = Time_Absolute();
}

int64_t Time_GetBase()
{
    return g_TimeBase;
}

int64_t Time_GetMicroseconds()
{
    return Time_Absolute() - g_TimeBase;
}

bool Time_HasTestClock()
{
    return g_TestClock.load() != nullptr;
}

int64_t Time_PeekMicroseconds()
{
    if (STimeTestClock* clock = g_TestClock.load()) return std::atomic_ref<int64_t>(clock->now).load() - g_TimeBase;
    timeval tv;
    gettimeofday(&tv, nullptr);
    return int64_t(tv.tv_sec) * 1000000 + tv.tv_usec - g_TimeBase;
}

void Time_SleepMicroseconds(int64_t n)
{
    if (n <= 0) return;
    if (n > 3000000) n = 3000000;
    int64_t start = Time_GetMicroseconds();
    // The margin is the spin at the end, kept short: a longer one would only burn processor time.
    const int64_t spin = std::clamp<int64_t>(int64_t(g_SleepMargin) * 1000, 0, kFinalSpinMicroseconds);
    const int64_t coarse = n - spin;
    if (coarse > 0) Time_OSSleep(coarse);
    for (;;)
    {
        int64_t now = Time_GetMicroseconds();
        if (now >= start + n || now < start) break;
    }
}

void Time_Sleep(int64_t n)
{
    Time_SleepMicroseconds(n);
}
