/*
 * Reads a room's layers from the game image and keeps them linked by depth. CLayerReader takes
 * each layer from the pool, links it into the room and then fills in its elements; the Layer
 * functions after it create, find, move and destroy layers. The list runs from smallest to largest
 * depth, which the searches by depth depend on, while m_pLayerMap gives lookup by id. Linking,
 * counting and mapping are separate steps, so code that adds or drops a layer must keep all three
 * in agreement. LayerPools_Init runs before the reader takes anything from the pools.
 */
#include "Files/Room/Layer.h"

#include "Files/Base/StringValue.h"
#include "Files/Run/RunState.h"
#include "Files/Room/RoomTable.h"
#include "Files/Room/Room_Class.h"
#include "Files/Support/MemoryManager.h"

#include <cstring>
#include <strings.h>

namespace
{
// Reads one layer entry of ROOM layer data; every offset and count is checked against the image.
class CLayerReader
{
public:
    CLayerReader(CRoom* room, const SGameImage& image) : m_room(room), m_image(image) {}

    bool ReadLayer(uint32_t at)
    {
        uint32_t nameOffset;
        // The 36 bytes are the part shared by all layer types; type-specific data starts at offset
        // 36.
        if (!GameImage_Contains(m_image, at, 36) || !GameImage_ReadU32(m_image, at, &nameOffset)) return false;
        const uint8_t* e = m_image.base + at;
        const char* name = nullptr;
        // Offset 0 means no name; another offset must lead to a string, or loading fails before a
        // layer is taken.
        if (nameOffset != 0 && (name = GameImage_String(m_image, nameOffset)) == nullptr) return false;
        CLayer* layer = LayerPool_TakeLayer();
        layer->m_pName = name;
        layer->m_id = RoomEntry_I32(e, 4);
        const int32_t type = RoomEntry_I32(e, 8);
        layer->m_depth = RoomEntry_I32(e, 12);
        layer->m_x = RoomEntry_Read<float>(e + 16);
        layer->m_y = RoomEntry_Read<float>(e + 20);
        layer->m_hspeed = RoomEntry_Read<float>(e + 24);
        layer->m_vspeed = RoomEntry_Read<float>(e + 28);
        layer->m_visible = GameImage_U32(e + 32) != 0;
        layer->m_autoCreated = false;
        // The layer joins the room first so that a damaged element list leaves nothing unowned.
        Layer_InsertByDepth(m_room, layer);
        m_room->m_pLayerMap->Insert(layer->m_id, layer);
        // Layer_Create numbers new layers above this maximum, so ids made at run time start beyond
        // the loaded ones.
        if (layer->m_id > MaxLoadedLayerId) MaxLoadedLayerId = layer->m_id;
        switch (type)
        {
            case 1:
                return ReadBackground(layer, at);
            case 2:
                return ReadInstances(layer, at);
            case 3:
                return ReadAssets(layer, at);
            case 4:
                return ReadTilemap(layer, at);
            // A layer of another type is kept without elements.
            default:
                return true;
        }
    }

private:
    void Add(CLayer* layer, CLayerElementBase* element) { Layer_AddElement(m_room, layer, element, false); }

    bool ReadBackground(CLayer* layer, uint32_t at)
    {
        // The sum is made in 64 bits, so an offset near the top of the 32-bit range cannot wrap
        // round and pass the check.
        if (!GameImage_Contains(m_image, at + 36ull, 40)) return false;
        const uint8_t* e = m_image.base + at;
        auto* element = static_cast<CLayerBackgroundElement*>(LayerPool_TakeElement(eLayerElementType_Background));
        element->m_pName = layer->m_pName;
        auto* b = new SLayerBackground();
        b->visible = GameImage_U32(e + 36) != 0;
        b->foreground = GameImage_U32(e + 40) != 0;
        b->sprite = RoomEntry_I32(e, 44);
        b->htiled = GameImage_U32(e + 48) != 0;
        b->vtiled = GameImage_U32(e + 52) != 0;
        b->stretch = GameImage_U32(e + 56) != 0;
        // One word holds both values: 0x80FF0000 gives blend 0xFF0000 and alpha 128 / 255, about
        // 0.5.
        const uint32_t colour = GameImage_U32(e + 60);
        b->blend = static_cast<int32_t>(colour & 0xFFFFFFu);
        b->alpha = static_cast<float>(colour >> 24) / 255.0f;
        b->imageIndex = RoomEntry_Read<float>(e + 64);
        b->imageSpeed = RoomEntry_Read<float>(e + 68);
        b->speedType = RoomEntry_I32(e, 72);
        element->m_pBackground = b;
        Add(layer, element);
        return true;
    }

