// Built-ins over layers themselves: find, create, destroy, instances on layers, visibility, offsets, speeds, scripts
// and shader.
#include "Files/Code/Builtins.h"
#include "Files/Function/Function_LayerBuiltins.h"
#include "Files/Function/Function_LayerCommon.h"

#include "Files/Code/ArgReaders.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Function/Function_Graphics.h"
#include "Files/Instance/Instance.h"
#include "Files/Object/Object.h"
#include "Files/Run/RunState.h"
#include "Files/Room/Room_Class.h"
#include "Files/Support/Console.h"

#include <vector>

namespace
{
// Lets scripts find, create, destroy and adjust layers, and put instances on them or take them
// off. LayerOfCall does the common start: it checks the argument count and finds the layer, and
// the field helpers add a read or write through a member pointer. Instances take one of two paths:
// in the room being played real instances are moved, elsewhere just their ids are stored. Both
// paths take an instance off its old layer before adding it to the new one, and must not destroy
// an auto-created layer on the way.
void DebugLine(const char* text)
{
    if (text != nullptr) DebugConsole->Output("%s", text);
}

// The layer of argument 0 once the count is right; null (after the debug line, when one is given) when missing.
CLayer* LayerOfCall(RValue& result, double preset, int argc, RValue* args, int expected, const char* name,
                    const char* missing)
{
    if (!LayerBuiltin_Begin(result, preset, argc, expected, name)) return nullptr;
    CLayer* layer = LayerBuiltin_Layer(Layer_GetTargetRoom(), args, 0);
    if (layer == nullptr) DebugLine(missing);
    return layer;
}

// Argument 1 is read after the count is known to be 2 and the layer is found. The reader's type R
// may differ from the field's type V, hence the cast. A successful write sets no result, so the -1
// given at the start is not replaced.
template <typename V, typename R>
void SetLayerField(RValue& result, int argc, RValue* args, const char* name, V CLayer::*field, R (*read)(RValue*, int),
                   const char* missing = nullptr)
{
    CLayer* layer = LayerOfCall(result, -1, argc, args, 2, name, missing);
    if (layer != nullptr) layer->*field = static_cast<V>(read(args, 1));
}

// The fallback serves as the starting result, so it is what remains when the layer is missing. The
// cast to double lets one template serve bool, integer and float fields; a true flag reads as 1.
template <typename V>
void GetLayerField(RValue& result, int argc, RValue* args, const char* name, V CLayer::*field, double fallback,
                   const char* missing = nullptr)
{
    CLayer* layer = LayerOfCall(result, fallback, argc, args, 1, name, missing);
    if (layer != nullptr) LayerBuiltin_SetReal(result, static_cast<double>(layer->*field));
}

void SetLayerScript(RValue& result, int argc, RValue* args, const char* name, int32_t CLayer::*field)
{
    CLayer* layer = LayerOfCall(result, -1, argc, args, 2, name, nullptr);
    if (layer == nullptr) return;
    layer->*field = TKGI32(args, 1);
    // Storing -1 needs no script instance; another value, such as script 5, makes sure there is
    // one.
    if (layer->*field != -1) Layer_EnsureScriptInstance();
}

// Taking the instance off this layer would destroy it: it is the only element of an auto-created layer.
bool OnlyElementOfAutoLayer(const CLayer* layer, const CLayerElementBase* element)
{
    // The layer pointer is compared because an element on another layer can be removed without
    // harm to this one. With a count of 2 a removal still leaves an element, so that case is false
    // as well.
    return element != nullptr && element->m_pLayer == layer && layer->m_autoCreated && layer->m_elementCount == 1;
}

void AddPlayedInstance(CRoom* room, CLayer* layer, int id)
{
    // Negative ids are not looked up and go straight to the error below.
    CInstance* instance = id >= 0 ? Instance_Find(id) : nullptr;
    if (instance == nullptr)
    {
        Error_Show("layer_add_instance() - could not find specified instance", false);
        return;
    }
    if (instance->m_onLayer)
    {
        CLayer* current = Layer_FindById(room, instance->m_layerId);
        if (current == nullptr)
        {
            // The instance names a layer that the room no longer has. Both fields are cleared, so
            // the instance counts as being on no layer when it is added below.
            instance->m_onLayer = false;
            instance->m_layerId = -1;
        }
        else
        {
            // Find returns a pointer to the stored element pointer, so null means that the id has
            // no entry and a second dereference gives the element itself.
            CLayerInstanceElement** element = room->m_pInstanceElementMap->Find(instance->m_id);
            // Already where it should go, and removing it first would destroy the layer it is to join.
            if (element != nullptr && OnlyElementOfAutoLayer(layer, *element)) return;
            Layer_RemoveInstanceFromLayer(room, current, instance);
        }
    }
    Layer_AddInstanceToLayer(room, layer, instance);
}

// A room that is not being played has no instances: its layers hold instance ids, linked when it is entered.
void AddInstanceId(CRoom* room, CLayer* layer, int id)
{
    CLayerInstanceElement** found = room->m_pInstanceElementMap->Find(id);
    // An element that is on no layer has nothing to be removed from, so it skips this step.
    if (found != nullptr && (*found)->m_pLayer != nullptr)
    {
        if (OnlyElementOfAutoLayer(layer, *found)) return;
        Layer_RemoveInstanceIdFromLayer(room, (*found)->m_pLayer, id);
    }
    auto* element = static_cast<CLayerInstanceElement*>(LayerPool_TakeElement(eLayerElementType_Instance));
    // Just the id is filled in; m_pInstance is not set here, which is why code walking such a
    // layer must allow for a null instance.
    element->m_instanceId = id;
    Layer_AddElement(room, layer, element, false);
}

// Matches the object itself or a descendant. If the layer holds an instance of object 7, whose
// parent is object 3, both 7 and 3 give true. Elements without a linked instance are skipped.
bool HasObjectInstance(const CLayer* layer, int objectIndex)
{
    for (const CLayerElementBase* e = layer->m_pFirstElement; e != nullptr; e = e->m_pNext)
    {
        if (e->m_type != eLayerElementType_Instance) continue;
        const CInstance* instance = static_cast<const CLayerInstanceElement*>(e)->m_pInstance;
        if (instance == nullptr) continue;
        if (instance->m_objectIndex == objectIndex ||
            (instance->m_pObject != nullptr && instance->m_pObject->IsChildOf(objectIndex)))
            return true;
    }
    return false;
}
} // namespace

