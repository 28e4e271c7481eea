/*
 * Duplicates a room's layers into another room, and writes one layer to a buffer and rebuilds it
 * from there. Copying empties the destination, takes fresh layer and element records from the
 * pools, gives them the source's ids and enters them in the destination's lists and maps. Saving
 * and restoring share a fixed layout: the layer's own fields, then a count and the records of
 * backgrounds, tilemaps, sprites and tiles, in that order. A change to one side therefore needs
 * the same change on the other. Instance, tile batch and particle elements are not written, and
 * element ids are not part of the layout.
 */
#include "Files/Room/Layer.h"

#include "Files/Base/StringValue.h"
#include "Files/Buffer/BufferValues.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Room/Room_Class.h"
#include "Files/Support/MemoryManager.h"

#include <algorithm>
#include <cstring>

namespace
{
// Names in the game data image are shared; any other name is copied.
const char* CopyName(const char* name)
{
    // A null name stays null. Text in the image belongs to no record, so source and copy may point
    // at the same bytes; any other name is owned by its record, and sharing it would give one
    // string two owners.
    if (name == nullptr || GameData_Contains(name)) return name;
    return String_Dup(name);
}

// Links a copied element and makes it findable by id. The element id, and the instance id of an
// instance element, must be set before the call because they are the map keys. Linking at the head
// while the source is walked from its first element reverses the order: A, B, C arrives as C, B,
// A.
void EnterElement(CRoom* room, CLayer* layer, CLayerElementBase* element)
{
    Layer_LinkElementAtHead(layer, element);
    room->m_pElementMap->Insert(element->m_id, element);
    if (element->m_type == eLayerElementType_Instance)
    {
        auto* instanceElement = static_cast<CLayerInstanceElement*>(element);
        room->m_pInstanceElementMap->Insert(instanceElement->m_instanceId, instanceElement);
    }
}

// Copies both forms a batch can hold, the list of tile records and the chain of blocks that is
// drawn; either may be missing. The copy must come fresh from the pool, since blocks are appended
// to whatever chain it has.
void CopyTileBatch(const CLayerTileBatchElement* source, CLayerTileBatchElement* copy)
{
    if (source->m_pTiles != nullptr)
    {
        const int32_t n = source->m_pTiles->count;
        // The list contains pointers to its own records, so a new list is made and filled record
        // by record. Copying the list's bytes as a whole would leave the pointers aimed at the
        // source's records.
        copy->m_pTiles = RoomEntryList_CreateWithRecords(n, sizeof(SRoomTileRecord));
        for (int32_t i = 0; i < n; ++i)
            std::memcpy(copy->m_pTiles->Records()[i], source->m_pTiles->Records()[i], sizeof(SRoomTileRecord));
    }
    copy->m_tileCount = source->m_tileCount;
    for (const SLayerTileBlock* b = source->m_pFirstBlock; b != nullptr; b = b->m_pNext)
    {
        SLayerTileBlock* block = LayerPool_TakeTileBlock();
        // The whole slot array is copied whatever the count, but the links are set by hand, since
        // the source's would lead into the source's chain. Appending at the tail keeps the block
        // order and with it the drawing order of the tiles.
        std::memcpy(block->slots, b->slots, sizeof(block->slots));
        block->count = b->count;
        block->m_pNext = nullptr;
        block->m_pPrev = copy->m_pLastBlock;
        if (copy->m_pLastBlock != nullptr)
            copy->m_pLastBlock->m_pNext = block;
        else
            copy->m_pFirstBlock = block;
        copy->m_pLastBlock = block;
        ++copy->m_blockCount;
    }
    // A copy that received blocks counts as set up already. One with tile records alone keeps the
    // pool default, false.
    if (source->m_pFirstBlock != nullptr) copy->m_setUp = true;
}

// A copy of an element with the source's id and name, not yet on any layer; null when the kind copies nothing.
CLayerElementBase* CopyElement(const CLayerElementBase* source)
{
    // Elements without content are turned away before a record is taken, so nothing has to go back
    // to the pool. The background case below also relies on this test when it dereferences
    // m_pBackground.
    if (source->m_type == eLayerElementType_Background &&
        static_cast<const CLayerBackgroundElement*>(source)->m_pBackground == nullptr)
        return nullptr;
    if (source->m_type == eLayerElementType_TileBatch)
    {
        const auto* batch = static_cast<const CLayerTileBatchElement*>(source);
        if (batch->m_pTiles == nullptr && batch->m_pFirstBlock == nullptr) return nullptr;
    }
    CLayerElementBase* copy = LayerPool_TakeElement(source->m_type);
    if (copy == nullptr) return nullptr;
    switch (source->m_type)
    {
        case eLayerElementType_Background:
            // The element owns its background record, so the copy needs one of its own; with a
            // shared record, releasing one element would leave the other with a dangling pointer.
            static_cast<CLayerBackgroundElement*>(copy)->m_pBackground =
                new SLayerBackground(*static_cast<const CLayerBackgroundElement*>(source)->m_pBackground);
            break;
        case eLayerElementType_Instance:
            // The instance id is carried over but m_pInstance stays null, because the pointer
            // belongs to the source room's instance. Layer_DrawInstanceElement passes over the
            // element for as long as the pointer is null.
            static_cast<CLayerInstanceElement*>(copy)->m_instanceId =
                static_cast<const CLayerInstanceElement*>(source)->m_instanceId;
            break;
        case eLayerElementType_TileBatch:
            CopyTileBatch(static_cast<const CLayerTileBatchElement*>(source),
                          static_cast<CLayerTileBatchElement*>(copy));
            break;
        case eLayerElementType_Sprite:
        {
            auto* s = static_cast<CLayerSpriteElement*>(copy);
            *s = *static_cast<const CLayerSpriteElement*>(source);
            break;
        }
        case eLayerElementType_Tilemap:
        {
            const auto* from = static_cast<const CLayerTilemapElement*>(source);
            auto* t = static_cast<CLayerTilemapElement*>(copy);
            t->m_tileSet = from->m_tileSet;
            t->m_x = from->m_x;
            t->m_y = from->m_y;
            t->m_width = from->m_width;
            t->m_height = from->m_height;
            t->m_animationFrame = from->m_animationFrame;
            // The source's cells may lie in the game data image, so the copy gets its own
            // allocation of one 32-bit word per cell: 20 by 15 gives 300 cells and 1200 bytes.
            // With no cells to copy, m_pCells stays null.
            const size_t cells = static_cast<size_t>(from->m_width) * static_cast<size_t>(from->m_height);
            if (cells > 0 && from->m_pCells != nullptr)
            {
                t->m_pCells = static_cast<uint32_t*>(TK_ALLOC(4 * cells));
                std::memcpy(t->m_pCells, from->m_pCells, 4 * cells);
            }
            break;
        }
        case eLayerElementType_ParticleSystem:
            static_cast<CLayerParticleElement*>(copy)->m_systemId =
                static_cast<const CLayerParticleElement*>(source)->m_systemId;
            break;
        case eLayerElementType_Tile:
        {
            auto* t = static_cast<CLayerTileElement*>(copy);
            *t = *static_cast<const CLayerTileElement*>(source);
            break;
        }
        default:
            break;
    }
    // The whole-record copies above also took the source's links and set-up flag; the head is set afresh.
    copy->m_type = source->m_type;
    // The id is kept rather than drawn from NextLayerElementId, so the same element id can exist
    // in both rooms; each room looks it up in its own map.
    copy->m_id = source->m_id;
    copy->m_pName = CopyName(source->m_pName);
    copy->m_pLayer = nullptr;
    copy->m_pNext = copy->m_pPrev = nullptr;
    // Tile batches are left out because CopyTileBatch has already decided their flag. The other
    // kinds start as not set up, even if the source was.
    if (source->m_type != eLayerElementType_TileBatch) copy->m_setUp = false;
    return copy;
}
} // namespace

