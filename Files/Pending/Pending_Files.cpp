#include "Files/Pending/Pending_Files.h"

#include <cstdio>

struct IniFile
{
    bool read = false;
};

void LoadSave_MapToBundle(char* out, int capacity, const char* name)
{
    std::snprintf(out, capacity, "%s", name);
}

void LoadSave_MapToSaveArea(char* out, int capacity, const char* name)
{
    std::snprintf(out, capacity, "%s", name);
}

IniFile* IniFile_Create()
{
    return new IniFile;
}

void IniFile_Destroy(IniFile* ini)
{
    delete ini;
}

bool IniFile_Read(IniFile* ini, const char* name, bool fromBundle)
{
    ini->read = fromBundle ? LoadSave_BundleFileExists(name) : LoadSave_SaveFileExists(name);
    return ini->read;
}

void File_InitHelpers() {}
void File_FreeHelpers() {}
