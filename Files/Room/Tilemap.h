#pragma once
// Tile maps: the 32-bit cell word (TileData), the masks it is seen through, resizing a map and finding the cell under
// a room pixel.
#include <cstdint>

class CBackground;
struct CLayerTilemapElement;

// TileData: bits 0-18 the tile index (0 empty), 28 mirror, 29 flip, 30 rotate; the other bits are carried.
constexpr uint32_t TILE_INDEX_MASK = 0x0007FFFFu;
constexpr uint32_t TILE_MIRROR = 0x10000000u;
constexpr uint32_t TILE_FLIP = 0x20000000u;
constexpr uint32_t TILE_ROTATE = 0x40000000u;

// The mask a map's cells are seen through: the global tile mask and the map's own.
uint32_t Tilemap_EffectiveMask(const CLayerTilemapElement* map);
// The tile set of a map, or null when its background does not exist.
CBackground* Tilemap_TileSet(const CLayerTilemapElement* map);
// A cleared block of width x height cells; null for an empty map or a cell count beyond 32 bits.
uint32_t* Tilemap_AllocCells(int32_t width, int32_t height);
// New size, keeping the overlapping cells; sizes below 1 count as 1. A cell block in the game data image is not freed.
// False (nothing changed) when the cell count would not fit 32 bits.
bool Tilemap_Resize(CLayerTilemapElement* map, int32_t width, int32_t height);

// The cell under a room pixel of a map on a layer with cells and a tile set of tile width tw and height th: the
// column and row of the point (floor values), false when the point lies outside the map.
bool Tilemap_PixelToCell(const CLayerTilemapElement* map, const CBackground* tileSet, float px, float py,
                         int32_t* column, int32_t* row);
// The index of the cell at (column, row), each kept within the map.
int64_t Tilemap_ClampedCell(const CLayerTilemapElement* map, int32_t column, int32_t row);
