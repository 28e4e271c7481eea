// Mac virtual key codes for physical keys, and the characters a Mac key event carries for keys that type none.
#pragma once

#include <cstdint>

constexpr int MC_KEY_UNKNOWN = -1;

// Mac modifier-key codes (flagsChanged events carry these).
constexpr int MC_KEY_RIGHT_COMMAND = 54;
constexpr int MC_KEY_COMMAND = 55;
constexpr int MC_KEY_SHIFT = 56;
constexpr int MC_KEY_CAPS_LOCK = 57;
constexpr int MC_KEY_OPTION = 58;
constexpr int MC_KEY_CONTROL = 59;
constexpr int MC_KEY_RIGHT_SHIFT = 60;
constexpr int MC_KEY_RIGHT_OPTION = 61;
constexpr int MC_KEY_RIGHT_CONTROL = 62;

// Mac modifier flags.
constexpr uint32_t MC_FLAG_CAPS_LOCK = 0x10000;
constexpr uint32_t MC_FLAG_SHIFT = 0x20000;
constexpr uint32_t MC_FLAG_CONTROL = 0x40000;
constexpr uint32_t MC_FLAG_OPTION = 0x80000;
constexpr uint32_t MC_FLAG_COMMAND = 0x100000;

// Mac virtual key code of a USB-HID scancode (the numbering SDL scancodes use), or MC_KEY_UNKNOWN.
int MCKey_FromScancode(int scancode);

// Whether a Mac key code is a modifier key (reported as a flagsChanged event rather than keyDown/keyUp).
bool MCKey_IsModifier(int macKeyCode);

// The modifier flag a modifier key code belongs to (0 for other keys).
uint32_t MCKey_ModifierFlag(int macKeyCode);

// The character a Mac key event carries for a key that types no text (return, escape, arrows, function keys...);
// 0 when the key has none.
char16_t MCKey_FunctionCharacter(int macKeyCode);
