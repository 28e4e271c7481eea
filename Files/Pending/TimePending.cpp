/*
 * Time comes from a steady clock, so differences between readings are meaningful but not dates.
 * Non-positive sleeps return at once.
 */
#include "Files/Pending/TimePending.h"

#include <chrono>
#include <thread>

int64_t Time_GetMicroseconds()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void Time_SleepMicroseconds(int64_t microseconds)
{
    if (microseconds > 0) std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
}
