/*
 * Builds SDL events by hand and pushes them onto SDL's queue, where they wait to be read like
 * those of a device. Each event starts zeroed, so fields not set here read as 0.
 */
#include "MacCompat/MCEventInjection.h"

#include <SDL.h>

#include <cstring>

void MCInject_Key(uint32_t windowID, int scancode, bool down, bool repeat)
{
    SDL_Event e = {};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = windowID;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
    // The key symbol follows the current layout; MCEventTranslator uses it when no text comes with
    // the key. To type text, push MCInject_Text directly after the key press.
    e.key.keysym.sym = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode));
    SDL_PushEvent(&e);
}

void MCInject_Text(uint32_t windowID, const char* utf8)
{
    SDL_Event e = {};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = windowID;
    // Copying one byte less than the buffer holds keeps the zeroed last byte as the terminator;
    // longer text is cut.
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    SDL_PushEvent(&e);
}

void MCInject_MouseButton(uint32_t windowID, int button, bool down, int x, int y)
{
    SDL_Event e = {};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = windowID;
    e.button.button = static_cast<uint8_t>(button);
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

void MCInject_MouseMotion(uint32_t windowID, int x, int y, uint32_t buttonMask)
{
    SDL_Event e = {};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = windowID;
    // A mask of 0 makes a plain move, any held button a drag.
    e.motion.state = buttonMask;
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
}

void MCInject_Wheel(uint32_t windowID, int y)
{
    SDL_Event e = {};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = windowID;
    e.wheel.y = y;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&e);
}
