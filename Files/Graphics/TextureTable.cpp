#include "Files/Graphics/TextureTable.h"

#include "Files/Graphics/GraphicsLog.h"
#include "Files/Graphics_API/CommonOpenGL/Textures.h"
#include "Files/Pending/Pending_Graphics.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
STexturePage** s_Pages = nullptr;
int s_PageCount = 0;

// Addresses of the TPAG entries, sorted, so script references can be checked before use.
std::vector<TKTPageEntry*> s_Entries;
std::vector<TKTPageEntry*> s_SortedEntries;
std::vector<uint32_t> s_EntryOffsets;
std::vector<int> s_PageMap;

uint32_t ReadU32(const uint8_t* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}

STexturePage* UsedPage(int index)
{
    if (index < 0 || index >= s_PageCount || !s_Pages[index] || !s_Pages[index]->inUse) return nullptr;
    return s_Pages[index];
}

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

int GR_Texture_AllocSlot()
{
    for (int i = 0; i < s_PageCount; ++i)
        if (!s_Pages[i]->inUse) return i;
    auto** grown = static_cast<STexturePage**>(
        std::realloc(s_Pages, sizeof(STexturePage*) * static_cast<size_t>(s_PageCount + 1)));
    if (!grown) return -1;
    s_Pages = grown;
    s_Pages[s_PageCount] = static_cast<STexturePage*>(std::calloc(1, sizeof(STexturePage)));
    return s_PageCount++;
}

int GR_Texture_Create(int width, int height, bool withFramebuffer, bool, int kind)
{
    int index = GR_Texture_AllocSlot();
    if (index < 0) return -1;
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

int GR_Texture_CreateFromTXTR(const void* data, int size, bool scalable)
{
    int index = GR_Texture_AllocSlot();
    if (index < 0) return -1;
    STextureInfo info = {};
    SGLTexture* t = CreateTextureFromData(data, size, &info, 6, scalable);
    Fill(index, t, info.width, info.height, info.width, info.height);
    return index;
}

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
    if (static_cast<int64_t>(size) == static_cast<int64_t>(width) * height * 4)
        t = CreateTextureFromPixels(static_cast<const uint32_t*>(pixels), width, height, &info);
    else
        t = CreateTextureFromData(pixels, size, &info, 6, false);
    Fill(index, t, width, height, info.width, info.height);
    return index;
}

int GR_Texture_CreateFromAlpha(int width, int height, const uint8_t* alpha)
{
    if (width <= 0 || height <= 0 || !alpha) return -1;
    std::vector<uint32_t> block(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = 0x00FFFFFFu | (uint32_t(alpha[i]) << 24);
    int index = GR_Texture_Create(width, height, false, false, 4);
    if (index >= 0) SetTexturePixels(s_Pages[index]->texture, width, height, block.data());
    return index;
}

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

// The texture manager's prefetch and priority hooks do nothing on this platform.
void GR_Texture_Prefetch(int) {}
void GR_Texture_SetPriority(int, int) {}

void GR_Texture_FlushAll(bool all)
{
    for (SGLTexture* t = GetTextureList(); t; t = t->next)
        if (all || !(t->flags & GLTEX_FROMIMAGE)) FlushTexture(t);
}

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
    Pending_Graphics_FreeAllSurfaces();
}

bool TPAG_Load(const uint8_t* chunk, size_t chunkSize, uint8_t* fileImage, size_t fileSize)
{
    TPAG_Clear();
    if (!chunk || chunkSize < 4) return false;
    uint32_t count = ReadU32(chunk);
    if (count > (chunkSize - 4) / 4) return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t offset = ReadU32(chunk + 4 + 4 * i);
        if (offset == 0) continue;
        if (offset > fileSize || fileSize - offset < sizeof(TKTPageEntry))
        {
            GR_DebugPrintf("TPAG entry %u lies outside the game data\n", i);
            continue;
        }
        s_Entries.push_back(reinterpret_cast<TKTPageEntry*>(fileImage + offset));
        s_EntryOffsets.push_back(offset);
    }
    // Remapping follows the offset list; script references are looked up in a sorted copy.
    s_SortedEntries = s_Entries;
    std::sort(s_SortedEntries.begin(), s_SortedEntries.end());
    return true;
}

