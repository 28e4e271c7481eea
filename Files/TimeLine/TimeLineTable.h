// The table of time lines by index with their names, filled from the TMLN chunk and changed by the time-line
// built-ins. Instances refer to time lines only by index.
#pragma once
#include <cstddef>
#include <cstdint>

class CTimeLine;

void TimeLine_Init();
// TMLN: u32 count, count entry offsets (0 = empty slot); entry {u32 name offset, i32 moment count, moment records
// {i32 time, u32 event description offset}}. False when an offset or count does not fit the image.
bool TimeLine_LoadChunk(const uint8_t* data, uint32_t size, const uint8_t* base, size_t imageSize);
bool TimeLine_PrepareAll();
void TimeLine_FreeAll();

int TimeLine_Number();
bool TimeLine_Exists(int index);
const char* TimeLine_GetName(int index);
int TimeLine_Find(const char* name);
CTimeLine* TimeLine_Data(int index);
// Appends an empty time line named "__newtimeline<index>"; returns its index.
int TimeLine_Add();
// Deletes the time line; its slot stays empty, so no other index changes meaning.
bool TimeLine_Delete(int index);

// Moment m of time line n: its stored entry (a CEvent*, or a script index tagged as index * 2 + 1) and its step.
// False when the time line or the moment does not exist.
bool TimeLine_GetMoment(int timeLine, int moment, intptr_t* entry, int* time);
