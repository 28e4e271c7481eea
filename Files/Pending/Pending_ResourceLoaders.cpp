#include "Files/Pending/Pending_ResourceLoaders.h"

int Sprite_Add(const char*, int, bool, bool, bool, bool, int, int)
{
    return -1;
}

bool Sprite_Replace(int, const char*, int, bool, bool, bool, bool, int, int)
{
    return false;
}

int Sprite_AddAlpha(const char*, int, bool, bool, int, int)
{
    return -1;
}

bool Sprite_ReplaceAlpha(int, const char*, int, bool, bool, int, int)
{
    return false;
}

bool Sprite_CreateFromBitmap(CSprite*, CBitmap32*, bool, bool, bool, bool, int, int, bool)
{
    return false;
}

bool Sprite_AddFrameFromBitmap(CSprite*, CBitmap32*, bool, bool, bool)
{
    return false;
}

bool Sprite_Merge(CSprite*, const CSprite*)
{
    return false;
}

bool Sprite_SetAlphaFromSprite(CSprite*, const CSprite*)
{
    return false;
}

CBitmap32* Sprite_GetFrameBitmap(const CSprite*, int)
{
    return nullptr;
}

CBitmap32* GR_Screen_GrabBitmap(int, int, int, int)
{
    return nullptr;
}

CBitmap32* GR_Surface_GrabBitmap(int, int, int, int, int)
{
    return nullptr;
}

void Bitmap32_Free(CBitmap32*) {}

int Background_Add(const char*, bool, bool, bool)
{
    return -1;
}

bool Background_Replace(int, const char*, bool, bool, bool)
{
    return false;
}

int Background_AddAlpha(const char*, bool)
{
    return -1;
}

bool Background_ReplaceAlpha(int, const char*, bool)
{
    return false;
}

int Background_Duplicate(int)
{
    return -1;
}

bool Background_Assign(int, int)
{
    return false;
}

bool Background_CreateColour(CBackground*, int, int, int, bool)
{
    return false;
}

bool Background_CreateGradient(CBackground*, int, int, int, int, int, bool)
{
    return false;
}

bool Background_CreateFromBitmap(CBackground*, CBitmap32*, bool, bool, bool, bool)
{
    return false;
}

bool Background_SetAlphaFromBackground(CBackground*, const CBackground*)
{
    return false;
}

int Font_Add(const char*, int, bool, bool, int, int, bool)
{
    return -1;
}
