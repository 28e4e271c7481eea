// Placeholder for the microsecond clock until the timing work lands.
#pragma once

#include <cstdint>

int64_t Time_GetMicroseconds();
// Sleeps for the given microseconds (no margin applied).
void Time_SleepMicroseconds(int64_t microseconds);
