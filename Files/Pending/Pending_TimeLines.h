#pragma once
// Placeholder for time lines until they are built: the chunk is consumed, the table stays empty.
#include <cstdint>

bool TimeLine_LoadChunk(uint8_t* data, uint32_t size, uint8_t* base);
void TimeLine_Init();
// Index of the time line of that name; -1 until the time-line table exists.
int TimeLine_Find(const char* name);

// Moment m of time line n: its stored entry (a CEvent*, or a script index tagged as index * 2 + 1) and its step.
// False when the time line or the moment does not exist (always, for now).
bool TimeLine_GetMoment(int timeLine, int moment, intptr_t* entry, int* time);
