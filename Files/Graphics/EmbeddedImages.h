#pragma once
// The game's embedded images (EMBI chunk): named texture-page entries the runner itself needs, such as the particle
// shapes. The records point into the game data image and own nothing.
#include "Files/Runner/GameImage.h"

#include <cstdint>

struct TKTPageEntry;

struct SEmbeddedImage
{
    const char* name;   // null for offset 0
    TKTPageEntry* page; // null for offset 0
};

// Reads a version-1 chunk (other versions change nothing and give false). False also when the chunk's table or an
// entry's name or page lies outside the image; nothing is kept then.
bool EMBI_Load(const uint8_t* data, uint32_t size, const SGameImage& image);
// The first record whose name contains the text (bySubstring) or equals it; null for a null name or no match.
const SEmbeddedImage* EMBI_Find(const char* name, bool bySubstring);
int EMBI_Count();
// Forgets every record (the game data is read again or freed).
void EMBI_Clear();
