/*
 * Owns one virtual controller by its id and passes the values a test sets on to it. Both
 * constructors attach a device and Unplug or the destructor detaches it; an id of -1 stands for no
 * device.
 */
#include "support/VirtualGamepad.h"

#include <algorithm>
#include <cmath>

CVirtualGamepad::CVirtualGamepad() : m_id(MCVirtualGamepad_AttachController()) {}

CVirtualGamepad::CVirtualGamepad(int axes, int buttons, int hats)
    : m_id(MCVirtualGamepad_AttachJoystick(axes, buttons, hats))
{
}

CVirtualGamepad::~CVirtualGamepad()
{
    Unplug();
}

// Resetting the id makes a second call do nothing, so the destructor can follow an explicit
// Unplug.
void CVirtualGamepad::Unplug()
{
    if (m_id >= 0) MCVirtualGamepad_Detach(m_id);
    m_id = -1;
}

void CVirtualGamepad::SetButton(int button, bool down)
{
    MCVirtualGamepad_SetButton(m_id, button, down);
}

// Clamping comes first, so the rounded result fits int16_t. For a trigger 0 gives -32768 and 1
// gives 32767; for a stick -1 gives -32767, 0.5 gives 16384 and 0 stays exactly 0.
void CVirtualGamepad::SetStick(int axis, double value)
{
    // A trigger's raw axis spans the whole range from released to fully pulled.
    if (axis == MC_VAXIS_TRIGGERLEFT || axis == MC_VAXIS_TRIGGERRIGHT)
        SetRawAxis(axis, static_cast<int16_t>(std::lround(-32768.0 + std::clamp(value, 0.0, 1.0) * 65535.0)));
    else
        SetRawAxis(axis, static_cast<int16_t>(std::lround(std::clamp(value, -1.0, 1.0) * 32767.0)));
}

void CVirtualGamepad::SetRawAxis(int axis, int16_t value)
{
    MCVirtualGamepad_SetAxis(m_id, axis, value);
}

void CVirtualGamepad::SetHat(int hat, uint8_t bits)
{
    MCVirtualGamepad_SetHat(m_id, hat, bits);
}

std::string CVirtualGamepad::LookupGUID() const
{
    return MCVirtualGamepad_LookupGUIDText(m_id);
}
