// IBuffer's files: saving a range into the save area, loading a file of the save area or the game folder, and the
// check of a "BUFF" header.
#include "Files/Buffer/IBuffer.h"

#include "Files/IO/Mac/LoadSave.h"
#include "Files/Support/Base64.h"
#include "Files/Support/MemoryManager.h"

#include <cstring>

namespace
{
constexpr uint32_t kHeaderMagic = 0x46465542; // "BUFF"
constexpr int kHeaderBytes = 20;

bool IsURL(const char* name)
{
    return std::strncmp(name, "http://", 7) == 0 || std::strncmp(name, "https://", 8) == 0;
}

// The whole file from the save area, else from the game folder; null when it is in neither or cannot be read.
void* ReadEitherPlace(const char* name, int32_t* length)
{
    *length = 0;
    if (name == nullptr || IsURL(name)) return nullptr;
    if (LoadSave_SaveFileExists(name)) return LoadSave_ReadSaveFile(name, length);
    if (LoadSave_BundleFileExists(name)) return LoadSave_ReadBundleFile(name, length);
    return nullptr;
}

uint32_t WordAt(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}
} // namespace

bool IBuffer::Save(const char* name, int offset, int size)
{
    if (name == nullptr) return false;
    // An empty buffer saves an empty file.
    if (!ClipRange(&offset, &size)) return LoadSave_WriteSaveFile(name, "", 0);
    auto* block = static_cast<uint8_t*>(TK_ALLOC(static_cast<size_t>(size) + 1));
    if (block == nullptr) return false;
    if (size > 0) std::memcpy(block, m_pData + offset, static_cast<size_t>(size));
    const bool written = LoadSave_WriteSaveFile(name, block, size);
    TK_FREE(block);
    return written;
}

bool IBuffer::Load(const char* name, int sourceOffset, int size, int destinationOffset)
{
    int32_t length = 0;
    void* block = ReadEitherPlace(name, &length);
    if (block == nullptr) return false;
    LoadFromMemory(block, length, sourceOffset, size, destinationOffset);
    TK_FREE(block);
    return true;
}

bool Buffer_ReadHeader(const char* source, bool base64Text, uint8_t* header)
{
    if (source == nullptr || header == nullptr) return false;
    int32_t length = 0;
    uint8_t* block = nullptr;
    if (base64Text)
    {
        length = static_cast<int32_t>(std::strlen(source) * 3 / 4 + 4);
        block = static_cast<uint8_t*>(TK_ALLOC_CLEAR(static_cast<size_t>(length)));
        if (block != nullptr) Base64Decode(source, length, block, false);
    }
    else
        block = static_cast<uint8_t*>(ReadEitherPlace(source, &length));
    if (block == nullptr) return false;
    const bool found = length >= kHeaderBytes && WordAt(block) == kHeaderMagic && WordAt(block + 4) == 1;
    if (found) std::memcpy(header, block, kHeaderBytes);
    TK_FREE(block);
    return found;
}
