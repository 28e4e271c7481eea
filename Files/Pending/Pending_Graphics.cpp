#include "Files/Pending/Pending_Graphics.h"
#include "Files/Pending/Pending_VertexFormats.h"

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

int Pending_Graphics_CustomFormatSize(int id)
{
    const SPendingVertexFormat* format = Pending_VertexFormat_Get(id);
    return format != nullptr ? format->byteSize : -1;
}
void Pending_Graphics_OverlayFrameStart() {}
void Pending_Graphics_OverlayDraw() {}

uint32_t Pending_Graphics_FrameCounter()
{
    return 0;
}

void GR_InitCircleTables() {}
void GR_InitTextureStages() {}
void GR_PrepareGraphicsState() {}
void InitCameraFunctions() {}
void InitVertexFormatFunctions() {}
void GR_FreeStateStack() {}
void GR_FreeDefaultShaders() {}

float Pending_Graphics_RealFrameRate()
{
    return 0.0f;
}
