// The view's input: Mac-style events become the raw input state.
#include "Files/IO/InputState.h"
#include "Files/IO/RawInput.h"
#include "Files/IO/WindowRecord.h"
#include "MacCompat/MCKeyCodes.h"
#include "Mac_Runner/TKGLView.h"

namespace
{

// A modifier's plain key (0 for none) and the keys of its left and right Mac key codes.
struct SModifierKeys
{
    uint32_t flag;
    int plainKey;
    int leftCode, leftKey;
    int rightCode, rightKey;
};

// Command has 0 as its plain key, so flagsChanged reports only its side keys, while a Shift change
// is reported both as 16 and as 160 or 161.
constexpr SModifierKeys kModifiers[] = {
    {MC_FLAG_SHIFT, 16, MC_KEY_SHIFT, 160, MC_KEY_RIGHT_SHIFT, 161},
    {MC_FLAG_CONTROL, 17, MC_KEY_CONTROL, 162, MC_KEY_RIGHT_CONTROL, 163},
    {MC_FLAG_OPTION, 18, MC_KEY_OPTION, 164, MC_KEY_RIGHT_OPTION, 165},
    {MC_FLAG_COMMAND, 0, MC_KEY_RIGHT_COMMAND, 91, MC_KEY_COMMAND, 92},
};

} // namespace

void TKGLView::handleEvent(const MCEvent& event)
{
    switch (event.type)
    {
        case MCEventType::KeyDown:
            keyDown(event);
            break;
        case MCEventType::KeyUp:
            keyUp(event);
            break;
        case MCEventType::FlagsChanged:
            flagsChanged(event);
            break;
        case MCEventType::MouseDown:
            mouseDown(event);
            break;
        case MCEventType::MouseUp:
            mouseUp(event);
            break;
        case MCEventType::RightMouseDown:
            rightMouseDown(event);
            break;
        case MCEventType::RightMouseUp:
            rightMouseUp(event);
            break;
        case MCEventType::MouseMoved:
            mouseMoved(event);
            break;
        case MCEventType::MouseDragged:
            mouseDragged(event);
            break;
        case MCEventType::RightMouseDragged:
            rightMouseDragged(event);
            break;
        case MCEventType::ScrollWheel:
            scrollWheel(event);
            break;
        default:
            // Other buttons never reach the input state; entering and leaving change nothing here.
            break;
    }
}

// The key code goes through the view's key table and then IO_TranslateKey, and the press is passed
// on once per character. An event without characters records nothing.
void TKGLView::keyDown(const MCEvent& event)
{
    // The keyboard handlers and updateEvents hold the same lock, so neither runs in the middle of
    // the other.
    CMutexHold hold(&m_lock);
    for (char16_t c : event.characters)
        IORaw_KeyDown(IO_TranslateKey(getVirtualKeyEquivalent(event.keyCode)), c);
}

void TKGLView::keyUp(const MCEvent& event)
{
    CMutexHold hold(&m_lock);
    // Only the number of characters counts here: the release is repeated as often as keyDown would
    // repeat the press for the same text.
    for (size_t i = 0; i < event.characters.size(); ++i)
        IORaw_KeyUp(IO_TranslateKey(getVirtualKeyEquivalent(event.keyCode)));
}

// Compares the event's flags with the side keys already down, since one flag covers both sides.
// With both Shifts: left down gives 16 and 160 down, right down adds 161, left up finds the flag
// still set and 160 down and so releases 160, and right up finds the flag clear and releases 16
// and 161.
void TKGLView::flagsChanged(const MCEvent& event)
{
    CMutexHold hold(&m_lock);
    for (const SModifierKeys& m : kModifiers)
    {
        // 0 means that the changed key is not one of this modifier's two; its plain key is still
        // brought in line with the flags.
        int sideKey = event.keyCode == m.leftCode ? m.leftKey : event.keyCode == m.rightCode ? m.rightKey : 0;
        if (event.modifierFlags & m.flag)
        {
            if (m.plainKey != 0) IORaw_ModifierDown(m.plainKey);
            // The flag stays set while the other side's key is held, so a change of a side key that is already
            // down is its release (it would otherwise stay down for good).
            if (sideKey != 0 && g_IORaw.keysDown[sideKey] != 0)
                IORaw_ModifierUp(sideKey);
            else if (sideKey != 0)
                IORaw_ModifierDown(sideKey);
        }
        else
        {
            if (m.plainKey != 0) IORaw_ModifierUp(m.plainKey);
            if (sideKey != 0) IORaw_ModifierUp(sideKey);
        }
    }
}

