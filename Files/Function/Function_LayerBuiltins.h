/*
 * Lets registration code take the addresses of handlers that are defined in several source files.
 * TK_BUILTIN gives them one common signature: a handler takes its arguments from args, with argc
 * as their number, and answers through result. The background setters and getters check the count,
 * look the element up in the target room, then touch one field or leave the result they have
 * preset. A handler named here has to be defined under the same name, or linking fails as soon as
 * a table refers to it.
 */
#pragma once
// The layer, tile-map and tile built-ins, one declaration per routine, by the file that holds them.
#include "Files/Code/Builtins.h"

// Function_Layers.cpp
TK_BUILTIN(F_LayerGetId);
TK_BUILTIN(F_LayerGetIdAtDepth);
TK_BUILTIN(F_LayerGetDepth);
TK_BUILTIN(F_LayerCreate);
TK_BUILTIN(F_LayerDestroy);
TK_BUILTIN(F_LayerDestroyInstances);
TK_BUILTIN(F_LayerAddInstance);
TK_BUILTIN(F_LayerRemoveInstance);
TK_BUILTIN(F_LayerHasInstance);
TK_BUILTIN(F_LayerSetVisible);
TK_BUILTIN(F_LayerGetVisible);
TK_BUILTIN(F_LayerExists);
TK_BUILTIN(F_LayerX);
TK_BUILTIN(F_LayerY);
TK_BUILTIN(F_LayerGetX);
TK_BUILTIN(F_LayerGetY);
TK_BUILTIN(F_LayerHSpeed);
TK_BUILTIN(F_LayerVSpeed);
TK_BUILTIN(F_LayerGetHSpeed);
TK_BUILTIN(F_LayerGetVSpeed);
TK_BUILTIN(F_LayerScriptBegin);
TK_BUILTIN(F_LayerScriptEnd);
TK_BUILTIN(F_LayerShader);
TK_BUILTIN(F_LayerGetScriptBegin);
TK_BUILTIN(F_LayerGetScriptEnd);
TK_BUILTIN(F_LayerGetShader);

// Function_LayerQueries.cpp
TK_BUILTIN(F_LayerGetAll);
TK_BUILTIN(F_LayerGetAllElements);
TK_BUILTIN(F_LayerGetName);
TK_BUILTIN(F_LayerDepth);
TK_BUILTIN(F_LayerGetElementLayer);
TK_BUILTIN(F_LayerGetElementType);
TK_BUILTIN(F_LayerElementMove);
TK_BUILTIN(F_LayerForceDrawDepth);
TK_BUILTIN(F_LayerIsDrawDepthForced);
TK_BUILTIN(F_LayerGetForcedDepth);
TK_BUILTIN(F_LayerSetTargetRoom);
TK_BUILTIN(F_LayerGetTargetRoom);
TK_BUILTIN(F_LayerResetTargetRoom);
TK_BUILTIN(F_InstanceActivateLayer);
TK_BUILTIN(F_InstanceDeactivateLayer);
TK_BUILTIN(F_LayerInstanceGetInstance);

// Function_LayerBackground.cpp
TK_BUILTIN(F_LayerBackgroundGetId);
// Takes a layer, by name or id, and then an element id, and answers 1 only when that layer holds a
// background with the id; the same element on another layer gives 0.
TK_BUILTIN(F_LayerBackgroundExists);
// Takes a layer and a sprite index and answers with the new element's id, or -1 when the count is
// wrong or the layer is missing.
TK_BUILTIN(F_LayerBackgroundCreate);
// Answers -1 even when the element was removed, so the result does not tell success from failure.
TK_BUILTIN(F_LayerBackgroundDestroy);
// From here to F_LayerBackgroundSprite the handlers are setters with two arguments, element id and
// value, and a result of -1.
TK_BUILTIN(F_LayerBackgroundVisible);
TK_BUILTIN(F_LayerBackgroundHTiled);
TK_BUILTIN(F_LayerBackgroundVTiled);
TK_BUILTIN(F_LayerBackgroundStretch);
TK_BUILTIN(F_LayerBackgroundXScale);
TK_BUILTIN(F_LayerBackgroundYScale);
// Uses the integer reader, unlike the scales and alpha next to it.
TK_BUILTIN(F_LayerBackgroundBlend);
TK_BUILTIN(F_LayerBackgroundAlpha);
TK_BUILTIN(F_LayerBackgroundIndex);
TK_BUILTIN(F_LayerBackgroundSpeed);
// Serves two script names, so a change here alters layer_background_change too.
TK_BUILTIN(F_LayerBackgroundSprite);
// From here to F_LayerBackgroundGetSpeed the handlers are getters that take only the element id.
// An id that is not a background in the target room gives a default chosen per field: 1 for
// visible and both scales, -1 for sprite and image index, 0 for the rest.
TK_BUILTIN(F_LayerBackgroundGetVisible);
TK_BUILTIN(F_LayerBackgroundGetSprite);
TK_BUILTIN(F_LayerBackgroundGetHTiled);
TK_BUILTIN(F_LayerBackgroundGetVTiled);
TK_BUILTIN(F_LayerBackgroundGetStretch);
TK_BUILTIN(F_LayerBackgroundGetXScale);
TK_BUILTIN(F_LayerBackgroundGetYScale);
TK_BUILTIN(F_LayerBackgroundGetBlend);
TK_BUILTIN(F_LayerBackgroundGetAlpha);
TK_BUILTIN(F_LayerBackgroundGetIndex);
TK_BUILTIN(F_LayerBackgroundGetSpeed);

