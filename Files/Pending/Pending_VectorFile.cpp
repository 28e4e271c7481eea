/*
 * Loading always reports failure and leaves the sprite untouched.
 */
#include "Files/Pending/Pending_VectorFile.h"

bool Pending_Sprite_LoadVectorFile(CSprite*, const char*, int, int)
{
    return false;
}
