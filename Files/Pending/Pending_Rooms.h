#pragma once
// Placeholders for the parts of rooms and the frame loop not built yet: the layer built-ins and the frame loop's
// pending object-change and activation lists as walks.
class CInstance;
using TRoomInstanceVisitor = bool (*)(CInstance* instance, void* context);
// Instances that instance_change moved during this step (not yet in their new object's lists).
void Run_ForEachPendingObjectChange(TRoomInstanceVisitor visit, void* context);
// Instances activated during this step (not yet back in their object's lists).
void Run_ForEachPendingActivation(TRoomInstanceVisitor visit, void* context);
// No layer built-ins are registered until they are built.
void InitLayerFunctions();

// The room states until the room sequences are built: the play copy kept for each room index (null when none).
class CRoom;
CRoom* Run_RoomState(int index);
int Run_RoomStateCount();
// Deletes every room state (the current room included) and sizes the array to count empty slots.
void Run_SizeRoomStates(int count);
// Stores a play copy in slot index (the array grows to hold it); the slot's old room is not deleted.
void Run_SetRoomState(int index, CRoom* room);
