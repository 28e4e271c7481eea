// Built-ins over tile maps: create and find them on layers, read and write their cells by cell or by room pixel,
// resize them, and their masks.
#include "Files/Code/Builtins.h"
#include "Files/Function/Function_LayerBuiltins.h"
#include "Files/Function/Function_LayerCommon.h"

#include "Files/Background/Background.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Room/Tilemap.h"
#include "Files/Support/Console.h"

#include <algorithm>

namespace
{
// Goes through "%s" so that a percent sign in the text is printed and not taken as a format
// directive.
void DebugLine(const char* text)
{
    DebugConsole->Output("%s", text);
}

// Argument 0 is looked up among the tile maps of the target room, not necessarily the room being
// played. Callers must test for null.
CLayerTilemapElement* MapOf(RValue* args)
{
    return static_cast<CLayerTilemapElement*>(
        LayerBuiltin_Element(Layer_GetTargetRoom(), args, 0, eLayerElementType_Tilemap));
}

// Shared body of the plain setters: the member pointer picks the field, and read converts the
// script argument to the field's type. The value is not checked here against the tile set or the
// map.
template <typename V, typename R>
void SetMap(RValue& result, int argc, RValue* args, const char* name, V CLayerTilemapElement::*field,
            R (*read)(RValue*, int))
{
    LayerBuiltin_SetField(result, argc, args, name, eLayerElementType_Tilemap, field, read);
}

// Shared body of the plain getters; the last argument, -1, is the same value the other queries
// start from in LayerBuiltin_Begin.
template <typename V>
void GetMap(RValue& result, int argc, RValue* args, const char* name, V CLayerTilemapElement::*field)
{
    LayerBuiltin_GetField(result, argc, args, name, eLayerElementType_Tilemap, field, -1);
}

// The texts of the built-ins that find a cell by room pixel.
struct SPixelTexts
{
    const char* missing;   // debug line: no tile map, or one without a layer
    const char* corrupted; // error: no cells
    const char* noTileSet; // error: the tile set does not exist
};

// The map of argument 0 with its tile set, checked for a layer, cells and a tile set (in that order, each failure
// reported); the column and row of the point in arguments 1 and 2, or false when any check fails or the point lies
// outside the map.
bool CellAtPixel(RValue* args, int dataArgs, const SPixelTexts& texts, CLayerTilemapElement** map, int32_t* column,
                 int32_t* row, CBackground** tileSet = nullptr)
{
    *map = MapOf(args);
    // A map that is not attached to a layer is treated like a missing one.
    if (*map == nullptr || (*map)->m_pLayer == nullptr)
    {
        DebugLine(texts.missing);
        return false;
    }
    if ((*map)->m_pCells == nullptr)
    {
        Error_Show(texts.corrupted, false);
        return false;
    }
    // Needed even for callers that just want a cell, because converting pixels to cells depends on
    // the tile set.
    CBackground* set = Tilemap_TileSet(*map);
    if (set == nullptr)
    {
        Error_Show(texts.noTileSet, false);
        return false;
    }
    // Set before the point is tested, so it can be filled although the function returns false;
    // column and row may be used only after true.
    if (tileSet != nullptr) *tileSet = set;
    // dataArgs counts the arguments between the map and the point. With 0 the point is in
    // arguments 1 and 2; with 1, as in tilemap_set_at_pixel, it is in 2 and 3.
    return Tilemap_PixelToCell(*map, set, TKGF(args, dataArgs + 1), TKGF(args, dataArgs + 2), column, row);
}

// The index check of the setters: the index the map would draw must be below the tile set's count.
bool IndexFits(const CLayerTilemapElement* map, const CBackground* tileSet, uint32_t data)
{
    // The mask is applied first, so a value is judged by what would be drawn: with an effective
    // mask of 0x0F, index 20 counts as 4 and fits a set of 8 tiles. Widening to 64 bits keeps the
    // comparison signed, and an index equal to the count is refused.
    return static_cast<int64_t>(Tilemap_EffectiveMask(map) & data & TILE_INDEX_MASK) < tileSet->m_tileCount;
}

// Answers the tile width or height of the map's tile set. A missing map returns silently, a
// missing tile set is reported with the caller's text, and in both cases no size is stored.
void TileSize(RValue& result, int argc, RValue* args, const char* name, const char* noTileSet, bool width)
{
    if (!LayerBuiltin_Begin(result, -1, argc, 1, name)) return;
    const CLayerTilemapElement* map = MapOf(args);
    if (map == nullptr) return;
    const CBackground* tileSet = Tilemap_TileSet(map);
    if (tileSet == nullptr)
    {
        Error_Show(noTileSet, false);
        return;
    }
    LayerBuiltin_SetReal(result, width ? tileSet->m_tileWidth : tileSet->m_tileHeight);
}

// Changes one dimension and passes the other on unchanged, so both script setters share
// Tilemap_Resize.
void Resize(RValue& result, int argc, RValue* args, const char* name, bool width)
{
    if (!LayerBuiltin_Begin(result, -1, argc, 2, name)) return;
    CLayerTilemapElement* map = MapOf(args);
    if (map == nullptr) return;
    const int32_t size = TKGI32(args, 1);
    // With a map of 20 by 10 and size 30, width true asks for 30 by 10 and width false for 20 by
    // 30.
    Tilemap_Resize(map, width ? size : map->m_width, width ? map->m_height : size);
}

// Runs the full pixel lookup and returns just one half of the cell, so asking for column and row
// costs two lookups.
void CellAtPixelQuery(RValue& result, int argc, RValue* args, const char* name, const SPixelTexts& texts, bool column)
{
    if (!LayerBuiltin_Begin(result, -1, argc, 3, name)) return;
    CLayerTilemapElement* map;
    // Left unset on purpose until CellAtPixel succeeds; they are read only in that case.
    int32_t c, r;
    if (CellAtPixel(args, 0, texts, &map, &c, &r)) LayerBuiltin_SetReal(result, column ? c : r);
}

// Sets or clears one flag and leaves the other bits alone. The flag must be above 0.5 to count as
// true, so 0.5 itself clears the bit.
uint32_t SetBit(uint32_t data, uint32_t bit, float flag)
{
    return flag > 0.5f ? data | bit : data & ~bit;
}

// Frame for the built-ins that work on a tile value alone, without a map. The value function reads
// the arguments, so it runs only after the argument count has been accepted.
void TileValue(RValue& result, int argc, RValue* args, const char* name, int expected, double (*value)(RValue*))
{
    if (LayerBuiltin_Begin(result, -1, argc, expected, name)) LayerBuiltin_SetReal(result, value(args));
}

// Reinterprets the 32 bits as signed before they become a real, so a value with the top bit set
// comes out negative: 0x80000000 gives -2147483648.
double Signed(uint32_t data)
{
    return static_cast<int32_t>(data);
}
} // namespace

