#pragma once
// Placeholders for built-ins the game calls whose families are still being built (the audio engine and the platform
// services): each family registers these from its pending Init...Functions until the real registration replaces
// them. The audio placeholder keeps asset gains and voice states without playing anything; base64 and the extension
// placeholders behave as the platform services specify.

void Pending_RegisterSoundBuiltins();
void Pending_RegisterPlatformBuiltins();

// Test access to the audio placeholder: an asset's gain (1 until set), and forgetting every gain and voice.
double PendingAudio_TestGain(int sound);
void PendingAudio_TestClear();
