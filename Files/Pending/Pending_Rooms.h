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
