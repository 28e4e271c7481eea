#pragma once
// Placeholder for sprites, backgrounds and fonts until they are built: the chunks are consumed, the tables stay empty.
#include <cstdint>

bool Sprite_LoadChunk(uint8_t* data, uint32_t size, uint8_t* base);
bool Background_LoadChunk(uint8_t* data, uint32_t size, uint8_t* base);
bool Font_LoadChunk(uint8_t* data, uint32_t size, uint8_t* base);
void Sprite_Clear();
void Background_Clear();
void Font_Clear();
