/*
 * Holds the pads' state and answers reads of it by raw code. A device driver sizes the table with
 * SetGamePadCount, puts pads into it and feeds them through UpdateCounts and Update. Each pad
 * keeps the current and the previous snapshot of its values, and presses and releases come from
 * comparing the two. Connection changes go out as events carrying the pad's slot, so a pad should
 * be in the table before SetConnected is called. The table owns its pads: shrinking or freeing it
 * destroys them.
 */
#include "Files/IO/GamePad.h"

#include "Files/IO/GamepadEvents.h"
#include "Files/Support/Console.h"
#include "Files/Support/MemoryManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

OVGamePad** OVGamePad::ms_ppGamePads = nullptr;
int32_t OVGamePad::msGamePadCount = 0;

namespace
{

// A count of 0 or less gives null, which is why the copying and clearing code checks counts or
// pointers first.
float* NewValues(int32_t count)
{
    return count > 0 ? static_cast<float*>(MemoryManager::Alloc(sizeof(float) * count, __FILE__, __LINE__, true))
                     : nullptr;
}

// A cleared array of the new count holding the old values up to the smaller count.
float* ResizedValues(float* old, int32_t oldCount, int32_t newCount)
{
    // Growing from 2 to 4 keeps both old values and leaves the two new ones at 0. The old array is
    // freed here, so the caller must store the result in its place.
    float* values = NewValues(newCount);
    if (values != nullptr && old != nullptr) std::memcpy(values, old, sizeof(float) * std::min(oldCount, newCount));
    MemoryManager::Free(old);
    return values;
}

void ZeroValues(float* values, int32_t count)
{
    if (values != nullptr && count > 0) std::memset(values, 0, sizeof(float) * count);
}

// Gives -1 for a pad that is not in the table, and the connection event then carries that number.
int32_t SlotOf(const OVGamePad* pad)
{
    for (int32_t slot = 0; slot < OVGamePad::msGamePadCount; ++slot)
        if (OVGamePad::ms_ppGamePads[slot] == pad) return slot;
    return -1;
}

} // namespace

OVGamePad::OVGamePad() = default;

OVGamePad::OVGamePad(int32_t buttons, int32_t axes) : m_buttonCount(buttons), m_axisCount(axes)
{
    m_pPreviousButtons = NewValues(buttons);
    m_pButtons = NewValues(buttons);
    m_pAxes = NewValues(axes);
    m_pPreviousAxes = NewValues(axes);
}

OVGamePad::~OVGamePad()
{
    MemoryManager::Free(m_pPreviousButtons);
    MemoryManager::Free(m_pButtons);
    MemoryManager::Free(m_pAxes);
    MemoryManager::Free(m_pPreviousAxes);
}

void OVGamePad::SetDeviceId(const char* text)
{
    // strncpy writes no terminator when the text fills the space, so the last byte is set by hand:
    // at most 511 characters are kept.
    if (text == nullptr || std::strcmp(text, m_description) == 0) return;
    std::strncpy(m_description, text, GAMEPAD_DESCRIPTION_SIZE - 1);
    m_description[GAMEPAD_DESCRIPTION_SIZE - 1] = 0;
}

void OVGamePad::SetConnected(bool connected)
{
    const bool changed = connected != m_connected;
    m_connected = connected;
    // The event is posted on a change only, while the values are cleared on every call with false.
    if (changed) Gamepad_PostConnectionEvent(connected, SlotOf(this));
    if (!connected) Clear();
}

void OVGamePad::UpdateCounts(int32_t buttons, int32_t axes)
{
    if (buttons != m_buttonCount)
    {
        // Both snapshots are resized with the old count, so the stored count may change only after
        // the two calls.
        m_pPreviousButtons = ResizedValues(m_pPreviousButtons, m_buttonCount, buttons);
        m_pButtons = ResizedValues(m_pButtons, m_buttonCount, buttons);
        m_buttonCount = buttons;
    }
    if (axes != m_axisCount)
    {
        m_pAxes = ResizedValues(m_pAxes, m_axisCount, axes);
        m_pPreviousAxes = ResizedValues(m_pPreviousAxes, m_axisCount, axes);
        m_axisCount = axes;
    }
}

