/*
 * Checks ranges of the game image and reads or writes words in it. The checked readers and writers
 * and the text lookup all rest on GameImage_Contains, while GameImage_U32 and GameImage_PutU32
 * check nothing.
 */
#include "Files/Runner/GameImage.h"

#include <cstring>

bool GameImage_Contains(const SGameImage& image, uint64_t offset, uint64_t length)
{
    // Comparing with the space left avoids overflow in offset + length: in a 100-byte image,
    // offset 98 with length 4 fails because 4 > 2. Offset 100 with length 0 passes.
    return image.base != nullptr && offset <= image.size && length <= image.size - offset;
}

bool GameImage_ContainsPtr(const SGameImage& image, const void* pointer, uint64_t length)
{
    const auto* p = static_cast<const uint8_t*>(pointer);
    // A pointer before base would give a negative difference, so it is rejected first.
    if (image.base == nullptr || p < image.base) return false;
    return GameImage_Contains(image, static_cast<uint64_t>(p - image.base), length);
}

uint32_t GameImage_OffsetOf(const SGameImage& image, const void* pointer)
{
    return static_cast<uint32_t>(static_cast<const uint8_t*>(pointer) - image.base);
}

uint32_t GameImage_U32(const uint8_t* p)
{
    uint32_t value;
    // Copying bytes allows any alignment.
    std::memcpy(&value, p, 4);
    return value;
}

void GameImage_PutU32(uint8_t* p, uint32_t value)
{
    std::memcpy(p, &value, 4);
}

bool GameImage_ReadU32(const SGameImage& image, uint64_t offset, uint32_t* out)
{
    if (!GameImage_Contains(image, offset, 4)) return false;
    *out = GameImage_U32(image.base + offset);
    return true;
}

bool GameImage_WriteU32(const SGameImage& image, uint64_t offset, uint32_t value)
{
    if (!GameImage_Contains(image, offset, 4)) return false;
    GameImage_PutU32(image.base + offset, value);
    return true;
}

const char* GameImage_String(const SGameImage& image, uint32_t offset)
{
    if (offset == 0 || !GameImage_Contains(image, offset, 1)) return nullptr;
    const void* end = std::memchr(image.base + offset, 0, image.size - offset);
    return end != nullptr ? reinterpret_cast<const char*>(image.base + offset) : nullptr;
}
