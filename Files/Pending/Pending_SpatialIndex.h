#pragma once
// Placeholder for the spatial index until it is built: with no index, marking and removal have nothing to do.
class CInstance;

void SpatialIndex_MarkDirty(CInstance* instance);
void SpatialIndex_RemoveInstance(CInstance* instance);

// Whether the index is in use; dropping it and rebuilding it from the current room; entering an instance.
bool SpatialIndex_InUse();
void SpatialIndex_Drop();
void SpatialIndex_Rebuild();
void SpatialIndex_AddInstance(CInstance* instance);