// Searches the layer for a tile map element that bears the layer's own name, so a map under
// another name is not found this way.
TK_BUILTIN(F_LayerTilemapGetId)
{
    if (!LayerBuiltin_Begin(result, -1, argc, 1, "layer_tilemap_get_id")) return;
    CLayer* layer = LayerBuiltin_Layer(Layer_GetTargetRoom(), args, 0);
    if (layer == nullptr)
        DebugLine("layer_tilemap_get_id() - specified tilemap not found\n");
    else
        LayerBuiltin_NamedElementId(result, layer, layer->m_pName, eLayerElementType_Tilemap);
}

TK_BUILTIN(F_LayerTilemapExists)
{
    LayerBuiltin_Exists(result, argc, args, "layer_tilemap_exists", eLayerElementType_Tilemap,
                        "layer_tilemap_exists() - specified tilemap not found\n");
}

// Arguments are layer, x, y, tile set, width and height. The tile set index is stored without a
// check that it exists; the functions that need the set look it up later.
TK_BUILTIN(F_LayerTilemapCreate)
{
    CRoom* room;
    CLayer* layer =
        LayerBuiltin_CreateOn(result, argc, args, 6, "layer_tilemap_create",
                              "layer_tilemap_create() - could not find specified layer in current room\n", &room);
    if (layer == nullptr) return;
    // A negative size counts as 0; a map whose cell count does not fit 32 bits is not made.
    const int32_t width = std::max(TKGI32(args, 4), 0), height = std::max(TKGI32(args, 5), 0);
    // Allocated before an element is taken from the pool, so the early return below has nothing to
    // give back.
    uint32_t* cells = Tilemap_AllocCells(width, height);
    // Null cells mean failure only when both sizes are positive. A map of 10 by 0 is still
    // created, and the other functions here test m_pCells before touching it.
    if (cells == nullptr && width > 0 && height > 0) return;
    auto* map = static_cast<CLayerTilemapElement*>(LayerPool_TakeElement(eLayerElementType_Tilemap));
    map->m_tileSet = TKGI32(args, 3);
    map->m_x = TKGF(args, 1);
    map->m_y = TKGF(args, 2);
    map->m_width = width;
    map->m_height = height;
    map->m_pCells = cells;
    // The map is attached only once its fields are filled in, so the layer never receives a
    // half-built one.
    LayerBuiltin_AddCreated(result, room, layer, map);
}