    bool ReadInstances(CLayer* layer, uint32_t at)
    {
        uint32_t count;
        if (!GameImage_ReadU32(m_image, at + 36ull, &count)) return false;
        const int32_t m = static_cast<int32_t>(count);
        // A count above the signed range turns negative here and is treated as an empty list.
        if (m <= 0) return true;
        if (!GameImage_Contains(m_image, at + 40ull, 4ull * static_cast<uint32_t>(m))) return false;
        for (int32_t i = 0; i < m; ++i)
        {
            // The element records just the instance id; no instance is looked up or created at
            // this point.
            auto* element = static_cast<CLayerInstanceElement*>(LayerPool_TakeElement(eLayerElementType_Instance));
            element->m_instanceId = RoomEntry_I32(m_image.base + at, 40 + 4 * static_cast<uint32_t>(i));
            Add(layer, element);
        }
        return true;
    }

    // A list {k; k entry offsets}; the offsets are returned once the list and its entries fit.
    bool ReadList(uint32_t at, uint32_t entrySize, const uint8_t** entries, int32_t* count)
    {
        *count = 0;
        // With offset 0 or an empty list, entries keeps the caller's value, and the count of 0
        // tells the caller not to use it.
        if (at == 0) return true;
        uint32_t k;
        if (!GameImage_ReadU32(m_image, at, &k)) return false;
        const int32_t n = static_cast<int32_t>(k);
        if (n <= 0) return true;
        if (!GameImage_Contains(m_image, at + 4ull, 4ull * static_cast<uint32_t>(n))) return false;
        // Checking each entry here lets ReadAssets follow the offsets without further range tests.
        for (int32_t i = 0; i < n; ++i)
            if (!GameImage_Contains(m_image, GameImage_U32(m_image.base + at + 4 + 4 * i), entrySize)) return false;
        *entries = m_image.base + at + 4;
        *count = n;
        return true;
    }

    bool ReadAssets(CLayer* layer, uint32_t at)
    {
        if (!GameImage_Contains(m_image, at + 36ull, 8)) return false;
        const uint8_t* tiles = nullptr;
        const uint8_t* sprites = nullptr;
        int32_t tileCount, spriteCount;
        // Both lists are checked before the first element is made, so a bad list leaves the layer
        // empty.
        if (!ReadList(GameImage_U32(m_image.base + at + 36), sizeof(SRoomTileRecord), &tiles, &tileCount) ||
            !ReadList(GameImage_U32(m_image.base + at + 40), 44, &sprites, &spriteCount))
            return false;
        for (int32_t i = 0; i < tileCount; ++i)
        {
            const auto t = RoomEntry_Read<SRoomTileRecord>(m_image.base + GameImage_U32(tiles + 4 * i));
            auto* element = static_cast<CLayerTileElement*>(LayerPool_TakeElement(eLayerElementType_Tile));
            element->m_x = static_cast<float>(t.x);
            element->m_y = static_cast<float>(t.y);
            element->m_index = t.background;
            element->m_left = t.left;
            element->m_top = t.top;
            element->m_width = t.width;
            element->m_height = t.height;
            element->m_xscale = t.xscale;
            element->m_yscale = t.yscale;
            element->m_blend = t.colour & 0xFFFFFFu;
            element->m_alpha = static_cast<float>(t.colour >> 24) / 255.0f;
            element->m_extra = 0.0f;
            element->m_visible = true;
            Add(layer, element);
        }
        for (int32_t i = 0; i < spriteCount; ++i)
        {
            const uint8_t* e = m_image.base + GameImage_U32(sprites + 4 * i);
            const uint32_t nameOffset = GameImage_U32(e);
            const char* name = nullptr;
            // The name is resolved before an element is taken, so a failure leaves no element
            // outside a layer; those already added stay.
            if (nameOffset != 0 && (name = GameImage_String(m_image, nameOffset)) == nullptr) return false;
            auto* element = static_cast<CLayerSpriteElement*>(LayerPool_TakeElement(eLayerElementType_Sprite));
            element->m_pName = name;
            element->m_sprite = RoomEntry_I32(e, 4);
            element->m_x = static_cast<float>(RoomEntry_I32(e, 8));
            element->m_y = static_cast<float>(RoomEntry_I32(e, 12));
            element->m_xscale = RoomEntry_Read<float>(e + 16);
            element->m_yscale = RoomEntry_Read<float>(e + 20);
            const uint32_t colour = GameImage_U32(e + 24);
            element->m_blend = colour & 0xFFFFFFu;
            element->m_alpha = static_cast<float>(colour >> 24) / 255.0f;
            element->m_imageSpeed = RoomEntry_Read<float>(e + 28);
            element->m_speedType = RoomEntry_I32(e, 32);
            element->m_imageIndex = RoomEntry_Read<float>(e + 36);
            element->m_angle = RoomEntry_Read<float>(e + 40);
            Add(layer, element);
        }
        return true;
    }

