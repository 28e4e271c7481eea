#pragma once

// The collector's roots outside the room in play (Files/Run/CollectorRoots.h) and the ds containers (their module's
// marker, Files/Base/GarbageCollector.h): the ECMAScript runtime's references. The
// stand-ins below report no roots until the work that replaces them lands.

#include <cstdint>

class TKObjectBase;

// Shutdown: forgets the runtime's global object, standard prototypes and cached "length" id (stand-in: nothing to
// forget until the ECMAScript runtime exists).
void GCRoots_ClearRuntimeReferences();
