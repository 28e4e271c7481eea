/*
 * Reports no asset for any index, so callers must handle a null name.
 */
#include "Files/Pending/Pending_AudioAssets.h"

bool Audio_Exists(int)
{
    return false;
}

const char* Audio_GetName(int)
{
    return nullptr;
}
