#pragma once
// Placeholder for the game options until they are built: the chunk is consumed, the defaults stay (the legacy
// audio layer), and the options file's "Mac" section is not read.
#include <cstdint>

struct IniFile;

bool Options_LoadChunk(uint8_t* data, uint32_t size, uint8_t* base);
void Options_SetDefaults();
bool Options_UseNewAudio();
void Options_ReadMacSection(IniFile* ini);

// Option flag: instance boxes and collisions use the spatial index (off until the options are read).
extern bool SpatialIndexEnabled;