bool TXTR_Load(const uint8_t* chunk, size_t chunkSize, const uint8_t* fileImage, size_t fileSize, bool newFormat)
{
    s_PageMap.clear();
    if (!chunk || chunkSize < 4 || chunk < fileImage || chunk + chunkSize > fileImage + fileSize) return false;
    uint32_t count = ReadU32(chunk);
    if (count > (chunkSize - 4) / 4) return false;
    size_t entrySize = newFormat ? 12 : 8;
    size_t chunkStart = static_cast<size_t>(chunk - fileImage), chunkEnd = chunkStart + chunkSize;
    std::vector<uint32_t> flags(count), mips(count), images(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t offset = ReadU32(chunk + 4 + 4 * i);
        if (offset < chunkStart || offset > chunkEnd || chunkEnd - offset < entrySize) continue;
        const uint8_t* e = fileImage + offset;
        flags[i] = ReadU32(e);
        mips[i] = newFormat ? ReadU32(e + 4) : 0;
        images[i] = ReadU32(e + entrySize - 4);
    }
    // A page's data ends where the next page begins, or at the end of the chunk.
    std::vector<uint32_t> starts;
    for (uint32_t image : images)
        if (image != 0) starts.push_back(image);
    std::sort(starts.begin(), starts.end());
    s_PageMap.assign(count, -1);
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint8_t* data = nullptr;
        int size = 0;
        uint32_t image = images[i];
        if (image != 0 && image >= chunkStart && image < chunkEnd)
        {
            auto next = std::upper_bound(starts.begin(), starts.end(), image);
            size_t end = next == starts.end() ? chunkEnd : std::min<size_t>(*next, chunkEnd);
            data = fileImage + image;
            size = static_cast<int>(end - image);
        }
        else if (image != 0)
        {
            GR_DebugPrintf("TXTR page %u lies outside its chunk\n", i);
        }
        int index = GR_Texture_CreateFromTXTR(data, size, (flags[i] & 1) != 0);
        s_PageMap[i] = index;
        if (newFormat && mips[i] != 0)
        {
            if (SGLTexture* t = GR_Texture_GetGLTexture(index))
            {
                t->flags |= GLTEX_WANTMIPS;
                t->extra = static_cast<int>(mips[i]);
            }
        }
    }
    for (TKTPageEntry* entry : s_Entries)
    {
        int16_t tex;
        std::memcpy(&tex, &entry->tex, sizeof tex);
        if (tex >= 0 && static_cast<uint32_t>(tex) < count)
        {
            int16_t mapped = static_cast<int16_t>(s_PageMap[static_cast<size_t>(tex)]);
            std::memcpy(&entry->tex, &mapped, sizeof mapped);
        }
        else
        {
            GR_DebugPrintf("what!!!!\n");
        }
    }
    return true;
}

int TXTR_PageIndex(int entry)
{
    if (entry < 0 || static_cast<size_t>(entry) >= s_PageMap.size()) return -1;
    return s_PageMap[static_cast<size_t>(entry)];
}

TKTPageEntry* TPAG_EntryAtOffset(uint32_t offset)
{
    for (size_t i = 0; i < s_EntryOffsets.size(); ++i)
        if (s_EntryOffsets[i] == offset) return s_Entries[i];
    return nullptr;
}

void TPAG_Clear()
{
    s_Entries.clear();
    s_SortedEntries.clear();
    s_EntryOffsets.clear();
    s_PageMap.clear();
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
    if (value >= 0 && value < TEXTURE_PAGE_REFERENCE_MIN)
    {
        if (!GR_Texture_Exists(static_cast<int>(value))) return false;
        *slot = static_cast<int>(value);
        return true;
    }
    // Only addresses of entries the TPAG chunk listed are accepted; any other number is never dereferenced.
    auto it = std::lower_bound(s_SortedEntries.begin(), s_SortedEntries.end(), value,
                               [](const TKTPageEntry* e, int64_t v) { return GR_TPage_ScriptValue(e) < v; });
    if (it == s_SortedEntries.end() || GR_TPage_ScriptValue(*it) != value) return false;
    *entry = *it;
    return true;
}
