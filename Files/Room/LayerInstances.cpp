/*
 * Keeps instances and their layer elements in step: which layer an instance is on, where its
 * element stands in the list, and what happens when its depth changes. An instance's m_layerId and
 * m_onLayer mirror an element that is found by instance id through the room's instance map.
 * Layer_AddInstance picks or makes a layer and Layer_AddInstanceToLayer does the linking, while a
 * depth change is a removal followed by a new add. Layer_StartRoom joins elements and instances,
 * and Layer_EndRoom parts them again but keeps the elements.
 */
#include "Files/Room/Layer.h"

#include "Files/Base/RValueConvert.h"
#include "Files/Instance/Instance.h"
#include "Files/Room/Room_Class.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Support/Console.h"

namespace
{
CLayerInstanceElement* FindInstanceElement(CRoom* room, int instanceId)
{
    CLayerInstanceElement** found = room->m_pInstanceElementMap->Find(instanceId);
    return found != nullptr ? *found : nullptr;
}

// Takes an element out of the element map, the cache and its layer, and returns it to its pool.
void ReleaseElement(CRoom* room, CLayerElementBase* element)
{
    // The id is read before the record is reset by its pool. The instance map and the instance's
    // own fields are left to the caller.
    room->m_pElementMap->Delete(element->m_id);
    if (room->m_pLastElementLookedUp == element) room->m_pLastElementLookedUp = nullptr;
    Layer_UnlinkElement(element->m_pLayer, element);
    LayerPool_ReturnElement(element);
}

// Steps shared by the removal of an instance and of an instance id: the element leaves the maps, its layer and
// goes back to its pool. False when nothing was removed.
bool RemoveInstanceElement(CRoom* room, CLayer* layer, int instanceId)
{
    CLayerInstanceElement* element = FindInstanceElement(room, instanceId);
    if (element == nullptr || element->m_pLayer == nullptr) return false;
    if (element->m_pLayer != layer)
    {
        DebugConsole->Output("Layer system integrity compromised, instance %d not on layer %d\n", instanceId,
                             layer->m_id);
        return false;
    }
    room->m_pInstanceElementMap->Delete(instanceId);
    ReleaseElement(room, element);
    return true;
}

// The layer may be gone after this, so callers run it as their last step.
void DestroyIfEmptyAuto(CRoom* room, CLayer* layer)
{
    if (layer->m_autoCreated && layer->m_elementCount == 0) Layer_Destroy(room, layer->m_id);
}

void MoveElement(CLayerElementBase* element, bool toTail)
{
    CLayer* layer = element->m_pLayer;
    // Unlinking leaves m_pLayer set and linking restores the count, so the element changes place
    // without the layer ever being tested for emptiness.
    Layer_UnlinkElement(layer, element);
    if (toTail)
        Layer_LinkElementAtTail(layer, element);
    else
        Layer_LinkElementAtHead(layer, element);
}

// The depth of the layer an instance belongs on: the whole part of its depth, held at the int range's ends (code and
// saved games can give a depth beyond them).
int LayerDepthOf(const CInstance* instance)
{
    return Real_ClampToInt32(instance->m_depth);
}
} // namespace

void Layer_AddInstance(CRoom* room, CInstance* instance)
{
    if (room == nullptr || instance == nullptr || !g_bNewFormatData || instance->m_onLayer) return;
    if (instance->m_layerId != -1)
    {
        CLayer* layer = Layer_FindById(room, instance->m_layerId);
        if (layer != nullptr)
        {
            Layer_AddInstanceToLayer(room, layer, instance);
            return;
        }
    }
    const int depth = LayerDepthOf(instance);
    // The early stop relies on the layers being in rising depth order. With automatic layers at 0,
    // 100 and 200, depth 150 stops at 200 and gets a new layer. A layer not marked m_autoCreated
    // is passed over even at the same depth.
    for (CLayer* layer = room->m_pFirstLayer; layer != nullptr && layer->m_depth <= depth; layer = layer->m_pNext)
        if (layer->m_autoCreated && layer->m_depth == depth)
        {
            Layer_AddInstanceToLayer(room, layer, instance);
            return;
        }
    Layer_AddInstanceToLayer(room, Layer_CreateAuto(room, depth), instance);
}

