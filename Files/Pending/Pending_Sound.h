#pragma once
// Placeholder for the audio engine until it is built: its chunks are consumed, no sound is loaded.
#include <cstdint>

bool Audio_Load(uint8_t* data, uint32_t size, uint8_t* base);
bool AudioGroup_Load(uint8_t* data, uint32_t size, uint8_t* base);
bool Audio_WAVs(uint8_t* data, uint32_t size, uint8_t* base, int streamed);
// Index of the audio asset of that name; -1 until the audio engine exists.
int Audio_FindSound(const char* name);

// Registration of the sound built-ins and the audio engine's preparation: nothing to register or prepare.
void InitSoundFunctions();
void Audio_Prepare();
