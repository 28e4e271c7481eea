#pragma once
// What every layer and element built-in shares: the preset result, the argument-count check with its error text, the
// layer argument (a name or an id) and the element argument (an id, of one kind).
#include "Files/Base/RValue.h"
#include "Files/Room/Layer.h"

class CInstance;

void LayerBuiltin_SetReal(RValue& result, double value);
void LayerBuiltin_SetBool(RValue& result, bool value);
// Presets the result to a real and checks the count; on a mismatch shows "<name>() - wrong number of arguments" as a
// non-fatal error and returns false. A name in double quotes gives the quoted form of the text.
bool LayerBuiltin_Begin(RValue& result, double preset, int argc, int expected, const char* name);
// The same with a text of the built-in's own for a wrong count.
bool LayerBuiltin_BeginText(RValue& result, double preset, int argc, int expected, const char* text);
// The layer an argument names in the room: a string by name (case ignored, first in depth order), any other value by
// id. Null when there is no room or no such layer.
CLayer* LayerBuiltin_Layer(CRoom* room, RValue* args, int index);
// The element whose id an argument holds, when it has the kind; null otherwise (no message).
CLayerElementBase* LayerBuiltin_Element(CRoom* room, RValue* args, int index, int kind);
// The first element of the layer's list whose name equals the text ignoring case; null when none.
CLayerElementBase* LayerBuiltin_ElementNamed(CLayer* layer, const char* name);
// The first element of the layer's list with that id; null when none.
CLayerElementBase* LayerBuiltin_ElementWithId(CLayer* layer, int id);
// The result becomes the id of the first element of the layer with that name when it has the kind (else unchanged).
void LayerBuiltin_NamedElementId(RValue& result, CLayer* layer, const char* name, int kind);
// The exists built-ins: result preset 0; the first element of the layer of argument 0 with the id of argument 1
// decides, 1 when it has the kind. A missing layer gives 0 after the debug line when one is given.
void LayerBuiltin_Exists(RValue& result, int argc, RValue* args, const char* name, int kind, const char* missing);
// The layer of argument 0 for a create built-in and the room it is in; null after the debug line when missing.
CLayer* LayerBuiltin_CreateOn(RValue& result, int argc, RValue* args, int expected, const char* name,
                              const char* missing, CRoom** room);
// Adds a made element to the layer (its run-time set-up only in the current room); the result is its id.
void LayerBuiltin_AddCreated(RValue& result, CRoom* room, CLayer* layer, CLayerElementBase* element);
// Removes the element with the id whatever its kind; an auto-created layer left empty goes with it.
void LayerBuiltin_Destroy(RValue& result, int argc, RValue* args, const char* name);

// A setter of one field of an element kind: element id, then the value read by the reader. Result -1.
template <typename E, typename V, typename R>
void LayerBuiltin_SetField(RValue& result, int argc, RValue* args, const char* name, int kind, V E::*field,
                           R (*read)(RValue*, int))
{
    if (!LayerBuiltin_Begin(result, -1, argc, 2, name)) return;
    auto* element = static_cast<E*>(LayerBuiltin_Element(Layer_GetTargetRoom(), args, 0, kind));
    if (element != nullptr) element->*field = static_cast<V>(read(args, 1));
}

// A getter of one field of an element kind: the field as a real, or the default when there is no such element.
template <typename E, typename V>
void LayerBuiltin_GetField(RValue& result, int argc, RValue* args, const char* name, int kind, V E::*field,
                           double fallback)
{
    if (!LayerBuiltin_Begin(result, -1, argc, 1, name)) return;
    LayerBuiltin_SetReal(result, fallback);
    auto* element = static_cast<E*>(LayerBuiltin_Element(Layer_GetTargetRoom(), args, 0, kind));
    if (element != nullptr) LayerBuiltin_SetReal(result, static_cast<double>(element->*field));
}