TK_BUILTIN(F_LayerGetId)
{
    if (!LayerBuiltin_Begin(result, -1, argc, 1, "layer_get_id")) return;
    CLayer* layer = Layer_FindByName(Layer_GetTargetRoom(), TKGS(args, 0));
    if (layer != nullptr) LayerBuiltin_SetReal(result, layer->m_id);
}

TK_BUILTIN(F_LayerGetIdAtDepth)
{
    // The answer is an array in all cases. With no match, a wrong argument count or no room, it is
    // the one-element array [-1], so a script can read entry 0 without checking the length.
    const double none = -1;
    CRoom* room = Layer_GetTargetRoom();
    if (argc != 1) Error_Show("layer_get_id_at_depth() - takes a single argument", false);
    std::vector<double> ids;
    if (argc == 1 && room != nullptr)
    {
        const int depth = TKGI32(args, 0);
        // Several layers may share a depth, and their ids come out in list order. Auto-created
        // ones are skipped, as in layer_get_all.
        for (const CLayer* layer = room->m_pFirstLayer; layer != nullptr; layer = layer->m_pNext)
            if (layer->m_depth == depth && !layer->m_autoCreated) ids.push_back(layer->m_id);
    }
    if (ids.empty())
        RValue_MakeRealArray(result, 1, &none);
    else
        RValue_MakeRealArray(result, static_cast<int>(ids.size()), ids.data());
}

