#pragma once

#include <cstdint>

// Drawing whole textures of the texture table (GR_Texture_*) and images on texture pages (GR_TPage_*) as textured
// quads in the vertex batch. Angles are in radians, positive turning counter-clockwise on the screen. Each answers
// false when the slot, the entry or its page is not in use.

struct TKTPageEntry;
struct SGLTexture;

bool GR_Texture_Draw(int texture, float x, float y);
bool GR_TPage_Draw(TKTPageEntry* entry, float x, float y);
bool GR_TPage_DrawPos(TKTPageEntry* entry, uint32_t colour, float x1, float y1, float x2, float y2, float x3, float y3,
                      float x4, float y4, float alpha);
bool GR_Texture_DrawStretched(int texture, uint32_t colour, float x, float y, float width, float height, float alpha);
bool GR_Texture_DrawExt(int texture, uint32_t colour, float xo, float yo, float x, float y, float xscale, float yscale,
                        float angle, float alpha);
bool GR_TPage_DrawExt(TKTPageEntry* entry, uint32_t colour, float xo, float yo, float x, float y, float xscale,
                      float yscale, float angle, float alpha);
bool GR_Texture_DrawPart(int texture, uint32_t colour, float left, float top, float width, float height, float x,
                         float y, float xscale, float yscale, float angle, float alpha);
bool GR_TPage_DrawPart(TKTPageEntry* entry, uint32_t colour, float left, float top, float width, float height, float x,
                       float y, float xscale, float yscale, float angle, float alpha);
bool GR_Texture_DrawGeneral(int texture, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float left, float top,
                            float width, float height, float x, float y, float xscale, float yscale, float angle,
                            float alpha);
bool GR_TPage_DrawGeneral(TKTPageEntry* entry, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float left,
                          float top, float width, float height, float x, float y, float xscale, float yscale,
                          float angle, float alpha);
bool GR_Texture_DrawTiled(int texture, bool htiled, bool vtiled, uint32_t colour, float xo, float yo, float x, float y,
                          float xscale, float yscale, float areaLeft, float areaTop, float areaWidth, float areaHeight,
                          float alpha);
// Tiles over the view rectangle of the device; the area arguments are not used.
bool GR_TPage_DrawTiled(TKTPageEntry* entry, bool htiled, bool vtiled, uint32_t colour, float xo, float yo, float x,
                        float y, float xscale, float yscale, float areaLeft, float areaTop, float areaWidth,
                        float areaHeight, float alpha);
bool GR_Texture_DrawQuad(SGLTexture* texture, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float x1, float y1,
                         float x2, float y2, float x3, float y3, float x4, float y4, float uL, float vT, float uR,
                         float vB);

// The shader_enable_corner_id switch: page drawers then mark each corner's vertices in the low bits of red and blue.
void GR_Draw_SetCornerId(bool enable);
bool GR_Draw_GetCornerId();
