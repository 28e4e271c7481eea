#pragma once
// Placeholder for the tile-map renderer until it is built: tile-map elements draw nothing.
#include "Files/Room/RoomDraw.h"

struct CLayer;
struct CLayerTilemapElement;

void Tilemap_DrawElement(const SCullRect& cull, CLayer* layer, CLayerTilemapElement* tilemap);
