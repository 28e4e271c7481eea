// Built-ins over sprite elements: a sprite frame placed on a layer without an instance.
#include "Files/Function/Function_LayerBuiltins.h"
#include "Files/Function/Function_LayerCommon.h"

#include "Files/Code/ArgReaders.h"
#include "Files/Support/Console.h"

namespace
{
template <typename V, typename R>
void SetSprite(RValue& result, int argc, RValue* args, const char* name, V CLayerSpriteElement::*field,
               R (*read)(RValue*, int))
{
    LayerBuiltin_SetField(result, argc, args, name, eLayerElementType_Sprite, field, read);
}

template <typename V>
void GetSprite(RValue& result, int argc, RValue* args, const char* name, V CLayerSpriteElement::*field, double fallback)
{
    LayerBuiltin_GetField(result, argc, args, name, eLayerElementType_Sprite, field, fallback);
}
} // namespace

void F_LayerSpriteGetId(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (!LayerBuiltin_Begin(result, -1, argc, 2, "layer_sprite_get_id")) return;
    CLayer* layer = LayerBuiltin_Layer(Layer_GetTargetRoom(), args, 0);
    if (layer != nullptr) LayerBuiltin_NamedElementId(result, layer, TKGS(args, 1), eLayerElementType_Sprite);
}

void F_LayerSpriteExists(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LayerBuiltin_Exists(result, argc, args, "layer_sprite_exists", eLayerElementType_Sprite, nullptr);
}

void F_LayerSpriteCreate(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    CRoom* room;
    CLayer* layer =
        LayerBuiltin_CreateOn(result, argc, args, 4, "layer_sprite_create",
                              "layer_sprite_create() - could not find specified layer in current room\n", &room);
    if (layer == nullptr) return;
    auto* element = static_cast<CLayerSpriteElement*>(LayerPool_TakeElement(eLayerElementType_Sprite));
    element->m_sprite = TKGI32(args, 3);
    element->m_x = TKGF(args, 1);
    element->m_y = TKGF(args, 2);
    LayerBuiltin_AddCreated(result, room, layer, element);
}

void F_LayerSpriteDestroy(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LayerBuiltin_Destroy(result, argc, args, "layer_sprite_destroy");
}

void F_LayerSpriteChange(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    SetSprite(result, argc, args, "layer_sprite_change", &CLayerSpriteElement::m_sprite, TKGI32);
}

void F_LayerSpriteIndex(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    SetSprite(result, argc, args, "layer_sprite_index", &CLayerSpriteElement::m_imageIndex, TKGF);
}

void F_LayerSpriteSpeed(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    SetSprite(result, argc, args, "layer_sprite_speed", &CLayerSpriteElement::m_imageSpeed, TKGF);
}

void F_LayerSpriteXScale(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    SetSprite(result, argc, args, "layer_sprite_xscale", &CLayerSpriteElement::m_xscale, TKGF);
}

void F_LayerSpriteYScale(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    SetSprite(result, argc, args, "layer_sprite_yscale", &CLayerSpriteElement::m_yscale, TKGF);
}

void F_LayerSpriteAngle(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    SetSprite(result, argc, args, "layer_sprite_angle", &CLayerSpriteElement::m_angle, TKGF);
}

void F_LayerSpriteBlend(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    SetSprite(result, argc, args, "layer_sprite_blend", &CLayerSpriteElement::m_blend, TKGI32);
}

void F_LayerSpriteAlpha(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    SetSprite(result, argc, args, "layer_sprite_alpha", &CLayerSpriteElement::m_alpha, TKGF);
}

void F_LayerSpriteX(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    SetSprite(result, argc, args, "layer_sprite_x", &CLayerSpriteElement::m_x, TKGF);
}

void F_LayerSpriteY(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    SetSprite(result, argc, args, "layer_sprite_y", &CLayerSpriteElement::m_y, TKGF);
}

void F_LayerSpriteGetSprite(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    GetSprite(result, argc, args, "layer_sprite_get_sprite", &CLayerSpriteElement::m_sprite, -1);
}

void F_LayerSpriteGetIndex(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    GetSprite(result, argc, args, "layer_sprite_get_index", &CLayerSpriteElement::m_imageIndex, -1);
}

void F_LayerSpriteGetSpeed(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    GetSprite(result, argc, args, "layer_sprite_get_speed", &CLayerSpriteElement::m_imageSpeed, 0);
}

void F_LayerSpriteGetXScale(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    GetSprite(result, argc, args, "layer_sprite_get_xscale", &CLayerSpriteElement::m_xscale, 1);
}

void F_LayerSpriteGetYScale(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    GetSprite(result, argc, args, "layer_sprite_get_yscale", &CLayerSpriteElement::m_yscale, 1);
}

void F_LayerSpriteGetAngle(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    GetSprite(result, argc, args, "layer_sprite_get_angle", &CLayerSpriteElement::m_angle, 0);
}

void F_LayerSpriteGetBlend(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    GetSprite(result, argc, args, "layer_sprite_get_blend", &CLayerSpriteElement::m_blend, 0);
}

void F_LayerSpriteGetAlpha(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    GetSprite(result, argc, args, "layer_sprite_get_alpha", &CLayerSpriteElement::m_alpha, 0);
}

void F_LayerSpriteGetX(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    GetSprite(result, argc, args, "layer_sprite_get_x", &CLayerSpriteElement::m_x, 0);
}

void F_LayerSpriteGetY(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    GetSprite(result, argc, args, "layer_sprite_get_y", &CLayerSpriteElement::m_y, 0);
}
