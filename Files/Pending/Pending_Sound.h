#pragma once
// Placeholder for the sound layers until they are built: the chunks are consumed, no sound is loaded.
#include <cstdint>

struct IniFile;

bool Audio_Load(uint8_t* data, uint32_t size, uint8_t* base);
bool Sound_Init(uint8_t* data, uint32_t size, uint8_t* base);
bool AudioGroup_Load(uint8_t* data, uint32_t size, uint8_t* base);
bool Audio_WAVs(uint8_t* data, uint32_t size, uint8_t* base, int streamed);
bool Wave_Init(uint8_t* data, uint32_t size, uint8_t* base);
void Sound_ResetTable();
void SoundHardware_ReadOptions(IniFile* ini);
// Index of the legacy sound or the audio asset of that name; -1 until the sound tables exist.
int Sound_Find(const char* name);
int Audio_FindSound(const char* name);

// Start-up and shutdown of the sound layers: no hardware is opened and no sound is loaded, so preparing succeeds
// and stopping and freeing have nothing to do.
void SoundHardware_Init();
void InitSoundFunctions();
bool Sound_Prepare();
void Audio_Prepare();
void SoundHardware_Stop();
void Sound_FreeAll();
// Index of the legacy sound or the audio asset of that name; -1 until the sound tables exist.
// The frame loop's per-frame sound update: no sound plays, nothing to update.
void SoundTick();
