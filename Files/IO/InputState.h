// The keyboard and mouse state: the raw copy the view's event methods write at any time, and the frame copy the game
// reads, refreshed once per frame by IO_Update. Also the key map, the device touch records and the accessors of the
// keyboard_ and mouse_ built-in variables.
#pragma once

#include <cstdint>

constexpr int IO_KEY_COUNT = 256;
constexpr int IO_DEVICE_COUNT = 10;
constexpr int IO_BUTTON_COUNT = 3; // left, right, middle (buttons 1 to 3)
constexpr int IO_STRING_UNITS = 1025;
constexpr int IO_STRING_MAX = 1024; // characters keyboard_string can hold
constexpr int IO_TOUCH_RECORD_COUNT = 128;

// Flags of a device touch record.
constexpr uint32_t IO_TOUCH_ACTIVE = 0x80000000u;
constexpr uint32_t IO_TOUCH_HELD = 0x2u;
constexpr uint32_t IO_TOUCH_NEW = 0x1u;

// What the game sees in a frame; the field order is that of a recorded frame.
struct SFrameInput
{
    uint16_t lastChar;
    uint16_t keyboardString[IO_STRING_UNITS];
    int32_t lastKey;
    int32_t currentKey;
    uint8_t keysDown[IO_KEY_COUNT];
    uint8_t keysReleased[IO_KEY_COUNT];
    uint8_t keysPressed[IO_KEY_COUNT];
    int32_t mouseLastButton[IO_DEVICE_COUNT];
    int32_t mouseButton[IO_DEVICE_COUNT];
    uint8_t buttonsDown[IO_DEVICE_COUNT][IO_BUTTON_COUNT];
    uint8_t buttonsReleased[IO_DEVICE_COUNT][IO_BUTTON_COUNT];
    uint8_t buttonsPressed[IO_DEVICE_COUNT][IO_BUTTON_COUNT];
    uint8_t wheelUp[IO_DEVICE_COUNT];
    uint8_t wheelDown[IO_DEVICE_COUNT];
};

// What the view's event methods have seen since the last frame.
struct SRawInput
{
    uint8_t keysDown[IO_KEY_COUNT];
    uint8_t keysPressed[IO_KEY_COUNT];
    uint8_t keysReleased[IO_KEY_COUNT];
    int32_t currentKey;
    int32_t lastKey;
    int32_t lastChar; // the low 16 bits are used
    uint16_t keyboardString[IO_STRING_UNITS];
    int32_t stringLength;
    int32_t mouseX, mouseY;  // window pixels
    int32_t mouseButtons;    // bit 0 left, bit 1 right
    int32_t previousButtons; // the bits at the previous frame
    // Bits that went down or up since the last frame: a click within one frame leaves both set.
    int32_t buttonsWentDown, buttonsWentUp;
    uint8_t wheelUp, wheelDown;
};

struct STouchRecord
{
    uint32_t flags;
    int32_t x, y;
    int32_t spare[2];
};

extern SFrameInput g_IOFrame;
extern SRawInput g_IORaw;
// Per-device mouse position of the frame, window pixels. The raw-position built-ins read devices 0 to 10, one more
// than the button state keeps.
constexpr int IO_POSITION_COUNT = IO_DEVICE_COUNT + 1;
extern int32_t g_IOMouseX[IO_POSITION_COUNT];
extern int32_t g_IOMouseY[IO_POSITION_COUNT];
extern STouchRecord g_DeviceTouch[IO_TOUCH_RECORD_COUNT];

// Start-up: clears the state, sets the identity key map, opens the -record or -playback file, allocates the virtual
// keys.
void IO_Init();
// Forgets the keyboard string, the keys and device 0's mouse buttons (io_clear, dialogs, room changes).
void IO_Clear();
// Shutdown: gamepads, the recording file, the virtual keys.
void IO_Quit();
// The frame's input stage: plays back or copies the raw state into the frame state, then records it.
void IO_Update();

// Frame key queries; false for a key outside 0..255.
bool IO_KeyDown(int key);
bool IO_KeyPressed(int key);
bool IO_KeyReleased(int key);
void IO_ClearKey(int key);

// Frame mouse queries; false for a button outside 1..3 or a device outside 0..9.
bool IO_ButtonDown(int button, int device);
bool IO_ButtonPressed(int button, int device);
bool IO_ButtonReleased(int button, int device);
void IO_ClearButton(int button, int device);
bool IO_WheelUp(int device);
bool IO_WheelDown(int device);

// mouse_button and mouse_lastbutton per device; the setters keep only 1..3.
int IO_GetMouseButton(int device);
int IO_GetMouseLastButton(int device);
void IO_SetMouseButton(int value, int device);
void IO_SetMouseLastButton(int value, int device);

// keyboard_set_map and the translation every received key goes through.
int IO_MapKey(int key);
void IO_SetKeyMap(int key, int value);
void IO_ResetKeyMap();
int IO_TranslateKey(int key);

// Accessors of keyboard_lastchar, keyboard_string, keyboard_lastkey and keyboard_key.
int IO_GetLastChar();
void IO_SetLastChar(int value);
// UTF-8 text of the frame's keyboard string (one static buffer, overwritten by the next call).
const char* IO_GetKeyboardString();
void IO_SetKeyboardString(const char* utf8);
int IO_GetLastKey();
void IO_SetLastKey(int value);
int IO_GetCurrentKey();
void IO_SetCurrentKey(int value);
