// The gamepad devices: chosen once at start-up, either a gamepad plug-in library that lies beside the application
// and drives the pad table itself, or the runner's own road over the platform's game controllers (four slots).
#pragma once

#include <cstdint>

// Loads the plug-in or sets up the game-controller road.
void GamepadInitM();
// Refreshes the pads; run every frame by the input update (not while a recording plays back).
void GamepadUpdateM();
// The raw code for a pad read of the game's button or axis code (gp_* codes or raw codes below 32768); negative
// when the pad has no such control.
int32_t GamepadTranslateButtonM(int32_t pad, int32_t code);
int32_t GamepadTranslateAxisM(int32_t pad, int32_t code);
// Shuts the devices down and empties the pad table.
void GamepadQuitM();
bool GamepadIsSupported();
