#pragma once

// Stand-ins for the buffer families until they are built: no family is registered.
// The containers themselves are built (Files/Function/Function_Data_Structures.h, included for the callers that still
// name this header).

#include "Files/Function/Function_Data_Structures.h"

void InitBufferFunctions();
void InitVertexBufferFunctions();