void Layer_CopyRoomLayers(CRoom* destination, CRoom* source)
{
    if (destination == nullptr || source == nullptr) return;
    // The destination is emptied before the source is read, so the two must be different rooms.
    Layer_FreeAll(destination);
    for (const CLayer* from = source->m_pFirstLayer; from != nullptr; from = from->m_pNext)
    {
        CLayer* layer = LayerPool_TakeLayer();
        layer->m_id = from->m_id;
        layer->m_depth = from->m_depth;
        layer->m_x = from->m_x;
        layer->m_y = from->m_y;
        layer->m_hspeed = from->m_hspeed;
        layer->m_vspeed = from->m_vspeed;
        layer->m_visible = from->m_visible;
        layer->m_beginScript = from->m_beginScript;
        layer->m_endScript = from->m_endScript;
        layer->m_shader = from->m_shader;
        // Layer_RunScript can use this shared instance as self and skips the script when self is
        // null, so it must exist as soon as a layer has a begin or end script.
        if (layer->m_beginScript != -1 || layer->m_endScript != -1) Layer_EnsureScriptInstance();
        layer->m_pName = CopyName(from->m_pName);
        for (const CLayerElementBase* e = from->m_pFirstElement; e != nullptr; e = e->m_pNext)
        {
            CLayerElementBase* copy = CopyElement(e);
            if (copy != nullptr) EnterElement(destination, layer, copy);
        }
        // The source list is already in depth order, so appending at the tail keeps that order
        // without a search for the place.
        layer->m_pPrev = destination->m_pLastLayer;
        layer->m_pNext = nullptr;
        if (destination->m_pLastLayer != nullptr)
            destination->m_pLastLayer->m_pNext = layer;
        else
            destination->m_pFirstLayer = layer;
        destination->m_pLastLayer = layer;
        ++destination->m_layerCount;
        destination->m_pLayerMap->Insert(layer->m_id, layer);
    }
}

