#include "Files/Pending/Pending_Objects.h"

TKObjectBase* VM_CurrentOwner()
{
    return nullptr;
}

void GC_WriteBarrier(TKObjectBase* /*owner*/, TKObjectBase* /*object*/) {}


bool Object_LoadChunk(uint8_t*, uint32_t, uint8_t*)
{
    return true;
}
void Object_InitTable() {}
