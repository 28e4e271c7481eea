#pragma once
// Drawing tile data: whole tile maps (for the layer pass and draw_tilemap) and single tiles (draw_tile). A tile set
// whose image lies untrimmed on its texture is drawn by writing quads straight into the vertex batch; one on a
// trimmed page entry is drawn tile by tile through the background's general drawer.
#include "Files/Room/RoomDraw.h"

#include <cstdint>

class CBackground;
struct CLayer;
struct CLayerTilemapElement;
struct STexturePage;

struct STilesetUVs
{
    STexturePage* page = nullptr;   // null: nothing can be drawn
    float originU = 0, originV = 0; // top-left of the tile image in grid cell 0
    float tileU = 0, tileV = 0;     // one tile image
    float stepU = 0, stepV = 0;     // one grid cell to the next
    float scaleX = 1, scaleY = 1;   // stored page-entry size over image size
    bool direct = false;
};

STilesetUVs Tileset_GetUVs(const CBackground* tileSet);
// Draws a map. With a layer the map sits at its own position plus the layer's offset at the current drawing depth;
// without one at (x, y) and the given depth. The region (room pixels the view shows) limits the cells visited on
// the direct road.
void Tilemap_DrawElement(const SCullRect& region, CLayer* layer, CLayerTilemapElement* map, float x, float y,
                         float depth);
// Draws one tile data word with its top-left corner at (x, y); the frame is taken modulo the frames per tile.
void Tileset_DrawTile(const SCullRect& region, const CBackground* tileSet, uint32_t data, int32_t frame, float x,
                      float y, float depth);