// Writes the fields in exactly the order in which Layer_RestoreSaved reads them. Nothing in the
// data marks where a field or a group starts, so one value too many or too few would shift
// everything after it.
void Room_SerialiseLayer(CLayer* layer, IBuffer* buffer)
{
    Buffer_WriteS32(buffer, layer->m_id);
    buffer->WriteString(layer->m_pName);
    Buffer_WriteS32(buffer, layer->m_depth);
    Buffer_WriteF32(buffer, layer->m_x);
    Buffer_WriteF32(buffer, layer->m_y);
    Buffer_WriteF32(buffer, layer->m_hspeed);
    Buffer_WriteF32(buffer, layer->m_vspeed);
    Buffer_WriteBool(buffer, layer->m_visible);
    Buffer_WriteBool(buffer, layer->m_autoCreated);
    Buffer_WriteS32(buffer, layer->m_beginScript);
    Buffer_WriteS32(buffer, layer->m_endScript);
    Buffer_WriteS32(buffer, layer->m_shader);

    // The count must equal the number of records that follow. Background elements without a record
    // are left out because the writer below skips them too: three elements, one of them empty,
    // give a count of 2.
    auto countOf = [layer](int type)
    {
        int32_t n = 0;
        for (CLayerElementBase* e = layer->m_pFirstElement; e != nullptr; e = e->m_pNext)
            if (e->m_type == type && (type != eLayerElementType_Background ||
                                      static_cast<CLayerBackgroundElement*>(e)->m_pBackground != nullptr))
                ++n;
        return n;
    };
    auto each = [layer](int type, auto&& write)
    {
        for (CLayerElementBase* e = layer->m_pFirstElement; e != nullptr; e = e->m_pNext)
            if (e->m_type == type) write(e);
    };

    Buffer_WriteS32(buffer, countOf(eLayerElementType_Background));
    each(eLayerElementType_Background,
         [buffer](CLayerElementBase* e)
         {
             const SLayerBackground* b = static_cast<CLayerBackgroundElement*>(e)->m_pBackground;
             if (b == nullptr) return;
             Buffer_WriteBool(buffer, b->visible);
             Buffer_WriteBool(buffer, b->foreground);
             Buffer_WriteS32(buffer, b->sprite);
             Buffer_WriteBool(buffer, b->htiled);
             Buffer_WriteBool(buffer, b->vtiled);
             Buffer_WriteF32(buffer, b->xscale);
             Buffer_WriteF32(buffer, b->yscale);
             Buffer_WriteBool(buffer, b->stretch);
             Buffer_WriteS32(buffer, b->blend);
             Buffer_WriteF32(buffer, b->alpha);
             Buffer_WriteF32(buffer, b->imageIndex);
             Buffer_WriteF32(buffer, b->imageSpeed);
             Buffer_WriteS32(buffer, b->speedType);
         });

    Buffer_WriteS32(buffer, countOf(eLayerElementType_Tilemap));
    each(eLayerElementType_Tilemap,
         [buffer](CLayerElementBase* e)
         {
             const auto* t = static_cast<CLayerTilemapElement*>(e);
             Buffer_WriteS32(buffer, t->m_tileSet);
             buffer->WriteString(t->m_pName);
             Buffer_WriteF32(buffer, t->m_x);
             Buffer_WriteF32(buffer, t->m_y);
             Buffer_WriteS32(buffer, t->m_width);
             Buffer_WriteS32(buffer, t->m_height);
             Buffer_WriteF32(buffer, t->m_animationFrame);
             // The product is made in 64 bits because it can exceed 32: 65536 by 65536 is
             // 4294967296. A map without a cell array still writes a zero for each cell, since the
             // reader expects width times height words before the mask.
             const int64_t cells = static_cast<int64_t>(t->m_width) * t->m_height;
             for (int64_t i = 0; i < cells; ++i)
                 Buffer_WriteU32(buffer, t->m_pCells != nullptr ? t->m_pCells[i] : 0);
             Buffer_WriteU32(buffer, t->m_mask);
         });

    Buffer_WriteS32(buffer, countOf(eLayerElementType_Sprite));
    each(eLayerElementType_Sprite,
         [buffer](CLayerElementBase* e)
         {
             const auto* s = static_cast<CLayerSpriteElement*>(e);
             Buffer_WriteS32(buffer, s->m_sprite);
             Buffer_WriteF32(buffer, s->m_imageSpeed);
             Buffer_WriteS32(buffer, s->m_speedType);
             Buffer_WriteF32(buffer, s->m_xscale);
             Buffer_WriteF32(buffer, s->m_yscale);
             Buffer_WriteF32(buffer, s->m_angle);
             Buffer_WriteU32(buffer, s->m_blend);
             Buffer_WriteF32(buffer, s->m_alpha);
             Buffer_WriteF32(buffer, s->m_x);
             Buffer_WriteF32(buffer, s->m_y);
         });

    Buffer_WriteS32(buffer, countOf(eLayerElementType_Tile));
    each(eLayerElementType_Tile,
         [buffer](CLayerElementBase* e)
         {
             const auto* t = static_cast<CLayerTileElement*>(e);
             Buffer_WriteBool(buffer, t->m_visible);
             Buffer_WriteS32(buffer, t->m_index);
             Buffer_WriteF32(buffer, t->m_x);
             Buffer_WriteF32(buffer, t->m_y);
             Buffer_WriteS32(buffer, t->m_width);
             Buffer_WriteS32(buffer, t->m_height);
             Buffer_WriteF32(buffer, t->m_xscale);
             Buffer_WriteF32(buffer, t->m_yscale);
             Buffer_WriteF32(buffer, t->m_extra);
             Buffer_WriteU32(buffer, t->m_blend);
             Buffer_WriteF32(buffer, t->m_alpha);
             Buffer_WriteS32(buffer, t->m_left);
             Buffer_WriteS32(buffer, t->m_top);
         });
}

