// Placeholders for what the sprite, background and font code needs of Parts not built yet: 32-bit bitmaps, view
// culling and the 3D switch (the drawers and the colour state come from the graphics headers included here). Each does
// the least harmless thing; the work that builds the Part replaces its declarations here with its own header.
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

// View culling state of the graphics core: the room rectangle of the view being drawn (false while none is known,
// so nothing is culled) and the no-cull flag.
bool Pending_Sprites_CullRect(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom);
bool Pending_Sprites_NoCull();
// The 3D-mode switch (d3d_start); sprites are culled while it is off.
bool Pending_Sprites_Is3DMode();

// A copy of a frame bitmap; null until bitmaps exist.
CBitmap32* Pending_Bitmap32Copy(const CBitmap32* bitmap);

// Skeleton animation is not built: no skeleton instance is made from a skeleton sprite's data.
class CSkeletonInstance;
CSkeletonInstance* SkeletonInstance_Create(void* skeletonData);
