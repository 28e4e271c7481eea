#pragma once
// Placeholder for the gamepad devices until they are built: no pad is ever connected.

// The input stage's per-frame gamepad refresh.
void GamepadUpdateM();
// Shutdown of the gamepad layer.
void GamepadQuitM();
