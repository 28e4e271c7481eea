#pragma once
// The gesture frame: follows the held pointer devices, advances the recognisers and delivers the gesture events they
// post (new-format game data only).
#include <cstdint>
#include <vector>

// A gesture event of the current frame: its sub-type, its ds_map and the instances it goes to.
struct SGestureEvent
{
    int32_t subType;
    int32_t map;
    std::vector<int32_t> instances;
};

// Called at the start of the mouse stage.
void GestureManager_Update();
// Discards every recogniser and pending event.
void Gesture_Reset();
// Frees the touch records, recognisers and events at shutdown.
void IO_FreeHandlers();
// The events the last gesture frame delivered (their maps live until the next frame).
const std::vector<SGestureEvent>& Gesture_FrameEvents();
