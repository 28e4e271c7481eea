#include "Files/Pending/Pending_TimeLines.h"

bool TimeLine_LoadChunk(uint8_t*, uint32_t, uint8_t*)
{
    return true;
}
void TimeLine_Init() {}

int TimeLine_Find(const char*)
{
    return -1;
}

bool TimeLine_GetMoment(int, int, intptr_t*, int*)
{
    return false;
}
