#pragma once

#include <cstddef>
#include <cstdint>

// The texture table gives every texture a small index (pages of the game data, surfaces, fonts, run-time
// images); texture page entries describe images inside pages and stay in place in the game data image.

struct SGLTexture;
class CBitmap32;

struct STexturePage
{
    SGLTexture* texture;
    int16_t width;
    int16_t height;
    float texelWidth;
    float texelHeight;
    uint8_t inUse;
};

#pragma pack(push, 1)
struct TKTPageEntry
{
    int16_t x, y, w, h;
    int16_t xoff, yoff;
    int16_t cropW, cropH;
    int16_t origW, origH;
    int16_t tex;
};
#pragma pack(pop)
static_assert(sizeof(TKTPageEntry) == 22, "page entries are 22 bytes in the game data");

// Script texture values above this are page-entry references.
constexpr int64_t TEXTURE_PAGE_REFERENCE_MIN = 0x4000;

int GR_Texture_AllocSlot();
int GR_Texture_Create(int width, int height, bool withFramebuffer, bool option, int kind);
int GR_Texture_CreateFromData(const void* data, int size);
// A page of the game data, uploaded the first time it is bound (the option argument is not used).
int GR_Texture_CreateFromTXTR(const uint8_t* data, uint32_t size, int option, bool scalable);
// Flags a page for mip maps (new-format data) and keeps the TXTR entry's mip value.
void GR_Texture_SetExtra(int index, uint32_t value);
int GR_Texture_AddGLTexture(SGLTexture* texture, int width, int height);
int GR_Texture_CreateFromPixels(int width, int height, const void* pixels, int size);
// A texture of a bitmap's pixels; -1 for no bitmap or one without pixels.
int GR_Texture_CreateFromBitmap(const CBitmap32* bitmap);
int GR_Texture_CreateFromAlpha(int width, int height, const uint8_t* alpha);
void GR_Texture_Free(int index);
bool GR_Texture_Exists(int index);
float GR_Texture_GetWidth(int index);
float GR_Texture_GetHeight(int index);
SGLTexture* GR_Texture_GetGLTexture(int index);
STexturePage* GR_Texture_GetPage(int index);
int GR_Texture_Count();
void GR_Texture_Prefetch(int index);
void GR_Texture_SetPriority(int index, int priority);
void GR_Texture_FlushAll(bool all);
void GR_Texture_ClearTable();
void GR_Texture_FreeAll();

// Resolves a script texture value: a used slot index, -1 (no texture), or a reference to an entry the recorded
// TPAG chunk lists. Values that are none of these are refused (false) and never dereferenced.
bool GR_Texture_ResolveScriptValue(int64_t value, int* slot, TKTPageEntry** entry);
// The script value that refers to a TPAG entry (what sprite_get_texture returns).
int64_t GR_TPage_ScriptValue(const TKTPageEntry* entry);
