#pragma once
// Placeholder for the sound tables as resources (the legacy sound table and the audio engine's assets) until the
// sound work builds them: no sound exists, so lookups fail and nothing is added, replaced or deleted.

// Whether the game's options choose the new audio engine over the legacy sound table.
bool Audio_UsesNewEngine();
bool Audio_Exists(int index);
// The name of an audio asset; null when there is none.
const char* Audio_GetName(int index);

bool Sound_Exists(int index);
// The name of a legacy sound; null when there is none.
const char* Sound_GetName(int index);
// The legacy sound's kind and preload flag; -1 and false when it is missing.
int Sound_GetKind(int index);
bool Sound_GetPreload(int index);
void Sound_Discard(int index);
void Sound_Restore(int index);
// A new legacy sound from a file; -1 on failure.
int Sound_Add(const char* file, int kind, bool preload);
bool Sound_Replace(int index, const char* file, int kind, bool preload);
bool Sound_Delete(int index);
