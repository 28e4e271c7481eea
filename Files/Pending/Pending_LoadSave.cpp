#include "Files/Pending/Pending_LoadSave.h"

#include "Files/Support/MemoryManager.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <sys/stat.h>

// Until the file layer maps names into the bundle and the save area, a name is used as it is: absolute, or relative
// to the current directory. That lets the game file given with -game be read.
namespace
{
bool IsFile(const char* name)
{
    struct stat info;
    return name != nullptr && stat(name, &info) == 0 && S_ISREG(info.st_mode);
}

void* ReadWhole(const char* name, int32_t* length)
{
    *length = 0;
    if (!IsFile(name)) return nullptr;
    FILE* file = std::fopen(name, "rb");
    if (file == nullptr) return nullptr;
    void* data = nullptr;
    if (std::fseek(file, 0, SEEK_END) == 0)
    {
        const long size = std::ftell(file);
        if (size >= 0 && size < INT32_MAX && std::fseek(file, 0, SEEK_SET) == 0)
        {
            data = TK_ALLOC(size > 0 ? static_cast<size_t>(size) : 1);
            if (data != nullptr && std::fread(data, 1, static_cast<size_t>(size), file) == static_cast<size_t>(size))
                *length = static_cast<int32_t>(size);
            else
            {
                TK_FREE(data);
                data = nullptr;
            }
        }
    }
    std::fclose(file);
    return data;
}
} // namespace

bool LoadSave_SaveFileExists(const char* name)
{
    return IsFile(name);
}

bool LoadSave_BundleFileExists(const char* name)
{
    return IsFile(name);
}

void* LoadSave_ReadSaveFile(const char* name, int32_t* length)
{
    return ReadWhole(name, length);
}

void* LoadSave_ReadBundleFile(const char* name, int32_t* length)
{
    return ReadWhole(name, length);
}

#include "Files/Instance/Instance.h"
#include "Files/Room/RoomStateBuffer.h"

void Pending_InstanceSerialise(CInstance* instance, CRoomStateBuffer* buffer)
{
    buffer->WriteS32(instance->m_id);
    buffer->WriteS32(instance->m_objectIndex);
    buffer->WriteF32(instance->m_x);
    buffer->WriteF32(instance->m_y);
    buffer->WriteF32(instance->m_depth);
    buffer->WriteS32(instance->m_layerId);
    buffer->WriteBool(instance->m_deactivated);
}

CInstance* Pending_InstanceDeserialise(CRoomStateBuffer* buffer)
{
    const int id = buffer->ReadS32();
    const int objectIndex = buffer->ReadS32();
    const float x = buffer->ReadF32();
    const float y = buffer->ReadF32();
    auto* instance = new CInstance(x, y, id, objectIndex, false);
    instance->m_depth = buffer->ReadF32();
    instance->m_layerId = buffer->ReadS32();
    instance->m_deactivated = buffer->ReadBool();
    return instance;
}

bool Run_PerformQueuedLoad()
{
    return false;
}

bool LoadSave_WriteSaveFile(const char* name, const void* data, int32_t length)
{
    if (name == nullptr || length < 0 || (length > 0 && data == nullptr)) return false;
    std::error_code error;
    const std::filesystem::path parent = std::filesystem::path(name).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, error);
    FILE* file = std::fopen(name, "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(data, 1, static_cast<size_t>(length), file) == static_cast<size_t>(length);
    return std::fclose(file) == 0 && written;
}
