#include "Files/Pending/Pending_RunnerCore.h"

int RoomChangeCode = -1;
bool g_bCompiledCodeLinked = true;

void Runner_GameEndHook() {}

const char* Object_GetName(int)
{
    return "<undefined>";
}

const char* TimeLine_GetName(int)
{
    return "<undefined>";
}

bool SpatialIndex_InUse()
{
    return false;
}
void SpatialIndex_Drop() {}
void SpatialIndex_Rebuild() {}
void SpatialIndex_AddInstance(CInstance*) {}
