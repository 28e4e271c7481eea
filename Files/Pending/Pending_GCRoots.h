#pragma once

// Stand-ins for the collector's roots that belong to work not built yet: the global object, the room instance
// lists, the dummy instance, the camera script object, the ds containers and the ECMAScript runtime's references.
// Until their owners exist they report no roots.

#include <cstdint>

class TKObjectBase;

// Marks every instance of the current room's active list, then of its deactivated list (the room work).
void GCRoots_MarkRoomInstances(uint32_t* bitmap, int capacity);
// The dummy instance on which room-level code runs (the room work).
TKObjectBase* GCRoots_DummyInstance();
// The object on which camera scripts run (the camera work).
TKObjectBase* GCRoots_CameraScriptObject();

// The ds containers mark the objects their values hold by calling GC_MarkValue for each value, holding "DsMutex".
// Their module installs the marker; until it exists none is installed.
using GCDsContainerMarker = void (*)(uint32_t* bitmap, int capacity);
void GCRoots_SetDsContainerMarker(GCDsContainerMarker marker);
void GCRoots_MarkDsContainers(uint32_t* bitmap, int capacity);

// Shutdown: forgets the runtime's global object, standard prototypes and cached "length" id.
void GCRoots_ClearRuntimeReferences();
