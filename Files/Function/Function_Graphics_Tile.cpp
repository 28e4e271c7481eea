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
    // Having no current room is treated like an unknown id, so both end in the same report.
    const int index = g_CurrentRoom != nullptr ? g_CurrentRoom->FindTile(id) : -1;
    if (index < 0)
    {
        Error_ReportWithContext("Tile does not exist.", false);
        return nullptr;
    }
    // Points into the room's own array, so setters change the tile in place and nothing has to be
    // written back.
    return &g_CurrentRoom->m_pTiles[index];
}

// Getters: the field of the tile, or 0 after the report.
template <typename F> void GetField(RValue& result, RValue* args, F field)
{
    // field is a small function that picks one member, and the cast to double lets integer and
    // float members share this path. A script cannot tell a missing tile from a field that is
    // really 0, except by the report.
    const SRoomTile* tile = FindTile(args);
    Graphics_SetReal(result, tile != nullptr ? static_cast<double>(field(*tile)) : 0.0);
}

TK_BUILTIN(F_TileGetX)
{
    GetField(result, args, [](const SRoomTile& t) { return t.x; });
}
TK_BUILTIN(F_TileGetY)
{
    GetField(result, args, [](const SRoomTile& t) { return t.y; });
}
TK_BUILTIN(F_TileGetLeft)
{
    GetField(result, args, [](const SRoomTile& t) { return t.left; });
}
TK_BUILTIN(F_TileGetTop)
{
    GetField(result, args, [](const SRoomTile& t) { return t.top; });
}
TK_BUILTIN(F_TileGetWidth)
{
    GetField(result, args, [](const SRoomTile& t) { return t.width; });
}
TK_BUILTIN(F_TileGetHeight)
{
    GetField(result, args, [](const SRoomTile& t) { return t.height; });
}
TK_BUILTIN(F_TileGetDepth)
{
    GetField(result, args, [](const SRoomTile& t) { return t.depth; });
}
TK_BUILTIN(F_TileGetVisible)
{
    // The flag is turned into 1 or 0 so scripts receive a number.
    GetField(result, args, [](const SRoomTile& t) { return t.visible ? 1 : 0; });
}
TK_BUILTIN(F_TileGetXScale)
{
    GetField(result, args, [](const SRoomTile& t) { return t.xscale; });
}
TK_BUILTIN(F_TileGetYScale)
{
    GetField(result, args, [](const SRoomTile& t) { return t.yscale; });
}
TK_BUILTIN(F_TileGetBlend)
{
    GetField(result, args, [](const SRoomTile& t) { return t.blend; });
}
TK_BUILTIN(F_TileGetAlpha)
{
    GetField(result, args, [](const SRoomTile& t) { return t.alpha; });
}
TK_BUILTIN(F_TileGetBackground)
{
    GetField(result, args, [](const SRoomTile& t) { return t.background; });
}

TK_BUILTIN(F_TileSetPosition)
{
    // When the tile is missing, the report has been made and the remaining arguments are not read.
    // The other setters follow the same pattern.
    if (SRoomTile* t = FindTile(args))
    {
        t->x = TKGF(args, 1);
        t->y = TKGF(args, 2);
    }
}
TK_BUILTIN(F_TileSetVisible)
{
    if (SRoomTile* t = FindTile(args)) t->visible = TKGB(args, 1);
}
TK_BUILTIN(F_TileSetBackground)
{
    if (SRoomTile* t = FindTile(args)) t->background = TKGI32(args, 1);
}
TK_BUILTIN(F_TileSetRegion)
{
    if (SRoomTile* t = FindTile(args))
    {
        // The region is stored as given, with no clamping to the background's size.
        t->left = TKGI32(args, 1);
        t->top = TKGI32(args, 2);
        t->width = TKGI32(args, 3);
        t->height = TKGI32(args, 4);
    }
}
TK_BUILTIN(F_TileSetDepth)
{
    // Depth also decides which layer a tile belongs to, so this moves it out of reach of
    // tile_layer_ calls that use the old depth.
    if (SRoomTile* t = FindTile(args)) t->depth = TKGF(args, 1);
}
TK_BUILTIN(F_TileSetScale)
{
    if (SRoomTile* t = FindTile(args))
    {
        t->xscale = TKGF(args, 1);
        t->yscale = TKGF(args, 2);
    }
}
TK_BUILTIN(F_TileSetBlend)
{
    if (SRoomTile* t = FindTile(args)) t->blend = TKGI32(args, 1);
}
TK_BUILTIN(F_TileSetAlpha)
{
    if (SRoomTile* t = FindTile(args)) t->alpha = TKGF(args, 1);
}