    bool ReadTilemap(CLayer* layer, uint32_t at)
    {
        if (!GameImage_Contains(m_image, at + 36ull, 12)) return false;
        const uint8_t* e = m_image.base + at;
        const int32_t width = RoomEntry_I32(e, 40);
        const int32_t height = RoomEntry_I32(e, 44);
        // Negative sizes must be turned away first: cast to unsigned, -1 would become a huge cell
        // count.
        if (width < 0 || height < 0) return false;
        // Two non-negative 32-bit sizes multiplied and then quadrupled still fit 64 bits; in 32
        // bits, 65536 by 65536 would come out as 0.
        const uint64_t cells = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
        if (!GameImage_Contains(m_image, at + 48ull, 4 * cells)) return false;
        auto* element = static_cast<CLayerTilemapElement*>(LayerPool_TakeElement(eLayerElementType_Tilemap));
        element->m_pName = layer->m_pName;
        element->m_tileSet = RoomEntry_I32(e, 36);
        element->m_width = width;
        element->m_height = height;
        uint8_t* data = m_image.base + at + 48;
        // Aligned cells are used in place, so writing to them changes the image itself. m_pCells
        // can thus point into the image or to an allocated block, and whatever releases it must
        // tell the two apart.
        if (cells == 0)
            element->m_pCells = nullptr;
        else if (reinterpret_cast<uintptr_t>(data) % alignof(uint32_t) == 0)
            element->m_pCells = reinterpret_cast<uint32_t*>(data);
        else
        {
            // Cells that are not word-aligned in the image are copied into a block of the element's own.
            element->m_pCells = static_cast<uint32_t*>(TK_ALLOC(4 * cells));
            std::memcpy(element->m_pCells, data, 4 * cells);
        }
        Add(layer, element);
        return true;
    }

    CRoom* m_room;
    const SGameImage& m_image;
};

void ReturnLayer(CLayer* layer)
{
    Layer_Teardown(layer);
    LayerPool_ReturnLayer(layer);
}

// Joins the neighbours, or moves the room's first or last pointer when the layer stood at an end.
// The layer count and the map are left to the caller.
void UnlinkLayer(CRoom* room, CLayer* layer)
{
    if (layer->m_pPrev != nullptr)
        layer->m_pPrev->m_pNext = layer->m_pNext;
    else
        room->m_pFirstLayer = layer->m_pNext;
    if (layer->m_pNext != nullptr)
        layer->m_pNext->m_pPrev = layer->m_pPrev;
    else
        room->m_pLastLayer = layer->m_pPrev;
    layer->m_pNext = layer->m_pPrev = nullptr;
}

// A null before appends at the end. The layer must not be linked at the time, because its own
// links are overwritten.
void LinkLayerBefore(CRoom* room, CLayer* before, CLayer* layer)
{
    layer->m_pNext = before;
    layer->m_pPrev = before != nullptr ? before->m_pPrev : room->m_pLastLayer;
    if (layer->m_pPrev != nullptr)
        layer->m_pPrev->m_pNext = layer;
    else
        room->m_pFirstLayer = layer;
    if (before != nullptr)
        before->m_pPrev = layer;
    else
        room->m_pLastLayer = layer;
}
} // namespace

