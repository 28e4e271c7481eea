#pragma once
// The three lists of instance changes that a stage queues and UpdateActiveLists applies after it: activation changes,
// object changes (instance_change) and depth changes. Each is ordered and holds an instance at most once.
class CInstance;

void Run_AddToActivationList(CInstance* instance);
int Run_ActivationCount();
CInstance* Run_ActivationAt(int index);
void Run_AddToObjectChangeList(CInstance* instance);
int Run_ObjectChangeCount();
CInstance* Run_ObjectChangeAt(int index);
void Run_AddToDepthList(CInstance* instance);
int Run_DepthListCount();

// Walks of the instances that the object-change and activation lists hold (not yet back in their objects' lists).
using TRoomInstanceVisitor = bool (*)(CInstance* instance, void* context);
void Run_ForEachPendingObjectChange(TRoomInstanceVisitor visit, void* context);
void Run_ForEachPendingActivation(TRoomInstanceVisitor visit, void* context);

// Called while an instance is destroyed: it leaves the three lists and the current room's active and deactivated
// lists.
void Run_RemoveInstanceFromLists(CInstance* instance);
// The instance leaves the depth list, or all three lists.
void Run_RemoveFromDepthList(CInstance* instance);
void Run_RemoveFromPendingLists(CInstance* instance);
// Empties the object-change and depth lists (start-up), or the activation list (room end).
void Run_ClearPendingLists();
void Run_ClearActivationList();

// Applies the three lists in order: activations (the room moves instances between its active and deactivated
// lists), object changes (relinking into the new object's lists), then depth changes (each listed active instance
// is re-inserted by its depth, after any instances of equal depth).
void UpdateActiveLists();
