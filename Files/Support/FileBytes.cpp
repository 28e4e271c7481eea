/*
 * Copies the save file, or failing that the bundle file, into the caller's vector and frees the
 * buffer it was read into; on failure the vector stays unchanged.
 */
#include "Files/Support/FileBytes.h"

#include "Files/Base/CoreHooks.h"
#include "Files/Support/MemoryManager.h"

#include <algorithm>

bool File_ReadSaveOrBundle(const char* name, std::vector<uint8_t>* bytes)
{
    int32_t length = 0;
    void* data = CoreHooks().LoadSave_ReadSaveFile(name, &length);
    if (data == nullptr) data = CoreHooks().LoadSave_ReadBundleFile(name, &length);
    if (data == nullptr) return false;
    bytes->assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + std::max(length, 0));
    TK_FREE(data);
    return true;
}
