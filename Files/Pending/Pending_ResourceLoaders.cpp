/*
 * Makes each sprite and background loading call fail at once, without opening a file or changing a
 * background. Calls that would create a table entry return -1 in place of an index; calls that
 * change an entry or fill a given background return false.
 */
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

// Its result is an index, so failure is -1 here, while the assignment below reports false.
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

// The pixel buffer is neither read nor kept, so it stays the caller's to release.
bool Background_CreateFromPixels(CBackground*, const uint32_t*, int, int, bool, bool, bool, bool)
{
    return false;
}

bool Background_SetAlphaFromBackground(CBackground*, const CBackground*)
{
    return false;
}
