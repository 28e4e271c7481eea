// The connection events of the gamepads: an asynchronous system event (Other 75) whose map holds "event_type"
// ("gamepad discovered" or "gamepad lost") and "pad_index" (the pad's slot, -1 when it holds none).
#pragma once

#include <cstdint>

constexpr int ASYNC_EVENT_SYSTEM = 75;

void Gamepad_PostConnectionEvent(bool discovered, int32_t slot);
