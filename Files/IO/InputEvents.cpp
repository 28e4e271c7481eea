/*
 * Turns the frame input state into keyboard and mouse events, handed to a target through function
 * pointers. HandleKeyboard and HandleMouse use the target that walks the object lists; the two
 * IO_Run functions accept another one. The order of the calls is the order in which instances see
 * their events, so moving one changes behaviour. Input is mostly read again just before an event
 * is raised, so a handler that clears a key or button can suppress the events that follow for it.
 */
#include "Files/IO/InputEvents.h"

#include "Files/IO/InputState.h"
#include "Files/IO/WindowRecord.h"
#include "Files/IO/GestureManager.h"
#include "Files/Pending/Pending_Debugger.h"
#include "Files/Pending/Pending_Graphics.h"
#include "Files/Graphics/Views.h"
#include "Files/Runner/HeaderChunk.h"

namespace
{

// Keys 0 to 7 never raise events (0 and 1 stand for no key and any key).
constexpr int FIRST_EVENT_KEY = 8;
constexpr int KEY_SUBTYPE_NONE = 0;
constexpr int KEY_SUBTYPE_ANY = 1;
// The three global bases and the two below them take a button index: 0 left, 1 right, 2 middle.
constexpr int MOUSE_GLOBAL_HELD_BASE = 50;
constexpr int MOUSE_GLOBAL_PRESSED_BASE = 53;
constexpr int MOUSE_GLOBAL_RELEASED_BASE = 56;
constexpr int MOUSE_PRESSED_BASE = 4;
constexpr int MOUSE_RELEASED_BASE = 7;

void IO_RunHeldButtons(const SInputEventTarget& target, float roomX, float roomY)
{
    // A click shorter than a frame is no longer down but still marked pressed, and counts as held
    // for this frame. All three buttons are read before the first event, so handlers cannot change
    // which ones run.
    bool left = IO_ButtonDown(1, 0) || IO_ButtonPressed(1, 0);
    bool right = IO_ButtonDown(2, 0) || IO_ButtonPressed(2, 0);
    bool middle = IO_ButtonDown(3, 0) || IO_ButtonPressed(3, 0);
    if (left)
    {
        target.performUnderMouse(0, roomX, roomY);
        target.performAll(EVENT_MOUSE, MOUSE_GLOBAL_HELD_BASE + 0);
    }
    if (right)
    {
        target.performUnderMouse(1, roomX, roomY);
        target.performAll(EVENT_MOUSE, MOUSE_GLOBAL_HELD_BASE + 1);
    }
    if (middle)
    {
        target.performUnderMouse(2, roomX, roomY);
        target.performAll(EVENT_MOUSE, MOUSE_GLOBAL_HELD_BASE + 2);
    }
    else if (!left && !right)
    {
        // Raised only when none of the three buttons is held.
        target.performUnderMouse(MOUSE_NO_BUTTON, roomX, roomY);
    }
}

} // namespace

void IO_RunKeyboardEvents(const SInputEventTarget& target)
{
    bool anyDown = false, anyPressed = false, anyReleased = false;
    for (int key = FIRST_EVENT_KEY; key < IO_KEY_COUNT; ++key)
    {
        // A key tapped between two frames gets its held event too, followed by press and release
        // in the same pass.
        if (IO_KeyDown(key) || IO_KeyPressed(key))
        {
            target.performAll(EVENT_KEYBOARD, key);
            anyDown = true;
        }
        if (IO_KeyPressed(key))
        {
            target.performAll(EVENT_KEY_PRESS, key);
            anyPressed = true;
        }
        if (IO_KeyReleased(key))
        {
            target.performAll(EVENT_KEY_RELEASE, key);
            anyReleased = true;
        }
    }
    // These follow all the single keys and always fire, with sub-type 1 if some key raised that
    // event and 0 if none did.
    target.performAll(EVENT_KEYBOARD, anyDown ? KEY_SUBTYPE_ANY : KEY_SUBTYPE_NONE);
    target.performAll(EVENT_KEY_PRESS, anyPressed ? KEY_SUBTYPE_ANY : KEY_SUBTYPE_NONE);
    target.performAll(EVENT_KEY_RELEASE, anyReleased ? KEY_SUBTYPE_ANY : KEY_SUBTYPE_NONE);
}

void IO_RunMouseEvents(const SInputEventTarget& target, float roomX, float roomY, bool newFormat)
{
    // The data format decides whether held events come before the press events or after them.
    if (!newFormat) IO_RunHeldButtons(target, roomX, roomY);
    for (int b = 0; b < IO_BUTTON_COUNT; ++b)
    {
        if (!IO_ButtonPressed(b + 1, 0)) continue;
        // The right button has b = 1 and raises sub-type 5 under the mouse, then 12 and 54 on all
        // handlers.
        target.performUnderMouse(MOUSE_PRESSED_BASE + b, roomX, roomY);
        target.performAll(EVENT_MOUSE, MOUSE_GLOBAL_PRESSED);
        target.performAll(EVENT_MOUSE, MOUSE_GLOBAL_PRESSED_BASE + b);
    }
    if (newFormat) IO_RunHeldButtons(target, roomX, roomY);
    for (int b = 0; b < IO_BUTTON_COUNT; ++b)
    {
        if (!IO_ButtonReleased(b + 1, 0)) continue;
        target.performUnderMouse(MOUSE_RELEASED_BASE + b, roomX, roomY);
        target.performAll(EVENT_MOUSE, MOUSE_GLOBAL_RELEASED);
        target.performAll(EVENT_MOUSE, MOUSE_GLOBAL_RELEASED_BASE + b);
    }
    target.enterLeave(roomX, roomY);
    if (IO_WheelUp(0)) target.performAll(EVENT_MOUSE, MOUSE_WHEEL_UP);
    if (IO_WheelDown(0)) target.performAll(EVENT_MOUSE, MOUSE_WHEEL_DOWN);
}

void HandleKeyboard()
{
    IO_RunKeyboardEvents(InputEvents_ObjectTarget());
}

void HandleMouse()
{
    Profiler_Push("HandleMouse");
    // A hidden window skips gestures as well as mouse events; the profiler calls stay outside the
    // test to remain paired.
    if (g_WindowRecord.visible != 0)
    {
        GestureManager_Update();
        // The room position is taken once, so the events of this frame share it even if a handler
        // moves the view.
        auto roomX = static_cast<float>(GR_View_MouseRoomX(0));
        auto roomY = static_cast<float>(GR_View_MouseRoomY(0));
        IO_RunMouseEvents(InputEvents_ObjectTarget(), roomX, roomY, g_bNewFormatData);
    }
    Profiler_Pop();
}
