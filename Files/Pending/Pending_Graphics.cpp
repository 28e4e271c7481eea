#include "Files/Pending/Pending_Graphics.h"

namespace
{
int s_textureCount = 0;
}

bool Shader_LoadChunk(uint8_t*, uint32_t, uint8_t*)
{
    return true;
}
bool EmbeddedImage_LoadChunk(uint8_t*, uint32_t, uint8_t*)
{
    return true;
}
int GR_Texture_CreateFromTXTR(const uint8_t*, uint32_t, int, bool)
{
    return s_textureCount++;
}
void GR_Texture_SetExtra(int, uint32_t) {}
void Camera_FreeAll() {}
void GR_SetInitialDisplaySize(int, int) {}
