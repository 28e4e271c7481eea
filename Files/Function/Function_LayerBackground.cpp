// Built-ins over background elements: find, create, destroy, and the fields of their background records.
#include "Files/Code/Builtins.h"
#include "Files/Function/Function_LayerBuiltins.h"
#include "Files/Function/Function_LayerCommon.h"

#include "Files/Code/ArgReaders.h"
#include "Files/Support/Console.h"

namespace
{
// Argument 0 is an element id looked up in the target room. The kind test inside
// LayerBuiltin_Element is what makes the static_cast valid; another kind, an unknown id or no room
// gives null, as does an element without a record, so one null test covers them all for the
// callers.
SLayerBackground* BackgroundOf(RValue* args)
{
    auto* element = static_cast<CLayerBackgroundElement*>(
        LayerBuiltin_Element(Layer_GetTargetRoom(), args, 0, eLayerElementType_Background));
    return element != nullptr ? element->m_pBackground : nullptr;
}

// V comes from the member pointer and R from the reader, so one body serves fields of different
// types. The result is -1 whether or not a background was found, and an unknown id is ignored
// without a message.
template <typename V, typename R>
void SetBackgroundField(RValue& result, int argc, RValue* args, const char* name, V SLayerBackground::*field,
                        R (*read)(RValue*, int))
{
    // Returns before any argument is read, since a short call would leave args[1] without a value.
    if (!LayerBuiltin_Begin(result, -1, argc, 2, name)) return;
    SLayerBackground* background = BackgroundOf(args);
    if (background != nullptr) background->*field = static_cast<V>(read(args, 1));
}

// Has three outcomes: a wrong count leaves -1, a missing background gives the fallback, a found
// one its field. For layer_background_get_visible these are -1, 1, and 0 or 1.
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

// Finds the background by the layer's own name: the first element on the layer called the same,
// ignoring case, has to be a background. If it has another kind or none matches, the result stays
// -1.
TK_BUILTIN(F_LayerBackgroundGetId)
{
    if (!LayerBuiltin_Begin(result, -1, argc, 1, "layer_background_get_id")) return;
    CLayer* layer = LayerBuiltin_Layer(Layer_GetTargetRoom(), args, 0);
    if (layer != nullptr && layer->m_pName != nullptr)
        LayerBuiltin_NamedElementId(result, layer, layer->m_pName, eLayerElementType_Background);
}

TK_BUILTIN(F_LayerBackgroundExists)
{
    LayerBuiltin_Exists(result, argc, args, "layer_background_exists", eLayerElementType_Background, nullptr);
}

TK_BUILTIN(F_LayerBackgroundCreate)
{
    CRoom* room;
    CLayer* layer =
        LayerBuiltin_CreateOn(result, argc, args, 2, "layer_background_create",
                              "layer_background_create() - could not find specified layer in current room", &room);
    if (layer == nullptr) return;
    auto* element = static_cast<CLayerBackgroundElement*>(LayerPool_TakeElement(eLayerElementType_Background));
    // Sprite, blend and speed are set by hand below; the other fields keep what this constructor
    // expression gives them.
    auto* background = new SLayerBackground();
    background->sprite = TKGI32(args, 1);
    background->blend = -1;
    background->imageSpeed = 1.0f;
    // The record is attached before the element joins the layer, because in the current room
    // adding also runs the element's set-up.
    element->m_pBackground = background;
    LayerBuiltin_AddCreated(result, room, layer, element);
}

// Removal goes by id alone, without a kind check, so the id of a sprite or tile element would be
// removed as well.
TK_BUILTIN(F_LayerBackgroundDestroy)
{
    LayerBuiltin_Destroy(result, argc, args, "layer_background_destroy");
}

TK_BUILTIN(F_LayerBackgroundVisible)
{
    SetBackgroundField(result, argc, args, "layer_background_visible", &SLayerBackground::visible, TKGB);
}

TK_BUILTIN(F_LayerBackgroundHTiled)
{
    SetBackgroundField(result, argc, args, "layer_background_htiled", &SLayerBackground::htiled, TKGB);
}

TK_BUILTIN(F_LayerBackgroundVTiled)
{
    SetBackgroundField(result, argc, args, "layer_background_vtiled", &SLayerBackground::vtiled, TKGB);
}

TK_BUILTIN(F_LayerBackgroundStretch)
{
    SetBackgroundField(result, argc, args, "layer_background_stretch", &SLayerBackground::stretch, TKGB);
}

TK_BUILTIN(F_LayerBackgroundXScale)
{
    SetBackgroundField(result, argc, args, "layer_background_xscale", &SLayerBackground::xscale, TKGF);
}

TK_BUILTIN(F_LayerBackgroundYScale)
{
    SetBackgroundField(result, argc, args, "layer_background_yscale", &SLayerBackground::yscale, TKGF);
}

TK_BUILTIN(F_LayerBackgroundBlend)
{
    SetBackgroundField(result, argc, args, "layer_background_blend", &SLayerBackground::blend, TKGI32);
}

TK_BUILTIN(F_LayerBackgroundAlpha)
{
    SetBackgroundField(result, argc, args, "layer_background_alpha", &SLayerBackground::alpha, TKGF);
}

TK_BUILTIN(F_LayerBackgroundIndex)
{
    SetBackgroundField(result, argc, args, "layer_background_index", &SLayerBackground::imageIndex, TKGF);
}

TK_BUILTIN(F_LayerBackgroundSpeed)
{
    SetBackgroundField(result, argc, args, "layer_background_speed", &SLayerBackground::imageSpeed, TKGF);
}

// Registered twice: as layer_background_sprite and as layer_background_change.
TK_BUILTIN(F_LayerBackgroundSprite)
{
    // Both names share this error text, so a wrong count through layer_background_change is
    // reported as layer_background_sprite.
    SetBackgroundField(result, argc, args, "layer_background_sprite", &SLayerBackground::sprite, TKGI32);
}

TK_BUILTIN(F_LayerBackgroundGetVisible)
{
    GetBackgroundField(result, argc, args, "layer_background_get_visible", &SLayerBackground::visible, 1);
}

TK_BUILTIN(F_LayerBackgroundGetSprite)
{
    GetBackgroundField(result, argc, args, "layer_background_get_sprite", &SLayerBackground::sprite, -1);
}

TK_BUILTIN(F_LayerBackgroundGetHTiled)
{
    GetBackgroundField(result, argc, args, "layer_background_get_htiled", &SLayerBackground::htiled, 0);
}

TK_BUILTIN(F_LayerBackgroundGetVTiled)
{
    GetBackgroundField(result, argc, args, "layer_background_get_vtiled", &SLayerBackground::vtiled, 0);
}

TK_BUILTIN(F_LayerBackgroundGetStretch)
{
    GetBackgroundField(result, argc, args, "layer_background_get_stretch", &SLayerBackground::stretch, 0);
}

TK_BUILTIN(F_LayerBackgroundGetXScale)
{
    GetBackgroundField(result, argc, args, "layer_background_get_xscale", &SLayerBackground::xscale, 1);
}

TK_BUILTIN(F_LayerBackgroundGetYScale)
{
    GetBackgroundField(result, argc, args, "layer_background_get_yscale", &SLayerBackground::yscale, 1);
}

// The fallback is 0, though a background made by layer_background_create starts with blend -1.
TK_BUILTIN(F_LayerBackgroundGetBlend)
{
    GetBackgroundField(result, argc, args, "layer_background_get_blend", &SLayerBackground::blend, 0);
}

TK_BUILTIN(F_LayerBackgroundGetAlpha)
{
    GetBackgroundField(result, argc, args, "layer_background_get_alpha", &SLayerBackground::alpha, 0);
}

// An unknown id gives -1, so it can be told from the first image, 0.
TK_BUILTIN(F_LayerBackgroundGetIndex)
{
    GetBackgroundField(result, argc, args, "layer_background_get_index", &SLayerBackground::imageIndex, -1);
}

TK_BUILTIN(F_LayerBackgroundGetSpeed)
{
    GetBackgroundField(result, argc, args, "layer_background_get_speed", &SLayerBackground::imageSpeed, 0);
}
