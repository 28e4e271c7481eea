#include "Files/Pending/Pending_Graphics.h"

#include "Files/Function/Function_GPU.h"
#include "Files/Runner/HeaderChunk.h"

#include <cstdio>
#include <cstring>

bool EmbeddedImage_LoadChunk(uint8_t*, uint32_t, uint8_t*)
{
    return true;
}
void GR_SetInitialDisplaySize(int, int) {}

bool Pending_Graphics_IntelClear()
{
    return false;
}

bool Pending_Graphics_GetLight(int, SPendingLight* out)
{
    std::memset(out, 0, sizeof *out);
    return false;
}

void Pending_Graphics_GetAmbient(float* rgba)
{
    rgba[0] = rgba[1] = rgba[2] = rgba[3] = 0.0f;
}
int Pending_Graphics_CustomFormatSize(int)
{
    return -1;
}
void Pending_Graphics_OverlayFrameStart() {}
void Pending_Graphics_OverlayDraw() {}
void Pending_Graphics_ProfilerPush(const char*) {}
void Pending_Graphics_ProfilerPop() {}
void Pending_Graphics_ReleaseVertexBuffers() {}
void Pending_Graphics_ShowMessage(const char* text)
{
    std::fprintf(stderr, "%s\n", text);
}

uint32_t Pending_Graphics_FrameCounter()
{
    return 0;
}

void GR_InitCircleTables() {}
void GR_InitTextureStages() {}
void GR_PrepareGraphicsState() {}
void InitCameraFunctions() {}
// Until the 3D group is built, its registration holds only the GPU-state rows.
void Init3DFunctions()
{
    GPU_RegisterBuiltins(g_bNewFormatData);
}
void InitVertexFormatFunctions() {}
void GR_FreeStateStack() {}
void GR_FreeDefaultShaders() {}

float Pending_Graphics_RealFrameRate()
{
    return 0.0f;
}
void VertexBuilder_SetMode(bool) {}
