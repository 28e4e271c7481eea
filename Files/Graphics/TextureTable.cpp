/*
 * Keeps a growable table of page records, each tying a GL texture to an image size and a texel
 * scale, with the table index as the handle callers hold. Creation takes an index from
 * GR_Texture_AllocSlot, makes or accepts a texture, and records it through Fill. Lookups by index
 * go through UsedPage, so an index out of range or already freed gives null or a default.
 * Alongside this, numbers from scripts are resolved either to a slot or to a page entry in the
 * loaded TPAG chunk.
 */
#include "Files/Graphics/TextureTable.h"

#include "Files/Graphics/Graphics_Bitmap32.h"
#include "Files/Graphics/Surface.h"

#include "Files/Support/Console.h"
#include "Files/Graphics_API/CommonOpenGL/Textures.h"
#include "Files/Runner/GameFile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// An array of pointers, so growing it moves only the pointers: an STexturePage* a caller already
// holds stays valid until GR_Texture_ClearTable.
STexturePage** s_Pages = nullptr;
int s_PageCount = 0;

// Addresses of the entries the TPAG chunk lists, sorted, so script references can be checked before use. Rebuilt
// when another TPAG chunk is recorded.
std::vector<int64_t> s_EntryValues;
const uint8_t* s_EntriesFrom = nullptr;

void RefreshEntryValues()
{
    const uint8_t* tpag = g_GameFile.tpag;
    if (tpag == s_EntriesFrom) return;
    // Recorded before the checks below, so a chunk that fails them leaves an empty list and is not
    // parsed again until the pointer changes.
    s_EntriesFrom = tpag;
    s_EntryValues.clear();
    if (!tpag || g_GameFile.tpagSize < 4) return;
    uint32_t count = GameImage_U32(tpag);
    // Dividing the size avoids overflow in 4 * count: a 12-byte chunk has room for (12 - 4) / 4 =
    // 2 offsets.
    if (count > (g_GameFile.tpagSize - 4) / 4) return;
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t offset = GameImage_U32(tpag + 4 + 4 * i);
        if (offset != 0 && GameImage_Contains(g_GameFile.view, offset, sizeof(TKTPageEntry)))
            s_EntryValues.push_back(
                GR_TPage_ScriptValue(reinterpret_cast<const TKTPageEntry*>(g_GameFile.view.base + offset)));
    }
    std::sort(s_EntryValues.begin(), s_EntryValues.end());
}

STexturePage* UsedPage(int index)
{
    if (index < 0 || index >= s_PageCount || !s_Pages[index] || !s_Pages[index]->inUse) return nullptr;
    return s_Pages[index];
}

// Marks the slot used even when the texture is null, so a creator can return a valid index that
// has no texture. The texel divisors are separate from the image size: a 100-wide image on a
// 128-wide texture gets texelWidth 1/128 and so spans 0.78125 of it.
void Fill(int index, SGLTexture* texture, int width, int height, int texelFromW, int texelFromH)
{
    STexturePage* p = s_Pages[index];
    p->inUse = 1;
    p->width = static_cast<int16_t>(width);
    p->height = static_cast<int16_t>(height);
    p->texelWidth = texelFromW > 0 ? 1.0f / static_cast<float>(texelFromW) : 1.0f;
    p->texelHeight = texelFromH > 0 ? 1.0f / static_cast<float>(texelFromH) : 1.0f;
    p->texture = texture;
}
} // namespace

// Returns the lowest free index but does not claim it; until Fill sets inUse, a second call would
// return the same one.
int GR_Texture_AllocSlot()
{
    for (int i = 0; i < s_PageCount; ++i)
        if (!s_Pages[i]->inUse) return i;
    auto** grown = static_cast<STexturePage**>(
        std::realloc(s_Pages, sizeof(STexturePage*) * static_cast<size_t>(s_PageCount + 1)));
    // A failed realloc leaves the old block alive, so s_Pages is replaced only after this test.
    if (!grown) return -1;
    s_Pages = grown;
    s_Pages[s_PageCount] = static_cast<STexturePage*>(std::calloc(1, sizeof(STexturePage)));
    return s_PageCount++;
}

int GR_Texture_Create(int width, int height, bool withFramebuffer, bool, int kind)
{
    int index = GR_Texture_AllocSlot();
    if (index < 0) return -1;
    // Kinds other than 1 and 2 share format 6, including the 4 that GR_Texture_CreateFromAlpha
    // passes.
    int format = kind == 1 ? 12 : (kind == 2 ? 13 : 6);
    SGLTexture* t = CreateGLTexture(width, height, 1, withFramebuffer ? GLTEX_CREATE_FRAMEBUFFER : 0, format);
    Fill(index, t, width, height, t ? t->width : 0, t ? t->height : 0);
    return index;
}

int GR_Texture_CreateFromData(const void* data, int size)
{
    int index = GR_Texture_AllocSlot();
    if (index < 0) return -1;
    STextureInfo info = {};
    SGLTexture* t = CreateTextureFromData(data, size, &info, 6, false);
    Fill(index, t, info.width, info.height, info.width, info.height);
    return index;
}

int GR_Texture_CreateFromTXTR(const uint8_t* data, uint32_t size, int, bool scalable)
{
    int index = GR_Texture_AllocSlot();
    if (index < 0) return -1;
    STextureInfo info = {};
    SGLTexture* t = CreateTextureFromData(data, static_cast<int>(size), &info, 6, scalable);
    Fill(index, t, info.width, info.height, info.width, info.height);
    return index;
}

