/*
 * Presents an empty sound table: existence tests are false, names are null, and kinds and new
 * indices are -1. Callers need a null check before using a name, and discard or restore changes
 * nothing.
 */
#include "Files/Pending/Pending_SoundResources.h"

bool Audio_UsesNewEngine()
{
    return false;
}
bool Audio_Exists(int)
{
    return false;
}
const char* Audio_GetName(int)
{
    return nullptr;
}
bool Sound_Exists(int)
{
    return false;
}
const char* Sound_GetName(int)
{
    return nullptr;
}
int Sound_GetKind(int)
{
    return -1;
}
bool Sound_GetPreload(int)
{
    return false;
}
void Sound_Discard(int) {}
void Sound_Restore(int) {}
int Sound_Add(const char*, int, bool)
{
    return -1;
}
bool Sound_Replace(int, const char*, int, bool)
{
    return false;
}
bool Sound_Delete(int)
{
    return false;
}
