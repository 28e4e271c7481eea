#include "Files/Pending/Pending_DataStructures.h"

void InitFileFunctions() {}
void InitBufferFunctions() {}
void InitVertexBufferFunctions() {}
void File_CloseAll() {}
