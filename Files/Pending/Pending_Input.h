#pragma once
// Placeholder for the input layer and language texts until they are built: the chunk is consumed and the options
// file's virtual-button keys are not read.
#include <cstdint>

struct IniFile;

bool Language_LoadChunk(uint8_t* data, uint32_t size, uint8_t* base);
void VirtualButtons_ReadOptions(IniFile* ini);
