// Built-ins over single tile elements: a rectangle of a sprite's image placed on a layer.
#include "Files/Code/Builtins.h"
#include "Files/Function/Function_LayerBuiltins.h"
#include "Files/Function/Function_LayerCommon.h"

#include "Files/Code/ArgReaders.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Function/Function_Graphics.h"
#include "Files/Support/Console.h"

#include <cmath>

namespace
{
// Lets scripts create, change and read single tiles. Simple fields go through SetTile and GetTile,
// which pair a member pointer with the tile type and leave the lookup to the shared layer helpers.
// Blend and visibility have readers of their own, because their conversion from a script number
// follows special rules. The region is four fields handled as a unit, so its calls find the tile
// through TileOf and work on it directly.
template <typename V, typename R>
void SetTile(RValue& result, int argc, RValue* args, const char* name, V CLayerTileElement::*field,
             R (*read)(RValue*, int))
{
    LayerBuiltin_SetField(result, argc, args, name, eLayerElementType_Tile, field, read);
}

template <typename V>
void GetTile(RValue& result, int argc, RValue* args, const char* name, V CLayerTileElement::*field, double fallback)
{
    LayerBuiltin_GetField(result, argc, args, name, eLayerElementType_Tile, field, fallback);
}

// The colour passes through single precision, is truncated and keeps its low 32 bits.
uint32_t ReadTileColour(RValue* args, int index)
{
    const double value = std::trunc(static_cast<double>(TKGF(args, index)));
    // A NaN or an infinity has no integer value, and converting one to uint32_t would be
    // undefined, so it becomes 0 here.
    if (!std::isfinite(value)) return 0;
    // fmod keeps the sign of its first operand, so -1 stays -1 and the next step lifts it to
    // 4294967295, the same bits as a 32-bit -1. An input of 4294967296 gives 0. The result lies
    // from 0 up to 4294967295, which makes the cast well defined.
    double low = std::fmod(value, 4294967296.0);
    if (low < 0) low += 4294967296.0;
    return static_cast<uint32_t>(low);
}

// Visible for any value but 0 (a NaN included).
bool ReadTileVisible(RValue* args, int index)
{
    return TKGF(args, index) != 0.0f;
}

// The lookup is asked for the same type as the cast names; the two must change together. Null
// means no such tile, and callers test for it.
CLayerTileElement* TileOf(RValue* args)
{
    return static_cast<CLayerTileElement*>(
        LayerBuiltin_Element(Layer_GetTargetRoom(), args, 0, eLayerElementType_Tile));
}
} // namespace

TK_BUILTIN(F_LayerTileExists)
{
    // One or two arguments are allowed, so the shared check for an exact count does not fit.
    // Setting 0 first makes the early returns below answer "no".
    LayerBuiltin_SetReal(result, 0);
    if (argc != 1 && argc != 2)
    {
        Error_Show("layer_tile_exists() - takes one or two parameters", false);
        return;
    }
    CRoom* room = Layer_GetTargetRoom();
    if (room == nullptr) return;
    if (argc == 1)
    {
        // With one argument the id is looked up across the whole room, and finding an element is
        // enough. The form with two arguments looks on one layer and also compares the type.
        if (Layer_FindElement(room, TKGI32(args, 0), nullptr) != nullptr) LayerBuiltin_SetReal(result, 1);
        return;
    }
    CLayer* layer = LayerBuiltin_Layer(room, args, 0);
    const CLayerElementBase* element = LayerBuiltin_ElementWithId(layer, TKGI32(args, 1));
    if (element != nullptr && element->m_type == eLayerElementType_Tile) LayerBuiltin_SetReal(result, 1);
}

TK_BUILTIN(F_LayerTileCreate)
{
    CRoom* room;
    CLayer* layer =
        LayerBuiltin_CreateOn(result, argc, args, 8, "layer_tile_create",
                              "layer_tile_create() - could not find specified layer in current room\n", &room);
    if (layer == nullptr) return;
    auto* element = static_cast<CLayerTileElement*>(LayerPool_TakeElement(eLayerElementType_Tile));
    // Script order is layer, x, y, sprite, then left, top, width, height. For example, 16, 0, 32,
    // 32 as the last four takes pixel columns 16 to 47 and rows 0 to 31.
    element->m_index = TKGI32(args, 3);
    element->m_x = TKGF(args, 1);
    element->m_y = TKGF(args, 2);
    element->m_left = TKGI32(args, 4);
    element->m_top = TKGI32(args, 5);
    element->m_width = TKGI32(args, 6);
    element->m_height = TKGI32(args, 7);
    // Set explicitly, so a new tile is shown until layer_tile_visible turns it off.
    element->m_visible = true;
    LayerBuiltin_AddCreated(result, room, layer, element);
}

