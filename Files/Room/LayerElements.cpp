/*
 * Links elements into a layer's doubly linked list, sets them up, tears them down and frees them.
 * Layer_AddElement gives an element its id, list place and map entries; set-up then attaches its
 * instance or fills its tile blocks. Tear-down undoes that set-up but leaves the element linked,
 * so it can be set up again, while Layer_FreeElement also gives up the element's memory, links and
 * pooled record.
 */
#include "Files/Room/Layer.h"

#include "Files/Instance/Instance.h"
#include "Files/Command/Command.h"
#include "Files/IO/Mac/LoadSave.h"
#include "Files/Run/SpatialIndex.h"
#include "Files/Room/Room_Class.h"
#include "Files/Support/MemoryManager.h"

namespace
{
// A name inside the loaded game data is not an allocation of its own, so only names outside it are
// freed.
void FreeOwnedName(const char* name)
{
    if (name != nullptr && !GameData_Contains(name)) TK_FREE(const_cast<char*>(name));
}

// The room's last-lookup pointer must not outlive the element, whose record is about to be reset
// and reused by its pool.
void ForgetCachedElement(CRoom* room, CLayerElementBase* element)
{
    if (room != nullptr && room->m_pLastElementLookedUp == element) room->m_pLastElementLookedUp = nullptr;
}

} // namespace

void Layer_ReturnTileBlocks(CLayerTileBatchElement* batch)
{
    SLayerTileBlock* block = batch->m_pFirstBlock;
    while (block != nullptr)
    {
        // The next link is read first, because returning a block resets the record and reuses that
        // link for the pool's free list.
        SLayerTileBlock* next = block->m_pNext;
        LayerPool_ReturnTileBlock(block);
        block = next;
    }
    batch->m_pFirstBlock = batch->m_pLastBlock = nullptr;
    batch->m_blockCount = 0;
}

void Layer_LinkElementAtHead(CLayer* layer, CLayerElementBase* element)
{
    element->m_pPrev = nullptr;
    element->m_pNext = layer->m_pFirstElement;
    if (layer->m_pFirstElement != nullptr)
        layer->m_pFirstElement->m_pPrev = element;
    else
        layer->m_pLastElement = element;
    layer->m_pFirstElement = element;
    element->m_pLayer = layer;
    ++layer->m_elementCount;
}

void Layer_LinkElementAtTail(CLayer* layer, CLayerElementBase* element)
{
    element->m_pNext = nullptr;
    element->m_pPrev = layer->m_pLastElement;
    if (layer->m_pLastElement != nullptr)
        layer->m_pLastElement->m_pNext = element;
    else
        layer->m_pFirstElement = element;
    layer->m_pLastElement = element;
    element->m_pLayer = layer;
    ++layer->m_elementCount;
}

// The element must be on this very layer, since the given layer's end pointers and count are what
// change. The element's m_pLayer is left as it was.
void Layer_UnlinkElement(CLayer* layer, CLayerElementBase* element)
{
    if (element->m_pPrev != nullptr)
        element->m_pPrev->m_pNext = element->m_pNext;
    else
        layer->m_pFirstElement = element->m_pNext;
    if (element->m_pNext != nullptr)
        element->m_pNext->m_pPrev = element->m_pPrev;
    else
        layer->m_pLastElement = element->m_pPrev;
    element->m_pNext = element->m_pPrev = nullptr;
    --layer->m_elementCount;
}

// Returns the new id, or -1 when an argument is null. An instance element must already carry its
// m_instanceId, the key of the second map. Set-up comes after linking because it uses the m_pLayer
// that linking fills in.
int Layer_AddElement(CRoom* room, CLayer* layer, CLayerElementBase* element, bool runSetUp)
{
    if (room == nullptr || layer == nullptr || element == nullptr) return -1;
    element->m_id = NextLayerElementId++;
    Layer_LinkElementAtHead(layer, element);
    room->m_pElementMap->Insert(element->m_id, element);
    if (element->m_type == eLayerElementType_Instance)
    {
        auto* instanceElement = static_cast<CLayerInstanceElement*>(element);
        room->m_pInstanceElementMap->Insert(instanceElement->m_instanceId, instanceElement);
    }
    if (runSetUp && !element->m_setUp) Layer_SetUpElement(room, element);
    return element->m_id;
}