namespace
{
// The saved sizes of an element record of each kind (a tile map's without its name text and cells).
constexpr int32_t kSavedBackgroundBytes = 13 * 4;
// Seven four-byte values (tile set, x, y, width, height, frame and mask) and at least one byte for
// the name. It is a lower bound, so a count that passes the limit may still be too high for maps
// that have cells.
constexpr int32_t kSavedTilemapBytes = 7 * 4 + 1;
constexpr int32_t kSavedSpriteBytes = 10 * 4;
// The visible flag counts as four bytes like the numbers, so thirteen fields make 52 bytes. These
// sizes must follow the fields that Room_SerialiseLayer writes, or the limit on the count becomes
// wrong.
constexpr int32_t kSavedTileBytes = 13 * 4;

// A saved count of element records; a count beyond what the remaining bytes can hold is damage and is cut to them.
// A value that does not fit leaves the read position where it is, so the end alone would not stop the reading.
int32_t ReadRecordCount(IBuffer* buffer, int32_t recordBytes)
{
    // With 120 bytes left and 52-byte records, a saved count of 5 is cut to 120 / 52 = 2. Zero and
    // negative counts give 0, so the reading loop does not start.
    const int32_t n = Buffer_ReadS32(buffer);
    const int32_t fit = Buffer_Remaining(buffer) / recordBytes;
    return n <= 0 ? 0 : std::min(n, fit);
}
} // namespace

