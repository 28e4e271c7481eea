// Built-ins that list layers and elements, move elements between layers, (de)activate a layer's instances, choose the
// room the layer built-ins work on and force one drawing depth for every layer.
#include "Files/Code/Builtins.h"
#include "Files/Function/Function_LayerBuiltins.h"
#include "Files/Function/Function_LayerCommon.h"

#include "Files/Base/StringValue.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Function/Function_Graphics.h"
#include "Files/Instance/Instance.h"
#include "Files/Run/PendingLists.h"
#include "Files/Room/LayerDraw.h"
#include "Files/Room/Room_Class.h"
#include "Files/Support/Console.h"

#include <vector>

namespace
{
// Answers script calls about the layers and elements of one target room. A typical call checks its
// argument count, takes the room from Layer_GetTargetRoom, looks up a layer or element there and
// then writes its result; when a step fails it returns early without writing one of its own.
// LayerTargetRoom picks the room and outlives the call that set it, as do the flag and number of
// the forced depth. The calls that move elements or switch instances on and off depend on list
// order: within a layer, active instances come before deactivated ones.
void DebugLine(const char* text)
{
    DebugConsole->Output("%s", text);
}

// Null has two meanings here: the element is of another type, or it is an instance element with no
// instance linked to it yet. The type test has to come first, because static_cast does not check
// what the element really is.
CInstance* InstanceOf(CLayerElementBase* element)
{
    if (element->m_type != eLayerElementType_Instance) return nullptr;
    return static_cast<CLayerInstanceElement*>(element)->m_pInstance;
}

// The element of argument 0 in the target room, after the debug lines of the query built-ins.
CLayerElementBase* QueriedElement(RValue* args, const char* noRoom, const char* missing)
{
    CRoom* room = Layer_GetTargetRoom();
    if (room == nullptr)
    {
        DebugLine(noRoom);
        return nullptr;
    }
    CLayerElementBase* element = Layer_FindElement(room, TKGI32(args, 0), nullptr);
    // Both failures have printed their line by now, so callers just return on null.
    if (element == nullptr) DebugLine(missing);
    return element;
}

// Takes the element off its old layer, updates the instance's own record of its layer, then links
// it to the new one. The old layer is read from the element, so it must be fetched before the
// links change.
void MoveElement(CRoom* room, CLayerElementBase* element, CLayer* target)
{
    CLayer* layer = element->m_pLayer;
    // Moving to the layer it is already on changes nothing, so the element also keeps its place in
    // the list.
    if (layer == target) return;
    if (layer != nullptr) Layer_UnlinkElement(layer, element);
    CInstance* instance = InstanceOf(element);
    if (instance != nullptr)
    {
        // The id and the flag belong together: layer_has_instance reports an instance as present
        // when m_onLayer is set and m_layerId matches.
        instance->m_layerId = target->m_id;
        instance->m_onLayer = true;
    }
    Layer_LinkElementAtHead(target, element);
    // Linking at the head alone could leave a deactivated instance in front of active ones, and
    // the loops of the (de)activate calls stop at the first instance already in the wanted state.
    // This step therefore follows the linking.
    if (instance != nullptr) Layer_PlaceInstanceElement(room, instance);
}
} // namespace

TK_BUILTIN(F_LayerGetAll)
{
    if (!LayerBuiltin_BeginText(result, -1, argc, 0, "layer_get_all() - doesn't take any arguments")) return;
    CRoom* room = Layer_GetTargetRoom();
    if (room == nullptr) return;
    std::vector<double> ids;
    // Auto-created layers are left out, so with layers 0, 1 and 2 where 1 is auto-created the
    // script gets [0, 2]. A room with no other layers gives an array of length 0.
    for (const CLayer* layer = room->m_pFirstLayer; layer != nullptr; layer = layer->m_pNext)
        if (!layer->m_autoCreated) ids.push_back(layer->m_id);
    RValue_MakeRealArray(result, static_cast<int>(ids.size()), ids.data());
}

