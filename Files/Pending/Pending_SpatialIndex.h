#pragma once
// Placeholder for the spatial index until it is built: with no index, marking and removal have nothing to do.
class CInstance;

void SpatialIndex_MarkDirty(CInstance* instance);
void SpatialIndex_RemoveInstance(CInstance* instance);
