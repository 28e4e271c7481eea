#pragma once

// Stand-ins for the file and buffer families until they are built: no family is registered and nothing is open.
// The containers themselves are built (Files/Function/Function_Data_Structures.h, included for the callers that still
// name this header).

#include "Files/Function/Function_Data_Structures.h"

void InitFileFunctions();
void InitBufferFunctions();
void InitVertexBufferFunctions();
void File_CloseAll();
