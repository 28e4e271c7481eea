#pragma once
// Placeholders for the platform services' mouse and GUI-size built-ins the player's controls call (being built with
// the platform services): pressed and released mouse buttons per device, the mouse's room y per device, and the GUI
// size, which is the window's own size until the GUI layer lands.

void Pending_RegisterPlayerInputBuiltins();