TK_BUILTIN(F_LayerGetDepth)
{
    // A layer that really is at depth -1 gives the same number as a missing one; the debug line is
    // printed just for the missing layer.
    GetLayerField(result, argc, args, "layer_get_depth", &CLayer::m_depth, -1,
                  "layer_get_depth() - layer not found in current room\n");
}

TK_BUILTIN(F_LayerCreate)
{
    LayerBuiltin_SetReal(result, -1);
    // The name is optional, so the test is for a minimum and the shared exact-count check is not
    // used.
    if (argc < 1)
    {
        Error_Show("layer_create() - must have at least 1 argument", false);
        return;
    }
    CRoom* room = Layer_GetTargetRoom();
    if (room == nullptr)
    {
        Error_Show("layer_create() - can't create layer", false);
        return;
    }
    const int depth = TKGI32(args, 0);
    // Without a second argument the name is passed as null, and argument 1 is not read.
    CLayer* layer = Layer_Create(room, depth, argc >= 2 ? TKGS(args, 1) : nullptr);
    LayerBuiltin_SetReal(result, layer->m_id);
}

TK_BUILTIN(F_LayerDestroy)
{
    CLayer* layer =
        LayerOfCall(result, -1, argc, args, 1, "layer_destroy", "layer_destroy() - layer not found in current room\n");
    if (layer != nullptr) Layer_Destroy(Layer_GetTargetRoom(), layer->m_id);
}

TK_BUILTIN(F_LayerDestroyInstances)
{
    if (!LayerBuiltin_BeginText(result, -1, argc, 1, "layer_destroy_instances() - takes one argument")) return;
    CRoom* room = Layer_GetTargetRoom();
    CLayer* layer = LayerBuiltin_Layer(room, args, 0);
    if (layer == nullptr)
    {
        DebugLine("layer_destroy_instances() - can't find specified layer\n");
        return;
    }
    // Destroy events run while the elements go, so the ids are gathered first and each is looked up again.
    const int layerId = layer->m_id;
    std::vector<int> ids;
    for (CLayerElementBase* e = layer->m_pFirstElement; e != nullptr; e = e->m_pNext)
        if (e->m_type == eLayerElementType_Instance) ids.push_back(e->m_id);
    for (int id : ids)
    {
        layer = Layer_FindById(room, layerId);
        // Once the layer itself is gone there is nothing left to empty.
        if (layer == nullptr) return;
        CLayerElementBase* element = Layer_FindElement(room, id, nullptr);
        // An event may have freed the element already or moved it to another layer. In both cases
        // it is left alone.
        if (element != nullptr && element->m_pLayer == layer) Layer_FreeElement(room, layer, element, true);
    }
}

TK_BUILTIN(F_LayerAddInstance)
{
    if (!LayerBuiltin_Begin(result, -1, argc, 2, "layer_add_instance")) return;
    CRoom* room = Layer_GetTargetRoom();
    CLayer* layer = LayerBuiltin_Layer(room, args, 0);
    if (layer == nullptr)
    {
        Error_Show("layer_add_instance() - could not find specified layer in current room", false);
        return;
    }
    const int id = TKGI32(args, 1);
    // The test is on the target room, which a script can point at a room other than the one being
    // played.
    if (room == g_CurrentRoom)
        AddPlayedInstance(room, layer, id);
    else
        AddInstanceId(room, layer, id);
}

TK_BUILTIN(F_LayerRemoveInstance)
{
    CLayer* layer = LayerOfCall(result, -1, argc, args, 2, "layer_remove_instance", nullptr);
    if (layer == nullptr) return;
    CInstance* instance = Instance_Find(TKGI32(args, 1));
    // An id with no instance is ignored without a message.
    if (instance != nullptr) Layer_RemoveInstanceFromLayer(Layer_GetTargetRoom(), layer, instance);
}