TK_BUILTIN(F_LayerTileDestroy)
{
    LayerBuiltin_Destroy(result, argc, args, "layer_tile_destroy");
}

TK_BUILTIN(F_LayerTileChange)
{
    // The quote marks are part of the name passed on, unlike in the region and create calls.
    SetTile(result, argc, args, "\"layer_tile_change\"", &CLayerTileElement::m_index, TKGI32);
}

TK_BUILTIN(F_LayerTileXScale)
{
    SetTile(result, argc, args, "\"layer_tile_xscale\"", &CLayerTileElement::m_xscale, TKGF);
}

TK_BUILTIN(F_LayerTileYScale)
{
    SetTile(result, argc, args, "\"layer_tile_yscale\"", &CLayerTileElement::m_yscale, TKGF);
}

TK_BUILTIN(F_LayerTileBlend)
{
    // ReadTileColour returns uint32_t, which the template deduces as R, so no cast is needed here.
    SetTile(result, argc, args, "\"layer_tile_blend\"", &CLayerTileElement::m_blend, ReadTileColour);
}

TK_BUILTIN(F_LayerTileAlpha)
{
    SetTile(result, argc, args, "\"layer_tile_alpha\"", &CLayerTileElement::m_alpha, TKGF);
}

TK_BUILTIN(F_LayerTileX)
{
    SetTile(result, argc, args, "\"layer_tile_x\"", &CLayerTileElement::m_x, TKGF);
}

TK_BUILTIN(F_LayerTileY)
{
    SetTile(result, argc, args, "\"layer_tile_y\"", &CLayerTileElement::m_y, TKGF);
}

TK_BUILTIN(F_LayerTileRegion)
{
    if (!LayerBuiltin_Begin(result, -1, argc, 5, "layer_tile_region")) return;
    CLayerTileElement* tile = TileOf(args);
    // The count and the tile are both checked before the first write, so a failed call leaves the
    // old region whole.
    if (tile == nullptr) return;
    tile->m_left = TKGI32(args, 1);
    tile->m_top = TKGI32(args, 2);
    tile->m_width = TKGI32(args, 3);
    tile->m_height = TKGI32(args, 4);
}

TK_BUILTIN(F_LayerTileVisible)
{
    SetTile(result, argc, args, "\"layer_tile_visible\"", &CLayerTileElement::m_visible, ReadTileVisible);
}

TK_BUILTIN(F_LayerTileGetSprite)
{
    GetTile(result, argc, args, "\"layer_tile_get_sprite\"", &CLayerTileElement::m_index, -1);
}

TK_BUILTIN(F_LayerTileGetXScale)
{
    GetTile(result, argc, args, "\"layer_tile_get_xscale\"", &CLayerTileElement::m_xscale, 1);
}

TK_BUILTIN(F_LayerTileGetYScale)
{
    GetTile(result, argc, args, "\"layer_tile_get_yscale\"", &CLayerTileElement::m_yscale, 1);
}

TK_BUILTIN(F_LayerTileGetBlend)
{
    GetTile(result, argc, args, "\"layer_tile_get_blend\"", &CLayerTileElement::m_blend, 0);
}

TK_BUILTIN(F_LayerTileGetAlpha)
{
    GetTile(result, argc, args, "\"layer_tile_get_alpha\"", &CLayerTileElement::m_alpha, 0);
}

TK_BUILTIN(F_LayerTileGetX)
{
    GetTile(result, argc, args, "\"layer_tile_get_x\"", &CLayerTileElement::m_x, 0);
}

TK_BUILTIN(F_LayerTileGetY)
{
    GetTile(result, argc, args, "\"layer_tile_get_y\"", &CLayerTileElement::m_y, 0);
}

TK_BUILTIN(F_LayerTileGetVisible)
{
    GetTile(result, argc, args, "\"layer_tile_get_visible\"", &CLayerTileElement::m_visible, 0);
}

TK_BUILTIN(F_LayerTileGetRegion)
{
    if (!LayerBuiltin_Begin(result, -1, argc, 1, "layer_tile_get_region")) return;
    const CLayerTileElement* tile = TileOf(args);
    if (tile == nullptr) return;
    // The order matches arguments 1 to 4 of layer_tile_region, so a script can pass the values
    // back as they are. A double holds 32-bit integers exactly.
    const double region[4] = {static_cast<double>(tile->m_left), static_cast<double>(tile->m_top),
                              static_cast<double>(tile->m_width), static_cast<double>(tile->m_height)};
    RValue_MakeRealArray(result, 4, region);
}
