#pragma once
// Placeholder for paths until they are built: the chunk is consumed, the table stays empty.
#include <cstdint>

bool Path_LoadChunk(uint8_t* data, uint32_t size, uint8_t* base);
void Path_Clear();
// Index of the path of that name; -1 until the path table exists.
int Path_Find(const char* name);

// Start-up and shutdown of paths and motion-planning grids: neither table exists yet.
void Path_InitTable();
void MPGrid_FreeAll();
void Path_FreeAll();
