/*
 * Keeps a list of the connected SDL game controllers and copies their buttons, triggers and sticks
 * into a Mac-style profile. A poll lets SDL update its devices, deletes detached controllers,
 * opens new ones and then refreshes the values of those in the list. The pause press takes another
 * path: an SDL event watch finds the controller by its instance id and calls its handler at once.
 * Starts and stops are counted in pairs, and a poll outside them does nothing.
 */
#include "MacCompat/MCGameController.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

namespace
{

// Owns the objects through raw pointers: Poll adds and deletes them, and the last Stop deletes
// what is left. PauseWatch walks this list while handlers run, so a pause handler must not poll or
// stop the service.
std::vector<MCGameController*> g_controllers;
int g_startCount = 0;

SDL_GameController* ControllerOf(const MCGameController* controller)
{
    return static_cast<SDL_GameController*>(controller->Handle());
}

MCGamepadElement ButtonElement(SDL_GameController* controller, SDL_GameControllerButton button)
{
    const bool down = SDL_GameControllerGetButton(controller, button) != 0;
    return {down ? 1.0f : 0.0f, down};
}

float StickValue(SDL_GameController* controller, SDL_GameControllerAxis axis)
{
    // SDL axes run from -32768 to 32767, so full negative travel gives about -1.00003 before the
    // clamp brings it to -1.
    return std::clamp(SDL_GameControllerGetAxis(controller, axis) / 32767.0f, -1.0f, 1.0f);
}

MCGamepadElement TriggerElement(SDL_GameController* controller, SDL_GameControllerAxis axis)
{
    const float value = std::clamp(SDL_GameControllerGetAxis(controller, axis) / 32767.0f, 0.0f, 1.0f);
    // There is no dead zone: a raw reading of 1 already counts as pressed.
    return {value, value > 0.0f};
}

// START going down is the pause press; it is seen when SDL queues the button event, so a press shorter than a poll
// still counts.
int SDLCALL PauseWatch(void*, SDL_Event* event)
{
    if (event->type != SDL_CONTROLLERBUTTONDOWN || event->cbutton.button != SDL_CONTROLLER_BUTTON_START) return 0;
    for (MCGameController* controller : g_controllers)
        if (controller->Identifier() == event->cbutton.which && controller->ControllerPausedHandler())
            controller->ControllerPausedHandler()(controller);
    return 0;
}

void CloseAll()
{
    for (MCGameController* controller : g_controllers)
        delete controller;
    g_controllers.clear();
}

} // namespace

MCGameController::MCGameController(void* sdlController, int32_t identifier)
    : m_controller(sdlController), m_identifier(identifier)
{
}

MCGameController::~MCGameController()
{
    SDL_GameControllerClose(ControllerOf(this));
}

void MCGameController::LookupGUID(uint8_t out[16]) const
{
    SDL_JoystickGUID guid = SDL_JoystickGetGUID(SDL_GameControllerGetJoystick(ControllerOf(this)));
    std::copy(guid.data, guid.data + 16, out);
    out[2] = 0;
    out[3] = 0;
}

const char* MCGameController::Name() const
{
    const char* name = SDL_GameControllerName(ControllerOf(this));
    return name != nullptr ? name : "";
}

void MCGameController::Refresh()
{
    SDL_GameController* c = ControllerOf(this);
    MCExtendedGamepad& e = m_extended;
    e.buttonA = ButtonElement(c, SDL_CONTROLLER_BUTTON_A);
    e.buttonB = ButtonElement(c, SDL_CONTROLLER_BUTTON_B);
    e.buttonX = ButtonElement(c, SDL_CONTROLLER_BUTTON_X);
    e.buttonY = ButtonElement(c, SDL_CONTROLLER_BUTTON_Y);
    e.leftShoulder = ButtonElement(c, SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    e.rightShoulder = ButtonElement(c, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    e.leftTrigger = TriggerElement(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    e.rightTrigger = TriggerElement(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    e.dpadUp = ButtonElement(c, SDL_CONTROLLER_BUTTON_DPAD_UP);
    e.dpadDown = ButtonElement(c, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    e.dpadLeft = ButtonElement(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    e.dpadRight = ButtonElement(c, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    // SDL's y axes grow downwards; the Mac-style thumbstick grows upwards.
    e.leftThumbstickX = StickValue(c, SDL_CONTROLLER_AXIS_LEFTX);
    e.leftThumbstickY = -StickValue(c, SDL_CONTROLLER_AXIS_LEFTY);
    e.rightThumbstickX = StickValue(c, SDL_CONTROLLER_AXIS_RIGHTX);
    e.rightThumbstickY = -StickValue(c, SDL_CONTROLLER_AXIS_RIGHTY);
}

bool MCGameController_Start()
{
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    {
        std::fprintf(stderr, "Game controller start-up failed: %s\n", SDL_GetError());
        return false;
    }
    // Only the first start adds the watch; a second one would run the pause handler twice per
    // press. A failed start is not counted and so needs no stop.
    if (g_startCount++ == 0) SDL_AddEventWatch(PauseWatch, nullptr);
    return true;
}

void MCGameController_Stop()
{
    if (g_startCount == 0) return;
    if (--g_startCount == 0)
    {
        // The watch goes first so that no handler can reach a deleted controller, and the handles
        // are closed while the SDL subsystem is still running. After two starts, the first stop
        // brings the count to 1 and leaves the list alone.
        SDL_DelEventWatch(PauseWatch, nullptr);
        CloseAll();
    }
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void MCGameController_Poll()
{
    if (g_startCount == 0) return;
    SDL_GameControllerUpdate();

    std::erase_if(g_controllers,
                  [](MCGameController* controller)
                  {
                      if (SDL_GameControllerGetAttached(ControllerOf(controller))) return false;
                      delete controller;
                      return true;
                  });

    const int count = SDL_NumJoysticks();
    for (int device = 0; device < count; ++device)
    {
        if (!SDL_IsGameController(device)) continue;
        // Device indexes shift as devices come and go, while the instance id stays with one
        // connection, so the id decides whether a controller is already listed.
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device);
        const bool known = std::any_of(g_controllers.begin(), g_controllers.end(),
                                       [id](const MCGameController* c) { return c->Identifier() == id; });
        if (known) continue;
        SDL_GameController* opened = SDL_GameControllerOpen(device);
        // A device that fails to open is not recorded, so the next poll tries it again.
        if (opened != nullptr) g_controllers.push_back(new MCGameController(opened, id));
    }

    for (MCGameController* controller : g_controllers)
        controller->Refresh();
    // Nobody else reads controller events; keep them from piling up in the queue.
    SDL_FlushEvents(SDL_JOYAXISMOTION, SDL_CONTROLLERSENSORUPDATE);
}

// Returns the live list, not a copy: controllers taken from it may be deleted by the next poll or
// the last stop.
const std::vector<MCGameController*>& MCGameController_Controllers()
{
    return g_controllers;
}
