#include "Files/Pending/Pending_Files.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

struct IniFile
{
    bool read = false;
};

namespace
{
bool IsFile(const char* name)
{
    struct stat info;
    return name != nullptr && stat(name, &info) == 0 && S_ISREG(info.st_mode);
}

uint8_t* ReadWhole(const char* name, int* length)
{
    *length = 0;
    FILE* file = std::fopen(name, "rb");
    if (file == nullptr) return nullptr;
    uint8_t* data = nullptr;
    if (std::fseek(file, 0, SEEK_END) == 0)
    {
        const long size = std::ftell(file);
        if (size >= 0 && size < 0x7FFFFFFF && std::fseek(file, 0, SEEK_SET) == 0)
        {
            data = static_cast<uint8_t*>(std::malloc(size > 0 ? size : 1));
            if (data != nullptr && std::fread(data, 1, size, file) == static_cast<size_t>(size))
                *length = static_cast<int>(size);
            else
                std::free(data), data = nullptr;
        }
    }
    std::fclose(file);
    return data;
}
} // namespace

bool LoadSave_BundleFileExists(const char* name)
{
    return IsFile(name);
}
bool LoadSave_SaveFileExists(const char* name)
{
    return IsFile(name);
}

void LoadSave_MapToBundle(char* out, int capacity, const char* name)
{
    std::snprintf(out, capacity, "%s", name);
}
void LoadSave_MapToSaveArea(char* out, int capacity, const char* name)
{
    std::snprintf(out, capacity, "%s", name);
}

uint8_t* LoadSave_ReadBundleFile(const char* name, int* length)
{
    return ReadWhole(name, length);
}
uint8_t* LoadSave_ReadSaveFile(const char* name, int* length)
{
    return ReadWhole(name, length);
}

IniFile* IniFile_Create()
{
    return new IniFile;
}
void IniFile_Destroy(IniFile* ini)
{
    delete ini;
}

bool IniFile_Read(IniFile* ini, const char* name, bool)
{
    ini->read = IsFile(name);
    return ini->read;
}
