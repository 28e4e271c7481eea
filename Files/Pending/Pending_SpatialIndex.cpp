/*
 * Reports the index as not in use and ignores each update, so calls may come in any order.
 */
#include "Files/Pending/Pending_SpatialIndex.h"

void SpatialIndex_MarkDirty(CInstance*) {}
void SpatialIndex_RemoveInstance(CInstance*) {}

bool SpatialIndex_InUse()
{
    return false;
}
void SpatialIndex_Drop() {}
void SpatialIndex_Rebuild() {}
void SpatialIndex_AddInstance(CInstance*) {}
