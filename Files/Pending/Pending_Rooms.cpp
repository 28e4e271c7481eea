/*
 * Satisfies the layer registration call with an empty body.
 */
#include "Files/Pending/Pending_Rooms.h"

void InitLayerFunctions() {}