TK_BUILTIN(F_LayerTilemapDestroy)
{
    LayerBuiltin_Destroy(result, argc, args, "layer_tilemap_destroy");
}

TK_BUILTIN(F_TilemapTileset)
{
    SetMap(result, argc, args, "tilemap_tileset", &CLayerTilemapElement::m_tileSet, TKGI32);
}

TK_BUILTIN(F_TilemapX)
{
    SetMap(result, argc, args, "tilemap_x", &CLayerTilemapElement::m_x, TKGF);
}

TK_BUILTIN(F_TilemapY)
{
    SetMap(result, argc, args, "tilemap_y", &CLayerTilemapElement::m_y, TKGF);
}

// Stores a tile value at a column and row. The result starts as false and turns true only after
// the write, so each early return reports failure to the script.
TK_BUILTIN(F_TilemapSet)
{
    LayerBuiltin_SetBool(result, false);
    if (argc != 4)
    {
        Error_Show("tilemap_set() - wrong number of arguments\n", false);
        return;
    }
    CLayerTilemapElement* map = MapOf(args);
    if (map == nullptr)
    {
        DebugLine("tilemap_set() - couldn't find specified tilemap\n");
        return;
    }
    if (map->m_pCells == nullptr)
    {
        DebugLine("tilemap_set() - tilemap is 0 by 0, not setting anything\n");
        return;
    }
    const uint32_t data = TKGU32(args, 1);
    const int32_t column = TKGI32(args, 2), row = TKGI32(args, 3);
    // A cell outside the map is refused without a message; it must be tested before the index
    // computation, as a column past the width would land in the next row.
    if (column < 0 || column >= map->m_width || row < 0 || row >= map->m_height) return;
    const CBackground* tileSet = Tilemap_TileSet(map);
    // Without a tile set there is no count to compare with, so the value is stored as given;
    // tilemap_set_at_pixel refuses in that case.
    if (tileSet != nullptr && !IndexFits(map, tileSet, data))
    {
        DebugLine("tilemap_set() - tile index outside tile set size\n");
        return;
    }
    // Cells lie row by row: in a map 10 wide, column 3 of row 2 is 3 + 2 * 10 = 23. The 64-bit
    // arithmetic keeps the product from overflowing on large maps. The value is stored unmasked;
    // the mask served just for the check.
    map->m_pCells[static_cast<int64_t>(column) + static_cast<int64_t>(row) * map->m_width] = data;
    LayerBuiltin_SetBool(result, true);
}