bool Layer_LoadFromChunk(CRoom* room, const SGameImage& image, uint32_t offset)
{
    if (room == nullptr || offset == 0) return true;
    LayerPools_Init();
    uint32_t count;
    if (!GameImage_ReadU32(image, offset, &count)) return false;
    const int32_t n = static_cast<int32_t>(count);
    if (n <= 0) return true;
    if (!GameImage_Contains(image, offset + 4ull, 4ull * static_cast<uint32_t>(n))) return false;
    CLayerReader reader(room, image);
    // The first bad layer stops the load; layers read before it stay linked in the room.
    for (int32_t i = 0; i < n; ++i)
        if (!reader.ReadLayer(GameImage_U32(image.base + offset + 4 + 4 * i))) return false;
    return true;
}

void Layer_InsertByDepth(CRoom* room, CLayer* layer)
{
    CLayer* before = room->m_pFirstLayer;
    // Equal depths are passed too, so a new layer lands behind those of its own depth: 100 added
    // to 0, 100, 200 goes just before 200.
    while (before != nullptr && before->m_depth <= layer->m_depth)
        before = before->m_pNext;
    LinkLayerBefore(room, before, layer);
    ++room->m_layerCount;
}

CRoom* Layer_GetTargetRoom()
{
    if (LayerTargetRoom != -1)
    {
        CRoom* room = Room_Data(LayerTargetRoom);
        // A target index that yields no room falls back to the current room.
        if (room != nullptr) return room;
    }
    return g_CurrentRoom;
}

CLayer* Layer_FindById(CRoom* room, int id)
{
    if (room == nullptr) return nullptr;
    CLayer** found = room->m_pLayerMap->Find(id);
    return found != nullptr ? *found : nullptr;
}

CLayer* Layer_FindByName(CRoom* room, const char* name)
{
    if (room == nullptr || name == nullptr) return nullptr;
    // Case is ignored, and among layers sharing a name the first in depth order wins.
    for (CLayer* layer = room->m_pFirstLayer; layer != nullptr; layer = layer->m_pNext)
        if (layer->m_pName != nullptr && strcasecmp(layer->m_pName, name) == 0) return layer;
    return nullptr;
}

CLayer* Layer_Create(CRoom* room, int depth, const char* name)
{
    CLayer* layer = LayerPool_TakeLayer();
    // The larger of the two counters is used: with 5 last created and 12 loaded, the new id is 13.
    layer->m_id = (LastLayerId > MaxLoadedLayerId ? LastLayerId : MaxLoadedLayerId) + 1;
    LastLayerId = layer->m_id;
    layer->m_depth = depth;
    layer->m_autoCreated = false;
    if (name != nullptr) layer->m_pName = String_Dup(name);
    // Without a room the layer is left unlinked and cannot be found by id.
    if (room != nullptr)
    {
        Layer_InsertByDepth(room, layer);
        room->m_pLayerMap->Insert(layer->m_id, layer);
    }
    return layer;
}

CLayer* Layer_CreateAuto(CRoom* room, int depth)
{
    CLayer* layer = Layer_Create(room, depth, nullptr);
    layer->m_autoCreated = true;
    return layer;
}

void Layer_Destroy(CRoom* room, int id)
{
    CLayer* layer = Layer_FindById(room, id);
    if (layer == nullptr || layer->m_destroying) return;
    // Set before the elements go, so a nested call for the same id returns at once instead of
    // tearing the layer down twice.
    layer->m_destroying = true;
    while (layer->m_pFirstElement != nullptr)
        Layer_FreeElement(room, layer, layer->m_pFirstElement, true);
    UnlinkLayer(room, layer);
    --room->m_layerCount;
    room->m_pLayerMap->Delete(id);
    ReturnLayer(layer);
}

