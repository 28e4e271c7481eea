#include "Files/Pending/Pending_SpatialIndex.h"

void SpatialIndex_MarkDirty(CInstance*) {}
void SpatialIndex_RemoveInstance(CInstance*) {}
