/*
 * Turns SDL events into Mac-style ones, one call of Translate per event. Key events go through the
 * Mac key code table first; modifier keys update the translator's held-key bits, and the flags
 * computed from them are stamped on the later key and mouse events. Events therefore have to be
 * passed in the order they arrived, or the flags no longer match the keys held. Positions are
 * flipped to a bottom-left origin on the way.
 */
#include "MacCompat/MCEvent.h"

#include "MacCompat/MCKeyCodes.h"

#include <SDL.h>

// Reads a lead byte, then its continuation bytes. For E2 82 AC, two bytes follow, the lead keeps
// E2 & 0F = 2, and the result is 20AC. A sequence that is cut short stops at the first byte that
// is no continuation, the closing zero included, so the loop does not run past the end of the
// text.
void MCEvent_AppendUTF8(std::u16string& out, const char* utf8)
{
    const auto* p = reinterpret_cast<const unsigned char*>(utf8);
    while (*p != 0)
    {
        uint32_t c = *p;
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (extra > 0) c &= 0x3F >> extra;
        ++p;
        for (int i = 0; i < extra && (*p & 0xC0) == 0x80; ++i, ++p)
            c = (c << 6) | (*p & 0x3F);
        if (c >= 0x10000)
        {
            // Code points above FFFF need a surrogate pair: 1F600 less 10000 is F600, which gives
            // D800 + 3D = D83D and DC00 + 200 = DE00.
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        }
        else
        {
            out.push_back(static_cast<char16_t>(c));
        }
    }
}

// Flags of the modifier keys held, from the tracked keys (both sides of a modifier share its flag).
static uint32_t MCEvent_FlagsOfHeldKeys(unsigned held)
{
    uint32_t flags = 0;
    // Bit 0 stands for MC_KEY_RIGHT_COMMAND, matching the shift Translate uses when it sets the
    // bits.
    for (int key = MC_KEY_RIGHT_COMMAND; key <= MC_KEY_RIGHT_CONTROL; ++key)
        if (held & (1u << (key - MC_KEY_RIGHT_COMMAND))) flags |= MCKey_ModifierFlag(key);
    return flags;
}

// SDL counts y down from the top: in a content area 600 high, y = 10 becomes 590.
static void MCEvent_SetLocation(MCEvent& out, int x, int y, double contentHeight)
{
    out.locationInWindow.x = x;
    out.locationInWindow.y = contentHeight - y;
}

