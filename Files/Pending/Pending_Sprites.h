// Placeholders for what the sprite, background and font code needs of work not built yet (the drawers, the colour
// state and the 32-bit bitmaps come from the graphics headers included here). Each does the least harmless thing; the
// work that replaces it swaps its declarations here for its own header.
#pragma once
#include "Files/Graphics/DrawColour.h"
#include "Files/Graphics/Graphics_Bitmap32.h"
#include "Files/Graphics/TextureDraw.h"
#include "Files/Graphics/TextureTable.h"

#include <cstdint>

// Skeleton animation is not built: no skeleton instance is made from a skeleton sprite's data.
class CSkeletonInstance;
CSkeletonInstance* SkeletonInstance_Create(void* skeletonData);
