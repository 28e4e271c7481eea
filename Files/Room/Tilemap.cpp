/*
 * Manages the cell grid of a tile map element. Cells lie row after row in one block, so the map's
 * width is also the distance between rows, and Tilemap_Resize has to lay the block out afresh when
 * it changes. Tilemap_PixelToCell rejects points outside the map, whereas Tilemap_ClampedCell
 * pulls any column and row to the nearest edge.
 */
#include "Files/Room/Tilemap.h"

#include "Files/Background/BackgroundTable.h"
#include "Files/Room/Layer.h"
#include "Files/Room/Room_Class.h"
#include "Files/Support/MemoryManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr uint64_t kMaxCells = 0xFFFFFFFFull;
} // namespace

uint32_t Tilemap_EffectiveMask(const CLayerTilemapElement* map)
{
    // A bit must be set in both masks to be seen; the stored cells are not altered.
    return TilemapGlobalMask & map->m_mask;
}

CBackground* Tilemap_TileSet(const CLayerTilemapElement* map)
{
    return Background_Exists(map->m_tileSet) ? Background_Data(map->m_tileSet) : nullptr;
}

uint32_t* Tilemap_AllocCells(int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0) return nullptr;
    // Widened before multiplying, as 65536 x 65536 gives 4294967296, one more than kMaxCells, and
    // would wrap to 0 in 32 bits.
    const uint64_t cells = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    if (cells > kMaxCells) return nullptr;
    return static_cast<uint32_t*>(TK_ALLOC_CLEAR(static_cast<size_t>(cells) * sizeof(uint32_t)));
}

bool Tilemap_Resize(CLayerTilemapElement* map, int32_t width, int32_t height)
{
    // Compared before the sizes are raised to 1, so an empty 0 x 0 map asked for 0 x 0 stays
    // empty.
    if (width == map->m_width && height == map->m_height) return true;
    width = std::max(width, 1);
    height = std::max(height, 1);
    uint32_t* cells = Tilemap_AllocCells(width, height);
    if (cells == nullptr) return false;
    if (map->m_pCells != nullptr)
    {
        const int32_t rows = std::min(map->m_height, height), columns = std::min(map->m_width, width);
        // Copied by rows because the row lengths differ: going from 4 to 6 columns, row 1 moves
        // from cell 4 to cell 6, and its two new cells stay 0.
        for (int32_t r = 0; r < rows; ++r)
            std::memcpy(cells + static_cast<size_t>(r) * static_cast<size_t>(width),
                        map->m_pCells + static_cast<size_t>(r) * static_cast<size_t>(map->m_width),
                        static_cast<size_t>(columns) * sizeof(uint32_t));
        if (!GameData_Contains(map->m_pCells)) TK_FREE(map->m_pCells);
    }
    map->m_pCells = cells;
    map->m_width = width;
    map->m_height = height;
    return true;
}

bool Tilemap_PixelToCell(const CLayerTilemapElement* map, const CBackground* tileSet, float px, float py,
                         int32_t* column, int32_t* row)
{
    const CLayer* layer = map->m_pLayer;
    const float lx = px - map->m_x - layer->m_x;
    const float ly = py - map->m_y - layer->m_y;
    const float tw = static_cast<float>(tileSet->m_tileWidth), th = static_cast<float>(tileSet->m_tileHeight);
    // Written so that a NaN coordinate is outside.
    if (!(lx >= 0.0f) || ly >= th * static_cast<float>(map->m_height) || lx >= tw * static_cast<float>(map->m_width) ||
        !(ly >= 0.0f))
        return false;
    // With 16-pixel tiles, 100 pixels into the map gives 6.25 and so column 6.
    const float col = std::floor(lx * (1.0f / tw)), r = std::floor(ly * (1.0f / th));
    // A zero tile size makes the reciprocal infinite; such a point has no cell.
    if (!std::isfinite(col) || !std::isfinite(r)) return false;
    *column = static_cast<int32_t>(col);
    *row = static_cast<int32_t>(r);
    return true;
}

int64_t Tilemap_ClampedCell(const CLayerTilemapElement* map, int32_t column, int32_t row)
{
    // The inner max keeps the upper bound from falling below 0 on an empty map, which std::clamp
    // does not allow.
    column = std::clamp(column, 0, std::max(map->m_width - 1, 0));
    row = std::clamp(row, 0, std::max(map->m_height - 1, 0));
    // On a map 10 wide and 5 high, (12, 2) becomes 9 + 2 * 10 = 29, computed in 64 bits.
    return static_cast<int64_t>(column) + static_cast<int64_t>(row) * map->m_width;
}
