/*
 * Makes the clearing call do nothing, as nothing is stored here.
 */
#include "Files/Pending/Pending_GCRoots.h"

void GCRoots_ClearRuntimeReferences() {}
