/*
 * Gives stdio-like calls over a memory buffer: opening copies the whole content in, and reads,
 * writes and seeks then share the buffer's single position. Nothing reaches the disk before
 * LoadSave_FClose, which hands the bytes to LoadSave_WriteSaveFile when writeBack is set. Reading
 * tries the bundle first while writing goes to the save area, so a bundle file opened for update
 * ends up as a save-area copy. Apart from opening and closing, the calls need a non-null handle.
 */
#include "Files/IO/LoadSaveFOpen.h"

#include "Files/Base/StringValue.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/IO/Mac/LoadSave.h"
#include "Files/Support/MemoryManager.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

constexpr int32_t kLongestNumber = 1024;

SFileHandle* NewHandle(const void* bytes, int32_t length)
{
    auto* handle = new SFileHandle{nullptr, 0, nullptr, 0};
    handle->buffer = length > 0 ? new Buffer_Standard(length, BUFFER_GROW, 1) : new Buffer_Standard();
    if (length > 0) std::memcpy(handle->buffer->m_pData, bytes, static_cast<size_t>(length));
    return handle;
}

int32_t FileSize(const SFileHandle* handle)
{
    return handle->buffer->m_Size;
}

} // namespace

SFileHandle* LoadSave_FOpen(const char* path, const char* mode)
{
    if (mode == nullptr) return nullptr;
    const bool text = std::strchr(mode, 't') != nullptr;
    const bool read = std::strchr(mode, 'r') != nullptr;
    const bool write = std::strchr(mode, 'w') != nullptr;
    const bool append = std::strchr(mode, 'a') != nullptr;
    const bool update = std::strchr(mode, '+') != nullptr;

    SFileHandle* handle = nullptr;
    // 'w' alone skips the read, so the handle starts empty and the old content is replaced on
    // close.
    if (read || append)
    {
        int32_t length = 0;
        void* block = LoadSave_ReadBundleFile(path, &length);
        if (block == nullptr) block = LoadSave_ReadSaveFile(path, &length);
        // An existing empty file still gives a non-null block with length 0, so "r" opens it; only
        // a failed read leaves the handle null.
        if (block != nullptr)
        {
            handle = NewHandle(block, length);
            const auto* bytes = static_cast<const uint8_t*>(block);
            // The mark is stepped over, not removed: the position starts at 3 and the three bytes
            // stay in the buffer.
            if (text && length >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
                handle->buffer->Seek(0, 3);
            TK_FREE(block);
        }
    }
    if (write || append || update)
    {
        // A missing file is no error here: "r+" or "a" then starts with an empty buffer.
        if (handle == nullptr)
            handle = NewHandle(nullptr, 0);
        else if (append)
            handle->buffer->m_Position = FileSize(handle);
        // The name is kept as given, since LoadSave_WriteSaveFile does the mapping on close.
        handle->path = String_Dup(path);
        handle->writeBack = 1;
    }
    if (handle != nullptr) handle->text = text ? 1 : 0;
    return handle;
}

SFileHandle* LoadSave_FOpenBytes(const void* bytes, int32_t length)
{
    return NewHandle(bytes, length > 0 ? length : 0);
}

void LoadSave_FClose(SFileHandle* handle)
{
    if (handle == nullptr) return;
    if (handle->writeBack != 0 && handle->path != nullptr && handle->path[0] != 0)
        LoadSave_WriteSaveFile(handle->path, handle->buffer->m_pData, handle->buffer->m_UsedSize);
    TK_FREE(handle->path);
    delete handle->buffer;
    delete handle;
}

int32_t LoadSave_FTell(SFileHandle* handle)
{
    return handle->buffer->m_Position;
}

int32_t LoadSave_FSeek(SFileHandle* handle, int32_t offset, int32_t whence)
{
    if (whence >= 0 && whence <= 2) handle->buffer->Seek(whence, offset);
    return handle->buffer->m_Position;
}

bool LoadSave_FEof(SFileHandle* handle)
{
    return handle->buffer->m_Position >= FileSize(handle);
}

bool LoadSave_FEoln(SFileHandle* handle)
{
    if (LoadSave_FEof(handle)) return true;
    const uint8_t c = handle->buffer->m_pData[handle->buffer->m_Position];
    return c == 13 || c == 10;
}

int32_t LoadSave_FGetC(SFileHandle* handle)
{
    IBuffer* buffer = handle->buffer;
    // The position moves on even at the end: in a 5-byte file it goes from 5 to 6. A 0xFF byte
    // also returns -1, so only LoadSave_FEof, asked beforehand, tells the two apart.
    if (buffer->m_Position < 0 || buffer->m_Position >= FileSize(handle))
    {
        ++buffer->m_Position;
        return -1;
    }
    return static_cast<signed char>(buffer->m_pData[buffer->m_Position++]);
}

int32_t LoadSave_FReadReal(SFileHandle* handle, double* value)
{
    IBuffer* buffer = handle->buffer;
    const int32_t size = FileSize(handle);
    // Line ends count as white space, so the number may stand on a later line. The skipped
    // characters stay consumed even when no number follows.
    while (buffer->m_Position >= 0 && buffer->m_Position < size &&
           std::isspace(static_cast<unsigned char>(buffer->m_pData[buffer->m_Position])))
        ++buffer->m_Position;
    *value = 0;
    if (buffer->m_Position < 0 || buffer->m_Position >= size) return 0;
    // strtod never reads past the end: it works on a terminated copy of what follows (no number is longer).
    const int32_t available = size - buffer->m_Position < kLongestNumber ? size - buffer->m_Position : kLongestNumber;
    const std::string rest(reinterpret_cast<const char*>(buffer->m_pData + buffer->m_Position),
                           static_cast<size_t>(available));
    char* end = nullptr;
    const double number = std::strtod(rest.c_str(), &end);
    // The count leaves out the white space: "  12.5abc" read from 0 returns 4 and leaves the
    // position at 6.
    const int32_t used = static_cast<int32_t>(end - rest.c_str());
    if (used > 0) *value = number;
    buffer->m_Position += used;
    return used;
}

int32_t LoadSave_FRead(void* destination, int32_t size, int32_t count, SFileHandle* handle)
{
    return handle->buffer->ReadData(destination, size, count);
}

int32_t LoadSave_FWriteText(SFileHandle* handle, const char* text)
{
    if (text == nullptr || text[0] == 0) return 0;
    std::string out;
    for (size_t i = 0; text[i] != 0; ++i)
    {
        // Only this text is looked at, not what an earlier call wrote: "a\nb\r\n" grows from 5 to
        // 6 bytes.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return handle->buffer->WriteData(out.data(), 1, static_cast<int>(out.size()));
}

int32_t LoadSave_FWrite(const void* source, int32_t size, int32_t count, SFileHandle* handle)
{
    return handle->buffer->WriteData(source, size, count);
}