// On success the table owns the texture and GR_Texture_Free will release it; on -1 it stays with
// the caller.
int GR_Texture_AddGLTexture(SGLTexture* texture, int width, int height)
{
    int index = GR_Texture_AllocSlot();
    if (index < 0) return -1;
    Fill(index, texture, width, height, width, height);
    return index;
}

int GR_Texture_CreateFromPixels(int width, int height, const void* pixels, int size)
{
    int index = GR_Texture_AllocSlot();
    if (index < 0) return -1;
    STextureInfo info = {};
    SGLTexture* t;
    // The byte count decides how the data is read: 16 bytes for a 2 x 2 image are raw pixels,
    // while another length goes to the decoder.
    if (static_cast<int64_t>(size) == static_cast<int64_t>(width) * height * 4)
        t = CreateTextureFromPixels(static_cast<const uint32_t*>(pixels), width, height, &info);
    else
        t = CreateTextureFromData(pixels, size, &info, 6, false);
    Fill(index, t, width, height, info.width, info.height);
    return index;
}

int GR_Texture_CreateFromBitmap(const CBitmap32* bitmap)
{
    int w = 0, h = 0;
    const uint32_t* pixels = Bitmap32_Pixels(bitmap, &w, &h);
    if (pixels == nullptr) return -1;
    return GR_Texture_CreateFromPixels(w, h, pixels, w * h * 4);
}

int GR_Texture_CreateFromAlpha(int width, int height, const uint8_t* alpha)
{
    if (width <= 0 || height <= 0 || !alpha) return -1;
    std::vector<uint32_t> block(static_cast<size_t>(width) * height);
    // White with the mask in the top byte: alpha 128 becomes 0x80FFFFFF.
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = 0x00FFFFFFu | (uint32_t(alpha[i]) << 24);
    int index = GR_Texture_Create(width, height, false, false, 4);
    if (index >= 0) SetTexturePixels(s_Pages[index]->texture, width, height, block.data());
    return index;
}

// The record itself is kept for reuse, so a stale index may later name a different texture.
void GR_Texture_Free(int index)
{
    STexturePage* p = UsedPage(index);
    if (!p) return;
    FreeGLTexture(p->texture);
    p->texture = nullptr;
    p->inUse = 0;
}

bool GR_Texture_Exists(int index)
{
    return UsedPage(index) != nullptr;
}

// A fraction of the texture, not pixels: 100 texels of 128 give 0.78125.
float GR_Texture_GetWidth(int index)
{
    STexturePage* p = UsedPage(index);
    return p ? p->width * p->texelWidth : 1.0f;
}

float GR_Texture_GetHeight(int index)
{
    STexturePage* p = UsedPage(index);
    return p ? p->height * p->texelHeight : 1.0f;
}

SGLTexture* GR_Texture_GetGLTexture(int index)
{
    STexturePage* p = UsedPage(index);
    return p ? p->texture : nullptr;
}

STexturePage* GR_Texture_GetPage(int index)
{
    return UsedPage(index);
}
int GR_Texture_Count()
{
    return s_PageCount;
}

void GR_Texture_SetExtra(int index, uint32_t value)
{
    if (SGLTexture* t = GR_Texture_GetGLTexture(index))
    {
        t->flags |= GLTEX_WANTMIPS;
        t->extra = static_cast<int>(value);
    }
}

// The texture manager's prefetch and priority hooks do nothing on this platform.
void GR_Texture_Prefetch(int) {}
void GR_Texture_SetPriority(int, int) {}

void GR_Texture_FlushAll(bool all)
{
    for (SGLTexture* t = GetTextureList(); t; t = t->next)
        if (all || !(t->flags & GLTEX_FROMIMAGE)) FlushTexture(t);
}

// Releases only the records, so GL textures still needed or still to be freed must be dealt with
// first, as GR_Texture_FreeAll does.
void GR_Texture_ClearTable()
{
    for (int i = 0; i < s_PageCount; ++i)
        std::free(s_Pages[i]);
    std::free(s_Pages);
    s_Pages = nullptr;
    s_PageCount = 0;
}

void GR_Texture_FreeAll()
{
    for (int i = 0; i < s_PageCount; ++i)
        if (s_Pages[i]->inUse) FreeGLTexture(s_Pages[i]->texture);
    GR_Texture_ClearTable();
    GR_Surface_FreeAll();
}

int64_t GR_TPage_ScriptValue(const TKTPageEntry* entry)
{
    return static_cast<int64_t>(reinterpret_cast<uintptr_t>(entry));
}

bool GR_Texture_ResolveScriptValue(int64_t value, int* slot, TKTPageEntry** entry)
{
    *slot = -1;
    *entry = nullptr;
    if (value == -1) return true;
    // The range is tested before the cast to int; cast unchecked, 2^32 + 3 would pass as slot 3.
    if (value >= 0 && value < TEXTURE_PAGE_REFERENCE_MIN)
    {
        if (!GR_Texture_Exists(static_cast<int>(value))) return false;
        *slot = static_cast<int>(value);
        return true;
    }
    // Only addresses of entries the TPAG chunk listed are accepted; any other number is never dereferenced.
    RefreshEntryValues();
    if (!std::binary_search(s_EntryValues.begin(), s_EntryValues.end(), value)) return false;
    *entry = reinterpret_cast<TKTPageEntry*>(static_cast<uintptr_t>(value));
    return true;
}
