/*
 * Takes an allocation label and drops it.
 */
#include "Files/Pending/Pending_Memory.h"

void Pending_MemorySetLabel(const char*) {}