void Layer_AddInstanceToLayer(CRoom* room, CLayer* layer, CInstance* instance)
{
    if (room == nullptr || layer == nullptr || instance == nullptr || instance->m_onLayer) return;
    CLayerInstanceElement* element = FindInstanceElement(room, instance->m_id);
    const bool reused = element != nullptr;
    // An element torn down by Layer_EndRoom is still in the map with no instance, and is taken up
    // again here. One that holds an instance means a second add, which is refused.
    if (reused && element->m_pInstance != nullptr)
    {
        DebugConsole->Output("Attempting to add instance %d multiple times to a layer", instance->m_id);
        return;
    }
    if (!reused)
    {
        element = static_cast<CLayerInstanceElement*>(LayerPool_TakeElement(eLayerElementType_Instance));
        element->m_id = NextLayerElementId++;
        element->m_instanceId = instance->m_id;
    }
    element->m_pInstance = instance;
    instance->m_layerId = layer->m_id;
    instance->m_onLayer = true;
    // The instance takes over its layer's depth: one at 100.7 that was put on the layer at 100 now
    // has depth 100.
    instance->m_depth = static_cast<float>(layer->m_depth);
    element->m_setUp = true;
    if (!reused)
    {
        // Deactivated instances go to the tail because Room_UpdateLayers ends a layer's walk at
        // the first one it meets, and elements behind it would not be animated.
        if (instance->m_deactivated)
            Layer_LinkElementAtTail(layer, element);
        else
            Layer_LinkElementAtHead(layer, element);
        room->m_pElementMap->Insert(element->m_id, element);
        room->m_pInstanceElementMap->Insert(instance->m_id, element);
    }
    else if (instance->m_deactivated)
        Layer_PlaceInstanceElement(room, instance);
}

void Layer_RemoveInstance(CRoom* room, CInstance* instance)
{
    if (instance == nullptr || !instance->m_onLayer) return;
    CLayer* layer = Layer_FindById(room, instance->m_layerId);
    if (layer != nullptr)
    {
        Layer_RemoveInstanceFromLayer(room, layer, instance);
        return;
    }
    // With the layer gone there is no list to unlink from, so just the instance's fields are
    // reset, which lets it be added again.
    instance->m_onLayer = false;
    instance->m_layerId = -1;
}

void Layer_RemoveInstanceFromLayer(CRoom* room, CLayer* layer, CInstance* instance)
{
    if (room == nullptr || layer == nullptr || instance == nullptr || !instance->m_onLayer) return;
    // When no element is removed, the instance keeps its layer fields unchanged.
    if (!RemoveInstanceElement(room, layer, instance->m_id)) return;
    instance->m_onLayer = false;
    instance->m_layerId = -1;
    DestroyIfEmptyAuto(room, layer);
}

// Works from the id alone, so no CInstance is needed and no instance fields are changed.
void Layer_RemoveInstanceIdFromLayer(CRoom* room, CLayer* layer, int instanceId)
{
    if (room == nullptr || layer == nullptr || instanceId == -1) return;
    if (RemoveInstanceElement(room, layer, instanceId)) DestroyIfEmptyAuto(room, layer);
}

void Layer_PlaceInstanceElement(CRoom* room, CInstance* instance)
{
    if (room == nullptr || instance == nullptr || !g_bNewFormatData || !instance->m_onLayer) return;
    CLayer* layer = Layer_FindById(room, instance->m_layerId);
    CLayerInstanceElement* element = FindInstanceElement(room, instance->m_id);
    if (layer == nullptr || element == nullptr || element->m_pLayer == nullptr) return;
    // An active instance moves to the head and a deactivated one to the tail, so this has to run
    // after m_deactivated has been changed.
    MoveElement(element, instance->m_deactivated);
}

void Layer_InstanceDepthChanged(CRoom* room, CInstance* instance)
{
    if (room == nullptr || instance == nullptr || !instance->m_onLayer) return;
    CLayer* layer = Layer_FindById(room, instance->m_layerId);
    if (layer == nullptr) return;
    // Only the whole part counts: a change from 100 to 100.5 leaves the instance on its layer at
    // 100.
    if (layer->m_depth == LayerDepthOf(instance)) return;
    Layer_RemoveInstanceFromLayer(room, layer, instance);
    // With -1 here, Layer_AddInstance chooses a layer by depth instead of going back to the old
    // one.
    instance->m_layerId = -1;
    Layer_AddInstance(room, instance);
}

