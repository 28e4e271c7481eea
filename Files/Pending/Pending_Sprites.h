// Placeholders for what the sprite, background and font code needs of work not built yet: 32-bit bitmaps (the drawers
// and the colour state come from the graphics headers included here). Each does the least harmless thing; the work
// that replaces it swaps its declarations here for its own header.
#pragma once
#include "Files/Graphics/DrawColour.h"
#include "Files/Graphics/TextureDraw.h"
#include "Files/Graphics/TextureTable.h"

#include <cstdint>

class CBitmap32;

// Until the 32-bit bitmap class is built, a bitmap is a plain block of width x height words (red in the lowest
// byte, alpha in the top byte, rows top to bottom) that a sprite owns.
// A new bitmap holding a copy of the pixels (cleared to 0 when pixels is null); null for a size below 1.
CBitmap32* Pending_Bitmap32Create(int width, int height, const uint32_t* pixels);
// Pixels of a frame bitmap as 32-bit words with alpha in the top byte; null for no bitmap.
const uint32_t* Pending_Bitmap32Pixels(const CBitmap32* bitmap, int* width, int* height);
// Releases a bitmap the sprite owns.
void Pending_Bitmap32Free(CBitmap32* bitmap);

// A copy of a frame bitmap; null for no bitmap.
CBitmap32* Pending_Bitmap32Copy(const CBitmap32* bitmap);

// Skeleton animation is not built: no skeleton instance is made from a skeleton sprite's data.
class CSkeletonInstance;
CSkeletonInstance* SkeletonInstance_Create(void* skeletonData);
