// Editors of the raw input state used by the view's event methods: key presses and releases with their characters,
// modifier keys, injected keys, the keyboard string and the mouse.
#pragma once

// keyDown for one character: the key becomes current and last; a key not yet down is pressed and types the
// character (so auto-repeats add nothing). Keys outside 0..255 are ignored.
void IORaw_KeyDown(int key, int character);
// keyUp: released, no longer down, no longer current.
void IORaw_KeyUp(int key);
// A modifier key going down or up (flagsChanged): pressed or released only when its state changes.
void IORaw_ModifierDown(int key);
void IORaw_ModifierUp(int key);
// keyboard_key_press and keyboard_key_release: the key passes through the key map and types no character.
void IORaw_FakeKeyDown(int key);
void IORaw_FakeKeyUp(int key);
// The keyboard-string editor: characters below 32 or above 255 only clear the last character; 127 deletes.
void IORaw_AppendCharacter(int c);
// Zeroes the raw down, pressed and released arrays.
void IORaw_ClearKeys();

// Mouse: a position in window pixels, a button bit (0 left, 1 right) and the wheel.
void IORaw_SetMousePosition(int x, int y);
void IORaw_SetButton(int bit, bool down);
void IORaw_Scroll(double deltaY);
