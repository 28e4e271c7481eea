#pragma once

// Stand-ins for the file and buffer families until they are built: no family is registered and nothing is open.

void InitFileFunctions();
void InitBufferFunctions();
void InitVertexBufferFunctions();
void File_CloseAll();