// Function_LayerSprite.cpp
TK_BUILTIN(F_LayerSpriteGetId);
TK_BUILTIN(F_LayerSpriteExists);
TK_BUILTIN(F_LayerSpriteCreate);
TK_BUILTIN(F_LayerSpriteDestroy);
TK_BUILTIN(F_LayerSpriteChange);
TK_BUILTIN(F_LayerSpriteIndex);
TK_BUILTIN(F_LayerSpriteSpeed);
TK_BUILTIN(F_LayerSpriteXScale);
TK_BUILTIN(F_LayerSpriteYScale);
TK_BUILTIN(F_LayerSpriteAngle);
TK_BUILTIN(F_LayerSpriteBlend);
TK_BUILTIN(F_LayerSpriteAlpha);
TK_BUILTIN(F_LayerSpriteX);
TK_BUILTIN(F_LayerSpriteY);
TK_BUILTIN(F_LayerSpriteGetSprite);
TK_BUILTIN(F_LayerSpriteGetIndex);
TK_BUILTIN(F_LayerSpriteGetSpeed);
TK_BUILTIN(F_LayerSpriteGetXScale);
TK_BUILTIN(F_LayerSpriteGetYScale);
TK_BUILTIN(F_LayerSpriteGetAngle);
TK_BUILTIN(F_LayerSpriteGetBlend);
TK_BUILTIN(F_LayerSpriteGetAlpha);
TK_BUILTIN(F_LayerSpriteGetX);
TK_BUILTIN(F_LayerSpriteGetY);

// Function_Tilemap.cpp
TK_BUILTIN(F_LayerTilemapGetId);
TK_BUILTIN(F_LayerTilemapExists);
TK_BUILTIN(F_LayerTilemapCreate);
TK_BUILTIN(F_LayerTilemapDestroy);
TK_BUILTIN(F_TilemapTileset);
TK_BUILTIN(F_TilemapX);
TK_BUILTIN(F_TilemapY);
TK_BUILTIN(F_TilemapSet);
TK_BUILTIN(F_TilemapSetAtPixel);
TK_BUILTIN(F_TilemapGetTileset);
TK_BUILTIN(F_TilemapGetTileWidth);
TK_BUILTIN(F_TilemapGetTileHeight);
TK_BUILTIN(F_TilemapGetWidth);
TK_BUILTIN(F_TilemapGetHeight);
TK_BUILTIN(F_TilemapSetWidth);
TK_BUILTIN(F_TilemapSetHeight);
TK_BUILTIN(F_TilemapGetX);
TK_BUILTIN(F_TilemapGetY);
TK_BUILTIN(F_TilemapGet);
TK_BUILTIN(F_TilemapGetAtPixel);
TK_BUILTIN(F_TilemapGetCellXAtPixel);
TK_BUILTIN(F_TilemapGetCellYAtPixel);
TK_BUILTIN(F_TilemapClear);
TK_BUILTIN(F_TilemapSetMask);
TK_BUILTIN(F_TilemapGetMask);
TK_BUILTIN(F_TilemapGetFrame);
TK_BUILTIN(F_TilemapSetGlobalMask);
TK_BUILTIN(F_TilemapGetGlobalMask);
TK_BUILTIN(F_TileSetEmpty);
TK_BUILTIN(F_TileSetIndex);
TK_BUILTIN(F_TileSetFlip);
TK_BUILTIN(F_TileSetMirror);
TK_BUILTIN(F_TileSetRotate);
TK_BUILTIN(F_TileGetEmpty);
TK_BUILTIN(F_TileGetIndex);
TK_BUILTIN(F_TileGetFlip);
TK_BUILTIN(F_TileGetMirror);
TK_BUILTIN(F_TileGetRotate);

// Function_TilemapDraw.cpp
TK_BUILTIN(F_DrawTilemap);
TK_BUILTIN(F_DrawTile);

// Function_LayerTile.cpp
TK_BUILTIN(F_LayerTileExists);
TK_BUILTIN(F_LayerTileCreate);
TK_BUILTIN(F_LayerTileDestroy);
TK_BUILTIN(F_LayerTileChange);
TK_BUILTIN(F_LayerTileXScale);
TK_BUILTIN(F_LayerTileYScale);
TK_BUILTIN(F_LayerTileBlend);
TK_BUILTIN(F_LayerTileAlpha);
TK_BUILTIN(F_LayerTileX);
TK_BUILTIN(F_LayerTileY);
TK_BUILTIN(F_LayerTileRegion);
TK_BUILTIN(F_LayerTileVisible);
TK_BUILTIN(F_LayerTileGetSprite);
TK_BUILTIN(F_LayerTileGetXScale);
TK_BUILTIN(F_LayerTileGetYScale);
TK_BUILTIN(F_LayerTileGetBlend);
TK_BUILTIN(F_LayerTileGetAlpha);
TK_BUILTIN(F_LayerTileGetX);
TK_BUILTIN(F_LayerTileGetY);
TK_BUILTIN(F_LayerTileGetVisible);
TK_BUILTIN(F_LayerTileGetRegion);
