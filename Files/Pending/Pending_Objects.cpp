#include "Files/Pending/Pending_Objects.h"

bool Object_LoadChunk(uint8_t*, uint32_t, uint8_t*)
{
    return true;
}
void Object_InitTable() {}

CObject* Object_Data(int)
{
    return nullptr;
}
int Object_GetParentIndex(CObject*)
{
    return -1;
}
CEvent* Object_GetOwnEvent(CObject*, int, int)
{
    return nullptr;
}
void Object_ForEachInstance(CObject*, TInstanceVisitor, void*) {}

CInstance* Instance_FindById(int)
{
    return nullptr;
}
TKObjectBase* Instance_AsObject(CInstance*)
{
    return nullptr;
}
CInstance* Instance_FromObject(TKObjectBase*)
{
    return nullptr;
}
int Instance_GetObjectIndex(CInstance*)
{
    return -1;
}
bool Instance_IsMarked(CInstance*)
{
    return false;
}
bool Instance_IsDeactivated(CInstance*)
{
    return false;
}
bool Instance_IsPersistent(CInstance*)
{
    return false;
}

bool Pending_Objects_FindFollowed(int, float*, float*)
{
    return false;
}
