// Built-ins over sprite elements: a sprite frame placed on a layer without an instance.
#include "Files/Code/Builtins.h"
#include "Files/Function/Function_LayerBuiltins.h"
#include "Files/Function/Function_LayerCommon.h"

#include "Files/Code/ArgReaders.h"
#include "Files/Support/Console.h"

namespace
{
// Lets scripts create, find, change and read sprite elements. The setters and getters are thin:
// each names one member of CLayerSpriteElement through a member pointer, and SetSprite or
// GetSprite passes it on with the sprite type to the shared layer helpers. A setter also supplies
// the reader that turns argument 1 into a value, and a getter supplies a fallback number. Creation
// differs, as it takes an element from the pool, fills it in and then adds it to a layer.
template <typename V, typename R>
void SetSprite(RValue& result, int argc, RValue* args, const char* name, V CLayerSpriteElement::*field,
               R (*read)(RValue*, int))
{
    LayerBuiltin_SetField(result, argc, args, name, eLayerElementType_Sprite, field, read);
}

// Needs no reader, since the one argument is the element itself. The fallback is handed on for
// calls that have no field to read, so it should be a harmless value for that field.
template <typename V>
void GetSprite(RValue& result, int argc, RValue* args, const char* name, V CLayerSpriteElement::*field, double fallback)
{
    LayerBuiltin_GetField(result, argc, args, name, eLayerElementType_Sprite, field, fallback);
}
} // namespace

TK_BUILTIN(F_LayerSpriteGetId)
{
    if (!LayerBuiltin_Begin(result, -1, argc, 2, "layer_sprite_get_id")) return;
    CLayer* layer = LayerBuiltin_Layer(Layer_GetTargetRoom(), args, 0);
    // The name is searched for on the one layer of argument 0, not across the room, and the sprite
    // type keeps an element of another type with the same name from matching.
    if (layer != nullptr) LayerBuiltin_NamedElementId(result, layer, TKGS(args, 1), eLayerElementType_Sprite);
}

TK_BUILTIN(F_LayerSpriteExists)
{
    LayerBuiltin_Exists(result, argc, args, "layer_sprite_exists", eLayerElementType_Sprite, nullptr);
}

TK_BUILTIN(F_LayerSpriteCreate)
{
    // Filled in by LayerBuiltin_CreateOn, so it must not be read until the null test on the layer
    // has passed.
    CRoom* room;
    CLayer* layer =
        LayerBuiltin_CreateOn(result, argc, args, 4, "layer_sprite_create",
                              "layer_sprite_create() - could not find specified layer in current room\n", &room);
    if (layer == nullptr) return;
    // The type asked of the pool must match the class in the cast, which is not checked.
    auto* element = static_cast<CLayerSpriteElement*>(LayerPool_TakeElement(eLayerElementType_Sprite));
    // Script order is layer, x, y, sprite, so the sprite is argument 3. Scale, angle, blend and
    // the other fields keep what the pool element came with.
    element->m_sprite = TKGI32(args, 3);
    element->m_x = TKGF(args, 1);
    element->m_y = TKGF(args, 2);
    // Comes last, so the element already has its sprite and position when it joins the layer.
    LayerBuiltin_AddCreated(result, room, layer, element);
}

TK_BUILTIN(F_LayerSpriteDestroy)
{
    LayerBuiltin_Destroy(result, argc, args, "layer_sprite_destroy");
}

TK_BUILTIN(F_LayerSpriteChange)
{
    // Read as an integer because it is a sprite number; the frame, speed, scale and position
    // setters use TKGF and keep fractions.
    SetSprite(result, argc, args, "layer_sprite_change", &CLayerSpriteElement::m_sprite, TKGI32);
}

TK_BUILTIN(F_LayerSpriteIndex)
{
    SetSprite(result, argc, args, "layer_sprite_index", &CLayerSpriteElement::m_imageIndex, TKGF);
}

TK_BUILTIN(F_LayerSpriteSpeed)
{
    SetSprite(result, argc, args, "layer_sprite_speed", &CLayerSpriteElement::m_imageSpeed, TKGF);
}

TK_BUILTIN(F_LayerSpriteXScale)
{
    SetSprite(result, argc, args, "layer_sprite_xscale", &CLayerSpriteElement::m_xscale, TKGF);
}

TK_BUILTIN(F_LayerSpriteYScale)
{
    SetSprite(result, argc, args, "layer_sprite_yscale", &CLayerSpriteElement::m_yscale, TKGF);
}

TK_BUILTIN(F_LayerSpriteAngle)
{
    SetSprite(result, argc, args, "layer_sprite_angle", &CLayerSpriteElement::m_angle, TKGF);
}

TK_BUILTIN(F_LayerSpriteBlend)
{
    // The colour is read straight as an integer, whereas layer_tile_blend goes through single
    // precision first.
    SetSprite(result, argc, args, "layer_sprite_blend", &CLayerSpriteElement::m_blend, TKGI32);
}

TK_BUILTIN(F_LayerSpriteAlpha)
{
    SetSprite(result, argc, args, "layer_sprite_alpha", &CLayerSpriteElement::m_alpha, TKGF);
}

TK_BUILTIN(F_LayerSpriteX)
{
    SetSprite(result, argc, args, "layer_sprite_x", &CLayerSpriteElement::m_x, TKGF);
}

TK_BUILTIN(F_LayerSpriteY)
{
    SetSprite(result, argc, args, "layer_sprite_y", &CLayerSpriteElement::m_y, TKGF);
}

TK_BUILTIN(F_LayerSpriteGetSprite)
{
    GetSprite(result, argc, args, "layer_sprite_get_sprite", &CLayerSpriteElement::m_sprite, -1);
}

TK_BUILTIN(F_LayerSpriteGetIndex)
{
    GetSprite(result, argc, args, "layer_sprite_get_index", &CLayerSpriteElement::m_imageIndex, -1);
}

TK_BUILTIN(F_LayerSpriteGetSpeed)
{
    GetSprite(result, argc, args, "layer_sprite_get_speed", &CLayerSpriteElement::m_imageSpeed, 0);
}

TK_BUILTIN(F_LayerSpriteGetXScale)
{
    // The scale getters fall back to 1, so a script multiplying by the answer leaves its size
    // unchanged.
    GetSprite(result, argc, args, "layer_sprite_get_xscale", &CLayerSpriteElement::m_xscale, 1);
}

TK_BUILTIN(F_LayerSpriteGetYScale)
{
    GetSprite(result, argc, args, "layer_sprite_get_yscale", &CLayerSpriteElement::m_yscale, 1);
}

TK_BUILTIN(F_LayerSpriteGetAngle)
{
    GetSprite(result, argc, args, "layer_sprite_get_angle", &CLayerSpriteElement::m_angle, 0);
}

TK_BUILTIN(F_LayerSpriteGetBlend)
{
    GetSprite(result, argc, args, "layer_sprite_get_blend", &CLayerSpriteElement::m_blend, 0);
}

TK_BUILTIN(F_LayerSpriteGetAlpha)
{
    // Falls back to 0, not 1 as the scales do.
    GetSprite(result, argc, args, "layer_sprite_get_alpha", &CLayerSpriteElement::m_alpha, 0);
}

TK_BUILTIN(F_LayerSpriteGetX)
{
    GetSprite(result, argc, args, "layer_sprite_get_x", &CLayerSpriteElement::m_x, 0);
}

TK_BUILTIN(F_LayerSpriteGetY)
{
    GetSprite(result, argc, args, "layer_sprite_get_y", &CLayerSpriteElement::m_y, 0);
}
