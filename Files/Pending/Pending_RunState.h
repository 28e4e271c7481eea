#pragma once
// Placeholder for the run state of the frame loop until it is built: the step counter (the frame of the cursor
// sprite) stays 0.
#include <cstdint>

int32_t Pending_RunState_StepCounter();
