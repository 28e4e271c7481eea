#pragma once

#include <cstdint>
#include <vector>

class TBitmap;

// Surfaces: off-screen drawing targets addressed by small ids, each a texture of the texture table that owns a
// framebuffer; four render-target slots and the stack that restores the previous target, viewport and view.

struct SSurface
{
    int32_t id;
    int32_t texture;
    int32_t width;
    int32_t height;
};

constexpr int32_t SURFACE_NO_APPLICATION = static_cast<int32_t>(0xFEEEDEAD);
constexpr int SURFACE_TARGET_SLOTS = 4;
constexpr int SURFACE_STACK_INTS = 512;
constexpr int SURFACE_STACK_ENTRY = 14;
constexpr int SURFACE_STACK_PUSH_LIMIT = 496;

int GR_Surface_Create(int width, int height, int id);
int GR_Surface_CreateFormat(int width, int height, int id, int format);
SSurface* GR_Surface_Get(int id);
bool GR_Surface_Exists(int id);
int GR_Surface_GetWidth(int id);
int GR_Surface_GetHeight(int id);
int GR_Surface_GetTexture(int id);
bool GR_Surface_SetTarget(int slot, int id);
bool GR_Surface_ResetTarget();
void GR_Surface_Free(int id, bool force);
bool GR_Surface_ReleaseTexture(int id);
bool GR_Surface_Resize(int id, int width, int height);
void GR_Surface_FreeAll();
// A new 32-bit bitmap of the rectangle; the part outside the surface's texture stays zero (reported on the debug
// console). Null without a device, a surface or its texture, or for an empty rectangle.
TBitmap* GR_Surface_GrabBitmap(int id, int x, int y, int width, int height);
// The ids of every surface, in table order.
std::vector<int> GR_Surface_Ids();

void GR_Surface_Draw(int id, float x, float y);
void GR_Surface_DrawExt(int id, float x, float y, float xscale, float yscale, float rotation, uint32_t colour,
                        float alpha);
void GR_Surface_DrawStretched(int id, float x, float y, float width, float height, uint32_t colour, float alpha);
bool GR_Surface_DrawPart(int id, float left, float top, float width, float height, float x, float y, float xscale,
                         float yscale, uint32_t colour, float alpha);
void GR_Surface_DrawGeneral(int id, float left, float top, float width, float height, float x, float y, float xscale,
                            float yscale, float rotation, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                            float alpha);
void GR_Surface_DrawTiled(int id, bool htiled, bool vtiled, uint32_t colour, float x, float y, float xscale,
                          float yscale, float areaLeft, float areaTop, float areaWidth, float areaHeight, float alpha);

// The surface depth switch (surface_depth_disable): while on, textures made for new surfaces get a depth buffer.
void GR_Surface_SetDepthEnabled(bool enabled);
bool GR_Surface_GetDepthEnabled();

// The surface id in a render-target slot (-1: none; slot 0 at -1 is the window).
int GR_Surface_GetTargetSlot(int slot);
// Length of the target stack in ints (14 per entry).
int GR_Surface_StackLength();

// The application surface: its id (SURFACE_NO_APPLICATION while there is none) and tracked size.
int GR_AppSurface_GetId();
void GR_AppSurface_SetId(int id);
int GR_AppSurface_GetWidth();
int GR_AppSurface_GetHeight();
void GR_AppSurface_SetSize(int width, int height);
