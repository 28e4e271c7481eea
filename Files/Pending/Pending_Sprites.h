// Placeholders for what the sprite, background and font code needs of Parts not built yet: 32-bit bitmaps (the
// drawers and the colour state come from the graphics headers included here). Each does the least harmless thing; the
// work that builds the Part replaces its declarations here with its own header.
#pragma once
#include "Files/Graphics/DrawColour.h"
#include "Files/Graphics/TextureDraw.h"
#include "Files/Graphics/TextureTable.h"

#include <cstdint>

class CBitmap32;

// Pixels of a frame bitmap as 32-bit words with alpha in the top byte; null until bitmaps exist.
const uint32_t* Pending_Bitmap32Pixels(const CBitmap32* bitmap, int* width, int* height);
// Releases a bitmap the sprite owns.
void Pending_Bitmap32Free(CBitmap32* bitmap);

// A copy of a frame bitmap; null until bitmaps exist.
CBitmap32* Pending_Bitmap32Copy(const CBitmap32* bitmap);
