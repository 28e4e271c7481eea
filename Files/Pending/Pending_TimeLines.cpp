/*
 * Reports success for loading and preparing time lines, yet finds none by name.
 */
#include "Files/Pending/Pending_TimeLines.h"

bool TimeLine_LoadChunk(uint8_t*, uint32_t, uint8_t*)
{
    return true;
}
void TimeLine_Init() {}

bool TimeLine_Prepare()
{
    return true;
}
void TimeLine_FreeAll() {}
int TimeLine_Find(const char*)
{
    return -1;
}
