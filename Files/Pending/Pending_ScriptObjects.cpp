/*
 * Stands in for the global instance with a bare slot count.
 */
#include "Files/Pending/Pending_ScriptObjects.h"

namespace
{
int s_slots = -1;
}

bool Pending_GlobalInstanceExists()
{
    // A count of 0 still means created; only the initial -1 reads as absent.
    return s_slots >= 0;
}
void Pending_CreateGlobalInstance(int slotCount)
{
    s_slots = slotCount;
}
int Pending_GlobalInstanceSlots()
{
    return s_slots;
}
