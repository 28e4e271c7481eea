#pragma once
// The layer, tile-map and tile built-ins, one declaration per routine, by the file that holds them.
#include "Files/Code/Builtins.h"

// Function_Layers.cpp
void F_LayerGetId(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerGetIdAtDepth(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerGetDepth(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerCreate(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerDestroy(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerDestroyInstances(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerAddInstance(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerRemoveInstance(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerHasInstance(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerSetVisible(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerGetVisible(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerExists(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerX(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerY(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerGetX(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerGetY(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerHSpeed(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerVSpeed(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerGetHSpeed(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerGetVSpeed(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerScriptBegin(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerScriptEnd(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerShader(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerGetScriptBegin(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerGetScriptEnd(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerGetShader(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// Function_LayerQueries.cpp
void F_LayerGetAll(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerGetAllElements(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerGetName(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerDepth(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerGetElementLayer(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerGetElementType(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerElementMove(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerForceDrawDepth(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerIsDrawDepthForced(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerGetForcedDepth(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerSetTargetRoom(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerGetTargetRoom(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerResetTargetRoom(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_InstanceActivateLayer(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_InstanceDeactivateLayer(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerInstanceGetInstance(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// Function_LayerBackground.cpp
void F_LayerBackgroundGetId(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerBackgroundExists(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerBackgroundCreate(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerBackgroundDestroy(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerBackgroundVisible(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerBackgroundHTiled(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerBackgroundVTiled(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerBackgroundStretch(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerBackgroundXScale(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerBackgroundYScale(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerBackgroundBlend(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerBackgroundAlpha(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerBackgroundIndex(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerBackgroundSpeed(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerBackgroundSprite(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerBackgroundGetVisible(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerBackgroundGetSprite(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerBackgroundGetHTiled(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerBackgroundGetVTiled(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerBackgroundGetStretch(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerBackgroundGetXScale(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerBackgroundGetYScale(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerBackgroundGetBlend(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerBackgroundGetAlpha(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerBackgroundGetIndex(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerBackgroundGetSpeed(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// Function_LayerSprite.cpp
void F_LayerSpriteGetId(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerSpriteExists(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerSpriteCreate(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerSpriteDestroy(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerSpriteChange(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerSpriteIndex(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerSpriteSpeed(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerSpriteXScale(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerSpriteYScale(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerSpriteAngle(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerSpriteBlend(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerSpriteAlpha(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerSpriteX(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerSpriteY(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerSpriteGetSprite(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerSpriteGetIndex(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerSpriteGetSpeed(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerSpriteGetXScale(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerSpriteGetYScale(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerSpriteGetAngle(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerSpriteGetBlend(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerSpriteGetAlpha(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerSpriteGetX(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerSpriteGetY(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// Function_Tilemap.cpp
void F_LayerTilemapGetId(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerTilemapExists(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerTilemapCreate(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerTilemapDestroy(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TilemapTileset(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TilemapX(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TilemapY(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TilemapSet(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TilemapSetAtPixel(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TilemapGetTileset(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TilemapGetTileWidth(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TilemapGetTileHeight(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TilemapGetWidth(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TilemapGetHeight(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TilemapSetWidth(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TilemapSetHeight(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TilemapGetX(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TilemapGetY(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TilemapGet(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TilemapGetAtPixel(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TilemapGetCellXAtPixel(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TilemapGetCellYAtPixel(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TilemapClear(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TilemapSetMask(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TilemapGetMask(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TilemapGetFrame(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TilemapSetGlobalMask(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TilemapGetGlobalMask(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TileSetEmpty(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TileSetIndex(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TileSetFlip(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TileSetMirror(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TileSetRotate(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TileGetEmpty(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TileGetIndex(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TileGetFlip(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TileGetMirror(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TileGetRotate(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// Function_TilemapDraw.cpp
void F_DrawTilemap(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DrawTile(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// Function_LayerTile.cpp
void F_LayerTileExists(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerTileCreate(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerTileDestroy(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerTileChange(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerTileXScale(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerTileYScale(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerTileBlend(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerTileAlpha(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerTileX(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerTileY(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerTileRegion(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerTileVisible(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerTileGetSprite(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerTileGetXScale(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerTileGetYScale(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerTileGetBlend(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerTileGetAlpha(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerTileGetX(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerTileGetY(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerTileGetVisible(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LayerTileGetRegion(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
