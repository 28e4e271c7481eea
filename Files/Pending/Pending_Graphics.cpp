#include "Files/Pending/Pending_Graphics.h"

#include <cstdio>

bool EmbeddedImage_LoadChunk(uint8_t*, uint32_t, uint8_t*)
{
    return true;
}
void GR_SetInitialDisplaySize(int, int) {}

bool Pending_Graphics_IntelClear()
{
    return false;
}

int Pending_Graphics_CustomFormatSize(int)
{
    return -1;
}
void Pending_Graphics_ReleaseVertexBuffers() {}


void GR_InitCircleTables() {}
void GR_InitTextureStages() {}
void GR_PrepareGraphicsState() {}
void InitCameraFunctions() {}
void InitVertexFormatFunctions() {}
void GR_FreeStateStack() {}
void GR_FreeDefaultShaders() {}

void VertexBuilder_SetMode(bool) {}
