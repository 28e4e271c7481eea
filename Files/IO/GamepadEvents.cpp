/*
 * Builds the map of a connection event and hands it to the asynchronous event queue.
 */
#include "Files/IO/GamepadEvents.h"

#include "Files/Support/Support_DS.h"
#include "Files/IO/AsyncRequestList.h"

void Gamepad_PostConnectionEvent(bool discovered, int32_t slot)
{
    // Each pair is key, text, number; the slot travels as a number with a null text.
    const int32_t map =
        DS_MapCreateFromPairs(2, "event_type", discovered ? "gamepad discovered" : "gamepad lost", 0.0, "pad_index",
                              static_cast<const char*>(nullptr), static_cast<double>(slot));
    LoadSave_PostAsyncEvent(map, ASYNC_EVENT_SYSTEM);
}
