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
bool Instance_IsPersistent(CInstance*)
{
    return false;
}

bool Pending_Objects_FindFollowed(int, float*, float*)
{
    return false;
}

int64_t Event_TakePass()
{
    static int64_t s_pass = 0;
    return s_pass++;
}
int ObjectEventList_Count(int, int)
{
    return 0;
}
int ObjectEventList_Get(int, int, int)
{
    return -1;
}
SInstanceNode* Object_FirstInstanceNode(int)
{
    return nullptr;
}
SInstanceNode* InstanceNode_Next(SInstanceNode*)
{
    return nullptr;
}
CInstance* InstanceNode_Instance(SInstanceNode*)
{
    return nullptr;
}
bool Instance_IsMarked(CInstance*)
{
    return true;
}
bool Instance_IsDeactivated(CInstance*)
{
    return true;
}
int64_t Instance_CreationPass(CInstance*)
{
    return 0;
}
void Instance_SetCreationPass(CInstance*, int64_t) {}
int Instance_MouseOver(CInstance*)
{
    return 0;
}
void Instance_SetMouseOver(CInstance*, int) {}
bool Instance_CollisionPoint(CInstance*, bool, float, float)
{
    return false;
}
int Object_Find(const char*)
{
    return -1;
}
