/*
 * Both functions are empty, so calling them registers nothing.
 */
#include "Files/Pending/Pending_DataStructures.h"

void InitBufferFunctions() {}
void InitVertexBufferFunctions() {}
