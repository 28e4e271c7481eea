// The collector's roots held by the ECMAScript runtime: its standard prototypes and constructors and the pending
// exception.
#pragma once

#include <cstdint>

void GCRoots_MarkRuntime(uint32_t* bitmap, int capacity);
// Shutdown: forgets the runtime's prototypes, constructors, global object and pending exception.
void GCRoots_ClearRuntimeReferences();
