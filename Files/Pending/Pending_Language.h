#pragma once
// Placeholder for the language texts until they are built: the chunk is consumed.
#include <cstdint>

bool Language_LoadChunk(uint8_t* data, uint32_t size, uint8_t* base);
