#pragma once
// The ds_map of the gesture or skeleton-animation event being delivered (the built-in variable event_data); -1
// outside them.
#include <cstdint>

extern int32_t EventDataMap;
