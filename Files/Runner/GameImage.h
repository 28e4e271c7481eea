#pragma once
// Bounds-checked access to the game data image. Every offset, size and count taken from the file is checked here
// before it is used, so a damaged file fails to load instead of reading or writing outside the image.
#include <cstddef>
#include <cstdint>

struct SGameImage
{
    uint8_t* base = nullptr;
    size_t size = 0;
};

// True when [offset, offset + length) lies inside the image.
bool GameImage_Contains(const SGameImage& image, uint64_t offset, uint64_t length);
// True when [pointer, pointer + length) lies inside the image.
bool GameImage_ContainsPtr(const SGameImage& image, const void* pointer, uint64_t length);
// Offset of a pointer into the image (the pointer must lie inside it).
uint32_t GameImage_OffsetOf(const SGameImage& image, const void* pointer);
// Reads a little-endian 32-bit word at an offset; false when it does not fit.
bool GameImage_ReadU32(const SGameImage& image, uint64_t offset, uint32_t* out);
bool GameImage_WriteU32(const SGameImage& image, uint64_t offset, uint32_t value);
// The zero-terminated text at a file offset, or null when the offset is 0, outside the image, or the text is not
// terminated inside the image.
const char* GameImage_String(const SGameImage& image, uint32_t offset);

// Unaligned little-endian access to words the caller has already checked.
uint32_t GameImage_U32(const uint8_t* p);
void GameImage_PutU32(uint8_t* p, uint32_t value);
