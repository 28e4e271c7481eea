/*
 * Turns 32-bit table offsets into copied texts or in-place wave pointers.
 */
#include "Files/Sound/SoundImage.h"

#include "Files/Base/StringValue.h"

#include <cstring>

bool SoundImage_Fits(size_t imageSize, uint32_t offset, uint64_t length)
{
    // The offset is tested first so that the subtraction cannot wrap; adding offset and length
    // instead could overflow.
    return offset <= imageSize && length <= imageSize - offset;
}

char* SoundImage_Text(const uint8_t* base, size_t imageSize, uint32_t offset)
{
    if (offset == 0 || offset >= imageSize || std::memchr(base + offset, 0, imageSize - offset) == nullptr)
        return nullptr;
    return String_Dup(reinterpret_cast<const char*>(base + offset));
}

uint8_t* SoundImage_Wave(uint8_t* base, size_t imageSize, uint32_t offset)
{
    if (offset == 0 || !SoundImage_Fits(imageSize, offset, 4)) return nullptr;
    uint32_t length;
    std::memcpy(&length, base + offset, 4);
    return SoundImage_Fits(imageSize, offset + 4u, length) ? base + offset : nullptr;
}
