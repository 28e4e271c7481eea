#pragma once
// Placeholder for the audio engine's "stop every playing sound" at game end, until the engine is built: nothing
// plays through the engine yet, so there is nothing to stop. The engine's work deletes this file.

void Audio_StopAll();
