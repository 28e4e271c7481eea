// Virtual joysticks that stand in for real devices in tests and scripted runs: attached as SDL game controllers (or as
// plain joysticks that become controllers once a mapping names them), with their buttons, axes and hat set by hand.
// The new values are seen at the next game-controller poll.
#pragma once

#include <cstdint>
#include <string>

// Button and axis numbers of a virtual game controller, in SDL's game-controller order.
enum MCVirtualButton
{
    MC_VBUTTON_A,
    MC_VBUTTON_B,
    MC_VBUTTON_X,
    MC_VBUTTON_Y,
    MC_VBUTTON_BACK,
    MC_VBUTTON_GUIDE,
    MC_VBUTTON_START,
    MC_VBUTTON_LEFTSTICK,
    MC_VBUTTON_RIGHTSTICK,
    MC_VBUTTON_LEFTSHOULDER,
    MC_VBUTTON_RIGHTSHOULDER,
    MC_VBUTTON_DPAD_UP,
    MC_VBUTTON_DPAD_DOWN,
    MC_VBUTTON_DPAD_LEFT,
    MC_VBUTTON_DPAD_RIGHT,
};
enum MCVirtualAxis
{
    MC_VAXIS_LEFTX,
    MC_VAXIS_LEFTY, // positive downwards
    MC_VAXIS_RIGHTX,
    MC_VAXIS_RIGHTY,
    MC_VAXIS_TRIGGERLEFT,
    MC_VAXIS_TRIGGERRIGHT,
};

// Attaches a virtual game controller; its joystick instance id, or -1. Joystick input is accepted while the
// window has no focus from then on (the tests' windows never have it).
int32_t MCVirtualGamepad_AttachController();
// Attaches a virtual joystick of unknown type (not a game controller until a mapping names it) with the given numbers
// of axes, buttons and hats; its instance id, or -1.
int32_t MCVirtualGamepad_AttachJoystick(int axes, int buttons, int hats);
void MCVirtualGamepad_Detach(int32_t id);
// Raw values: buttons 0/1, axes -32768..32767, hats as SDL hat bits (1 up, 2 right, 4 down, 8 left).
void MCVirtualGamepad_SetButton(int32_t id, int button, bool down);
void MCVirtualGamepad_SetAxis(int32_t id, int axis, int16_t value);
void MCVirtualGamepad_SetHat(int32_t id, int hat, uint8_t bits);
// The device's GUID as 32 hex digits with SDL's name checksum (bytes 2 and 3) zeroed: the form a mapping line must
// use to match it. Empty when no device has that id.
std::string MCVirtualGamepad_LookupGUIDText(int32_t id);
// Adds a mapping line to SDL's own database; false when SDL refuses it.
bool MCVirtualGamepad_AddSDLMapping(const char* line);