// Arguments are map, tile value, x and y, hence the 1 handed to CellAtPixel.
TK_BUILTIN(F_TilemapSetAtPixel)
{
    LayerBuiltin_SetBool(result, false);
    if (argc != 4)
    {
        Error_Show("tilemap_set_at_pixel() - wrong number of arguments", false);
        return;
    }
    static const SPixelTexts texts = {"tilemap_set_at_pixel() - couldn't find specified tilemap\n",
                                      "tilemap_set_at_pixel() - tilemap element corrupted\n",
                                      "tilemap_set_at_pixel() - could not find tileset for this map\n"};
    CLayerTilemapElement* map;
    CBackground* tileSet;
    int32_t column, row;
    if (!CellAtPixel(args, 1, texts, &map, &column, &row, &tileSet)) return;
    const uint32_t data = TKGU32(args, 1);
    // tileSet is certain to be set here, because CellAtPixel returns true only after finding one.
    if (!IndexFits(map, tileSet, data))
    {
        DebugLine("tilemap_set_at_pixel() - tile index outside tile set count\n");
        return;
    }
    // The cell index comes from Tilemap_ClampedCell, as in tilemap_get_at_pixel, so a value
    // written at a pixel is read back from the same cell.
    map->m_pCells[Tilemap_ClampedCell(map, column, row)] = data;
    LayerBuiltin_SetBool(result, true);
}

TK_BUILTIN(F_TilemapGetTileset)
{
    GetMap(result, argc, args, "tilemap_get_tileset", &CLayerTilemapElement::m_tileSet);
}

TK_BUILTIN(F_TilemapGetTileWidth)
{
    TileSize(result, argc, args, "tilemap_get_tile_width",
             "tilemap_get_tile_width() - could not find tileset for this map", true);
}

TK_BUILTIN(F_TilemapGetTileHeight)
{
    TileSize(result, argc, args, "tilemap_get_tile_height",
             "tilemap_get_tile_height() - could not find tileset for this map", false);
}

TK_BUILTIN(F_TilemapGetWidth)
{
    GetMap(result, argc, args, "tilemap_get_width", &CLayerTilemapElement::m_width);
}

TK_BUILTIN(F_TilemapGetHeight)
{
    GetMap(result, argc, args, "tilemap_get_height", &CLayerTilemapElement::m_height);
}

TK_BUILTIN(F_TilemapSetWidth)
{
    Resize(result, argc, args, "tilemap_set_width", true);
}

TK_BUILTIN(F_TilemapSetHeight)
{
    Resize(result, argc, args, "tilemap_set_height", false);
}

TK_BUILTIN(F_TilemapGetX)
{
    GetMap(result, argc, args, "tilemap_get_x", &CLayerTilemapElement::m_x);
}

TK_BUILTIN(F_TilemapGetY)
{
    GetMap(result, argc, args, "tilemap_get_y", &CLayerTilemapElement::m_y);
}

// Reads a cell without applying any mask. A map without cells is an error here, while tilemap_set
// just writes a debug line for it.
TK_BUILTIN(F_TilemapGet)
{
    if (!LayerBuiltin_Begin(result, -1, argc, 3, "tilemap_get")) return;
    const CLayerTilemapElement* map = MapOf(args);
    if (map == nullptr)
    {
        DebugLine("tilemap_get() - couldn't find specified tilemap\n");
        return;
    }
    if (map->m_pCells == nullptr)
    {
        Error_Show("tilemap_get() - tilemap element corrupted", false);
        return;
    }
    const int32_t column = TKGI32(args, 1), row = TKGI32(args, 2);
    // Outside the map nothing is stored, which leaves the result as LayerBuiltin_Begin set it up.
    if (column < 0 || column >= map->m_width || row < 0 || row >= map->m_height) return;
    LayerBuiltin_SetReal(result,
                         map->m_pCells[static_cast<int64_t>(column) + static_cast<int64_t>(row) * map->m_width]);
}