TK_BUILTIN(F_LayerHasInstance)
{
    CLayer* layer = LayerOfCall(result, -1, argc, args, 2, "layer_has_instance",
                                "layer_has_instance() - could not find specified layer in current room\n");
    if (layer == nullptr) return;
    const int value = TKGI32(args, 1);
    // One argument serves for two kinds of number: 100000 and above is taken as an instance id,
    // 99999 and below as an object index.
    if (value > 99999)
    {
        const CInstance* instance = Instance_Find(value);
        if (instance == nullptr)
        {
            DebugLine("layer_has_instance() - could not find specified instance\n");
            return;
        }
        // The instance's own record answers this, so the layer's list need not be walked. The flag
        // is tested as well, because the id alone does not show that the instance is on a layer.
        if (instance->m_onLayer && instance->m_layerId == layer->m_id) LayerBuiltin_SetReal(result, 1);
        return;
    }
    if (HasObjectInstance(layer, value)) LayerBuiltin_SetReal(result, 1);
}

TK_BUILTIN(F_LayerSetVisible)
{
    SetLayerField(result, argc, args, "layer_set_visible", &CLayer::m_visible, TKGB,
                  "layer_set_visible() - could not find specified layer in current room\n");
}

TK_BUILTIN(F_LayerGetVisible)
{
    GetLayerField(result, argc, args, "layer_get_visible", &CLayer::m_visible, 0,
                  "layer_get_visible() - could not find specified layer in current room\n");
}

TK_BUILTIN(F_LayerExists)
{
    // Starts from 0, unlike the setters' -1, so a missing layer reads as false.
    if (LayerOfCall(result, 0, argc, args, 1, "layer_exists", nullptr) != nullptr) LayerBuiltin_SetReal(result, 1);
}

TK_BUILTIN(F_LayerX)
{
    SetLayerField(result, argc, args, "layer_x", &CLayer::m_x, TKGF);
}

TK_BUILTIN(F_LayerY)
{
    SetLayerField(result, argc, args, "layer_y", &CLayer::m_y, TKGF);
}

TK_BUILTIN(F_LayerGetX)
{
    GetLayerField(result, argc, args, "layer_get_x", &CLayer::m_x, 0);
}

TK_BUILTIN(F_LayerGetY)
{
    GetLayerField(result, argc, args, "layer_get_y", &CLayer::m_y, 0);
}

TK_BUILTIN(F_LayerHSpeed)
{
    // Just the stored speed changes; the layer's offset is not touched by this call.
    SetLayerField(result, argc, args, "layer_hspeed", &CLayer::m_hspeed, TKGF);
}

TK_BUILTIN(F_LayerVSpeed)
{
    SetLayerField(result, argc, args, "layer_vspeed", &CLayer::m_vspeed, TKGF);
}

TK_BUILTIN(F_LayerGetHSpeed)
{
    GetLayerField(result, argc, args, "layer_get_hspeed", &CLayer::m_hspeed, 0);
}

TK_BUILTIN(F_LayerGetVSpeed)
{
    GetLayerField(result, argc, args, "layer_get_vspeed", &CLayer::m_vspeed, 0);
}

TK_BUILTIN(F_LayerScriptBegin)
{
    SetLayerScript(result, argc, args, "layer_script_begin", &CLayer::m_beginScript);
}

TK_BUILTIN(F_LayerScriptEnd)
{
    SetLayerScript(result, argc, args, "layer_script_end", &CLayer::m_endScript);
}

TK_BUILTIN(F_LayerShader)
{
    // A shader is a plain field write and, unlike the two script setters, does not ask for a
    // script instance.
    SetLayerField(result, argc, args, "layer_shader", &CLayer::m_shader, TKGI32);
}

TK_BUILTIN(F_LayerGetScriptBegin)
{
    // Gives -1 both for a missing layer and for one whose script was set to -1.
    GetLayerField(result, argc, args, "layer_get_script_begin", &CLayer::m_beginScript, -1);
}

TK_BUILTIN(F_LayerGetScriptEnd)
{
    GetLayerField(result, argc, args, "layer_get_script_end", &CLayer::m_endScript, -1);
}

TK_BUILTIN(F_LayerGetShader)
{
    GetLayerField(result, argc, args, "layer_get_shader", &CLayer::m_shader, -1);
}
