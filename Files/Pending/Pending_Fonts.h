#pragma once
// Placeholder for fonts until they are built: the chunk is consumed, the table stays empty.
#include <cstdint>

bool Font_LoadChunk(uint8_t* data, uint32_t size, uint8_t* base);
void Font_Clear();
