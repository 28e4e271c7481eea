// draw_tilemap and draw_tile: tile maps and single tiles drawn by scripts at a position of their choosing.
#include "Files/Code/Builtins.h"
#include "Files/Function/Function_LayerBuiltins.h"
#include "Files/Function/Function_LayerCommon.h"

#include "Files/Background/BackgroundTable.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Instance/Instance.h"
#include "Files/Room/RoomDraw.h"
#include "Files/Room/Tilemap.h"
#include "Files/Room/TilemapDraw.h"
#include "Files/Support/Console.h"

namespace
{
// Tiles drawn by a script lie at the depth of the instance calling.
float CallerDepth(const CInstance* self)
{
    // A call without an instance draws at depth 0.
    return self != nullptr ? self->m_depth : 0.0f;
}
} // namespace

// Draws a map of the target room at the point in arguments 1 and 2. That point is passed along for
// this call alone; the map's own m_x and m_y are not changed.
TK_BUILTIN(F_DrawTilemap)
{
    if (!LayerBuiltin_Begin(result, -1, argc, 3, "draw_tilemap")) return;
    auto* map = static_cast<CLayerTilemapElement*>(
        LayerBuiltin_Element(Layer_GetTargetRoom(), args, 0, eLayerElementType_Tilemap));
    if (map == nullptr)
    {
        DebugConsole->Output("%s", "draw_tilemap() - couldn't find specified tilemap\n");
        return;
    }
    if (map->m_pCells == nullptr)
    {
        Error_Show("draw_tilemap() - tilemap element corrupted", false);
        return;
    }
    Tilemap_DrawElement(Room_CurrentCullRect(), nullptr, map, TKGF(args, 1), TKGF(args, 2), CallerDepth(self));
}

// Needs no tile map: argument 0 is a tile set index and argument 1 a tile value with its flags.
TK_BUILTIN(F_DrawTile)
{
    if (!LayerBuiltin_Begin(result, -1, argc, 5, "draw_tile")) return;
    const CBackground* tileSet = Background_Data(TKGI32(args, 0));
    if (tileSet == nullptr)
    {
        DebugConsole->Output("%s", "draw_tile() - couldn't find specified tilemap\n");
        return;
    }
    const uint32_t data = TKGU32(args, 1);
    // Compares the bare index field with the count; no map or global mask enters this check,
    // unlike tilemap_set. With 64 tiles, 63 is drawn and 64 is refused.
    if (static_cast<int64_t>(data & TILE_INDEX_MASK) >= tileSet->m_tileCount)
    {
        DebugConsole->Output("%s", "draw_tile() - tile index outside tile set count\n");
        return;
    }
    // The full value goes on, not just the index, so the flag bits reach the drawing code.
    Tileset_DrawTile(Room_CurrentCullRect(), tileSet, data, TKGI32(args, 2), TKGF(args, 3), TKGF(args, 4),
                     CallerDepth(self));
}
