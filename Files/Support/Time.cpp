#include "Files/Support/Time.h"

#include "Files/Runner/CommandLine.h"

#include <sys/time.h>
#include <ctime>

namespace
{

int64_t g_TimeBase = 0;
STimeTestClock* g_TestClock = nullptr;

int64_t Time_Absolute()
{
    if (g_TestClock != nullptr)
    {
        int64_t now = g_TestClock->now;
        g_TestClock->now += g_TestClock->readStep;
        g_TestClock->reads++;
        return now;
    }
    timeval tv;
    gettimeofday(&tv, nullptr);
    return int64_t(tv.tv_sec) * 1000000 + tv.tv_usec;
}

void Time_OSSleep(int64_t us)
{
    if (g_TestClock != nullptr)
    {
        g_TestClock->now += us;
        g_TestClock->slept += us;
        g_TestClock->sleepCalls++;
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
