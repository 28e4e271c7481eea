// Presentation pacing by display refresh ticks: the display link's callback counts ticks, and a present waits until
// the link has advanced by the swap interval since the previous present.
#pragma once

#include <atomic>
#include <cstdint>

class MCDisplayLink;

// Display-link callbacks since start (written by the link's thread).
extern std::atomic<int32_t> g_DisplayTickCount;
// Tick count at the last present (main thread).
extern int32_t g_DisplayTickAtLastPresent;
// Set while a display link runs; without one no ticks are counted and a present does not wait.
extern std::atomic<bool> g_bDisplayLinkActive;

// Counts one display refresh and wakes the presents waiting for it.
void Mac_DisplayLinkTick();
// The display link's output callback: refresh rate from the link's period, then one more tick.
void Mac_DisplayLinkCallback(MCDisplayLink& link);

// The clock and tick source a presentation wait uses.
struct SDisplaySyncClock
{
    int64_t (*microseconds)(void* context);
    void (*sleepMicroseconds)(void* context, int64_t microseconds);
    int32_t (*tickCount)(void* context);
    void* context;
    // Blocks until the tick count is no longer `seen` or the microseconds have passed (either may end it early);
    // without it the wait reads the clock until the tick arrives.
    void (*waitForTick)(void* context, int32_t seen, int64_t microseconds);
};

// Refresh period in whole microseconds for a refresh rate; 0 when the rate is 0 or less.
int64_t Mac_RefreshPeriodMicroseconds(float refreshRate);

// Waits until tick (last present + swapInterval): sleeps all but one refresh period less 2 ms when two or more ticks
// are ahead, then waits for the tick (blocked on the tick count, or reading the clock) until it arrives or 100 s have
// passed. Returns the tick count reached.
int32_t Mac_SyncToDisplayLinkWith(int swapInterval, float refreshRate, const SDisplaySyncClock& clock);

// The presentation wait on the real clock and the display link's tick count (none without a display link).
void Mac_SyncToDisplayLink(int swapInterval);
