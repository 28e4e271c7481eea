#pragma once
// The texture chunk ("TXTR"): creates every texture page and renumbers the texture page entries ("TPAG", recorded
// earlier in the walk) to the created textures.
#include "Files/Runner/GameImage.h"

#include <vector>

// The texture index created for each entry of the chunk.
const std::vector<int32_t>& Texture_IndexMap();
// Forgets the last image's texture indices, before another image is read (a chained game, a restart).
void Texture_ForgetIndexMap();

// Records the texture page entries for the texture reader (they are used in place).
bool TexturePage_RecordChunk(uint8_t* data, uint32_t size, const SGameImage& image);
bool Texture_LoadChunk(uint8_t* data, uint32_t size, const SGameImage& image, bool runnerVersion);