bool MCEventTranslator::Translate(const SDL_Event& sdl, double contentHeight, const char* pendingText, MCEvent& out)
{
    // The output is reset even when the event is then turned down, so a caller finds no leftovers
    // from an earlier event.
    out = MCEvent{};
    switch (sdl.type)
    {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        {
            bool down = sdl.type == SDL_KEYDOWN;
            int mac = MCKey_FromScancode(sdl.key.keysym.scancode);
            if (mac == MC_KEY_UNKNOWN) return false;
            out.windowID = sdl.key.windowID;
            out.keyCode = mac;
            if (MCKey_IsModifier(mac))
            {
                unsigned bit = 1u << (mac - MC_KEY_RIGHT_COMMAND);
                if (mac == MC_KEY_CAPS_LOCK)
                {
                    // Caps lock is a toggle: its flag follows the lock state, not the key.
                    if (!down) return false;
                    // Each press flips the bit, so the first press turns the flag on and the
                    // second turns it off.
                    m_heldModifierKeys ^= bit;
                }
                else if (down)
                    m_heldModifierKeys |= bit;
                else
                    m_heldModifierKeys &= ~bit;
                // The flags are rebuilt from all held keys instead of clearing one flag, so
                // releasing the left Shift while the right one is down keeps the Shift flag.
                m_modifierFlags = MCEvent_FlagsOfHeldKeys(m_heldModifierKeys);
                out.type = MCEventType::FlagsChanged;
                out.modifierFlags = m_modifierFlags;
                return true;
            }
            out.type = down ? MCEventType::KeyDown : MCEventType::KeyUp;
            out.modifierFlags = m_modifierFlags;
            out.isARepeat = sdl.key.repeat != 0;
            // Typed text comes first because it already reflects the layout and the modifiers.
            // Keys without text fall back to their function character.
            if (down && pendingText != nullptr && pendingText[0] != '\0')
                MCEvent_AppendUTF8(out.characters, pendingText);
            else if (char16_t function = MCKey_FunctionCharacter(mac); function != 0)
                out.characters.push_back(function);
            else
            {
                // No text typed (a release, or a key pressed with Control or Command): the layout's character.
                SDL_Keycode sym = sdl.key.keysym.sym;
                // Accepts only key symbols that are real characters and fit one UTF-16 unit; SDL
                // marks symbols without a character with the scancode mask. Control with C thus
                // gives "c", and keys with no character give F8FF.
                if (sym > 0 && (sym & SDLK_SCANCODE_MASK) == 0 && sym < 0x10000)
                    out.characters.push_back(static_cast<char16_t>(sym));
                else
                    out.characters.push_back(u'\uF8FF');
            }
            return true;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        {
            bool down = sdl.type == SDL_MOUSEBUTTONDOWN;
            // SDL numbers the middle button 2 and the right one 3, while here right is 1 and
            // middle 2. Further buttons move down by one, so SDL's 4 becomes 3.
            int number = sdl.button.button == SDL_BUTTON_LEFT     ? 0
                         : sdl.button.button == SDL_BUTTON_RIGHT  ? 1
                         : sdl.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                  : sdl.button.button - 1;
            if (down)
                m_heldButtons |= 1u << number;
            else
                m_heldButtons &= ~(1u << number);
            out.type = number == 0   ? (down ? MCEventType::MouseDown : MCEventType::MouseUp)
                       : number == 1 ? (down ? MCEventType::RightMouseDown : MCEventType::RightMouseUp)
                                     : (down ? MCEventType::OtherMouseDown : MCEventType::OtherMouseUp);
            out.windowID = sdl.button.windowID;
            out.buttonNumber = number;
            out.modifierFlags = m_modifierFlags;
            MCEvent_SetLocation(out, sdl.button.x, sdl.button.y, contentHeight);
            return true;
        }
        case SDL_MOUSEMOTION:
        {
            // The buttons held during the motion choose the type. Left wins over right, and right
            // over the others, when several are down.
            uint32_t state = sdl.motion.state;
            out.type = (state & SDL_BUTTON_LMASK)   ? MCEventType::MouseDragged
                       : (state & SDL_BUTTON_RMASK) ? MCEventType::RightMouseDragged
                       : (state != 0)               ? MCEventType::OtherMouseDragged
                                                    : MCEventType::MouseMoved;
            out.windowID = sdl.motion.windowID;
            out.modifierFlags = m_modifierFlags;
            // These are SDL's relative moves, not flipped: moving down gives a positive deltaY
            // while the y of the location falls.
            out.deltaX = sdl.motion.xrel;
            out.deltaY = sdl.motion.yrel;
            MCEvent_SetLocation(out, sdl.motion.x, sdl.motion.y, contentHeight);
            return true;
        }
        case SDL_MOUSEWHEEL:
        {
            // SDL marks a wheel whose direction is reversed as flipped; the sign undoes that.
            double sign = sdl.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0 : 1.0;
            out.type = MCEventType::ScrollWheel;
            out.windowID = sdl.wheel.windowID;
            out.modifierFlags = m_modifierFlags;
            // A precise value of 0 falls back to the whole steps, which also serves events that
            // fill in only those, such as the ones from MCInject_Wheel.
            out.deltaX = sign * (sdl.wheel.preciseX != 0 ? sdl.wheel.preciseX : sdl.wheel.x);
            out.deltaY = sign * (sdl.wheel.preciseY != 0 ? sdl.wheel.preciseY : sdl.wheel.y);
            int x = 0, y = 0;
            // The position comes from SDL's current mouse state, not from the wheel event.
            SDL_GetMouseState(&x, &y);
            MCEvent_SetLocation(out, x, y, contentHeight);
            return true;
        }
        case SDL_WINDOWEVENT:
            // Other window events make no input event. Enter and leave carry no position, so their
            // location stays 0, 0.
            if (sdl.window.event != SDL_WINDOWEVENT_ENTER && sdl.window.event != SDL_WINDOWEVENT_LEAVE) return false;
            out.type = sdl.window.event == SDL_WINDOWEVENT_ENTER ? MCEventType::MouseEntered : MCEventType::MouseExited;
            out.windowID = sdl.window.windowID;
            out.modifierFlags = m_modifierFlags;
            return true;
        default:
            return false;
    }
}
