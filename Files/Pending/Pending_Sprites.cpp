#include "Files/Pending/Pending_Sprites.h"

#include "Files/Runner/HeaderChunk.h"

const uint32_t* Pending_Bitmap32Pixels(const CBitmap32*, int* width, int* height)
{
    *width = *height = 0;
    return nullptr;
}

void Pending_Bitmap32Free(CBitmap32*) {}

bool GR_TPage_Draw(TKTPageEntry*, float, float)
{
    return g_bNewFormatData;
}
bool GR_Texture_Draw(int, float, float)
{
    return false;
}
bool GR_TPage_DrawExt(TKTPageEntry*, uint32_t, float, float, float, float, float, float, float, float)
{
    return false;
}
bool GR_Texture_DrawExt(int, uint32_t, float, float, float, float, float, float, float, float)
{
    return false;
}
bool GR_TPage_DrawPart(TKTPageEntry*, uint32_t, float, float, float, float, float, float, float, float, float, float)
{
    return false;
}
bool GR_Texture_DrawPart(int, uint32_t, float, float, float, float, float, float, float, float, float, float)
{
    return false;
}
bool GR_TPage_DrawGeneral(TKTPageEntry*, uint32_t, uint32_t, uint32_t, uint32_t, float, float, float, float, float,
                          float, float, float, float, float)
{
    return false;
}
bool GR_Texture_DrawGeneral(int, uint32_t, uint32_t, uint32_t, uint32_t, float, float, float, float, float, float,
                            float, float, float, float)
{
    return false;
}
bool GR_TPage_DrawTiled(TKTPageEntry*, bool, bool, uint32_t, float, float, float, float, float, float, float, float,
                        float, float, float)
{
    return false;
}
bool GR_Texture_DrawTiled(int, bool, bool, uint32_t, float, float, float, float, float, float, float, float, float,
                          float, float)
{
    return false;
}
bool GR_TPage_DrawPos(TKTPageEntry*, uint32_t, float, float, float, float, float, float, float, float, float)
{
    return false;
}

bool Pending_Sprites_CullRect(int32_t*, int32_t*, int32_t*, int32_t*)
{
    return false;
}

bool Pending_Sprites_NoCull()
{
    return false;
}

bool Pending_Sprites_Is3DMode()
{
    return false;
}

uint32_t GR_Draw_GetColour()
{
    return 0xFF000000u;
}

float GR_Draw_GetAlpha()
{
    return 1.0f;
}

float Pending_Sprites_DrawDepth()
{
    return 0.0f;
}

bool Pending_Sprites_CornerId()
{
    return false;
}

CBitmap32* Pending_Bitmap32Copy(const CBitmap32*)
{
    return nullptr;
}
