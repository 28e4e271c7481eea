#pragma once
// Start-up and shutdown of the input layer and the gamepad family: nothing is opened or registered yet.
void IO_FreeHandlers();
void InitGamepadFunctions();
