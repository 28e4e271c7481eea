#include "Files/Pending/Pending_Graphics.h"

#include <cstdio>

void GR_SetInitialDisplaySize(int, int) {}

void Pending_Graphics_ReleaseVertexBuffers() {}

void GR_FreeDefaultShaders() {}

void VertexBuilder_SetMode(bool) {}
