/*
 * Accepts the path chunk unread and answers -1 to a search for any name.
 */
#include "Files/Pending/Pending_Paths.h"

bool Path_LoadChunk(uint8_t*, uint32_t, uint8_t*)
{
    return true;
}
void Path_Clear() {}

int Path_Find(const char*)
{
    return -1;
}
void Path_InitTable() {}
void MPGrid_FreeAll() {}
void Path_FreeAll() {}