void Layer_BuildTileBatch(CLayerTileBatchElement* batch)
{
    const int n = batch->m_pTiles != nullptr ? batch->m_pTiles->count : 0;
    for (int i = 0; i < n; ++i)
    {
        // A new block starts at each multiple of LAYER_TILE_BLOCK_SLOTS: with 2 slots, say, tiles
        // 0 and 1 would fill one block and tile 2 would open the next at slot 0. A null or empty
        // tile list makes no block.
        if (i % LAYER_TILE_BLOCK_SLOTS == 0)
        {
            SLayerTileBlock* block = LayerPool_TakeTileBlock();
            block->m_pPrev = batch->m_pLastBlock;
            block->m_pNext = nullptr;
            if (batch->m_pLastBlock != nullptr)
                batch->m_pLastBlock->m_pNext = block;
            else
                batch->m_pFirstBlock = block;
            batch->m_pLastBlock = block;
            ++batch->m_blockCount;
        }
        const auto tile = RoomEntry_Read<SRoomTileRecord>(batch->m_pTiles->Records()[i]);
        SLayerTileBlock* block = batch->m_pLastBlock;
        block->slots[i % LAYER_TILE_BLOCK_SLOTS] = RoomTile_FromRecord(tile);
        ++block->count;
    }
    batch->m_setUp = true;
}

void Layer_SetUpElement(CRoom* room, CLayerElementBase* element)
{
    switch (element->m_type)
    {
        case eLayerElementType_Instance:
            // The callee sets m_setUp itself, and only when the instance is found, so an element
            // without one is tried again at the next Layer_StartRoom.
            Layer_LinkInstanceElement(room, element->m_pLayer, static_cast<CLayerInstanceElement*>(element));
            break;
        case eLayerElementType_TileBatch:
            Layer_BuildTileBatch(static_cast<CLayerTileBatchElement*>(element));
            break;
        default:
            element->m_setUp = true;
            break;
    }
}

// Keeps the instance id and the tile records, since Layer_SetUpElement rebuilds the link and the
// blocks from them.
void Layer_TearDownElement(CLayerElementBase* element)
{
    if (element->m_type == eLayerElementType_TileBatch)
        Layer_ReturnTileBlocks(static_cast<CLayerTileBatchElement*>(element));
    else if (element->m_type == eLayerElementType_Instance)
    {
        auto* instanceElement = static_cast<CLayerInstanceElement*>(element);
        CInstance* instance =
            instanceElement->m_instanceId >= 0 ? Instance_Find(instanceElement->m_instanceId) : nullptr;
        if (instance != nullptr)
        {
            instance->m_layerId = -1;
            instance->m_onLayer = false;
        }
        instanceElement->m_pInstance = nullptr;
    }
    element->m_setUp = false;
}

void Layer_FreeElement(CRoom* room, CLayer* layer, CLayerElementBase* element, bool destroyInstance)
{
    if (layer == nullptr || element == nullptr) return;
    if (room != nullptr) room->m_pElementMap->Delete(element->m_id);
    ForgetCachedElement(room, element);
    // Tear-down marks the instance as off the layer before it may be destroyed below, so
    // Layer_RemoveInstance would return at once for it.
    Layer_TearDownElement(element);
    switch (element->m_type)
    {
        case eLayerElementType_Background:
        {
            auto* background = static_cast<CLayerBackgroundElement*>(element);
            delete background->m_pBackground;
            background->m_pBackground = nullptr;
            break;
        }
        case eLayerElementType_Instance:
        {
            auto* instanceElement = static_cast<CLayerInstanceElement*>(element);
            if (room != nullptr) room->m_pInstanceElementMap->Delete(instanceElement->m_instanceId);
            if (destroyInstance && instanceElement->m_instanceId != -14)
            {
                CInstance* instance = Instance_Find(instanceElement->m_instanceId);
                if (instance != nullptr) Command_InstanceDestroy(instance);
            }
            break;
        }
        case eLayerElementType_TileBatch:
        {
            auto* batch = static_cast<CLayerTileBatchElement*>(element);
            RoomEntryList_Free(batch->m_pTiles);
            batch->m_pTiles = nullptr;
            break;
        }
        case eLayerElementType_Tilemap:
        {
            auto* tilemap = static_cast<CLayerTilemapElement*>(element);
            if (!GameData_Contains(tilemap->m_pCells)) TK_FREE(tilemap->m_pCells);
            tilemap->m_pCells = nullptr;
            break;
        }
        default:
            break;
    }
    // The record goes back last: its type, links and name are read up to here, and returning it
    // resets them.
    Layer_UnlinkElement(layer, element);
    FreeOwnedName(element->m_pName);
    LayerPool_ReturnElement(element);
}

void Layer_Teardown(CLayer* layer)
{
    FreeOwnedName(layer->m_pName);
    layer->m_pName = nullptr;
    // Each call unlinks the current first element, which ends the loop. The null room skips the
    // map deletes, and the false leaves the instances alive.
    while (layer->m_pFirstElement != nullptr)
        Layer_FreeElement(nullptr, layer, layer->m_pFirstElement, false);
}
