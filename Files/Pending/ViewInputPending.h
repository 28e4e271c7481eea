// Placeholder for the view's input handling until the input work lands.
#pragma once

#include "MacCompat/MCEvent.h"

// The per-frame copy of the view's raw input state.
void ViewInput_UpdateEvents();
// Entry of the window's Mac-style input events.
void ViewInput_HandleEvent(const MCEvent& event);
