/*
 * Holds the input state the game reads during a frame. Input gathers in g_IORaw between frames;
 * IO_Update copies it to g_IOFrame, or fills g_IOFrame from a recording, and the query functions
 * read g_IOFrame alone, so their answers hold still until the next update or a clear. Press,
 * release and wheel marks are used up by the copy, while held keys stay in the raw state. A setter
 * whose value must outlast the next copy writes both states.
 */
#include "Files/IO/InputState.h"

#include "Files/Font/TextCodec.h"
#include "Files/Graphics/Views.h"
#include "Files/IO/InputRecording.h"
#include "Files/IO/VirtualKeys.h"
#include "Files/IO/GamepadDevices.h"
#include "Files/IO/TestPads.h"
#include "Files/Support/UTF8.h"

#include <cstring>

SFrameInput g_IOFrame;
SRawInput g_IORaw;
int32_t g_IOMouseX[IO_POSITION_COUNT];
int32_t g_IOMouseY[IO_POSITION_COUNT];
STouchRecord g_DeviceTouch[IO_TOUCH_RECORD_COUNT];

namespace
{

// Maps a key code to the code it stands for; IO_ResetKeyMap makes it the identity.
int32_t g_KeyMap[IO_KEY_COUNT];

bool IO_ValidKey(int key)
{
    return key >= 0 && key < IO_KEY_COUNT;
}

// Buttons count from 1 and devices from 0, which is why the arrays are indexed with button - 1.
bool IO_ValidButton(int button, int device)
{
    return button >= 1 && button <= IO_BUTTON_COUNT && device >= 0 && device < IO_DEVICE_COUNT;
}

void IO_ClearDevice0Mouse()
{
    g_IOFrame.mouseButton[0] = 0;
    g_IOFrame.mouseLastButton[0] = 0;
    std::memset(g_IOFrame.buttonsDown[0], 0, IO_BUTTON_COUNT);
    std::memset(g_IOFrame.buttonsReleased[0], 0, IO_BUTTON_COUNT);
    std::memset(g_IOFrame.buttonsPressed[0], 0, IO_BUTTON_COUNT);
    g_IOFrame.wheelUp[0] = 0;
    g_IOFrame.wheelDown[0] = 0;
}

// Clears the frame's copy only. g_IORaw keeps its key arrays, and the next live update copies them
// in again.
void IO_ClearFrameKeys()
{
    std::memset(g_IOFrame.keysDown, 0, IO_KEY_COUNT);
    std::memset(g_IOFrame.keysReleased, 0, IO_KEY_COUNT);
    std::memset(g_IOFrame.keysPressed, 0, IO_KEY_COUNT);
}

// Button b of device 0 follows raw bit (b - 1); pressed or released when the bit changed since the last frame, or
// when it went down or up in between (a click shorter than a frame is pressed and released, as a key is).
void IO_CopyButton(int button, const SRawInput& raw)
{
    // Button 2 is mask 2. If the raw bits go from 0 to 2 it is pressed; if they are 0 both times
    // but the bit is set in both went-down and went-up, it is pressed and released in one frame
    // and not down. The marks are only ever set here, so IO_Update has to clear them beforehand.
    int32_t mask = 1 << (button - 1);
    bool now = (raw.mouseButtons & mask) != 0;
    bool changed = ((raw.mouseButtons ^ raw.previousButtons) & mask) != 0;
    g_IOFrame.buttonsDown[0][button - 1] = now ? 1 : 0;
    if ((changed && now) || (raw.buttonsWentDown & mask) != 0) g_IOFrame.buttonsPressed[0][button - 1] = 1;
    if ((changed && !now) || (raw.buttonsWentUp & mask) != 0) g_IOFrame.buttonsReleased[0][button - 1] = 1;
}

void IO_CopyRawToFrame()
{
    g_IOMouseX[0] = g_IORaw.mouseX;
    g_IOMouseY[0] = g_IORaw.mouseY;
    IO_CopyButton(1, g_IORaw);
    IO_CopyButton(2, g_IORaw);
    // Cleared after the buttons were copied, so a click is reported in one frame only.
    g_IORaw.buttonsWentDown = 0;
    g_IORaw.buttonsWentUp = 0;
    g_IOFrame.wheelUp[0] = g_IORaw.wheelUp;
    // Wheel up wins when both directions arrived in the same frame.
    g_IOFrame.wheelDown[0] = g_IOFrame.wheelUp[0] == 0 ? g_IORaw.wheelDown : 0;
    g_IORaw.wheelUp = 0;
    g_IORaw.wheelDown = 0;
    std::memcpy(g_IOFrame.keyboardString, g_IORaw.keyboardString, sizeof g_IOFrame.keyboardString);
    g_IOFrame.lastChar = static_cast<uint16_t>(g_IORaw.lastChar);
    // Has to follow the button copies, which compare against the previous bits; done earlier, no
    // change would show.
    g_IORaw.previousButtons = g_IORaw.mouseButtons;
    g_IOFrame.currentKey = g_IORaw.currentKey;
    g_IOFrame.lastKey = g_IORaw.lastKey;
    std::memcpy(g_IOFrame.keysDown, g_IORaw.keysDown, IO_KEY_COUNT);
    std::memcpy(g_IOFrame.keysPressed, g_IORaw.keysPressed, IO_KEY_COUNT);
    std::memcpy(g_IOFrame.keysReleased, g_IORaw.keysReleased, IO_KEY_COUNT);
    // The raw press and release marks are used up here, while keysDown stays because a held key is
    // still held next frame.
    std::memset(g_IORaw.keysPressed, 0, IO_KEY_COUNT);
    std::memset(g_IORaw.keysReleased, 0, IO_KEY_COUNT);
}

} // namespace

