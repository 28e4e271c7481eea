#include "Files/Support/Time.h"

#include "Files/Runner/CommandLine.h"

#include <atomic>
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

void Time_OSSleep(int64_t us)
{
    if (STimeTestClock* clock = g_TestClock.load())
    {
        std::atomic_ref<int64_t>(clock->now).fetch_add(us);
        clock->slept += us;
        clock->sleepCalls++;
        return;
    }
    // A wake-up by a signal ends the sleep early; the spin that follows covers the rest.
    timespec ts{static_cast<time_t>(us / 1000000), static_cast<long>(us % 1000000) * 1000};
    nanosleep(&ts, nullptr);
}

} // namespace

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
    int64_t coarse = n - int64_t(g_SleepMargin) * 1000;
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
