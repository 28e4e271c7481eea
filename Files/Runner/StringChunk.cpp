#include "Files/Runner/StringChunk.h"

uint32_t g_StringCount = 0;

namespace
{
const uint8_t* s_offsets = nullptr;
SGameImage s_image;
} // namespace

bool String_LoadChunk(uint8_t* data, uint32_t size, const SGameImage& image)
{
    if (size < 4) return false;
    const uint32_t count = GameImage_U32(data);
    if (count > (size - 4) / 4) return false;
    // Each offset locates a 32-bit word; the text follows it.
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint64_t offset = GameImage_U32(data + 4 + 4 * i);
        if (offset + 4 > UINT32_MAX || GameImage_String(image, static_cast<uint32_t>(offset + 4)) == nullptr)
            return false;
    }
    g_StringCount = count;
    s_offsets = data + 4;
    s_image = image;
    return true;
}

const char* String_GetByIndex(uint32_t index)
{
    if (index >= g_StringCount || s_offsets == nullptr) return nullptr;
    // Checked again at each look-up: the texts may lie where the linkers have since written.
    const uint64_t offset = GameImage_U32(s_offsets + 4 * index) + 4ull;
    return offset <= UINT32_MAX ? GameImage_String(s_image, static_cast<uint32_t>(offset)) : nullptr;
}

const uint8_t* String_TableAddress()
{
    return s_offsets;
}
