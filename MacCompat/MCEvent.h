// Mac-style input events made from SDL events: Mac virtual key codes, modifier flags, characters, window points with
// a bottom-left origin and scroll deltas.
#pragma once

#include <cstdint>
#include <string>

union SDL_Event;

enum class MCEventType
{
    KeyDown,
    KeyUp,
    FlagsChanged,
    MouseDown,
    MouseUp,
    RightMouseDown,
    RightMouseUp,
    OtherMouseDown,
    OtherMouseUp,
    MouseMoved,
    MouseDragged,
    RightMouseDragged,
    OtherMouseDragged,
    ScrollWheel,
    MouseEntered,
    MouseExited,
};

struct MCPoint
{
    double x = 0;
    double y = 0;
};

struct MCEvent
{
    MCEventType type = MCEventType::KeyDown;
    uint32_t windowID = 0;
    int keyCode = 0;            // Mac virtual key code (key and flagsChanged events)
    uint32_t modifierFlags = 0; // MC_FLAG_* after the event
    std::u16string characters;  // UTF-16 characters typed by a key event
    bool isARepeat = false;
    MCPoint locationInWindow; // points, origin at the bottom-left of the content area
    int buttonNumber = 0;     // 0 left, 1 right, 2 and up other buttons
    double deltaX = 0;        // scroll deltas: positive y scrolls up
    double deltaY = 0;
};

// Turns SDL events into Mac-style events. A key press takes the characters of the text-input event SDL sends right
// after it; keys that type no text carry their Mac function character.
class MCEventTranslator
{
public:
    // Translates one SDL event. contentHeight is the height in points of the window the event belongs to (for the
    // bottom-left origin). pendingText is the text of an SDL_TEXTINPUT event that directly follows a key press
    // (null when there is none). Returns false when the SDL event makes no Mac event.
    bool Translate(const SDL_Event& sdl, double contentHeight, const char* pendingText, MCEvent& out);

    // Modifier flags currently held according to the events seen so far.
    uint32_t ModifierFlags() const { return m_modifierFlags; }

private:
    uint32_t m_modifierFlags = 0;
    unsigned m_heldModifierKeys = 0; // one bit per Mac modifier key code (54..62)
    uint32_t m_heldButtons = 0;      // bit per button number
};

// Appends the UTF-16 form of a UTF-8 text.
void MCEvent_AppendUTF8(std::u16string& out, const char* utf8);
