/*
 * Gives the gamepad refresh and shutdown empty bodies, so calling them changes no state.
 */
#include "Files/Pending/Pending_Gamepads.h"

void GamepadUpdateM() {}
void GamepadQuitM() {}