void IO_Init()
{
    std::memset(g_DeviceTouch, 0, sizeof g_DeviceTouch);
    std::memset(g_IOFrame.keyboardString, 0, sizeof g_IOFrame.keyboardString);
    std::memset(g_IORaw.keyboardString, 0, sizeof g_IORaw.keyboardString);
    g_IORaw.stringLength = 0;
    g_IOFrame.lastKey = 0;
    g_IOFrame.currentKey = 0;
    g_IOFrame.lastChar = 0;
    g_IORaw.currentKey = 0;
    g_IORaw.lastKey = 0;
    IO_ClearFrameKeys();
    IO_ClearDevice0Mouse();
    IO_ResetKeyMap();
    IORecord_Open();
    // Keys the options file declared (read before the input start-up) are kept.
    if (g_pVirtualKeys == nullptr) VirtualKeys_Init();
}

// Empties the typed text, the keys and device 0's mouse state. The key map, the recording and the
// virtual keys are left as they are, unlike in IO_Init.
void IO_Clear()
{
    std::memset(g_IOFrame.keyboardString, 0, sizeof g_IOFrame.keyboardString);
    g_IORaw.stringLength = 0;
    std::memcpy(g_IORaw.keyboardString, g_IOFrame.keyboardString, sizeof g_IORaw.keyboardString);
    g_IOFrame.lastKey = 0;
    g_IOFrame.currentKey = 0;
    g_IOFrame.lastChar = 0;
    g_IORaw.currentKey = 0;
    g_IORaw.lastKey = 0;
    IO_ClearFrameKeys();
    IO_ClearDevice0Mouse();
}

void IO_Quit()
{
    TestPads_Quit();
    GamepadQuitM();
    IORecord_Close();
    VirtualKeys_Free();
}

void IO_Update()
{
    // Marks are cleared for all devices, since the live copy fills only device 0. Held states are
    // not cleared here and carry over unless something below rewrites them.
    std::memset(g_IOFrame.keysReleased, 0, IO_KEY_COUNT);
    std::memset(g_IOFrame.keysPressed, 0, IO_KEY_COUNT);
    std::memset(g_IOFrame.buttonsPressed, 0, sizeof g_IOFrame.buttonsPressed);
    std::memset(g_IOFrame.buttonsReleased, 0, sizeof g_IOFrame.buttonsReleased);
    std::memset(g_IOFrame.wheelUp, 0, sizeof g_IOFrame.wheelUp);
    std::memset(g_IOFrame.wheelDown, 0, sizeof g_IOFrame.wheelDown);

    const bool testPads = TestPads_BeforeInput();
    if (IORecord_IsPlayingBack())
    {
        // The recorded mouse position is device 0's position, as the live copy would have made it; without this a
        // played-back game would read the live pointer (nowhere, offscreen) and never aim where it was recorded.
        if (IORecord_ReadFrame(g_IOFrame, g_IORaw.mouseX, g_IORaw.mouseY))
        {
            g_IOMouseX[0] = g_IORaw.mouseX;
            g_IOMouseY[0] = g_IORaw.mouseY;
        }
        // Test pads are no part of the recording: they are read beside it.
        if (testPads) GamepadUpdateM();
    }
    else
    {
        IO_CopyRawToFrame();
        GamepadUpdateM();
        // Not run in playback: the recording is written after this call, so whatever it changed in
        // the frame is already in the block.
        VirtualKeys_Update();
    }
    // Comes last so the block holds the frame as the game will see it.
    if (IORecord_IsRecording()) IORecord_WriteFrame(g_IOFrame, g_IORaw.mouseX, g_IORaw.mouseY);
}

bool IO_KeyDown(int key)
{
    return IO_ValidKey(key) && g_IOFrame.keysDown[key] != 0;
}

bool IO_KeyPressed(int key)
{
    return IO_ValidKey(key) && g_IOFrame.keysPressed[key] != 0;
}

bool IO_KeyReleased(int key)
{
    return IO_ValidKey(key) && g_IOFrame.keysReleased[key] != 0;
}

// Hides the key for the rest of this frame. If it is still held, the next live copy shows it as
// down again, but without a new press mark.
void IO_ClearKey(int key)
{
    if (!IO_ValidKey(key)) return;
    g_IOFrame.keysDown[key] = 0;
    g_IOFrame.keysPressed[key] = 0;
    g_IOFrame.keysReleased[key] = 0;
}