void Layer_FreeAll(CRoom* room)
{
    if (room == nullptr) return;
    while (room->m_pFirstLayer != nullptr)
    {
        CLayer* layer = room->m_pFirstLayer;
        // The false flag asks for the elements to go without destroying their instances, where
        // Layer_Destroy passes true.
        while (layer->m_pFirstElement != nullptr)
            Layer_FreeElement(room, layer, layer->m_pFirstElement, false);
        UnlinkLayer(room, layer);
        --room->m_layerCount;
        ReturnLayer(layer);
    }
    room->m_layerCount = 0;
    room->m_pLayerMap->Clear();
    room->m_pElementMap->Clear();
    room->m_pInstanceElementMap->Clear();
    // The cached element went with its layer, so keeping it would let Layer_FindElement return it
    // for a matching id.
    room->m_pLastElementLookedUp = nullptr;
}

void Layer_SetDepth(CRoom* room, CLayer* layer, int depth)
{
    if (room == nullptr || layer == nullptr || layer->m_depth == depth) return;
    const bool smaller = depth < layer->m_depth;
    layer->m_depth = depth;
    // Moving to a smaller depth walks back past equal depths as well, so the layer lands in front
    // of them; moving to a larger depth lands it behind them. With 100, 200, 300, changing 300 to
    // 200 puts it before the old 200, while changing 100 to 200 puts it after.
    if (smaller)
    {
        CLayer* after = layer->m_pPrev;
        while (after != nullptr && after->m_depth >= depth)
            after = after->m_pPrev;
        if (after == layer->m_pPrev) return;
        UnlinkLayer(room, layer);
        LinkLayerBefore(room, after != nullptr ? after->m_pNext : room->m_pFirstLayer, layer);
    }
    else
    {
        CLayer* before = layer->m_pNext;
        while (before != nullptr && before->m_depth <= depth)
            before = before->m_pNext;
        if (before == layer->m_pNext) return;
        UnlinkLayer(room, layer);
        LinkLayerBefore(room, before, layer);
    }
}

int Layer_AddElementAtDepth(CRoom* room, int depth, CLayerElementBase* element, bool runSetUp, bool autoOnly)
{
    if (room == nullptr || element == nullptr) return -1;
    // The walk can stop at the first larger depth because the list is sorted.
    for (CLayer* layer = room->m_pFirstLayer; layer != nullptr && layer->m_depth <= depth; layer = layer->m_pNext)
        if (layer->m_depth == depth && (!autoOnly || layer->m_autoCreated))
            return Layer_AddElement(room, layer, element, runSetUp);
    // A call limited to automatic layers creates one when none fits; otherwise the element stays
    // unattached and -1 is returned.
    if (!autoOnly) return -1;
    return Layer_AddElement(room, Layer_CreateAuto(room, depth), element, runSetUp);
}

CLayerElementBase* Layer_FindElement(CRoom* room, int id, CLayer** layer)
{
    if (layer != nullptr) *layer = nullptr;
    if (room == nullptr) return nullptr;
    CLayerElementBase* element = room->m_pLastElementLookedUp;
    // Repeated lookups of one id skip the map.
    if (element == nullptr || element->m_id != id)
    {
        CLayerElementBase** found = room->m_pElementMap->Find(id);
        if (found == nullptr) return nullptr;
        element = *found;
        room->m_pLastElementLookedUp = element;
    }
    if (layer != nullptr) *layer = element->m_pLayer;
    return element;
}

void Layer_RemoveElement(CRoom* room, int id, bool destroyEmptyAuto, bool destroyInstance)
{
    CLayer* layer;
    CLayerElementBase* element = Layer_FindElement(room, id, &layer);
    if (element == nullptr) return;
    Layer_FreeElement(room, layer, element, destroyInstance);
    // The layer was fetched along with the element, before the element was freed. Only automatic
    // layers vanish here once empty; the others stay.
    if (destroyEmptyAuto && layer->m_autoCreated && layer->m_elementCount == 0) Layer_Destroy(room, layer->m_id);
}

int Layer_Count(CRoom* room)
{
    return room != nullptr ? room->m_layerCount : 0;
}

CLayer* Layer_GetNth(CRoom* room, int n)
{
    if (room == nullptr || n < 0) return nullptr;
    CLayer* layer = room->m_pFirstLayer;
    // Zero gives the first layer, and a number past the end gives null.
    for (; layer != nullptr && n > 0; --n)
        layer = layer->m_pNext;
    return layer;
}
