#pragma once

// Placeholder for object definitions until they are built: the chunk is consumed, the table stays empty.
#include <cstdint>

bool Object_LoadChunk(uint8_t* data, uint32_t size, uint8_t* base);
void Object_InitTable();
// Index of the object of that name; -1 until the object table exists.
int Object_Find(const char* name);