TK_BUILTIN(F_TilemapGetAtPixel)
{
    if (!LayerBuiltin_Begin(result, -1, argc, 3, "tilemap_get_at_pixel")) return;
    static const SPixelTexts texts = {"tilemap_get_at_pixel() - couldn't find specified tilemap\n",
                                      "tilemap_get_at_pixel() - tilemap element corrupted",
                                      "tilemap_get_at_pixel() - could not find tileset for this map"};
    CLayerTilemapElement* map;
    int32_t column, row;
    if (CellAtPixel(args, 0, texts, &map, &column, &row))
        LayerBuiltin_SetReal(result, map->m_pCells[Tilemap_ClampedCell(map, column, row)]);
}

TK_BUILTIN(F_TilemapGetCellXAtPixel)
{
    static const SPixelTexts texts = {"tilemap_get_cell_x_at_pixel() - couldn't find specified tilemap\n",
                                      "tilemap_get_cell_x_at_pixel() - tilemap element corrupted",
                                      "tilemap_get_cell_x_at_pixel() - could not find tileset for this map"};
    CellAtPixelQuery(result, argc, args, "tilemap_get_cell_x_at_pixel", texts, true);
}

TK_BUILTIN(F_TilemapGetCellYAtPixel)
{
    static const SPixelTexts texts = {"tilemap_get_cell_y_at_pixel() - couldn't find specified tilemap\n",
                                      "tilemap_get_cell_y_at_pixel() - tilemap element corrupted",
                                      "tilemap_get_cell_y_at_pixel() - could not find tileset for this map"};
    CellAtPixelQuery(result, argc, args, "tilemap_get_cell_y_at_pixel", texts, false);
}

// Writes one value into every cell, flags included. Unlike the single-cell setters it does not
// compare the index with the tile set, and a missing map or one without a layer ends it silently.
TK_BUILTIN(F_TilemapClear)
{
    if (!LayerBuiltin_Begin(result, -1, argc, 2, "tilemap_clear")) return;
    CLayerTilemapElement* map = MapOf(args);
    if (map == nullptr || map->m_pLayer == nullptr) return;
    if (map->m_pCells == nullptr)
    {
        Error_Show("tilemap_clear() - tilemap element corrupted", false);
        return;
    }
    const uint32_t data = TKGU32(args, 1);
    // Multiplied in 64 bits, as width times height could exceed 32 bits; the loop counter is just
    // as wide.
    const int64_t cells = static_cast<int64_t>(map->m_width) * map->m_height;
    for (int64_t i = 0; i < cells; ++i)
        map->m_pCells[i] = data;
}

// Replaces the map's own mask and leaves the cells as they are, so the stored values return in
// full when the mask is widened again. It can also change which indices tilemap_set accepts,
// through IndexFits.
TK_BUILTIN(F_TilemapSetMask)
{
    if (!LayerBuiltin_Begin(result, -1, argc, 2, "tilemap_set_mask")) return;
    CLayerTilemapElement* map = MapOf(args);
    if (map == nullptr)
        DebugLine("tilemap_set_mask() - couldn't find specified tilemap\n");
    else
        map->m_mask = TKGU32(args, 1);
}

TK_BUILTIN(F_TilemapGetMask)
{
    GetMap(result, argc, args, "tilemap_get_mask", &CLayerTilemapElement::m_mask);
}

// Reads the map's current animation frame; there is no counterpart here that sets it.
TK_BUILTIN(F_TilemapGetFrame)
{
    if (!LayerBuiltin_Begin(result, -1, argc, 1, "tilemap_get_frame")) return;
    const CLayerTilemapElement* map = MapOf(args);
    if (map == nullptr)
        DebugLine("tilemap_get_frame() - couldn't find specified tilemap\n");
    else
        LayerBuiltin_SetReal(result, map->m_animationFrame);
}

