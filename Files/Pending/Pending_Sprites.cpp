#include "Files/Pending/Pending_Sprites.h"

const uint32_t* Pending_Bitmap32Pixels(const CBitmap32*, int* width, int* height)
{
    *width = *height = 0;
    return nullptr;
}

void Pending_Bitmap32Free(CBitmap32*) {}

void Pending_TextureFree(int) {}

const uint8_t* Pending_DebugFontTable()
{
    return nullptr;
}

int Pending_DebugFontTexture()
{
    return -1;
}
