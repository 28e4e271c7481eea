// The spatial index of the current room: an R-tree of the instances' collision boxes, the dirty list of instances
// whose box must be recomputed and re-entered before the tree is read, and the moved list of instances the next
// collision-event stage must look around. Everything here does nothing unless SpatialIndexEnabled is set.
#pragma once
#include "Files/Run/SpatialIndexRTree.h"

class CInstance;
struct SInstanceBBox;

using TSpatialTree = RTree<CInstance*, int, float, 6, 2>;

// The current room's tree; null until first needed and after SpatialIndex_Drop.
extern TSpatialTree* SpatialIndex;

// Puts the instance at the front of the dirty list and of the moved list.
void SpatialIndex_MarkDirty(CInstance* instance);
// Puts the instance at the front of the moved list only.
void SpatialIndex_AddToMoved(CInstance* instance);
// A new instance of the room: the tree is made when absent, the box computed and entered, the instance listed as
// moved.
void SpatialIndex_AddInstance(CInstance* instance);
// Moves the instance's entry from the old box to its current one (nothing for a marked or deactivated instance or an
// object without the spatial-index flag).
void SpatialIndex_UpdateEntry(CInstance* instance, const SInstanceBBox& oldBox);
// A deleted instance leaves the tree and both lists.
void SpatialIndex_RemoveInstance(CInstance* instance);
// Recomputes and re-enters every instance of the dirty list and empties it. Every reader of the tree calls it first.
void SpatialIndex_Update();
// A new tree holding every active instance of the current room (room start, and after a large removal pass).
void SpatialIndex_Rebuild();
// A new empty tree and empty lists (room switch, game end).
void SpatialIndex_Reset();
// Whether a tree exists, and releasing it so that the destructors of a large removal pass skip it.
bool SpatialIndex_InUse();
void SpatialIndex_Drop();

// The moved list, front to back: the first member and the one after a member (null at the end), and leaving it.
CInstance* SpatialIndex_FirstMoved();
CInstance* SpatialIndex_NextMoved(CInstance* instance);
void SpatialIndex_RemoveFromMoved(CInstance* instance);
bool SpatialIndex_IsMoved(const CInstance* instance);
bool SpatialIndex_IsDirty(const CInstance* instance);

// The instance's box as a tree rectangle, corners in order.
TSpatialTree::Rect SpatialIndex_BoxRect(const CInstance* instance);
// Whether the instance belongs in the tree: not marked, not deactivated, and its object has the spatial-index flag.
bool SpatialIndex_Accepts(const CInstance* instance);
