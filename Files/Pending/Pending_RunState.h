#pragma once
// Placeholder for the run state of the game commands until it is built: the step counter (the frame of the cursor
// sprite) stays 0 and there is no cursor sprite (-1).
#include <cstdint>

int32_t Pending_RunState_StepCounter();
int32_t Pending_RunState_CursorSprite();
