/*
 * Stores the virtual-key table in a saved game and restores it. Writing and reading walk the slots
 * in the same order and share one list of field addresses, so both sides agree on the layout. The
 * 16-bit values pass through the buffer's own scratch value.
 */
#include "Files/Buffer/BufferValues.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Code/ArgReaders.h"
#include "Files/IO/VirtualKeys.h"

namespace
{
constexpr int32_t kSectionMark = 851;

void WriteS16(IBuffer* buffer, int value)
{
    // The old content is released while its kind is still known, before both are overwritten.
    RValue_Release(&buffer->m_Scratch);
    buffer->m_Scratch.kind = KIND_REAL;
    buffer->m_Scratch.val = value;
    buffer->Write(BUFFER_S16, &buffer->m_Scratch);
}

int ReadS16(IBuffer* buffer)
{
    buffer->Read(BUFFER_S16, &buffer->m_Scratch);
    return TKGI32(&buffer->m_Scratch, 0);
}

int32_t* Fields(SVirtualKey& key, int i)
{
    // This order is the saved layout; changing it would make existing saves load values into the
    // wrong fields.
    int32_t* fields[10] = {&key.x,      &key.y, &key.right, &key.bottom, &key.width,
                           &key.height, &key.u, &key.v,     &key.key,    &key.button};
    return fields[i];
}
} // namespace

void IO_VirtualKeysWrite(IBuffer* buffer)
{
    const int count = g_pVirtualKeys != nullptr ? g_VirtualKeyCount : 0;
    Buffer_WriteS32(buffer, kSectionMark);
    Buffer_WriteS32(buffer, count);
    for (int i = 0; i < count; ++i)
    {
        SVirtualKey& key = g_pVirtualKeys[i];
        // Flags of 0xFFFF are written as -1, and the cast on reading turns that back into 0xFFFF.
        WriteS16(buffer, static_cast<int16_t>(key.flags));
        WriteS16(buffer, static_cast<int16_t>(key.id));
        for (int f = 0; f < 10; ++f)
            Buffer_WriteS32(buffer, *Fields(key, f));
    }
}

bool IO_VirtualKeysRead(IBuffer* buffer)
{
    if (Buffer_ReadS32(buffer) != kSectionMark) return false;
    int count = Buffer_ReadS32(buffer);
    if (count < 0) count = 0;
    // The table is allocated with this many slots, so a stored count of 200 is cut to 128 to keep
    // the loop inside it.
    if (count > IO_VIRTUAL_KEY_COUNT) count = IO_VIRTUAL_KEY_COUNT;
    // Must come before the count is stored, because VirtualKeys_Init sets the count to the full
    // 128.
    if (g_pVirtualKeys == nullptr) VirtualKeys_Init();
    g_VirtualKeyCount = count;
    for (int i = 0; i < count; ++i)
    {
        SVirtualKey& key = g_pVirtualKeys[i];
        key.flags = static_cast<uint16_t>(ReadS16(buffer));
        key.id = static_cast<uint16_t>(ReadS16(buffer));
        for (int f = 0; f < 10; ++f)
            *Fields(key, f) = Buffer_ReadS32(buffer);
    }
    return true;
}
