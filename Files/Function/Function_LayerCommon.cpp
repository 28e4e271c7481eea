/*
 * Carries out the steps that layer built-ins have in common, so that they agree on results and
 * errors. A built-in first calls a Begin function, which presets the result, so later failures can
 * simply return; then it turns an argument into a layer or element of the target room, and at last
 * replaces the preset if it has an answer. Lookups give null for a missing room, layer or element,
 * and callers have to test for it.
 */
#include "Files/Function/Function_LayerCommon.h"

#include "Files/Code/ArgReaders.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Run/RunState.h"
#include "Files/Support/Console.h"

#include <cstdio>
#include <strings.h>

void LayerBuiltin_SetReal(RValue& result, double value)
{
    // The release comes first, as result may still hold a counted value such as a string that the
    // overwrite would lose.
    RValue_Release(&result);
    result.kind = KIND_REAL;
    result.flags = 0;
    result.val = value;
}

void LayerBuiltin_SetBool(RValue& result, bool value)
{
    RValue_Release(&result);
    result.kind = KIND_BOOL;
    result.flags = 0;
    result.val = value ? 1.0 : 0.0;
}

bool LayerBuiltin_BeginText(RValue& result, double preset, int argc, int expected, const char* text)
{
    LayerBuiltin_SetReal(result, preset);
    if (argc == expected) return true;
    Error_Show(text, false);
    return false;
}

bool LayerBuiltin_Begin(RValue& result, double preset, int argc, int expected, const char* name)
{
    LayerBuiltin_SetReal(result, preset);
    if (argc == expected) return true;
    char text[128];
    // The text is cut to 127 characters; the fixed part takes 30, so a name of up to 97 fits
    // whole.
    std::snprintf(text, sizeof text, "%s() - wrong number of arguments", name);
    Error_Show(text, false);
    return false;
}

CLayer* LayerBuiltin_Layer(CRoom* room, RValue* args, int index)
{
    if (room == nullptr) return nullptr;
    // A string is taken as a name even when it holds digits, so "12" looks for a layer called 12
    // and not for id 12.
    if (args[index].Kind() == KIND_STRING) return Layer_FindByName(room, TKGS(args, index));
    return Layer_FindById(room, TKGI32(args, index));
}

CLayerElementBase* LayerBuiltin_Element(CRoom* room, RValue* args, int index, int kind)
{
    if (room == nullptr) return nullptr;
    CLayerElementBase* element = Layer_FindElement(room, TKGI32(args, index), nullptr);
    return element != nullptr && element->m_type == kind ? element : nullptr;
}

CLayerElementBase* LayerBuiltin_ElementNamed(CLayer* layer, const char* name)
{
    if (layer == nullptr || name == nullptr) return nullptr;
    // Unnamed elements are skipped, because strcasecmp must not be given a null pointer.
    for (CLayerElementBase* e = layer->m_pFirstElement; e != nullptr; e = e->m_pNext)
        if (e->m_pName != nullptr && strcasecmp(e->m_pName, name) == 0) return e;
    return nullptr;
}

CLayerElementBase* LayerBuiltin_ElementWithId(CLayer* layer, int id)
{
    if (layer == nullptr) return nullptr;
    for (CLayerElementBase* e = layer->m_pFirstElement; e != nullptr; e = e->m_pNext)
        if (e->m_id == id) return e;
    return nullptr;
}

void LayerBuiltin_Destroy(RValue& result, int argc, RValue* args, const char* name)
{
    if (!LayerBuiltin_Begin(result, -1, argc, 1, name)) return;
    CRoom* room = Layer_GetTargetRoom();
    if (room != nullptr) Layer_RemoveElement(room, TKGI32(args, 0), true, false);
}

void LayerBuiltin_NamedElementId(RValue& result, CLayer* layer, const char* name, int kind)
{
    const CLayerElementBase* element = LayerBuiltin_ElementNamed(layer, name);
    if (element != nullptr && element->m_type == kind) LayerBuiltin_SetReal(result, element->m_id);
}

void LayerBuiltin_Exists(RValue& result, int argc, RValue* args, const char* name, int kind, const char* missing)
{
    if (!LayerBuiltin_Begin(result, 0, argc, 2, name)) return;
    CLayer* layer = LayerBuiltin_Layer(Layer_GetTargetRoom(), args, 0);
    if (layer == nullptr)
    {
        if (missing != nullptr) DebugConsole->Output("%s", missing);
        return;
    }
    const CLayerElementBase* element = LayerBuiltin_ElementWithId(layer, TKGI32(args, 1));
    if (element != nullptr && element->m_type == kind) LayerBuiltin_SetReal(result, 1);
}

CLayer* LayerBuiltin_CreateOn(RValue& result, int argc, RValue* args, int expected, const char* name,
                              const char* missing, CRoom** room)
{
    // The caller's room pointer stays unset on this path, so it may be used only after a non-null
    // return.
    if (!LayerBuiltin_Begin(result, -1, argc, expected, name)) return nullptr;
    *room = Layer_GetTargetRoom();
    CLayer* layer = LayerBuiltin_Layer(*room, args, 0);
    if (layer == nullptr) DebugConsole->Output("%s", missing);
    return layer;
}

void LayerBuiltin_AddCreated(RValue& result, CRoom* room, CLayer* layer, CLayerElementBase* element)
{
    // The comparison tells Layer_AddElement whether the room is the current one; any other target
    // room gets false.
    LayerBuiltin_SetReal(result, Layer_AddElement(room, layer, element, room == g_CurrentRoom));
}
