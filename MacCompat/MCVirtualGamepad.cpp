/*
 * Attaches virtual SDL joysticks and feeds them input on request. Attaching starts the controller
 * subsystem if needed, opens the new device and stores its handle under its instance id. The
 * setters, the GUID query and the detach call look the handle up by that id, and an unknown id is
 * ignored or gives an empty result. The id is used because SDL's device indices shift as devices
 * come and go.
 */
#include "MacCompat/MCVirtualGamepad.h"

#include <SDL.h>

#include <map>

namespace
{

// Open handles by instance id; each entry stays open until it is detached or SDL shuts down.
std::map<int32_t, SDL_Joystick*> g_virtuals;

bool EnsureJoysticks()
{
    // Set before the subsystem starts, and repeated on each call so that it also applies when the
    // subsystem is already running.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0) return true;
    // The handles are dropped without closing them, since SDL's shutdown has already freed them.
    g_virtuals.clear(); // SDL was shut down since: the old devices are gone
    return SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

int32_t OpenAttached(int deviceIndex)
{
    // Attaching reports failure as a negative index, which is passed on here as -1.
    if (deviceIndex < 0) return -1;
    SDL_Joystick* joystick = SDL_JoystickOpen(deviceIndex);
    if (joystick == nullptr) return -1;
    const int32_t id = SDL_JoystickInstanceID(joystick);
    g_virtuals[id] = joystick;
    return id;
}

SDL_Joystick* Find(int32_t id)
{
    auto found = g_virtuals.find(id);
    return found != g_virtuals.end() ? found->second : nullptr;
}

} // namespace

int32_t MCVirtualGamepad_AttachController()
{
    if (!EnsureJoysticks()) return -1;
    return OpenAttached(SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                  SDL_CONTROLLER_BUTTON_MAX, 0));
}

int32_t MCVirtualGamepad_AttachJoystick(int axes, int buttons, int hats)
{
    if (!EnsureJoysticks()) return -1;
    return OpenAttached(SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, axes, buttons, hats));
}

void MCVirtualGamepad_Detach(int32_t id)
{
    SDL_Joystick* joystick = Find(id);
    if (joystick == nullptr) return;
    // SDL detaches by device index, so the current index is searched for by instance id. The loop
    // must stop after the detach because the remaining indices may have moved.
    for (int device = 0; device < SDL_NumJoysticks(); ++device)
        if (SDL_JoystickGetDeviceInstanceID(device) == id)
        {
            SDL_JoystickDetachVirtual(device);
            break;
        }
    SDL_JoystickClose(joystick);
    g_virtuals.erase(id);
}

void MCVirtualGamepad_SetButton(int32_t id, int button, bool down)
{
    if (SDL_Joystick* joystick = Find(id)) SDL_JoystickSetVirtualButton(joystick, button, down ? 1 : 0);
}

void MCVirtualGamepad_SetAxis(int32_t id, int axis, int16_t value)
{
    if (SDL_Joystick* joystick = Find(id)) SDL_JoystickSetVirtualAxis(joystick, axis, value);
}

void MCVirtualGamepad_SetHat(int32_t id, int hat, uint8_t bits)
{
    if (SDL_Joystick* joystick = Find(id)) SDL_JoystickSetVirtualHat(joystick, hat, bits);
}

std::string MCVirtualGamepad_LookupGUIDText(int32_t id)
{
    SDL_Joystick* joystick = Find(id);
    if (joystick == nullptr) return {};
    SDL_JoystickGUID guid = SDL_JoystickGetGUID(joystick);
    // These two bytes are digits 5 to 8 of the text, which therefore read "0000".
    guid.data[2] = 0;
    guid.data[3] = 0;
    // Room for 32 hex digits and the terminating zero.
    char text[33];
    SDL_JoystickGetGUIDString(guid, text, sizeof text);
    return text;
}

bool MCVirtualGamepad_AddSDLMapping(const char* line)
{
    // SDL returns 1 for a new mapping and 0 for an updated one, so both count as success.
    return EnsureJoysticks() && SDL_GameControllerAddMapping(line) >= 0;
}