void OVGamePad::Update(const float* buttons, const float* axes)
{
    if (m_buttonCount > 0)
    {
        // The current values move to the previous snapshot before the new ones overwrite them. A
        // second call within one frame would therefore hide a press from that frame's reads. The
        // arrays passed in must hold at least as many floats as the pad's counts.
        std::memcpy(m_pPreviousButtons, m_pButtons, sizeof(float) * m_buttonCount);
        std::memcpy(m_pButtons, buttons, sizeof(float) * m_buttonCount);
    }
    if (m_axisCount > 0)
    {
        std::memcpy(m_pPreviousAxes, m_pAxes, sizeof(float) * m_axisCount);
        std::memcpy(m_pAxes, axes, sizeof(float) * m_axisCount);
    }
}

void OVGamePad::Clear()
{
    ZeroValues(m_pPreviousButtons, m_buttonCount);
    ZeroValues(m_pButtons, m_buttonCount);
    ZeroValues(m_pAxes, m_axisCount);
    ZeroValues(m_pPreviousAxes, m_axisCount);
}

int32_t OVGamePad::ButtonCount() const
{
    // The arrays stay allocated while the pad is not connected; only the reported count drops to
    // 0.
    return m_connected ? m_buttonCount : 0;
}

int32_t OVGamePad::AxisCount() const
{
    return m_connected ? m_axisCount : 0;
}

float OVGamePad::GetButtonValueFromAxis(int32_t code, const float* axes) const
{
    // Strips the flag bits to get the axis index: 0x3001 reads the negative half of axis 1, so
    // with a dead zone of 0.2 a value of -0.7 gives 0.7 and a value of 0.7 gives 0.
    const int32_t index = code & ~(GAMEPAD_CODE_AXIS | GAMEPAD_CODE_NEGATIVE_HALF | GAMEPAD_CODE_IGNORED);
    if (code < 0 || index >= m_axisCount || axes == nullptr) return 0.0f;
    const float v = axes[index];
    const float d = m_axisDeadZone;
    if ((code & GAMEPAD_CODE_NEGATIVE_HALF) != 0) return v < -d ? std::fabs(v) : 0.0f;
    // The positive half never reads below 0, even for the small negative values the dead-zone rule lets through.
    return v > -d ? std::max(v, 0.0f) : 0.0f;
}

// Takes the arrays as parameters so that the same lookup serves the current and the previous
// snapshot.
float OVGamePad::ButtonValueIn(int32_t code, const float* buttons, const float* axes) const
{
    if (code < 0) return 0.0f;
    if ((code & GAMEPAD_CODE_AXIS) != 0) return GetButtonValueFromAxis(code, axes);
    return code < m_buttonCount && buttons != nullptr ? buttons[code] : 0.0f;
}

// Checks the range itself because ButtonValueIn gives 0 for a missing control, and with a
// threshold of 0 that would count as down.
bool OVGamePad::DownIn(int32_t code, const float* buttons, const float* axes) const
{
    if (code < 0) return false;
    if ((code & GAMEPAD_CODE_AXIS) != 0)
    {
        const int32_t index = code & ~(GAMEPAD_CODE_AXIS | GAMEPAD_CODE_NEGATIVE_HALF | GAMEPAD_CODE_IGNORED);
        if (index >= m_axisCount) return false;
    }
    else if (code >= m_buttonCount)
    {
        return false;
    }
    return ButtonValueIn(code, buttons, axes) >= m_buttonThreshold;
}

bool OVGamePad::ButtonDown(int32_t code) const
{
    return DownIn(code, m_pButtons, m_pAxes);
}

bool OVGamePad::ButtonPressed(int32_t code) const
{
    // With the threshold at 0.5, a value going from 0.3 to 0.6 is a press; staying at 0.6 in the
    // next update is not.
    return DownIn(code, m_pButtons, m_pAxes) && !DownIn(code, m_pPreviousButtons, m_pPreviousAxes);
}

bool OVGamePad::ButtonReleased(int32_t code) const
{
    return !DownIn(code, m_pButtons, m_pAxes) && DownIn(code, m_pPreviousButtons, m_pPreviousAxes);
}

