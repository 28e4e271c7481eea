// Placeholders for what the sprite, background and font code needs of Parts not built yet: 32-bit bitmaps, the
// page and texture drawers, view culling, the 3D switch, the draw colour and depth, the corner-id switch. Each does
// the least harmless thing; the work that builds the Part replaces its declarations here with its own header.
#pragma once
#include "Files/Graphics/TextureTable.h"

#include <cstdint>

class CBitmap32;

// Pixels of a frame bitmap as 32-bit words with alpha in the top byte; null until bitmaps exist.
const uint32_t* Pending_Bitmap32Pixels(const CBitmap32* bitmap, int* width, int* height);
// Releases a bitmap the sprite owns.
void Pending_Bitmap32Free(CBitmap32* bitmap);

// Page-entry and texture drawers of the graphics core (angles in radians). Each answers false and draws nothing
// until the texture-drawing work provides them.
bool GR_TPage_Draw(TKTPageEntry* entry, float x, float y);
bool GR_Texture_Draw(int texture, float x, float y);
bool GR_TPage_DrawExt(TKTPageEntry* entry, uint32_t colour, float xo, float yo, float x, float y, float xscale,
                      float yscale, float angle, float alpha);
bool GR_Texture_DrawExt(int texture, uint32_t colour, float xo, float yo, float x, float y, float xscale, float yscale,
                        float angle, float alpha);
bool GR_TPage_DrawPart(TKTPageEntry* entry, uint32_t colour, float left, float top, float width, float height, float x,
                       float y, float xscale, float yscale, float angle, float alpha);
bool GR_Texture_DrawPart(int texture, uint32_t colour, float left, float top, float width, float height, float x,
                         float y, float xscale, float yscale, float angle, float alpha);
bool GR_TPage_DrawGeneral(TKTPageEntry* entry, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float left,
                          float top, float width, float height, float x, float y, float xscale, float yscale,
                          float angle, float alpha);
bool GR_Texture_DrawGeneral(int texture, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float left, float top,
                            float width, float height, float x, float y, float xscale, float yscale, float angle,
                            float alpha);
bool GR_TPage_DrawTiled(TKTPageEntry* entry, bool htiled, bool vtiled, uint32_t colour, float xo, float yo, float x,
                        float y, float xscale, float yscale, float areaLeft, float areaTop, float areaWidth,
                        float areaHeight, float alpha);
bool GR_Texture_DrawTiled(int texture, bool htiled, bool vtiled, uint32_t colour, float xo, float yo, float x, float y,
                          float xscale, float yscale, float areaLeft, float areaTop, float areaWidth, float areaHeight,
                          float alpha);
bool GR_TPage_DrawPos(TKTPageEntry* entry, uint32_t colour, float x1, float y1, float x2, float y2, float x3, float y3,
                      float x4, float y4, float alpha);

// View culling state of the graphics core: the room rectangle of the view being drawn (false while none is known,
// so nothing is culled) and the no-cull flag.
bool Pending_Sprites_CullRect(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom);
bool Pending_Sprites_NoCull();
// The 3D-mode switch (d3d_start); sprites are culled while it is off.
bool Pending_Sprites_Is3DMode();

// The draw colour word (alpha byte in bits 24-31) and alpha of the colour state; their start values until the
// colour built-ins provide them.
uint32_t GR_Draw_GetColour();
float GR_Draw_GetAlpha();
// The z of 2D vertices (d3d_set_depth); 0 until the 3D state provides it.
float Pending_Sprites_DrawDepth();
// The corner-id switch of shader_enable_corner_id; off until surfaces and shaders provide it.
bool Pending_Sprites_CornerId();
// A copy of a frame bitmap; null until bitmaps exist.
CBitmap32* Pending_Bitmap32Copy(const CBitmap32* bitmap);
