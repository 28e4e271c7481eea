// The tile_ and tile_layer_ built-ins over the current room's legacy tile array.
#include "Files/Background/BackgroundTable.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Function/Function_Graphics.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/RunState.h"

#include <cstddef>
#include <vector>

namespace
{
// The tile of the id in the current room, reported when there is none.
SRoomTile* FindTile(RValue* args)
{
    const int id = TKGI32(args, 0);
    const int index = g_CurrentRoom != nullptr ? g_CurrentRoom->FindTile(id) : -1;
    if (index < 0)
    {
        Error_ReportWithContext("Tile does not exist.", false);
        return nullptr;
    }
    return &g_CurrentRoom->m_pTiles[index];
}

// Getters: the field of the tile, or 0 after the report.
template <typename F> void GetField(RValue& result, RValue* args, F field)
{
    const SRoomTile* tile = FindTile(args);
    Graphics_SetReal(result, tile != nullptr ? static_cast<double>(field(*tile)) : 0.0);
}

void F_TileGetX(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    GetField(r, a, [](const SRoomTile& t) { return t.x; });
}
void F_TileGetY(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    GetField(r, a, [](const SRoomTile& t) { return t.y; });
}
void F_TileGetLeft(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    GetField(r, a, [](const SRoomTile& t) { return t.left; });
}
void F_TileGetTop(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    GetField(r, a, [](const SRoomTile& t) { return t.top; });
}
void F_TileGetWidth(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    GetField(r, a, [](const SRoomTile& t) { return t.width; });
}
void F_TileGetHeight(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    GetField(r, a, [](const SRoomTile& t) { return t.height; });
}
void F_TileGetDepth(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    GetField(r, a, [](const SRoomTile& t) { return t.depth; });
}
void F_TileGetVisible(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    GetField(r, a, [](const SRoomTile& t) { return t.visible ? 1 : 0; });
}
void F_TileGetXScale(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    GetField(r, a, [](const SRoomTile& t) { return t.xscale; });
}
void F_TileGetYScale(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    GetField(r, a, [](const SRoomTile& t) { return t.yscale; });
}
void F_TileGetBlend(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    GetField(r, a, [](const SRoomTile& t) { return t.blend; });
}
void F_TileGetAlpha(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    GetField(r, a, [](const SRoomTile& t) { return t.alpha; });
}
void F_TileGetBackground(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    GetField(r, a, [](const SRoomTile& t) { return t.background; });
}

void F_TileSetPosition(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (SRoomTile* t = FindTile(args))
    {
        t->x = TKGF(args, 1);
        t->y = TKGF(args, 2);
    }
}
void F_TileSetVisible(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (SRoomTile* t = FindTile(args)) t->visible = TKGB(args, 1);
}
void F_TileSetBackground(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (SRoomTile* t = FindTile(args)) t->background = TKGI32(args, 1);
}
void F_TileSetRegion(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (SRoomTile* t = FindTile(args))
    {
        t->left = TKGI32(args, 1);
        t->top = TKGI32(args, 2);
        t->width = TKGI32(args, 3);
        t->height = TKGI32(args, 4);
    }
}
void F_TileSetDepth(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (SRoomTile* t = FindTile(args)) t->depth = TKGF(args, 1);
}
void F_TileSetScale(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (SRoomTile* t = FindTile(args))
    {
        t->xscale = TKGF(args, 1);
        t->yscale = TKGF(args, 2);
    }
}
void F_TileSetBlend(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (SRoomTile* t = FindTile(args)) t->blend = TKGI32(args, 1);
}
void F_TileSetAlpha(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (SRoomTile* t = FindTile(args)) t->alpha = TKGF(args, 1);
}

void F_TileAdd(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    Graphics_SetReal(result, -1);
    SRoomTile tile{};
    tile.background = TKGI32(args, 0);
    tile.left = TKGI32(args, 1);
    tile.top = TKGI32(args, 2);
    tile.width = TKGI32(args, 3);
    tile.height = TKGI32(args, 4);
    tile.x = TKGF(args, 5);
    tile.y = TKGF(args, 6);
    tile.depth = TKGF(args, 7);
    if (!Background_Exists(tile.background))
    {
        Error_ReportWithContext("Background does not exist.", false);
        return;
    }
    if (g_CurrentRoom == nullptr) return;
    tile.xscale = tile.yscale = 1.0f;
    tile.blend = 0xFFFFFF;
    tile.alpha = 1.0f;
    tile.visible = true;
    const int index = g_CurrentRoom->AddTileRecord(tile);
    Graphics_SetReal(result, g_CurrentRoom->m_pTiles[index].id);
}
void F_TileDelete(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (SRoomTile* t = FindTile(args)) g_CurrentRoom->DeleteTile(static_cast<int>(t - g_CurrentRoom->m_pTiles));
}
void F_TileExists(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    const int id = TKGI32(args, 0);
    Graphics_SetReal(result, g_CurrentRoom != nullptr && g_CurrentRoom->FindTile(id) >= 0 ? 1 : 0);
}
int TileCount()
{
    return g_CurrentRoom != nullptr ? g_CurrentRoom->m_tileCount : 0;
}
void F_TileGetCount(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    Graphics_SetReal(result, TileCount());
}
void F_TileGetId(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    const int index = TKGI32(args, 0);
    Graphics_SetReal(result, index >= 0 && index < TileCount() ? g_CurrentRoom->m_pTiles[index].id : -1);
}
void F_TileGetIds(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    if (argc != 0)
    {
        Error_ReportWithContext("Incorrect argument count", false);
        return;
    }
    if (TileCount() == 0) return;
    std::vector<double> ids;
    for (int i = 0; i < TileCount(); ++i)
        ids.push_back(g_CurrentRoom->m_pTiles[i].id);
    RValue_MakeRealArray(result, static_cast<int>(ids.size()), ids.data());
}
void F_TileGetIdsAtDepth(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    const float depth = TKGF(args, 0);
    if (TileCount() == 0) return;
    std::vector<double> ids;
    for (int i = 0; i < TileCount(); ++i)
        if (g_CurrentRoom->m_pTiles[i].depth == depth) ids.push_back(g_CurrentRoom->m_pTiles[i].id);
    if (ids.empty()) ids.push_back(0);
    RValue_MakeRealArray(result, static_cast<int>(ids.size()), ids.data());
}

void F_TileLayerHide(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    const float depth = TKGF(args, 0);
    if (g_CurrentRoom != nullptr) g_CurrentRoom->SetTileLayerVisible(depth, false);
}
void F_TileLayerShow(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    const float depth = TKGF(args, 0);
    if (g_CurrentRoom != nullptr) g_CurrentRoom->SetTileLayerVisible(depth, true);
}
void F_TileLayerDelete(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    const float depth = TKGF(args, 0);
    if (g_CurrentRoom != nullptr) g_CurrentRoom->DeleteTileLayer(depth);
}
void F_TileLayerShift(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    const float depth = TKGF(args, 0), dx = TKGF(args, 1), dy = TKGF(args, 2);
    if (g_CurrentRoom != nullptr) g_CurrentRoom->ShiftTileLayer(depth, dx, dy);
}
void F_TileLayerFind(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    const float depth = TKGF(args, 0), x = TKGF(args, 1), y = TKGF(args, 2);
    const int index = g_CurrentRoom != nullptr ? g_CurrentRoom->FindTileAt(depth, x, y) : -1;
    Graphics_SetReal(result, index >= 0 ? g_CurrentRoom->m_pTiles[index].id : -1);
}
void F_TileLayerDeleteAt(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    const float depth = TKGF(args, 0), x = TKGF(args, 1), y = TKGF(args, 2);
    if (g_CurrentRoom != nullptr) g_CurrentRoom->DeleteTilesAt(depth, x, y);
}
void F_TileLayerDepth(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    const float depth = TKGF(args, 0), newDepth = TKGF(args, 1);
    if (g_CurrentRoom != nullptr) g_CurrentRoom->SetTileLayerDepth(depth, newDepth);
}

const SBuiltinEntry kRows[] = {
    {"tile_get_x", F_TileGetX, 1, false},
    {"tile_get_y", F_TileGetY, 1, false},
    {"tile_get_left", F_TileGetLeft, 1, false},
    {"tile_get_top", F_TileGetTop, 1, false},
    {"tile_get_width", F_TileGetWidth, 1, false},
    {"tile_get_height", F_TileGetHeight, 1, false},
    {"tile_get_depth", F_TileGetDepth, 1, false},
    {"tile_get_visible", F_TileGetVisible, 1, false},
    {"tile_get_xscale", F_TileGetXScale, 1, false},
    {"tile_get_yscale", F_TileGetYScale, 1, false},
    {"tile_get_blend", F_TileGetBlend, 1, false},
    {"tile_get_alpha", F_TileGetAlpha, 1, false},
    {"tile_get_background", F_TileGetBackground, 1, false},
    {"tile_set_position", F_TileSetPosition, 3, false},
    {"tile_set_visible", F_TileSetVisible, 2, false},
    {"tile_set_background", F_TileSetBackground, 2, false},
    {"tile_set_region", F_TileSetRegion, 5, false},
    {"tile_set_depth", F_TileSetDepth, 2, false},
    {"tile_set_scale", F_TileSetScale, 3, false},
    {"tile_set_blend", F_TileSetBlend, 2, true},
    {"tile_set_alpha", F_TileSetAlpha, 2, false},
    {"tile_add", F_TileAdd, 8, false},
    {"tile_delete", F_TileDelete, 1, false},
    {"tile_exists", F_TileExists, 1, false},
    {"tile_get_count", F_TileGetCount, 0, false},
    {"tile_get_id", F_TileGetId, 1, false},
    {"tile_get_ids", F_TileGetIds, 0, false},
    {"tile_get_ids_at_depth", F_TileGetIdsAtDepth, 1, false},
    {"tile_layer_hide", F_TileLayerHide, 1, false},
    {"tile_layer_show", F_TileLayerShow, 1, false},
    {"tile_layer_delete", F_TileLayerDelete, 1, false},
    {"tile_layer_shift", F_TileLayerShift, 3, false},
    {"tile_layer_find", F_TileLayerFind, 3, false},
    {"tile_layer_delete_at", F_TileLayerDeleteAt, 3, false},
    {"tile_layer_depth", F_TileLayerDepth, 2, false},
};
} // namespace

void GraphicsTile_RegisterBuiltins()
{
    Builtin_RegisterTable(kRows);
}