TK_BUILTIN(F_TileAdd)
{
    // Stands as the answer when the background is missing or there is no room.
    Graphics_SetReal(result, -1);
    // Starts every field at zero, so members not assigned below hold a known value when the record
    // is added.
    SRoomTile tile{};
    // Separate statements convert the eight arguments in script order, and all of them are read
    // before the background is checked.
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
    // Unlike a missing background, this case ends without a report; the script sees only the -1.
    if (g_CurrentRoom == nullptr) return;
    // The script passes none of these. Left at zero the tile would have no size, no opacity and be
    // hidden, so it starts at full scale, white, opaque and visible.
    tile.xscale = tile.yscale = 1.0f;
    tile.blend = 0xFFFFFF;
    tile.alpha = 1.0f;
    tile.visible = true;
    const int index = g_CurrentRoom->AddTileRecord(tile);
    // AddTileRecord returns a position in the array, not an id, so the id is fetched from the
    // stored record. Scripts must be given the id, as FindTile searches by it.
    Graphics_SetReal(result, g_CurrentRoom->m_pTiles[index].id);
}
TK_BUILTIN(F_TileDelete)
{
    // Subtracting the array start turns the pointer back into an index: the fourth record gives 3.
    // FindTile returns non-null only when there is a room, so no second room check is needed, and
    // t must not be used after the delete.
    if (SRoomTile* t = FindTile(args)) g_CurrentRoom->DeleteTile(static_cast<int>(t - g_CurrentRoom->m_pTiles));
}
TK_BUILTIN(F_TileExists)
{
    const int id = TKGI32(args, 0);
    // Searches the room directly instead of through FindTile, because asking about an absent tile
    // is normal and should not be reported.
    Graphics_SetReal(result, g_CurrentRoom != nullptr && g_CurrentRoom->FindTile(id) >= 0 ? 1 : 0);
}
int TileCount()
{
    // Answering 0 without a room lets callers use the count as their only guard before they touch
    // g_CurrentRoom.
    return g_CurrentRoom != nullptr ? g_CurrentRoom->m_tileCount : 0;
}
TK_BUILTIN(F_TileGetCount)
{
    Graphics_SetReal(result, TileCount());
}
TK_BUILTIN(F_TileGetId)
{
    const int index = TKGI32(args, 0);
    // index is a position from 0 to count - 1, not an id. With three tiles, 2 gives the last one's
    // id and 3 gives -1.
    Graphics_SetReal(result, index >= 0 && index < TileCount() ? g_CurrentRoom->m_pTiles[index].id : -1);
}
TK_BUILTIN(F_TileGetIds)
{
    // Checks the count itself and leaves without building an array if anything was passed.
    if (argc != 0)
    {
        Error_ReportWithContext("Incorrect argument count", false);
        return;
    }
    // With no tiles, result is left as it came in; no empty array is made.
    if (TileCount() == 0) return;
    std::vector<double> ids;
    for (int i = 0; i < TileCount(); ++i)
        ids.push_back(g_CurrentRoom->m_pTiles[i].id);
    RValue_MakeRealArray(result, static_cast<int>(ids.size()), ids.data());
}
TK_BUILTIN(F_TileGetIdsAtDepth)
{
    const float depth = TKGF(args, 0);
    if (TileCount() == 0) return;
    std::vector<double> ids;
    // Exact comparison with no tolerance: asking for 100 does not find a tile at 100.5.
    for (int i = 0; i < TileCount(); ++i)
        if (g_CurrentRoom->m_pTiles[i].depth == depth) ids.push_back(g_CurrentRoom->m_pTiles[i].id);
    // When the room has tiles but none at this depth, the script gets an array holding a single 0,
    // so an entry of 0 here means no match. A room without tiles leaves result untouched instead.
    if (ids.empty()) ids.push_back(0);
    RValue_MakeRealArray(result, static_cast<int>(ids.size()), ids.data());
}

TK_BUILTIN(F_TileLayerHide)
{
    const float depth = TKGF(args, 0);
    // A layer is named only by its depth. The argument is read even without a room, and then
    // nothing more happens and nothing is reported; the other tile_layer_ calls that change tiles
    // behave alike.
    if (g_CurrentRoom != nullptr) g_CurrentRoom->SetTileLayerVisible(depth, false);
}
TK_BUILTIN(F_TileLayerShow)
{
    const float depth = TKGF(args, 0);
    if (g_CurrentRoom != nullptr) g_CurrentRoom->SetTileLayerVisible(depth, true);
}
TK_BUILTIN(F_TileLayerDelete)
{
    const float depth = TKGF(args, 0);
    if (g_CurrentRoom != nullptr) g_CurrentRoom->DeleteTileLayer(depth);
}
TK_BUILTIN(F_TileLayerShift)
{
    const float depth = TKGF(args, 0), dx = TKGF(args, 1), dy = TKGF(args, 2);
    // dx and dy are passed as signed amounts, separate from the depth that picks the layer.
    if (g_CurrentRoom != nullptr) g_CurrentRoom->ShiftTileLayer(depth, dx, dy);
}
TK_BUILTIN(F_TileLayerFind)
{
    const float depth = TKGF(args, 0), x = TKGF(args, 1), y = TKGF(args, 2);
    const int index = g_CurrentRoom != nullptr ? g_CurrentRoom->FindTileAt(depth, x, y) : -1;
    // The index found is turned into the tile's id. No room and no tile at the point both answer
    // -1, without a report.
    Graphics_SetReal(result, index >= 0 ? g_CurrentRoom->m_pTiles[index].id : -1);
}
TK_BUILTIN(F_TileLayerDeleteAt)
{
    const float depth = TKGF(args, 0), x = TKGF(args, 1), y = TKGF(args, 2);
    if (g_CurrentRoom != nullptr) g_CurrentRoom->DeleteTilesAt(depth, x, y);
}
TK_BUILTIN(F_TileLayerDepth)
{
    const float depth = TKGF(args, 0), newDepth = TKGF(args, 1);
    // The first depth picks the layer and the second is the one to give it, so swapping them would
    // address another layer.
    if (g_CurrentRoom != nullptr) g_CurrentRoom->SetTileLayerDepth(depth, newDepth);
}

// The number in each row must match the arguments read: tile_add reads 0 to 7 and is listed with
// 8, tile_get_ids takes none.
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
    // The table stays private to its file; this call is the way its functions become known to
    // scripts.
    Builtin_RegisterTable(kRows);
}
