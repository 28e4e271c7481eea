#include "Files/Pending/Pending_Objects.h"

bool Object_LoadChunk(uint8_t*, uint32_t, uint8_t*)
{
    return true;
}
void Object_InitTable() {}

int Object_Find(const char*)
{
    return -1;
}