bool IO_ButtonDown(int button, int device)
{
    return IO_ValidButton(button, device) && g_IOFrame.buttonsDown[device][button - 1] != 0;
}

bool IO_ButtonPressed(int button, int device)
{
    return IO_ValidButton(button, device) && g_IOFrame.buttonsPressed[device][button - 1] != 0;
}

bool IO_ButtonReleased(int button, int device)
{
    return IO_ValidButton(button, device) && g_IOFrame.buttonsReleased[device][button - 1] != 0;
}

// Works on the frame only. A button still held returns as down at the next live copy and not as
// pressed, since its raw bit has not changed.
void IO_ClearButton(int button, int device)
{
    if (!IO_ValidButton(button, device)) return;
    g_IOFrame.buttonsDown[device][button - 1] = 0;
    g_IOFrame.buttonsPressed[device][button - 1] = 0;
    g_IOFrame.buttonsReleased[device][button - 1] = 0;
}

bool IO_WheelUp(int device)
{
    return device >= 0 && device < IO_DEVICE_COUNT && g_IOFrame.wheelUp[device] != 0;
}

bool IO_WheelDown(int device)
{
    return device >= 0 && device < IO_DEVICE_COUNT && g_IOFrame.wheelDown[device] != 0;
}

int IO_GetMouseButton(int device)
{
    return device >= 0 && device < IO_DEVICE_COUNT ? g_IOFrame.mouseButton[device] : 0;
}

int IO_GetMouseLastButton(int device)
{
    return device >= 0 && device < IO_DEVICE_COUNT ? g_IOFrame.mouseLastButton[device] : 0;
}

// Accepts button numbers only; 0 is ignored, so this cannot reset the value to no button.
void IO_SetMouseButton(int value, int device)
{
    if (value >= 1 && value <= IO_BUTTON_COUNT && device >= 0 && device < IO_DEVICE_COUNT)
        g_IOFrame.mouseButton[device] = value;
}

void IO_SetMouseLastButton(int value, int device)
{
    if (value >= 1 && value <= IO_BUTTON_COUNT && device >= 0 && device < IO_DEVICE_COUNT)
        g_IOFrame.mouseLastButton[device] = value;
}

// Follows one step of the map: with 65 set to 66 and 66 set to 67, key 65 gives 66. A code outside
// the table comes back unchanged.
int IO_MapKey(int key)
{
    return IO_ValidKey(key) ? g_KeyMap[key] : key;
}

void IO_SetKeyMap(int key, int value)
{
    if (IO_ValidKey(key)) g_KeyMap[key] = value;
}

void IO_ResetKeyMap()
{
    for (int i = 0; i < IO_KEY_COUNT; ++i)
        g_KeyMap[i] = i;
}

int IO_TranslateKey(int key)
{
    return IO_MapKey(key);
}

int IO_GetLastChar()
{
    return g_IOFrame.lastChar;
}

void IO_SetLastChar(int value)
{
    g_IOFrame.lastChar = static_cast<uint16_t>(value);
    // Without the raw copy the next live update would bring the old character back.
    g_IORaw.lastChar = value;
}

// The result lies in one static buffer, so it holds only until the next call; a caller that needs
// it longer must copy it.
const char* IO_GetKeyboardString()
{
    // 1024 characters of at most three bytes and the terminator.
    static char s_buffer[IO_STRING_MAX * 3 + 1];
    char* out = s_buffer;
    for (int i = 0; i < IO_STRING_MAX && g_IOFrame.keyboardString[i] != 0; ++i)
        UTF8_EncodeChar(&out, g_IOFrame.keyboardString[i]);
    *out = '\0';
    return s_buffer;
}

void IO_SetKeyboardString(const char* utf8)
{
    // Null counts as empty text.
    std::vector<uint16_t> chars = Text_DecodeUTF8(utf8 != nullptr ? utf8 : "");
    int count = 0;
    for (uint16_t c : chars)
    {
        // Longer text is cut at IO_STRING_MAX characters, which leaves the slot at that index for
        // the terminator.
        if (count >= IO_STRING_MAX) break;
        g_IOFrame.keyboardString[count++] = c;
    }
    g_IOFrame.keyboardString[count] = 0;
    // The length and text go to the raw state too, so the next live copy does not undo the change.
    g_IORaw.stringLength = count;
    std::memcpy(g_IORaw.keyboardString, g_IOFrame.keyboardString, sizeof g_IORaw.keyboardString);
}

int IO_GetLastKey()
{
    return g_IOFrame.lastKey;
}

void IO_SetLastKey(int value)
{
    g_IOFrame.lastKey = value;
    g_IORaw.lastKey = value;
    // Only the raw current key is reset, so the frame's own value lasts until the next live copy.
    g_IORaw.currentKey = 0;
}

int IO_GetCurrentKey()
{
    return g_IOFrame.currentKey;
}

void IO_SetCurrentKey(int value)
{
    // Changes the frame alone, so the next live update replaces it with the raw current key. Codes
    // outside the key range are ignored.
    if (IO_ValidKey(value)) g_IOFrame.currentKey = value;
}
