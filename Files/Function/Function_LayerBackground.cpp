// Built-ins over background elements: find, create, destroy, and the fields of their background records.
#include "Files/Function/Function_LayerBuiltins.h"
#include "Files/Function/Function_LayerCommon.h"

#include "Files/Code/ArgReaders.h"
#include "Files/Support/Console.h"

namespace
{
SLayerBackground* BackgroundOf(RValue* args)
{
    auto* element = static_cast<CLayerBackgroundElement*>(
        LayerBuiltin_Element(Layer_GetTargetRoom(), args, 0, eLayerElementType_Background));
    return element != nullptr ? element->m_pBackground : nullptr;
}

template <typename V, typename R>
void SetBackgroundField(RValue& result, int argc, RValue* args, const char* name, V SLayerBackground::*field,
                        R (*read)(RValue*, int))
{
    if (!LayerBuiltin_Begin(result, -1, argc, 2, name)) return;
    SLayerBackground* background = BackgroundOf(args);
    if (background != nullptr) background->*field = static_cast<V>(read(args, 1));
}

template <typename V>
void GetBackgroundField(RValue& result, int argc, RValue* args, const char* name, V SLayerBackground::*field,
                        double fallback)
{
    if (!LayerBuiltin_Begin(result, -1, argc, 1, name)) return;
    LayerBuiltin_SetReal(result, fallback);
    const SLayerBackground* background = BackgroundOf(args);
    if (background != nullptr) LayerBuiltin_SetReal(result, static_cast<double>(background->*field));
}
} // namespace

void F_LayerBackgroundGetId(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (!LayerBuiltin_Begin(result, -1, argc, 1, "layer_background_get_id")) return;
    CLayer* layer = LayerBuiltin_Layer(Layer_GetTargetRoom(), args, 0);
    if (layer != nullptr && layer->m_pName != nullptr)
        LayerBuiltin_NamedElementId(result, layer, layer->m_pName, eLayerElementType_Background);
}

void F_LayerBackgroundExists(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LayerBuiltin_Exists(result, argc, args, "layer_background_exists", eLayerElementType_Background, nullptr);
}

void F_LayerBackgroundCreate(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    CRoom* room;
    CLayer* layer =
        LayerBuiltin_CreateOn(result, argc, args, 2, "layer_background_create",
                              "layer_background_create() - could not find specified layer in current room", &room);
    if (layer == nullptr) return;
    auto* element = static_cast<CLayerBackgroundElement*>(LayerPool_TakeElement(eLayerElementType_Background));
    auto* background = new SLayerBackground();
    background->sprite = TKGI32(args, 1);
    background->blend = -1;
    background->imageSpeed = 1.0f;
    element->m_pBackground = background;
    LayerBuiltin_AddCreated(result, room, layer, element);
}

void F_LayerBackgroundDestroy(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LayerBuiltin_Destroy(result, argc, args, "layer_background_destroy");
}

void F_LayerBackgroundVisible(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    SetBackgroundField(result, argc, args, "layer_background_visible", &SLayerBackground::visible, TKGB);
}

void F_LayerBackgroundHTiled(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    SetBackgroundField(result, argc, args, "layer_background_htiled", &SLayerBackground::htiled, TKGB);
}

void F_LayerBackgroundVTiled(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    SetBackgroundField(result, argc, args, "layer_background_vtiled", &SLayerBackground::vtiled, TKGB);
}

void F_LayerBackgroundStretch(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    SetBackgroundField(result, argc, args, "layer_background_stretch", &SLayerBackground::stretch, TKGB);
}

void F_LayerBackgroundXScale(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    SetBackgroundField(result, argc, args, "layer_background_xscale", &SLayerBackground::xscale, TKGF);
}

void F_LayerBackgroundYScale(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    SetBackgroundField(result, argc, args, "layer_background_yscale", &SLayerBackground::yscale, TKGF);
}

void F_LayerBackgroundBlend(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    SetBackgroundField(result, argc, args, "layer_background_blend", &SLayerBackground::blend, TKGI32);
}

void F_LayerBackgroundAlpha(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    SetBackgroundField(result, argc, args, "layer_background_alpha", &SLayerBackground::alpha, TKGF);
}

void F_LayerBackgroundIndex(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    SetBackgroundField(result, argc, args, "layer_background_index", &SLayerBackground::imageIndex, TKGF);
}

void F_LayerBackgroundSpeed(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    SetBackgroundField(result, argc, args, "layer_background_speed", &SLayerBackground::imageSpeed, TKGF);
}

// Registered twice: as layer_background_sprite and as layer_background_change.
void F_LayerBackgroundSprite(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    SetBackgroundField(result, argc, args, "layer_background_sprite", &SLayerBackground::sprite, TKGI32);
}

void F_LayerBackgroundGetVisible(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    GetBackgroundField(result, argc, args, "layer_background_get_visible", &SLayerBackground::visible, 1);
}

void F_LayerBackgroundGetSprite(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    GetBackgroundField(result, argc, args, "layer_background_get_sprite", &SLayerBackground::sprite, -1);
}

void F_LayerBackgroundGetHTiled(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    GetBackgroundField(result, argc, args, "layer_background_get_htiled", &SLayerBackground::htiled, 0);
}

void F_LayerBackgroundGetVTiled(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    GetBackgroundField(result, argc, args, "layer_background_get_vtiled", &SLayerBackground::vtiled, 0);
}

void F_LayerBackgroundGetStretch(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    GetBackgroundField(result, argc, args, "layer_background_get_stretch", &SLayerBackground::stretch, 0);
}

void F_LayerBackgroundGetXScale(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    GetBackgroundField(result, argc, args, "layer_background_get_xscale", &SLayerBackground::xscale, 1);
}

void F_LayerBackgroundGetYScale(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    GetBackgroundField(result, argc, args, "layer_background_get_yscale", &SLayerBackground::yscale, 1);
}

void F_LayerBackgroundGetBlend(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    GetBackgroundField(result, argc, args, "layer_background_get_blend", &SLayerBackground::blend, 0);
}

void F_LayerBackgroundGetAlpha(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    GetBackgroundField(result, argc, args, "layer_background_get_alpha", &SLayerBackground::alpha, 0);
}

void F_LayerBackgroundGetIndex(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    GetBackgroundField(result, argc, args, "layer_background_get_index", &SLayerBackground::imageIndex, -1);
}

void F_LayerBackgroundGetSpeed(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    GetBackgroundField(result, argc, args, "layer_background_get_speed", &SLayerBackground::imageSpeed, 0);
}