TK_BUILTIN(F_LayerGetAllElements)
{
    if (!LayerBuiltin_BeginText(result, -1, argc, 1, "layer_get_all_elements() - takes one argument")) return;
    CRoom* room = Layer_GetTargetRoom();
    if (room == nullptr) return;
    CLayer* layer = LayerBuiltin_Layer(room, args, 0);
    if (layer == nullptr)
    {
        DebugLine("layer_get_all_elements() - can't find specified layer\n");
        return;
    }
    std::vector<double> ids;
    // The walk ends at the end of the list or once m_elementCount ids are gathered, whichever
    // comes first. Elements of all types are listed.
    for (CLayerElementBase* e = layer->m_pFirstElement;
         e != nullptr && static_cast<int>(ids.size()) < layer->m_elementCount; e = e->m_pNext)
        ids.push_back(e->m_id);
    RValue_MakeRealArray(result, static_cast<int>(ids.size()), ids.data());
}

TK_BUILTIN(F_LayerGetName)
{
    if (!LayerBuiltin_BeginText(result, -1, argc, 1, "layer_get_name() - takes a layer name or ID")) return;
    CLayer* layer = LayerBuiltin_Layer(Layer_GetTargetRoom(), args, 0);
    // A layer without a name gives an empty string, which differs from the result of a layer that
    // is not found.
    if (layer != nullptr) RValue_SetString(&result, layer->m_pName != nullptr ? layer->m_pName : "");
}

TK_BUILTIN(F_LayerDepth)
{
    if (!LayerBuiltin_BeginText(result, -1, argc, 2, "layer_depth() - wrong number of parameters")) return;
    CRoom* room = Layer_GetTargetRoom();
    if (room == nullptr) return;
    CLayer* layer = LayerBuiltin_Layer(room, args, 0);
    if (layer == nullptr)
    {
        DebugLine("layer_depth() - can't find specified layer\n");
        return;
    }
    const int depth = TKGI32(args, 1);
    // An unchanged depth ends the call here, so no instance is queued for nothing.
    if (depth == layer->m_depth) return;
    Layer_SetDepth(room, layer, depth);
    // Instances carry a depth of their own, so the layer's new depth is copied to each linked one.
    // The value is stored before the instance goes on the depth list.
    for (CLayerElementBase* e = layer->m_pFirstElement; e != nullptr; e = e->m_pNext)
        if (CInstance* instance = InstanceOf(e))
        {
            instance->m_depth = static_cast<float>(depth);
            Run_AddToDepthList(instance);
        }
}

TK_BUILTIN(F_LayerGetElementLayer)
{
    if (!LayerBuiltin_BeginText(result, -1, argc, 1, "layer_get_element_layer() - takes a single parameter")) return;
    CLayerElementBase* element = QueriedElement(args, "layer_get_element_layer() - room is invalid\n",
                                                "layer_get_element_layer() - can't find specified element\n");
    if (element == nullptr) return;
    // An element can exist in the room without being on a layer, so this case has its own message.
    if (element->m_pLayer == nullptr)
        DebugLine("layer_get_element_layer() - element is not on a valid layer\n");
    else
        LayerBuiltin_SetReal(result, element->m_pLayer->m_id);
}

TK_BUILTIN(F_LayerGetElementType)
{
    if (!LayerBuiltin_BeginText(result, -1, argc, 1, "layer_get_element_type() - takes a single parameter")) return;
    CLayerElementBase* element = QueriedElement(args, "layer_get_element_type() - room is invalid\n",
                                                "layer_get_element_type() - can't find specified element\n");
    if (element != nullptr) LayerBuiltin_SetReal(result, element->m_type);
}

TK_BUILTIN(F_LayerElementMove)
{
    if (!LayerBuiltin_BeginText(result, -1, argc, 2, "layer_element_move() - takes two parameters")) return;
    CLayerElementBase* element = QueriedElement(args, "layer_element_move() - room is invalid\n",
                                                "layer_element_move() - can't find specified element\n");
    if (element == nullptr) return;
    // QueriedElement returned an element, so the target room was found and needs no second null
    // check.
    CRoom* room = Layer_GetTargetRoom();
    // The target is looked up by number; unlike in layer_get_name, a layer name is not accepted
    // here.
    CLayer* target = Layer_FindById(room, TKGI32(args, 1));
    if (target == nullptr)
    {
        DebugLine("layer_element_move() - can't find target layer\n");
        return;
    }
    MoveElement(room, element, target);
}

