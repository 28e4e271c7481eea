/*
 * Ignores the tile-map element it is given and draws nothing.
 */
#include "Files/Pending/Pending_Tilemaps.h"

void Tilemap_DrawElement(const SCullRect&, CLayer*, CLayerTilemapElement*) {}
