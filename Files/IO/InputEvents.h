// The keyboard and mouse stages of a frame: the frame input state becomes keyboard, key press, key release and mouse
// events of the instances.
#pragma once

// Event types and the mouse sub-types the stages raise.
constexpr int EVENT_MOUSE = 6;
constexpr int EVENT_KEYBOARD = 5;
constexpr int EVENT_KEY_PRESS = 9;
constexpr int EVENT_KEY_RELEASE = 10;
constexpr int MOUSE_NO_BUTTON = 3;
constexpr int MOUSE_ENTER = 10;
constexpr int MOUSE_LEAVE = 11;
constexpr int MOUSE_GLOBAL_PRESSED = 12;
constexpr int MOUSE_GLOBAL_RELEASED = 13;
constexpr int MOUSE_WHEEL_UP = 60;
constexpr int MOUSE_WHEEL_DOWN = 61;

// Where the stages hand their events: the instances of the object lists in the game, a recorder in tests.
struct SInputEventTarget
{
    // (type, sub-type) on every instance that handles it.
    void (*performAll)(int type, int subType);
    // Mouse sub-type on the instances that handle it and lie under the room point.
    void (*performUnderMouse)(int subType, float roomX, float roomY);
    // Tests the instances with enter or leave events against the room point and raises the changes.
    void (*enterLeave)(float roomX, float roomY);
};

// The stages' steps, for a given target.
void IO_RunKeyboardEvents(const SInputEventTarget& target);
void IO_RunMouseEvents(const SInputEventTarget& target, float roomX, float roomY, bool newFormat);

// The frame loop's keyboard and mouse stages.
void HandleKeyboard();
void HandleMouse();

// The target that walks the object lists.
const SInputEventTarget& InputEvents_ObjectTarget();