TK_BUILTIN(F_LayerForceDrawDepth)
{
    if (argc != 2)
    {
        Error_Show("layer_force_draw_depth() - takes two parameters", false);
        return;
    }
    // The depth is stored even when the flag is false, so layer_get_forced_depth then reports that
    // number although forcing is off. Both values are global, not kept per room or layer.
    g_bLayerForceDrawDepth = TKGB(args, 0);
    g_LayerForcedDrawDepth = static_cast<float>(TKGI32(args, 1));
}

TK_BUILTIN(F_LayerIsDrawDepthForced)
{
    LayerBuiltin_SetReal(result, g_bLayerForceDrawDepth ? 1 : 0);
}

TK_BUILTIN(F_LayerGetForcedDepth)
{
    LayerBuiltin_SetReal(result, g_LayerForcedDrawDepth);
}

TK_BUILTIN(F_LayerSetTargetRoom)
{
    // The count is not checked, but a call without an argument has nothing to read.
    if (argc >= 1) LayerTargetRoom = TKGI32(args, 0);
}

TK_BUILTIN(F_LayerGetTargetRoom)
{
    LayerBuiltin_SetReal(result, LayerTargetRoom);
}

TK_BUILTIN(F_LayerResetTargetRoom)
{
    LayerTargetRoom = -1;
}

TK_BUILTIN(F_InstanceActivateLayer)
{
    if (!LayerBuiltin_Begin(result, 0, argc, 1, "instance_activate_layer")) return;
    CLayer* layer = LayerBuiltin_Layer(Layer_GetTargetRoom(), args, 0);
    if (layer == nullptr) return;
    // Deactivated instances sit at the tail; activating one moves its element to the head.
    for (CLayerElementBase* e = layer->m_pLastElement; e != nullptr;)
    {
        // Read before SetDeactivated, which moves the element to the head and so changes its
        // links.
        CLayerElementBase* previous = e->m_pPrev;
        if (CInstance* instance = InstanceOf(e))
        {
            // Reaching an active instance from the tail means that those before it are active too.
            // With the list A1 A2 D1 D2, the loop activates D2, then D1, and stops at A2. Elements
            // that are not linked instances are passed over and do not stop it.
            if (!instance->m_deactivated) break;
            instance->SetDeactivated(false);
            Run_AddToActivationList(instance);
        }
        e = previous;
    }
}

TK_BUILTIN(F_InstanceDeactivateLayer)
{
    if (!LayerBuiltin_Begin(result, 0, argc, 1, "instance_deactivate_layer")) return;
    CLayer* layer = LayerBuiltin_Layer(Layer_GetTargetRoom(), args, 0);
    if (layer == nullptr) return;
    for (CLayerElementBase* e = layer->m_pFirstElement; e != nullptr;)
    {
        // Saved first, since deactivating can move the element within the list.
        CLayerElementBase* next = e->m_pNext;
        if (CInstance* instance = InstanceOf(e))
        {
            // The mirror of activation, walking from the head: with A1 A2 D1 it deactivates A1 and
            // A2 and stops at D1. The stop also ends the walk when it meets instances this call
            // has itself sent to the tail.
            if (instance->m_deactivated) break;
            instance->SetDeactivated(true);
            Run_AddToActivationList(instance);
        }
        e = next;
    }
}

TK_BUILTIN(F_LayerInstanceGetInstance)
{
    if (!LayerBuiltin_Begin(result, -4, argc, 1, "layer_instance_get_instance")) return;
    CLayerElementBase* element = LayerBuiltin_Element(Layer_GetTargetRoom(), args, 0, eLayerElementType_Instance);
    // The id stored in the element is returned, not one read through m_pInstance, so an element
    // whose instance is not linked yet still answers.
    if (element != nullptr) LayerBuiltin_SetReal(result, static_cast<CLayerInstanceElement*>(element)->m_instanceId);
}
