#pragma once
// Drawing a room's layers for one view, element by element, with each layer's begin and end scripts and shader; and
// the per-step update of the layers' motion and of their elements' animation.
#include "Files/Room/RoomDraw.h"

struct CLayer;
struct CLayerElementBase;
class CRoom;

// layer_force_draw_depth: while on, every layer is drawn at the forced depth.
extern bool g_bLayerForceDrawDepth;
extern float g_LayerForcedDrawDepth;

void Room_DrawLayers(const SCullRect& cull);
// Runs a layer script (-1: none) with the event globals naming the layer as the object.
void Layer_RunScript(int layerId, int script, int type, int subType);
void Layer_DrawBackgroundElement(const SCullRect& cull, CLayer* layer, CLayerElementBase* element);
void Layer_DrawInstanceElement(CLayerElementBase* element);
void Layer_DrawTileBatchElement(const SCullRect& cull, CLayer* layer, CLayerElementBase* element);
void Layer_DrawTileElement(const SCullRect& cull, CLayer* layer, CLayerElementBase* element);
// Once per step before the begin step, new-format data only.
void Room_UpdateLayers(CRoom* room);
