#include "Files/Support/FrameTimer.h"

#include "Files/Support/Time.h"

#include <algorithm>

void FrameTimer_Reset(SFrameTimer* timer)
{
    timer->elapsed = 0;
    timer->lastStamp = timer->targetFPS > 0 ? Time_GetMicroseconds() : 0;
    timer->lastStep = 0;
    timer->paused = 0;
}

void FrameTimer_SetFPS(SFrameTimer* timer, double rate)
{
    timer->targetFPS = rate;
    FrameTimer_Reset(timer);
}

void FrameTimer_Update(SFrameTimer* timer)
{
    // With a target rate the timer advances by exactly one period per call, whatever the wall clock did. A rate so
    // small that its period leaves the clock's range (a damaged game speed) steps by the longest period counted.
    constexpr double kLongestPeriod = 1e15;
    const double period = timer->targetFPS > 0 ? std::min(1000000.0 / timer->targetFPS, kLongestPeriod) : 0.0;
    int64_t stamp = timer->targetFPS > 0 ? timer->lastStamp + static_cast<int64_t>(period) : Time_GetMicroseconds();
    timer->lastStep = stamp - timer->lastStamp;
    if (!timer->paused) timer->elapsed += timer->lastStep;
    timer->lastStamp = stamp;
}

double FrameTimer_GetFPS(const SFrameTimer* timer)
{
    if (timer->targetFPS > 0) return timer->targetFPS;
    if (timer->lastStep > 0) return 1000000.0 / static_cast<double>(timer->lastStep);
    return 30.0;
}
