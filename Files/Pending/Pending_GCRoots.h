#pragma once

// The collector's roots outside the room in play (Files/Run/CollectorRoots.h has those): the camera script object,
// the ds containers' hook and the ECMAScript runtime's references. The stand-ins below report no roots until the work
// that replaces them lands.

#include <cstdint>

class TKObjectBase;

// The object on which camera scripts run (stand-in: none until the camera script runner exists).
TKObjectBase* GCRoots_CameraScriptObject();

// The ds containers mark the objects their values hold by calling GC_MarkValue for each value, holding "DsMutex".
// Their module installs the marker at its start.
using GCDsContainerMarker = void (*)(uint32_t* bitmap, int capacity);
void GCRoots_SetDsContainerMarker(GCDsContainerMarker marker);
void GCRoots_MarkDsContainers(uint32_t* bitmap, int capacity);

// Shutdown: forgets the runtime's global object, standard prototypes and cached "length" id (stand-in: nothing to
// forget until the ECMAScript runtime exists).
void GCRoots_ClearRuntimeReferences();
