#pragma once
// Placeholder for the debug text routines of the graphics periphery until they are built: the audio debug overlays
// draw through them; nothing is drawn yet and widths are those of an 8-pixel fixed font.
#include <cstdint>

// Formats and draws a text with a 1-pixel outline; the width drawn plus 2.
float DebugText_Printf(uint32_t outline, uint32_t colour, float x, float y, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
void DebugText_DrawRect(uint32_t colour, float x, float y, float width, float height);
// Pixel width of up to count characters.
float DebugText_GetWidth(const char* text, int count);
// Distance between debug text lines.
float DebugText_LineHeight();
