#pragma once

#include <cstdint>

// A frame-rate timer: the runner's game speed and the layers' animation timers.
struct SFrameTimer
{
    int64_t elapsed;   // microseconds counted while not paused
    int64_t lastStamp; // microseconds
    uint8_t paused;
    double targetFPS; // 0 or less: follow the wall clock
    int64_t lastStep; // microseconds
};

void FrameTimer_Reset(SFrameTimer* timer);
void FrameTimer_SetFPS(SFrameTimer* timer, double rate);
void FrameTimer_Update(SFrameTimer* timer);
double FrameTimer_GetFPS(const SFrameTimer* timer);
