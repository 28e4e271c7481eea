#pragma once
// A virtual controller for tests: an SDL virtual joystick plugged in as a game controller (or as a plain joystick that
// a mapping turns into one). Values set here are seen by the runner's next gamepad poll (IO_Update).
//
//   CVirtualGamepad pad;            // plugged in; the next poll posts "gamepad discovered"
//   pad.SetButton(MC_VBUTTON_A, true);
//   pad.SetStick(MC_VAXIS_LEFTX, 0.5);
//   pad.Unplug();                   // also done by the destructor
#include "MacCompat/MCVirtualGamepad.h"

#include <cstdint>
#include <string>

class CVirtualGamepad
{
public:
    CVirtualGamepad();
    // A plain joystick with these counts: a game controller only once a mapping names its LookupGUID().
    CVirtualGamepad(int axes, int buttons, int hats);
    ~CVirtualGamepad();
    CVirtualGamepad(const CVirtualGamepad&) = delete;
    CVirtualGamepad& operator=(const CVirtualGamepad&) = delete;

    bool Plugged() const { return m_id >= 0; }
    void Unplug();
    void SetButton(int button, bool down);
    // value -1..1 for sticks (a y axis grows downwards), 0..1 for triggers, scaled to the device's raw range.
    void SetStick(int axis, double value);
    void SetRawAxis(int axis, int16_t value);
    void SetHat(int hat, uint8_t bits);
    // The GUID a mapping line must carry to name this device.
    std::string LookupGUID() const;

private:
    int32_t m_id = -1;
};
