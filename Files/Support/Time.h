#pragma once

#include <cstdint>

// A clock that tests install in place of the system clock, so frame pacing can be checked without waiting.
// Production code never sets one. The runner's other test seams, read from the environment for runs of the real
// program, are in Files/Support/TestSwitches.h.
struct STimeTestClock
{
    int64_t now;        // absolute microseconds
    int64_t readStep;   // added to now after every reading, so a spinning wait moves on
    int64_t slept;      // microseconds handed to the operating system's sleep
    int32_t sleepCalls; // number of such sleeps
    int32_t reads;      // number of clock readings
};

// Installs a test clock (null returns to the system clock).
void Time_SetTestClock(STimeTestClock* clock);

// Sets the time base to the current absolute time; every reading is relative to it.
void Time_Init();
// The time base: microseconds since 1970 when the runner started.
int64_t Time_GetBase();
int64_t Time_GetMicroseconds();
// The same reading without moving a test clock on or counting the read: for threads other than the main thread
// (the audio mixer), so that they never disturb a test's clock.
int64_t Time_PeekMicroseconds();
bool Time_HasTestClock();

// The sleep margin in milliseconds (initially 10), owned here and set by the runtime: by its command line
// (-sleepmargin), by the game file's options and by display_set_sleep_margin while a game runs. A sleep spins for
// the margin at its end, at most 0.2 ms of it; a margin of 0 or less sleeps the whole wait.
extern int g_SleepMargin;

// Sleeps all but a short final spin on the clock (the sleep margin, at most 0.2 ms); at most 3 seconds.
void Time_SleepMicroseconds(int64_t n);
void Time_Sleep(int64_t n);
