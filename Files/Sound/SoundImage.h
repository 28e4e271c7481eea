// Bounds-checked reads of the sound tables' offsets into the game image (or an audio group file): texts and wave
// data that do not lie inside it are treated as absent.
#pragma once

#include <cstddef>
#include <cstdint>

// True when [offset, offset + length) lies inside an image of imageSize bytes.
bool SoundImage_Fits(size_t imageSize, uint32_t offset, uint64_t length);
// A copy of the zero-terminated text at offset; null when the offset is 0 or the text does not end inside the image.
char* SoundImage_Text(const uint8_t* base, size_t imageSize, uint32_t offset);
// The wave data at offset (a 32-bit length, then that many bytes); null when the offset is 0 or the data does not lie
// inside the image.
uint8_t* SoundImage_Wave(uint8_t* base, size_t imageSize, uint32_t offset);
