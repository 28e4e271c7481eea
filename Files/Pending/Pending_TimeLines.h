#pragma once
// Placeholder for time lines until they are built: the chunk is consumed, the table stays empty.
#include <cstdint>

bool TimeLine_LoadChunk(uint8_t* data, uint32_t size, uint8_t* base);
void TimeLine_Init();

// Preparation and shutdown of time lines: there are no time lines to prepare or free yet.
bool TimeLine_Prepare();
void TimeLine_FreeAll();
// Index of the time line of that name; -1 until the time-line table exists.
int TimeLine_Find(const char* name);
