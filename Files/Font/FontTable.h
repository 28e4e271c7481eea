// The font table: every font of the game by index with its name, and the FreeType library shared by font-file
// fonts. Indices of deleted fonts are not reused.
#pragma once
#include "Files/Font/Font.h"

#include <cstddef>
#include <cstdint>

// Starts FreeType (once) and empties the table.
void Font_Init();
// Reads the FONT chunk; offsets are absolute in the image of imageSize bytes. The chunk's last 512 bytes are the
// character table of sprite fonts.
bool Font_LoadChunk(const uint8_t* chunk, uint32_t size, const uint8_t* image, size_t imageSize);

int Font_Count();
// The size of the texture pages made for fonts (font_texture_page_size reads and writes it).
extern int32_t FontTexturePageSize;
bool Font_Exists(int index);
CFontOV* Font_Data(int index);
const char* Font_GetName(int index);
int Font_Find(const char* name);

// A font made from a font file (found in the save area, else the bundle) at a size for the characters first..last,
// named "__newfont<index>"; anti-aliased as font_add_enable_aa last set.
int Font_AddFile(const char* name, int size, bool bold, bool italic, int first, int last);
// Puts a new font-file font into the slot (its name stays); false for an index outside the table.
bool Font_Replace(int index, const char* name, int size, bool bold, bool italic, int first, int last);
int Font_AddSprite(int sprite, int first, bool proportional, int separation);
int Font_AddSpriteExt(int sprite, const char* characters, bool proportional, int separation);
bool Font_ReplaceSprite(int index, int sprite, int first, bool proportional, int separation);
bool Font_ReplaceSpriteExt(int index, int sprite, const char* characters, bool proportional, int separation);
bool Font_Delete(int index);

void Font_InitTextures();
void Font_FreeTextures();
void Font_FreeAll();

// The FreeType library handle (an FT_Library), null when it could not be started.
void* Font_FreeTypeLibrary();

// The name the runner core uses for the same step.
inline void Font_Clear()
{
    Font_Init();
}
