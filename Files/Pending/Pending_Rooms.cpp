#include "Files/Pending/Pending_Rooms.h"

void Run_ForEachPendingObjectChange(TRoomInstanceVisitor, void*) {}
void Run_ForEachPendingActivation(TRoomInstanceVisitor, void*) {}
void InitLayerFunctions() {}
