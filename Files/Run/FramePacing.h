#pragma once
// The pacing rule of a frame: how long to wait before the next step and which swap interval presents it.
#include <cstdint>

struct SFramePacing
{
    int64_t wait;     // microseconds to sleep (0 to 1,000,000)
    int swapInterval; // the swap interval the view presents with
};

// rate: steps per second (above 0); paced: the rate is a target (not the unpaced 60 of a stopped game speed timer);
// waitNothing: the game speed timer's target is 0 or less, so no wait at all; elapsed: microseconds since the last
// frame start. Unless sleepOnly (the view then does not wait for the display), the swap interval becomes the
// vertical-sync flag, and when the display's refresh is within 0.1 of a whole multiple n (1 to 4) of a paced rate,
// the swap interval becomes max(n, vsync) and the wait 0: the display's refresh paces the game.
SFramePacing Run_ComputePacing(int rate, bool paced, bool waitNothing, int64_t elapsed, float refreshRate, int vsync,
                               bool sleepOnly, int currentSwapInterval);
