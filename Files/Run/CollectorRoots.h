#pragma once
// The collector's roots that live in the room in play.
#include <cstdint>

class TKObjectBase;

// Marks every instance of the current room's active list, then of its deactivated list (nothing outside a room).
void GCRoots_MarkRoomInstances(uint32_t* bitmap, int capacity);
// The dummy instance on which room-level code runs, or null when none exists.
TKObjectBase* GCRoots_DummyInstance();
