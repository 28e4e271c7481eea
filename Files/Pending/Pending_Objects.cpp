#include "Files/Pending/Pending_Objects.h"

bool Object_LoadChunk(uint8_t*, uint32_t, uint8_t*)
{
    return true;
}
void Object_InitTable() {}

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