// Rebuilds one layer from the current read position and returns it. With a room, the layer is
// entered in the room's list and map; without one, it is in no list and the caller has to deal
// with the returned record.
CLayer* Layer_RestoreSaved(CRoom* room, IBuffer* buffer, bool isCurrentRoom)
{
    CLayer* layer = LayerPool_TakeLayer();
    layer->m_id = Buffer_ReadS32(buffer);
    layer->m_pName = buffer->ReadString();
    layer->m_depth = Buffer_ReadS32(buffer);
    layer->m_x = Buffer_ReadF32(buffer);
    layer->m_y = Buffer_ReadF32(buffer);
    layer->m_hspeed = Buffer_ReadF32(buffer);
    layer->m_vspeed = Buffer_ReadF32(buffer);
    layer->m_visible = Buffer_ReadBool(buffer);
    layer->m_autoCreated = Buffer_ReadBool(buffer);
    layer->m_beginScript = Buffer_ReadS32(buffer);
    layer->m_endScript = Buffer_ReadS32(buffer);
    layer->m_shader = Buffer_ReadS32(buffer);
    if (layer->m_beginScript != -1 || layer->m_endScript != -1) Layer_EnsureScriptInstance();
    // Layers made later must not take a restored id.
    if (layer->m_id > LastLayerId) LastLayerId = layer->m_id;
    if (room != nullptr)
    {
        // The depth must have been read by now because it decides the place in the list. The layer
        // is entered before its elements are, so Layer_AddElement works on a layer the room
        // already knows.
        Layer_InsertByDepth(room, layer);
        room->m_pLayerMap->Insert(layer->m_id, layer);
    }

    // Without a room the elements have nowhere to go: they are read and dropped.
    auto add = [&](CLayerElementBase* element)
    {
        // The last argument is runSetUp, so these elements are set up at once when the restored
        // room is the current one and stay without set-up otherwise.
        if (room != nullptr)
            Layer_AddElement(room, layer, element, isCurrentRoom);
        else
        {
            // Even without a room the element is linked, so the layer keeps hold of it, and it
            // uses up a fresh id.
            Layer_LinkElementAtHead(layer, element);
            element->m_id = NextLayerElementId++;
        }
    };

    for (int32_t n = ReadRecordCount(buffer, kSavedBackgroundBytes); n > 0 && !Buffer_AtEnd(buffer); --n)
    {
        auto* element = static_cast<CLayerBackgroundElement*>(LayerPool_TakeElement(eLayerElementType_Background));
        auto* b = new SLayerBackground();
        b->visible = Buffer_ReadBool(buffer);
        b->foreground = Buffer_ReadBool(buffer);
        b->sprite = Buffer_ReadS32(buffer);
        b->htiled = Buffer_ReadBool(buffer);
        b->vtiled = Buffer_ReadBool(buffer);
        b->xscale = Buffer_ReadF32(buffer);
        b->yscale = Buffer_ReadF32(buffer);
        b->stretch = Buffer_ReadBool(buffer);
        b->blend = Buffer_ReadS32(buffer);
        b->alpha = Buffer_ReadF32(buffer);
        b->imageIndex = Buffer_ReadF32(buffer);
        b->imageSpeed = Buffer_ReadF32(buffer);
        b->speedType = Buffer_ReadS32(buffer);
        element->m_pBackground = b;
        add(element);
    }
    // Name text and cells come on top of the 29 bytes used for the limit, so the count alone may
    // run past the data; the test for the end stops the loop.
    for (int32_t n = ReadRecordCount(buffer, kSavedTilemapBytes); n > 0 && !Buffer_AtEnd(buffer); --n)
    {
        auto* t = static_cast<CLayerTilemapElement*>(LayerPool_TakeElement(eLayerElementType_Tilemap));
        t->m_tileSet = Buffer_ReadS32(buffer);
        t->m_pName = buffer->ReadString();
        t->m_x = Buffer_ReadF32(buffer);
        t->m_y = Buffer_ReadF32(buffer);
        t->m_width = Buffer_ReadS32(buffer);
        t->m_height = Buffer_ReadS32(buffer);
        t->m_animationFrame = Buffer_ReadF32(buffer);
        // A size that the remaining bytes cannot hold is damage: the map is kept empty.
        const uint64_t cells = t->m_width > 0 && t->m_height > 0
                                   ? static_cast<uint64_t>(t->m_width) * static_cast<uint64_t>(t->m_height)
                                   : 0;
        // Each side is at most 2147483647, so four times the product stays below 2 to the power of
        // 64 and cannot wrap. A map of 100 by 100 needs 40000 bytes and is emptied if 39999
        // remain. The test comes before the allocation, so a damaged size is not allocated.
        if (cells * 4 > static_cast<uint64_t>(Buffer_Remaining(buffer)))
        {
            t->m_width = t->m_height = 0;
            buffer->Seek(2, 0);
        }
        else if (cells > 0)
        {
            t->m_pCells = static_cast<uint32_t*>(TK_ALLOC(4 * cells));
            for (uint64_t i = 0; i < cells; ++i)
                t->m_pCells[i] = Buffer_ReadU32(buffer);
        }
        t->m_mask = Buffer_ReadU32(buffer);
        add(t);
    }
    for (int32_t n = ReadRecordCount(buffer, kSavedSpriteBytes); n > 0 && !Buffer_AtEnd(buffer); --n)
    {
        auto* s = static_cast<CLayerSpriteElement*>(LayerPool_TakeElement(eLayerElementType_Sprite));
        s->m_sprite = Buffer_ReadS32(buffer);
        s->m_imageSpeed = Buffer_ReadF32(buffer);
        s->m_speedType = Buffer_ReadS32(buffer);
        s->m_xscale = Buffer_ReadF32(buffer);
        s->m_yscale = Buffer_ReadF32(buffer);
        s->m_angle = Buffer_ReadF32(buffer);
        // The colour was written as unsigned; the cast brings back the same 32 bits, so 0xFFFFFFFF
        // is read as -1 and becomes 0xFFFFFFFF again.
        s->m_blend = static_cast<uint32_t>(Buffer_ReadS32(buffer));
        s->m_alpha = Buffer_ReadF32(buffer);
        s->m_x = Buffer_ReadF32(buffer);
        s->m_y = Buffer_ReadF32(buffer);
        add(s);
    }
    for (int32_t n = ReadRecordCount(buffer, kSavedTileBytes); n > 0 && !Buffer_AtEnd(buffer); --n)
    {
        auto* t = static_cast<CLayerTileElement*>(LayerPool_TakeElement(eLayerElementType_Tile));
        t->m_visible = Buffer_ReadBool(buffer);
        t->m_index = Buffer_ReadS32(buffer);
        t->m_x = Buffer_ReadF32(buffer);
        t->m_y = Buffer_ReadF32(buffer);
        t->m_width = Buffer_ReadS32(buffer);
        t->m_height = Buffer_ReadS32(buffer);
        t->m_xscale = Buffer_ReadF32(buffer);
        t->m_yscale = Buffer_ReadF32(buffer);
        t->m_extra = Buffer_ReadF32(buffer);
        t->m_blend = Buffer_ReadU32(buffer);
        t->m_alpha = Buffer_ReadF32(buffer);
        t->m_left = Buffer_ReadS32(buffer);
        t->m_top = Buffer_ReadS32(buffer);
        // Tiles are entered without their set-up.
        if (room != nullptr)
            Layer_AddElement(room, layer, t, false);
        else
            add(t);
    }
    return layer;
}
