/*
 * Answers script queries about game pads and changes their settings. Calls that return a number
 * for a slot mostly start with PadArgument, which zeroes the result before looking the pad up, so
 * a missing pad ends the call with 0. Button and axis codes are translated for the slot before the
 * pad is asked. The mapping calls work on the shared set of hardware mappings instead of on one
 * pad. InitGamepadFunctions registers the table and then calls GamepadInitM.
 */
#include "Files/Function/Function_Gamepad.h"

#include "Files/Base/RValue.h"
#include "Files/Base/StringValue.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/ErrorReport.h"
#include "Files/IO/GamePad.h"
#include "Files/IO/GamepadDevices.h"
#include "Files/IO/GamepadMapping.h"
#include "Files/Support/Console.h"

namespace
{

void SetReal(RValue& result, double value)
{
    result.val = value;
    result.flags = 0;
    result.kind = KIND_REAL;
}

// The pad of the slot argument after the result has been set to 0; null for a slot out of range or empty.
OVGamePad* PadArgument(RValue& result, RValue* args)
{
    SetReal(result, 0);
    return GamePad_Get(TKGI32(args, 0));
}

TK_BUILTIN(F_GamepadIsSupported)
{
    SetReal(result, GamepadIsSupported() ? 1 : 0);
}

TK_BUILTIN(F_GamepadGetDeviceCount)
{
    SetReal(result, OVGamePad::msGamePadCount);
}

TK_BUILTIN(F_GamepadIsConnected)
{
    // A script cannot tell an empty slot from a pad that is present but not connected: both give
    // 0.
    if (OVGamePad* pad = PadArgument(result, args)) SetReal(result, pad->m_connected ? 1 : 0);
}

TK_BUILTIN(F_GamepadGetDescription)
{
    // PadArgument is not used because the result is a string here. A slot without a pad gives an
    // empty string, not 0.
    OVGamePad* pad = GamePad_Get(TKGI32(args, 0));
    RValue_CreateString(&result, pad != nullptr ? pad->m_description : "");
}

TK_BUILTIN(F_GamepadGetButtonThreshold)
{
    if (OVGamePad* pad = PadArgument(result, args)) SetReal(result, pad->m_buttonThreshold);
}

TK_BUILTIN(F_GamepadSetButtonThreshold)
{
    OVGamePad* pad = PadArgument(result, args);
    if (pad == nullptr) return;
    const float threshold = TKGF(args, 1);
    // Both ends are accepted, so 0 and 1 are valid. A value such as 1.5 reports an error and the
    // pad keeps its earlier threshold. The script gets 0 whether or not the value was taken.
    if (threshold < 0.0f || threshold > 1.0f)
        Error_Show("Button threshold is outside the accepted range", false);
    else
        pad->m_buttonThreshold = threshold;
}

TK_BUILTIN(F_GamepadGetAxisDeadzone)
{
    if (OVGamePad* pad = PadArgument(result, args)) SetReal(result, pad->m_axisDeadZone);
}

TK_BUILTIN(F_GamepadSetAxisDeadzone)
{
    OVGamePad* pad = PadArgument(result, args);
    if (pad == nullptr) return;
    const float deadZone = TKGF(args, 1);
    // Same rule as the button threshold: 0 to 1 inclusive, and a rejected value leaves the dead
    // zone unchanged.
    if (deadZone < 0.0f || deadZone > 1.0f)
        Error_Show("Axis dead zone is outside the accepted range", false);
    else
        pad->m_axisDeadZone = deadZone;
}

TK_BUILTIN(F_GamepadButtonCount)
{
    if (OVGamePad* pad = PadArgument(result, args)) SetReal(result, pad->ButtonCount());
}

TK_BUILTIN(F_GamepadAxisCount)
{
    if (OVGamePad* pad = PadArgument(result, args)) SetReal(result, pad->AxisCount());
}

using TButtonQuery = bool (OVGamePad::*)(int32_t) const;

// Shared body of the three button checks, which differ only in the member function passed as
// query. The lookup comes first, so neither the translation nor the query runs without a pad.
void ButtonCheck(RValue& result, RValue* args, TButtonQuery query)
{
    OVGamePad* pad = PadArgument(result, args);
    if (pad == nullptr) return;
    // Translation takes the slot as well as the script's code, so the same code can lead to
    // different buttons on different pads. The query must be given the translated code, not the
    // script's.
    const int32_t code = GamepadTranslateButtonM(TKGI32(args, 0), TKGI32(args, 1));
    SetReal(result, (pad->*query)(code) ? 1 : 0);
}

TK_BUILTIN(F_GamepadButtonCheck)
{
    ButtonCheck(result, args, &OVGamePad::ButtonDown);
}

TK_BUILTIN(F_GamepadButtonCheckPressed)
{
    ButtonCheck(result, args, &OVGamePad::ButtonPressed);
}

TK_BUILTIN(F_GamepadButtonCheckReleased)
{
    ButtonCheck(result, args, &OVGamePad::ButtonReleased);
}

TK_BUILTIN(F_GamepadButtonValue)
{
    OVGamePad* pad = PadArgument(result, args);
    if (pad == nullptr) return;
    SetReal(result, pad->ButtonValue(GamepadTranslateButtonM(TKGI32(args, 0), TKGI32(args, 1))));
}

TK_BUILTIN(F_GamepadAxisValue)
{
    OVGamePad* pad = PadArgument(result, args);
    if (pad == nullptr) return;
    // Axes have their own translator; passing an axis code through the button one would mix up the
    // two sets of codes.
    SetReal(result, pad->AxisValue(GamepadTranslateAxisM(TKGI32(args, 0), TKGI32(args, 1))));
}

TK_BUILTIN(F_GamepadSetVibration)
{
    if (OVGamePad* pad = PadArgument(result, args)) pad->SetMotorSpeeds(TKGF(args, 1), TKGF(args, 2));
}

TK_BUILTIN(F_GamepadSetColour)
{
    OVGamePad* pad = PadArgument(result, args);
    if (pad == nullptr) return;
    // Keeps the low 24 bits and sets bit 24, so whatever the script put in the top byte is lost.
    // 0xFF0080FF becomes 0x10080FF, and black, 0, becomes 0x1000000, which is still non-zero.
    const uint32_t colour = (TKGU32(args, 1) & 0xFFFFFF) | 0x1000000;
    DebugConsole->Output("setting pad color to 0x%x\n", colour);
    pad->SetColour(TKGI32(args, 0), colour);
}

TK_BUILTIN(F_GamepadAddHardwareMappingFromString)
{
    const char* line = TKGS(args, 0);
    // A null line is skipped silently, while a line that yields no mapping is logged. The result
    // is not written in either case, so a script learns of a failure only from the console.
    if (line != nullptr && SGamepadMapping::CreateFromString(line) == nullptr)
        ErrorConsole->Output("Unable to parse mapping string - %s\n", line);
}

TK_BUILTIN(F_GamepadAddHardwareMappingFromFile)
{
    SetReal(result, SGamepadMapping::CreateFromFile(TKGS(args, 0)));
}

TK_BUILTIN(F_GamepadGetHardwareMappings)
{
    // The text is used within the same expression, so even a temporary string lives until
    // RValue_CreateString returns.
    RValue_CreateString(&result, GamepadMapping_ListText().c_str());
}

} // namespace

