#pragma once
// Placeholder for the audio engine's assets until the engine is built: no audio asset exists.

bool Audio_Exists(int index);
// The name of an audio asset; null when there is none.
const char* Audio_GetName(int index);
