// Puts synthetic input events on the SDL queue as a device would, for tests and scripted input. Keys are
// USB-HID scancodes (SDL's numbering); positions are window points from the top-left.
#pragma once

#include <cstdint>

void MCInject_Key(uint32_t windowID, int scancode, bool down, bool repeat);
void MCInject_Text(uint32_t windowID, const char* utf8);
// button: 1 left, 2 middle, 3 right (SDL's numbering).
void MCInject_MouseButton(uint32_t windowID, int button, bool down, int x, int y);
void MCInject_MouseMotion(uint32_t windowID, int x, int y, uint32_t buttonMask);
void MCInject_Wheel(uint32_t windowID, int y);
