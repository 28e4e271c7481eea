#pragma once
// Placeholder for the audio engine (sounds, voices, groups, emitters) until it is built: the legacy layer's
// start-up, tick and shutdown call into it, and the engine is never switched on.

// Start-up of the engine when the sound device has been opened: the engine is off, so nothing happens.
void Audio_Init();
// Shutdown of the engine before the sound device closes: nothing was started.
void Audio_Quit();
// The engine's per-frame update after the legacy tick: no voices to update.
void Audio_Tick();
// Whether the engine is suspended (the legacy tick then does nothing); never.
bool Audio_IsSuspended();
// Prints a pending OpenAL error with the step's text.
void Audio_CheckError(const char* text);
