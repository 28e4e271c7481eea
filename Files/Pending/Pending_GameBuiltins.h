#pragma once
// Placeholders for built-ins the game calls whose families are still being built (the gamepad layer, the audio
// engine and the platform services): each family registers these from its pending Init...Functions until the real
// registration replaces them. The pads are a table that tests fill; the audio placeholder keeps asset gains and voice
// states without playing anything; base64 and the extension placeholders behave as the platform services specify.
#include <map>
#include <set>
#include <string>

void Pending_RegisterGamepadBuiltins();
void Pending_RegisterSoundBuiltins();
void Pending_RegisterPlatformBuiltins();

// A pad in the placeholder's table: held buttons and axis values by the code a query passes, buttons pressed in
// the current frame, and what the pad reports about itself.
struct SPendingPad
{
    bool connected = true;
    std::string description;
    int buttons = 0;
    int axes = 0;
    std::set<int> held;
    std::set<int> pressed;
    std::map<int, double> axisValues;
    double threshold = 0.5; // set by gamepad_set_button_threshold
    int vibrationCalls = 0; // gamepad_set_vibration calls on this slot
};

// Test access to the pad table: slots 0 and up; the device count is the highest slot in the table + 1.
SPendingPad& PendingGamepads_TestPad(int slot);
void PendingGamepads_TestClear();
bool PendingGamepads_TestHas(int slot);

// Test access to the audio placeholder: an asset's gain (1 until set) and a sound started without output.
double PendingAudio_TestGain(int sound);
void PendingAudio_TestClear();
