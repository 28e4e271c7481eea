#include "Files/Pending/Pending_Objects.h"

TKObjectBase* VM_CurrentOwner()
{
    return nullptr;
}

void GC_WriteBarrier(TKObjectBase* /*owner*/, TKObjectBase* /*object*/) {}
