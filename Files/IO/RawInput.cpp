/*
 * Applies key, character, mouse and wheel events to the shared record g_IORaw. The down array and
 * the button mask hold the present state, while the pressed, released and went-down or went-up
 * fields collect changes that a later opposite event does not take back. Key numbers are checked
 * before they index an array.
 */
#include "Files/IO/RawInput.h"

#include "Files/IO/InputState.h"

#include <cstring>

namespace
{

bool IORaw_ValidKey(int key)
{
    return key >= 0 && key < IO_KEY_COUNT;
}

constexpr int IO_CHAR_DELETE = 127;
constexpr int IO_STRING_RESET_LENGTH = 1023;

} // namespace

void IORaw_KeyDown(int key, int character)
{
    if (!IORaw_ValidKey(key)) return;
    g_IORaw.lastKey = key;
    g_IORaw.currentKey = key;
    // The old down state must be read before it is set below, or no press would be seen.
    if (g_IORaw.keysDown[key] == 0)
    {
        IORaw_AppendCharacter(character);
        g_IORaw.keysPressed[key] = 1;
    }
    g_IORaw.keysDown[key] = 1;
}

void IORaw_KeyUp(int key)
{
    if (!IORaw_ValidKey(key)) return;
    // Recorded even when the key was not down, unlike for a modifier.
    g_IORaw.keysReleased[key] = 1;
    g_IORaw.keysDown[key] = 0;
    // With 65 and then 66 held, releasing 65 leaves 66 current.
    if (g_IORaw.currentKey == key) g_IORaw.currentKey = 0;
}

void IORaw_ModifierDown(int key)
{
    if (!IORaw_ValidKey(key)) return;
    g_IORaw.currentKey = key;
    g_IORaw.lastKey = key;
    if (g_IORaw.keysDown[key] == 0) g_IORaw.keysPressed[key] = 1;
    g_IORaw.keysDown[key] = 1;
}

void IORaw_ModifierUp(int key)
{
    if (!IORaw_ValidKey(key)) return;
    if (g_IORaw.keysDown[key] == 1) g_IORaw.keysReleased[key] = 1;
    g_IORaw.keysDown[key] = 0;
    if (g_IORaw.currentKey == key) g_IORaw.currentKey = 0;
}

void IORaw_FakeKeyDown(int key)
{
    // Translation comes first so that the range check covers the key actually used as the index.
    key = IO_TranslateKey(key);
    if (!IORaw_ValidKey(key)) return;
    g_IORaw.currentKey = key;
    g_IORaw.lastKey = key;
    if (g_IORaw.keysDown[key] == 0) g_IORaw.keysPressed[key] = 1;
    g_IORaw.keysDown[key] = 1;
}

void IORaw_FakeKeyUp(int key)
{
    key = IO_TranslateKey(key);
    if (!IORaw_ValidKey(key)) return;
    g_IORaw.keysReleased[key] = 1;
    g_IORaw.keysDown[key] = 0;
}

void IORaw_AppendCharacter(int c)
{
    if (c < 32 || c > 255)
    {
        g_IORaw.lastChar = 0;
        return;
    }
    g_IORaw.lastChar = c;
    int& length = g_IORaw.stringLength;
    // At 1023 characters the string restarts with its last one, so appending another gives length
    // 2. The terminator below therefore never lands beyond index 1023.
    if (length >= IO_STRING_RESET_LENGTH)
    {
        g_IORaw.keyboardString[0] = g_IORaw.keyboardString[length - 1];
        length = 1;
    }
    // Delete has passed the range check above, so it is also recorded as the last character.
    if (c == IO_CHAR_DELETE)
    {
        if (length > 0) --length;
    }
    else
    {
        g_IORaw.keyboardString[length++] = static_cast<uint16_t>(c);
    }
    g_IORaw.keyboardString[length] = 0;
}

// The current key, the last key and the keyboard string are left alone.
void IORaw_ClearKeys()
{
    std::memset(g_IORaw.keysDown, 0, IO_KEY_COUNT);
    std::memset(g_IORaw.keysPressed, 0, IO_KEY_COUNT);
    std::memset(g_IORaw.keysReleased, 0, IO_KEY_COUNT);
}

void IORaw_SetMousePosition(int x, int y)
{
    g_IORaw.mouseX = x;
    g_IORaw.mouseY = y;
}

void IORaw_SetButton(int bit, bool down)
{
    const int32_t mask = 1 << bit;
    // Changes are judged against the old mask, so this comes before the update; a repeated down
    // for bit 1 (mask 2) adds nothing.
    if (down && (g_IORaw.mouseButtons & mask) == 0) g_IORaw.buttonsWentDown |= mask;
    if (!down && (g_IORaw.mouseButtons & mask) != 0) g_IORaw.buttonsWentUp |= mask;
    if (down)
        g_IORaw.mouseButtons |= 1 << bit;
    else
        g_IORaw.mouseButtons &= ~(1 << bit);
}

void IORaw_Scroll(double deltaY)
{
    // A delta of zero sets neither flag.
    if (deltaY > 0)
        g_IORaw.wheelUp = 1;
    else if (deltaY < 0)
        g_IORaw.wheelDown = 1;
}
