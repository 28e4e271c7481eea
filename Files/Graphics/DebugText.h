#pragma once
// The built-in debug font (embedded image 15 with its glyph table for codes 32 to 136) and the debug text drawers
// of the overlay and the audio debug overlays.
#include <cstdint>

struct SGLTexture;

// Makes the font texture unless it exists and sets the line height (the height of '@' + 2).
void DebugText_InitFont();
SGLTexture* DebugText_FontTexture();
// Distance between debug text lines.
float DebugText_LineHeight();

// Draws at most count characters at (x, y) scaled; the pen distance covered.
int DebugText_DrawString(uint32_t colour, const char* text, int count, float x, float y, float xscale, float yscale);
// Formats (cut to 2047 characters), draws a 1-pixel outline and the text; the width drawn plus 2.
float DebugText_Printf(uint32_t outline, uint32_t colour, float x, float y, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
// Formats and draws once, centred in a line width pixels wide.
void DebugText_PrintCentred(uint32_t colour, float y, float width, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
void DebugText_PrintAt(uint32_t colour, float x, float y, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
// Sum of the glyph widths of at most count characters; 0 for a count below 1.
float DebugText_GetWidth(const char* text, int count);
// One untextured quad (a 4-vertex triangle strip).
void DebugText_DrawRect(uint32_t colour, float x, float y, float width, float height);
