#pragma once
// Placeholder for the gesture recognisers until they are built; they only run with new-format data, which the game
// does not use.

// The mouse stage's gesture frame.
void GestureManager_Update();
// Registers the gesture built-ins (new-format data only).
void InitGestureFunctions();
// The id of the ds_map that gesture and skeleton events fill (built-in event_data); -1 outside them.
#include <cstdint>
extern int32_t EventDataMap;