float OVGamePad::ButtonValue(int32_t code) const
{
    return ButtonValueIn(code, m_pButtons, m_pAxes);
}

float OVGamePad::AxisValue(int32_t code) const
{
    if (code < 0) return 0.0f;
    if ((code & GAMEPAD_CODE_AXIS) != 0)
    {
        // In an axis read this bit selects a button, whose value is returned without dead zone or
        // negation.
        const int32_t button = code & ~GAMEPAD_CODE_AXIS;
        return button < m_buttonCount ? m_pButtons[button] : 0.0f;
    }
    const int32_t index = code & ~GAMEPAD_CODE_NEGATE;
    if (index >= m_axisCount) return 0.0f;
    const float v = m_pAxes[index];
    const float d = m_axisDeadZone;
    float result = v;
    // The range outside the dead zone is stretched to start at 0, so there is no jump at its edge:
    // with a dead zone of 0.2, -0.6 becomes -(0.6 - 0.2) / 0.8 = -0.5. A dead zone of 1 or more
    // would make the divisor zero or negative, so a value that reaches it gives full deflection.
    if (d > 0.0f)
    {
        const float sign = v >= 0.0f ? 1.0f : -1.0f;
        if (std::fabs(v) < d)
            result = 0.0f;
        else if (d >= 1.0f)
            result = sign;
        else
            result = sign * (std::fabs(v) - d) / (1.0f - d);
    }
    return (code & GAMEPAD_CODE_NEGATE) != 0 ? -result : result;
}

void OVGamePad::SetMotorSpeeds(float left, float right)
{
    m_leftMotorSpeed = std::clamp(left, 0.0f, 1.0f);
    m_rightMotorSpeed = std::clamp(right, 0.0f, 1.0f);
}

void OVGamePad::SetColour(int32_t, uint32_t) {}

void OVGamePad::SetGamePadCount(int32_t count)
{
    ErrorConsole->Output("Attempting to set gamepadcount to %d\n", count);
    // An unchanged count keeps the table and its pads as they are; a negative one is ignored.
    if (count == msGamePadCount || count < 0) return;
    // Pads in slots that go away are destroyed rather than lost.
    for (int32_t slot = count; slot < msGamePadCount; ++slot)
        delete ms_ppGamePads[slot];
    auto** table =
        count > 0 ? static_cast<OVGamePad**>(MemoryManager::Alloc(sizeof(OVGamePad*) * count, __FILE__, __LINE__, true))
                  : nullptr;
    // Surviving pads keep their slot and their address; only the table of pointers is replaced.
    for (int32_t slot = 0; slot < std::min(count, msGamePadCount); ++slot)
        table[slot] = ms_ppGamePads[slot];
    MemoryManager::Free(ms_ppGamePads);
    ms_ppGamePads = table;
    msGamePadCount = count;
}

OVGamePad* GamePad_Get(int32_t slot)
{
    return slot >= 0 && slot < OVGamePad::msGamePadCount ? OVGamePad::ms_ppGamePads[slot] : nullptr;
}

void ForgetAllGamePads()
{
    // The pads stay in the table and can be connected again.
    for (int32_t slot = 0; slot < OVGamePad::msGamePadCount; ++slot)
        if (OVGamePad* pad = OVGamePad::ms_ppGamePads[slot]) pad->SetConnected(false);
}

void GamePadRestart()
{
    for (int32_t slot = 0; slot < OVGamePad::msGamePadCount; ++slot)
        if (OVGamePad* pad = OVGamePad::ms_ppGamePads[slot]; pad != nullptr && pad->m_connected)
            Gamepad_PostConnectionEvent(true, slot);
}

void GamePad_FreeTable()
{
    // Destroying a pad posts no "gamepad lost" event; call ForgetAllGamePads first where the game
    // has to hear of it.
    for (int32_t slot = 0; slot < OVGamePad::msGamePadCount; ++slot)
        delete OVGamePad::ms_ppGamePads[slot];
    MemoryManager::Free(OVGamePad::ms_ppGamePads);
    // With pointer and count reset, GamePad_Get gives null for any slot and SetGamePadCount can
    // build a new table.
    OVGamePad::ms_ppGamePads = nullptr;
    OVGamePad::msGamePadCount = 0;
}