// Changes one variable shared by all tile maps, not a property of a room or layer.
TK_BUILTIN(F_TilemapSetGlobalMask)
{
    if (LayerBuiltin_Begin(result, -1, argc, 1, "tilemap_set_global_mask")) TilemapGlobalMask = TKGU32(args, 0);
}

// Takes no arguments and does not look at argc, so extra ones are ignored.
TK_BUILTIN(F_TilemapGetGlobalMask)
{
    LayerBuiltin_SetReal(result, TilemapGlobalMask);
}

// Clears just the index field; flip, mirror and rotate bits survive, so the result is zero only if
// none of them was set.
TK_BUILTIN(F_TileSetEmpty)
{
    TileValue(result, argc, args, "tile_set_empty", 1,
              [](RValue* a) { return Signed(TKGU32(a, 0) & ~TILE_INDEX_MASK); });
}

TK_BUILTIN(F_TileSetIndex)
{
    // The index is not masked: bits above the index field reach the upper bits.
    TileValue(result, argc, args, "tile_set_index", 2,
              [](RValue* a) { return Signed((TKGU32(a, 0) & ~TILE_INDEX_MASK) | TKGU32(a, 1)); });
}

// Like the mirror and rotate versions, it returns a changed copy of the value; the script must
// write it to a map with tilemap_set for it to show.
TK_BUILTIN(F_TileSetFlip)
{
    TileValue(result, argc, args, "tile_set_flip", 2,
              [](RValue* a) { return Signed(SetBit(TKGU32(a, 0), TILE_FLIP, TKGF(a, 1))); });
}

TK_BUILTIN(F_TileSetMirror)
{
    TileValue(result, argc, args, "tile_set_mirror", 2,
              [](RValue* a) { return Signed(SetBit(TKGU32(a, 0), TILE_MIRROR, TKGF(a, 1))); });
}

TK_BUILTIN(F_TileSetRotate)
{
    TileValue(result, argc, args, "tile_set_rotate", 2,
              [](RValue* a) { return Signed(SetBit(TKGU32(a, 0), TILE_ROTATE, TKGF(a, 1))); });
}

// Empty means index 0, whatever the flag bits say, so a mirrored tile of index 0 still counts as
// empty.
TK_BUILTIN(F_TileGetEmpty)
{
    TileValue(result, argc, args, "tilemap_tile_get_empty", 1,
              [](RValue* a) { return (TKGU32(a, 0) & TILE_INDEX_MASK) == 0 ? 1.0 : 0.0; });
}

// The masked value is converted unsigned, without Signed, since the flag bits are gone.
TK_BUILTIN(F_TileGetIndex)
{
    TileValue(result, argc, args, "tilemap_tile_get_index", 1,
              [](RValue* a) { return static_cast<double>(TKGU32(a, 0) & TILE_INDEX_MASK); });
}

// Tests one bit and returns exactly 1 or 0, which can be passed straight back to tile_set_flip;
// the mirror and rotate queries work the same way.
TK_BUILTIN(F_TileGetFlip)
{
    TileValue(result, argc, args, "tilemap_tile_get_flip", 1,
              [](RValue* a) { return (TKGU32(a, 0) & TILE_FLIP) != 0 ? 1.0 : 0.0; });
}

TK_BUILTIN(F_TileGetMirror)
{
    TileValue(result, argc, args, "tilemap_tile_get_mirror", 1,
              [](RValue* a) { return (TKGU32(a, 0) & TILE_MIRROR) != 0 ? 1.0 : 0.0; });
}

TK_BUILTIN(F_TileGetRotate)
{
    TileValue(result, argc, args, "tilemap_tile_get_rotate", 1,
              [](RValue* a) { return (TKGU32(a, 0) & TILE_ROTATE) != 0 ? 1.0 : 0.0; });
}
