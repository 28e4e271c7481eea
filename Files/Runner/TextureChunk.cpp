/*
 * Creates a texture for each entry of the texture chunk and then patches the texture page entries
 * inside the game image, so that they name created textures instead of positions in the chunk.
 * TexturePage_RecordChunk has to run first, because Texture_LoadChunk finds the page entries
 * through g_GameFile; without them it creates the textures and skips the patching. Since the patch
 * is made in place, a second pass over the same image would map numbers already mapped.
 */
#include "Files/Runner/TextureChunk.h"

#include "Files/Support/Console.h"
#include "Files/Graphics/TextureTable.h"
#include "Files/Runner/GameFile.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
std::vector<int32_t>& IndexMap()
{
    static std::vector<int32_t> map;
    return map;
}

// A table {count, count offsets} must fit its chunk.
bool TableFits(const uint8_t* data, uint32_t size)
{
    // Dividing the size avoids the overflow that multiplying a damaged count by 4 could cause. A
    // chunk of 12 bytes holds at most (12 - 4) / 4 = 2 offsets.
    return size >= 4 && GameImage_U32(data) <= (size - 4) / 4;
}

constexpr uint32_t kTexturePageNumberAt = 20;
} // namespace

const std::vector<int32_t>& Texture_IndexMap()
{
    return IndexMap();
}

void Texture_ForgetIndexMap()
{
    IndexMap().clear();
}

bool TexturePage_RecordChunk(uint8_t* data, uint32_t size, const SGameImage& image)
{
    if (!TableFits(data, size)) return false;
    // Every entry must at least hold the texture number that the texture reader rewrites.
    const uint32_t count = GameImage_U32(data);
    for (uint32_t i = 0; i < count; ++i)
        if (!GameImage_Contains(image, GameImage_U32(data + 4 + 4 * i), kTexturePageNumberAt + 2)) return false;
    g_GameFile.tpag = data;
    g_GameFile.tpagSize = size;
    return true;
}

bool Texture_LoadChunk(uint8_t* data, uint32_t size, const SGameImage& image, bool runnerVersion)
{
    if (!TableFits(data, size)) return false;
    const uint32_t count = GameImage_U32(data);
    // Both layouts begin with the flags and end with the data offset, hence entrySize - 4 below;
    // the 12-byte one has the extra word between them.
    const uint32_t entrySize = runnerVersion ? 12 : 8;
    auto& map = IndexMap();
    map.assign(count, 0);
    // A page's data ends where the next page begins, or where the chunk (or the image) ends.
    std::vector<uint32_t> starts;
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t entry = GameImage_U32(data + 4 + 4 * i);
        if (GameImage_Contains(image, entry, entrySize))
            starts.push_back(GameImage_U32(image.base + entry + entrySize - 4));
    }
    std::sort(starts.begin(), starts.end());
    const uint64_t chunkEnd = static_cast<uint64_t>(data - image.base) + size;
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t entry = GameImage_U32(data + 4 + 4 * i);
        if (!GameImage_Contains(image, entry, entrySize)) return false;
        const uint8_t* p = image.base + entry;
        const uint32_t flags = GameImage_U32(p);
        const uint32_t extra = runnerVersion ? GameImage_U32(p + 4) : 0;
        const uint32_t textureAt = GameImage_U32(p + entrySize - 4);
        if (!GameImage_Contains(image, textureAt, 1)) return false;
        uint64_t end = textureAt < chunkEnd ? chunkEnd : image.size;
        // The strict "greater than" search keeps entries that share a start from getting a length
        // of zero. With starts 1000 and 5000 and a chunk end of 9000, the first page gets 5000 -
        // 1000 = 4000 bytes and the last 9000 - 5000 = 4000.
        const auto next = std::upper_bound(starts.begin(), starts.end(), textureAt);
        if (next != starts.end()) end = std::min<uint64_t>(end, *next);
        const uint32_t available = static_cast<uint32_t>(std::min<uint64_t>(end, image.size) - textureAt);
        const int texture = GR_Texture_CreateFromTXTR(image.base + textureAt, available, 0, (flags & 1) != 0);
        map[i] = texture;
        if (extra != 0) GR_Texture_SetExtra(texture, extra);
    }

    uint8_t* tpag = g_GameFile.tpag;
    if (tpag == nullptr)
    {
        DebugConsole->Output("TXTR: no texture page entries to renumber\n");
        return true;
    }
    // The entries were checked when the chunk was recorded; the image is checked again because texture numbers are
    // written back into it.
    const uint32_t pages = GameImage_U32(tpag);
    if (!TableFits(tpag, g_GameFile.tpagSize)) return false;
    for (uint32_t i = 0; i < pages; ++i)
    {
        const uint32_t entry = GameImage_U32(tpag + 4 + 4 * i);
        if (!GameImage_Contains(image, entry, kTexturePageNumberAt + 2)) return false;
        uint8_t* number = image.base + entry + kTexturePageNumberAt;
        int16_t texture;
        std::memcpy(&texture, number, 2);
        // The stored number is a position in this chunk: with a map of {5, 6}, 1 becomes 6. A
        // negative or too large number is logged and left as it is.
        if (texture >= 0 && static_cast<uint32_t>(texture) < count)
        {
            const uint16_t mapped = static_cast<uint16_t>(map[texture]);
            std::memcpy(number, &mapped, 2);
        }
        else
            DebugConsole->Output("what!!!!\n");
    }
    return true;
}