void Layer_LinkInstanceElement(CRoom* room, CLayer* layer, CLayerInstanceElement* element)
{
    if (element->m_instanceId < 0) return;
    CInstance* instance = Instance_Find(element->m_instanceId);
    if (instance == nullptr) return;
    // The instance may already have an element on some layer, for example one made by
    // Layer_AddInstance. That one is released so that the given element is the one left holding
    // the instance.
    if (instance->m_layerId != -1 && instance->m_onLayer && room != nullptr)
    {
        CLayer* current = room->m_pFirstLayer;
        while (current != nullptr && current->m_id != instance->m_layerId)
            current = current->m_pNext;
        if (current != nullptr)
            for (CLayerElementBase* e = current->m_pFirstElement; e != nullptr; e = e->m_pNext)
                if (e != element && e->m_type == eLayerElementType_Instance &&
                    static_cast<CLayerInstanceElement*>(e)->m_pInstance == instance)
                {
                    ReleaseElement(room, e);
                    break;
                }
        // ReleaseElement does not touch the instance map, so the id is entered again for the
        // element that stays.
        room->m_pInstanceElementMap->Insert(instance->m_id, element);
    }
    element->m_pInstance = instance;
    instance->m_layerId = layer != nullptr ? layer->m_id : element->m_pLayer->m_id;
    instance->m_onLayer = true;
    element->m_setUp = true;
}

// Answers from the element rather than from the instance's m_layerId, and gives -1 when there is
// no room, element or layer.
int Layer_GetInstanceLayerId(CRoom* room, int instanceId)
{
    if (room == nullptr) return -1;
    CLayerInstanceElement* element = FindInstanceElement(room, instanceId);
    if (element == nullptr || element->m_pLayer == nullptr) return -1;
    return element->m_pLayer->m_id;
}

void Layer_StartRoom(CRoom* room)
{
    if (room == nullptr || !g_bNewFormatData) return;
    for (CLayer* layer = room->m_pFirstLayer; layer != nullptr; layer = layer->m_pNext)
    {
        FrameTimer_Reset(&layer->m_timer);
        // The end of the last room destroyed the scripts' instance; a kept room's layers still have their scripts.
        if (layer->m_beginScript != -1 || layer->m_endScript != -1) Layer_EnsureScriptInstance();
        for (CLayerElementBase* e = layer->m_pFirstElement; e != nullptr;)
        {
            // Linking may release another element of the same instance; the walk keeps its next link first.
            CLayerElementBase* next = e->m_pNext;
            if (!e->m_setUp) Layer_SetUpElement(room, e);
            e = next;
        }
    }
    // Runs after the set-up pass, so instances already joined to their elements have m_onLayer set
    // and are skipped; the rest get a layer by id or depth.
    InstanceIdHash->ForEach([room](int, CInstance* instance) { Layer_AddInstance(room, instance); });
    for (CLayer* layer = room->m_pFirstLayer; layer != nullptr; layer = layer->m_pNext)
    {
        CLayerElementBase* e = layer->m_pLastElement;
        // Moves deactivated instances behind all others. The count is taken beforehand, so moved
        // elements are not visited twice: A, d1, B, d2 with d1 and d2 deactivated becomes A, B,
        // d2, d1 after four steps.
        for (int n = layer->m_elementCount; e != nullptr && n > 0; --n)
        {
            // Read before the move, which changes this link.
            CLayerElementBase* previous = e->m_pPrev;
            if (e->m_type == eLayerElementType_Instance)
            {
                CInstance* instance = static_cast<CLayerInstanceElement*>(e)->m_pInstance;
                if (instance != nullptr && instance->m_deactivated) MoveElement(e, true);
            }
            e = previous;
        }
    }
}

// Elements stay linked and in the maps with m_setUp cleared, so a room that is kept can go through
// Layer_StartRoom again. The script instance is destroyed even when the room is null.
void Layer_EndRoom(CRoom* room)
{
    if (room != nullptr)
        for (CLayer* layer = room->m_pFirstLayer; layer != nullptr; layer = layer->m_pNext)
            for (CLayerElementBase* e = layer->m_pFirstElement; e != nullptr; e = e->m_pNext)
                Layer_TearDownElement(e);
    Layer_DestroyScriptInstance();
}
