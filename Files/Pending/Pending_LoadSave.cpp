#include "Files/Pending/Pending_LoadSave.h"

bool LoadSave_SaveFileExists(const char*)
{
    return false;
}

bool LoadSave_BundleFileExists(const char*)
{
    return false;
}

void* LoadSave_ReadSaveFile(const char*, int32_t* length)
{
    *length = 0;
    return nullptr;
}

void* LoadSave_ReadBundleFile(const char*, int32_t* length)
{
    *length = 0;
    return nullptr;
}
