// One gamepad of the runner and the table of pads that the gamepad built-ins index by slot. The field order and
// widths are fixed: a gamepad plug-in works on the same objects.
#pragma once

#include "Files/IO/PluginExport.h"

#include <cstdint>

// Raw-code bits of button and axis reads.
constexpr int32_t GAMEPAD_CODE_AXIS = 0x1000;          // button read: an axis half; axis read: a button
constexpr int32_t GAMEPAD_CODE_NEGATIVE_HALF = 0x2000; // with GAMEPAD_CODE_AXIS in a button read
constexpr int32_t GAMEPAD_CODE_IGNORED = 0x4000;       // with GAMEPAD_CODE_AXIS in a button read
constexpr int32_t GAMEPAD_CODE_NEGATE = 0x8000;        // axis read: the value is negated
constexpr int GAMEPAD_DESCRIPTION_SIZE = 512;

// The class is exported whole (its operations and the pad table) for the gamepad plug-in.
class TK_PLUGIN_API OVGamePad
{
public:
    OVGamePad();
    OVGamePad(int32_t buttons, int32_t axes);
    ~OVGamePad();
    OVGamePad(const OVGamePad&) = delete;
    OVGamePad& operator=(const OVGamePad&) = delete;

    void SetDeviceId(const char* text);
    // Changing the state posts "gamepad discovered" or "gamepad lost" with the pad's slot; not connected clears the
    // values.
    void SetConnected(bool connected);
    void UpdateCounts(int32_t buttons, int32_t axes);
    void Update(const float* buttons, const float* axes);
    void Clear();
    int32_t ButtonCount() const;
    int32_t AxisCount() const;
    bool ButtonDown(int32_t code) const;
    bool ButtonPressed(int32_t code) const;
    bool ButtonReleased(int32_t code) const;
    float ButtonValue(int32_t code) const;
    float GetButtonValueFromAxis(int32_t code, const float* axes) const;
    float AxisValue(int32_t code) const;
    void SetMotorSpeeds(float left, float right);
    void SetColour(int32_t pad, uint32_t colour);

    static void SetGamePadCount(int32_t count);
    static OVGamePad** ms_ppGamePads;
    static int32_t msGamePadCount;

    bool m_connected = false;
    int32_t m_buttonCount = 0;
    int32_t m_axisCount = 0;
    float* m_pPreviousButtons = nullptr;
    float* m_pButtons = nullptr;
    float* m_pAxes = nullptr;
    float* m_pPreviousAxes = nullptr;
    float m_buttonThreshold = 0.5f;
    float m_axisDeadZone = 0.0f;
    float m_leftMotorSpeed = 0.0f;
    float m_rightMotorSpeed = 0.0f;
    char m_description[GAMEPAD_DESCRIPTION_SIZE] = {};

private:
    bool DownIn(int32_t code, const float* buttons, const float* axes) const;
    float ButtonValueIn(int32_t code, const float* buttons, const float* axes) const;
};

// The pad in a slot, or null for a slot out of range or empty.
OVGamePad* GamePad_Get(int32_t slot);
// Sets every pad not connected (each connected one posts "gamepad lost").
TK_PLUGIN_API void ForgetAllGamePads();
// Posts "gamepad discovered" for every connected pad, changing nothing: a restarted game learns its pads again.
TK_PLUGIN_API void GamePadRestart();
// Destroys every pad and empties the table.
void GamePad_FreeTable();