// Both spellings of the colour setter lead to one function, so a change there affects the two
// names alike.
const SBuiltinEntry kGamepadBuiltins[] = {
    {"gamepad_is_supported", F_GamepadIsSupported, 0, true},
    {"gamepad_get_device_count", F_GamepadGetDeviceCount, 0, true},
    {"gamepad_is_connected", F_GamepadIsConnected, 1, true},
    {"gamepad_get_description", F_GamepadGetDescription, 1, true},
    {"gamepad_get_button_threshold", F_GamepadGetButtonThreshold, 1, true},
    {"gamepad_set_button_threshold", F_GamepadSetButtonThreshold, 2, true},
    {"gamepad_get_axis_deadzone", F_GamepadGetAxisDeadzone, 1, true},
    {"gamepad_set_axis_deadzone", F_GamepadSetAxisDeadzone, 2, true},
    {"gamepad_button_count", F_GamepadButtonCount, 1, true},
    {"gamepad_button_check", F_GamepadButtonCheck, 2, true},
    {"gamepad_button_check_pressed", F_GamepadButtonCheckPressed, 2, true},
    {"gamepad_button_check_released", F_GamepadButtonCheckReleased, 2, true},
    {"gamepad_button_value", F_GamepadButtonValue, 2, true},
    {"gamepad_axis_count", F_GamepadAxisCount, 1, true},
    {"gamepad_axis_value", F_GamepadAxisValue, 2, true},
    {"gamepad_set_vibration", F_GamepadSetVibration, 3, true},
    {"gamepad_add_hardware_mapping_from_string", F_GamepadAddHardwareMappingFromString, 1, true},
    {"gamepad_add_hardware_mapping_from_file", F_GamepadAddHardwareMappingFromFile, 1, true},
    {"gamepad_get_hardware_mappings", F_GamepadGetHardwareMappings, 0, true},
    {"gamepad_set_color", F_GamepadSetColour, 2, true},
    {"gamepad_set_colour", F_GamepadSetColour, 2, true},
};

void InitGamepadFunctions()
{
    Builtin_RegisterTable(kGamepadBuiltins);
    GamepadInitM();
}
