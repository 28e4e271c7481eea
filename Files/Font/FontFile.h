// Settings of font-file fonts and the face search of font files.
#pragma once
#include <cstddef>
#include <cstdint>

// The largest glyph-cache texture (font_set_dynamic_texture_size), 1024 at start.
void Font_SetDynamicTextureSize(int size);
int Font_GetDynamicTextureSize();
// Whether font_add renders anti-aliased glyphs (font_add_enable_aa), on at start.
void Font_SetAddAntialias(bool on);
bool Font_GetAddAntialias();
// Index of the first face of the file whose style bits (1 italic, 2 bold) equal style; -1 when none matches or a
// face cannot be opened.
int Font_FindFaceIndex(const uint8_t* bytes, size_t size, int style);
