#include "Files/Pending/Pending_Sprites.h"

const uint32_t* Pending_Bitmap32Pixels(const CBitmap32*, int* width, int* height)
{
    *width = *height = 0;
    return nullptr;
}

void Pending_Bitmap32Free(CBitmap32*) {}

CBitmap32* Pending_Bitmap32Copy(const CBitmap32*)
{
    return nullptr;
}
