// Placeholders for what the sprite, background and font code needs of the graphics core until it lands on main.
// Each declaration here is replaced by the graphics core's own header once it exists.
#pragma once
#include <cstdint>

// A texture-page entry (TPAG record): where a frame lies on a texture page and where it goes in the frame.
struct TKTPageEntry
{
    int16_t x, y, w, h;   // rectangle on the page
    int16_t xoff, yoff;   // where that rectangle lies inside the full frame
    int16_t cropW, cropH; // drawn size of the rectangle
    int16_t origW, origH; // full frame size
    int16_t tex;          // texture page index
};
static_assert(sizeof(TKTPageEntry) == 22);

class CBitmap32;

// Pixels of a frame bitmap as 32-bit words with alpha in the top byte; null until bitmaps exist.
const uint32_t* Pending_Bitmap32Pixels(const CBitmap32* bitmap, int* width, int* height);
// Releases a bitmap the sprite owns.
void Pending_Bitmap32Free(CBitmap32* bitmap);
// Frees a texture the sprite or background made.
void Pending_TextureFree(int texture);

// The debug font of the graphics core: (x, y, w, h) bytes for characters 32 to 136 and its 256 x 128 texture.
// None until the graphics core provides them, so the default font has no glyphs.
const uint8_t* Pending_DebugFontTable();
int Pending_DebugFontTexture();