void TKGLView::mouseDown(const MCEvent& event)
{
    // A click with Control held counts as a right click, so it must return before button 0 is
    // touched.
    if (event.modifierFlags & MC_FLAG_CONTROL)
    {
        rightMouseDown(event);
        return;
    }
    setMousePos(event);
    IORaw_SetButton(0, true);
    bNewMouseDown = true;
}

void TKGLView::rightMouseDown(const MCEvent& event)
{
    setMousePos(event);
    IORaw_SetButton(1, true);
    bNewMouseDown = true;
}

void TKGLView::mouseUp(const MCEvent& event)
{
    if (event.modifierFlags & MC_FLAG_CONTROL)
    {
        rightMouseUp(event);
        return;
    }
    setMousePos(event);
    IORaw_SetButton(0, false);
    bNewMouseDown = false;
}

void TKGLView::rightMouseUp(const MCEvent& event)
{
    setMousePos(event);
    IORaw_SetButton(1, false);
    bNewMouseDown = false;
}

// Sets the button again along with the position but leaves bNewMouseDown alone, so a drag is not
// taken for a new press.
void TKGLView::mouseDragged(const MCEvent& event)
{
    setMousePos(event);
    IORaw_SetButton(0, true);
}

void TKGLView::rightMouseDragged(const MCEvent& event)
{
    setMousePos(event);
    IORaw_SetButton(1, true);
}

void TKGLView::scrollWheel(const MCEvent& event)
{
    IORaw_Scroll(event.deltaY);
}

// Scales a point in window content units to pixels and turns y over, as the point counts from the
// bottom and the raw state from the top. With content 1024x768 and 2048x1536 pixels, the point
// (256, 192) has flippedY 576 and becomes (512, 1152).
void TKGLView::updateMousePos(MCPoint point)
{
    MCSize bounds = m_window.ContentSize();
    // An empty content area would divide by zero below, so the last position is kept.
    if (bounds.width <= 0 || bounds.height <= 0) return;
    auto flippedY = static_cast<float>(bounds.height - point.y);
    IORaw_SetMousePosition(static_cast<int>(g_WindowRecord.pixelWidth * point.x / bounds.width),
                           static_cast<int>(g_WindowRecord.pixelHeight * flippedY / bounds.height));
}

void TKGLView::fakeKeyDown(int key)
{
    IORaw_FakeKeyDown(key);
}

void TKGLView::fakeKeyUp(int key)
{
    IORaw_FakeKeyUp(key);
}

void TKGLView::updateEvents()
{
    CMutexHold hold(&m_lock);
    STouchRecord& touch = g_DeviceTouch[0];
    // Either of the two lowest button bits makes touch 0 active and held. Bit 1 is added only in
    // the first update after a press, because bNewMouseDown is cleared below; with no button down
    // the flags are 0, yet the position still follows the pointer.
    touch.flags = (g_IORaw.mouseButtons & 3) != 0 ? (IO_TOUCH_ACTIVE | IO_TOUCH_HELD | (bNewMouseDown ? 1u : 0u)) : 0;
    touch.x = g_IORaw.mouseX;
    touch.y = g_IORaw.mouseY;
    bNewMouseDown = false;
}

void TKGLView::clearKeys()
{
    IORaw_ClearKeys();
}
