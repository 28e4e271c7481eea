#pragma once

// Placeholder for object definitions until they are built: the chunk is consumed, the table stays empty.
#include <cstdint>

bool Object_LoadChunk(uint8_t* data, uint32_t size, uint8_t* base);
void Object_InitTable();
