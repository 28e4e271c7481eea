#include "Files/Room/Layer.h"

#include "Files/Base/StringValue.h"
#include "Files/Room/RoomStateBuffer.h"
#include "Files/Room/Room_Class.h"
#include "Files/Support/MemoryManager.h"

#include <cstring>

namespace
{
// A count read from a short or damaged record cannot make the reader loop on past the end of the buffer.
bool AtEnd(const CRoomStateBuffer* buffer)
{
    return buffer->Position() >= buffer->Data().size();
}

// Names in the game data image are shared; any other name is copied.
const char* CopyName(const char* name)
{
    if (name == nullptr || GameData_Contains(name)) return name;
    return String_Dup(name);
}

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

void CopyTileBatch(const CLayerTileBatchElement* source, CLayerTileBatchElement* copy)
{
    if (source->m_pTiles != nullptr)
    {
        const int32_t n = source->m_pTiles->count;
        copy->m_pTiles = RoomEntryList_CreateWithRecords(n, sizeof(SRoomTileRecord));
        for (int32_t i = 0; i < n; ++i)
            std::memcpy(copy->m_pTiles->Records()[i], source->m_pTiles->Records()[i], sizeof(SRoomTileRecord));
    }
    copy->m_tileCount = source->m_tileCount;
    for (const SLayerTileBlock* b = source->m_pFirstBlock; b != nullptr; b = b->m_pNext)
    {
        SLayerTileBlock* block = LayerPool_TakeTileBlock();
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
    if (source->m_pFirstBlock != nullptr) copy->m_setUp = true;
}

// A copy of an element with the source's id and name, not yet on any layer; null when the kind copies nothing.
CLayerElementBase* CopyElement(const CLayerElementBase* source)
{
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
            static_cast<CLayerBackgroundElement*>(copy)->m_pBackground =
                new SLayerBackground(*static_cast<const CLayerBackgroundElement*>(source)->m_pBackground);
            break;
        case eLayerElementType_Instance:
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
    copy->m_id = source->m_id;
    copy->m_pName = CopyName(source->m_pName);
    copy->m_pLayer = nullptr;
    copy->m_pNext = copy->m_pPrev = nullptr;
    if (source->m_type != eLayerElementType_TileBatch) copy->m_setUp = false;
    return copy;
}
} // namespace

void Layer_CopyRoomLayers(CRoom* destination, CRoom* source)
{
    if (destination == nullptr || source == nullptr) return;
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
        if (layer->m_beginScript != -1 || layer->m_endScript != -1) Layer_EnsureScriptInstance();
        layer->m_pName = CopyName(from->m_pName);
        for (const CLayerElementBase* e = from->m_pFirstElement; e != nullptr; e = e->m_pNext)
        {
            CLayerElementBase* copy = CopyElement(e);
            if (copy != nullptr) EnterElement(destination, layer, copy);
        }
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

void Room_SerialiseLayer(CLayer* layer, CRoomStateBuffer* buffer)
{
    buffer->WriteS32(layer->m_id);
    buffer->WriteString(layer->m_pName);
    buffer->WriteS32(layer->m_depth);
    buffer->WriteF32(layer->m_x);
    buffer->WriteF32(layer->m_y);
    buffer->WriteF32(layer->m_hspeed);
    buffer->WriteF32(layer->m_vspeed);
    buffer->WriteBool(layer->m_visible);
    buffer->WriteBool(layer->m_autoCreated);
    buffer->WriteS32(layer->m_beginScript);
    buffer->WriteS32(layer->m_endScript);
    buffer->WriteS32(layer->m_shader);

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

    buffer->WriteS32(countOf(eLayerElementType_Background));
    each(eLayerElementType_Background,
         [buffer](CLayerElementBase* e)
         {
             const SLayerBackground* b = static_cast<CLayerBackgroundElement*>(e)->m_pBackground;
             if (b == nullptr) return;
             buffer->WriteBool(b->visible);
             buffer->WriteBool(b->foreground);
             buffer->WriteS32(b->sprite);
             buffer->WriteBool(b->htiled);
             buffer->WriteBool(b->vtiled);
             buffer->WriteF32(b->xscale);
             buffer->WriteF32(b->yscale);
             buffer->WriteBool(b->stretch);
             buffer->WriteS32(b->blend);
             buffer->WriteF32(b->alpha);
             buffer->WriteF32(b->imageIndex);
             buffer->WriteF32(b->imageSpeed);
             buffer->WriteS32(b->speedType);
         });

    buffer->WriteS32(countOf(eLayerElementType_Tilemap));
    each(eLayerElementType_Tilemap,
         [buffer](CLayerElementBase* e)
         {
             const auto* t = static_cast<CLayerTilemapElement*>(e);
             buffer->WriteS32(t->m_tileSet);
             buffer->WriteString(t->m_pName);
             buffer->WriteF32(t->m_x);
             buffer->WriteF32(t->m_y);
             buffer->WriteS32(t->m_width);
             buffer->WriteS32(t->m_height);
             buffer->WriteF32(t->m_animationFrame);
             const int64_t cells = static_cast<int64_t>(t->m_width) * t->m_height;
             for (int64_t i = 0; i < cells; ++i)
                 buffer->WriteU32(t->m_pCells != nullptr ? t->m_pCells[i] : 0);
             buffer->WriteU32(t->m_mask);
         });

    buffer->WriteS32(countOf(eLayerElementType_Sprite));
    each(eLayerElementType_Sprite,
         [buffer](CLayerElementBase* e)
         {
             const auto* s = static_cast<CLayerSpriteElement*>(e);
             buffer->WriteS32(s->m_sprite);
             buffer->WriteF32(s->m_imageSpeed);
             buffer->WriteS32(s->m_speedType);
             buffer->WriteF32(s->m_xscale);
             buffer->WriteF32(s->m_yscale);
             buffer->WriteF32(s->m_angle);
             buffer->WriteU32(s->m_blend);
             buffer->WriteF32(s->m_alpha);
             buffer->WriteF32(s->m_x);
             buffer->WriteF32(s->m_y);
         });

    buffer->WriteS32(countOf(eLayerElementType_Tile));
    each(eLayerElementType_Tile,
         [buffer](CLayerElementBase* e)
         {
             const auto* t = static_cast<CLayerTileElement*>(e);
             buffer->WriteBool(t->m_visible);
             buffer->WriteS32(t->m_index);
             buffer->WriteF32(t->m_x);
             buffer->WriteF32(t->m_y);
             buffer->WriteS32(t->m_width);
             buffer->WriteS32(t->m_height);
             buffer->WriteF32(t->m_xscale);
             buffer->WriteF32(t->m_yscale);
             buffer->WriteF32(t->m_extra);
             buffer->WriteU32(t->m_blend);
             buffer->WriteF32(t->m_alpha);
             buffer->WriteS32(t->m_left);
             buffer->WriteS32(t->m_top);
         });
}

CLayer* Layer_RestoreSaved(CRoom* room, CRoomStateBuffer* buffer, bool isCurrentRoom)
{
    CLayer* layer = LayerPool_TakeLayer();
    layer->m_id = buffer->ReadS32();
    layer->m_pName = String_Dup(buffer->ReadString());
    layer->m_depth = buffer->ReadS32();
    layer->m_x = buffer->ReadF32();
    layer->m_y = buffer->ReadF32();
    layer->m_hspeed = buffer->ReadF32();
    layer->m_vspeed = buffer->ReadF32();
    layer->m_visible = buffer->ReadBool();
    layer->m_autoCreated = buffer->ReadBool();
    layer->m_beginScript = buffer->ReadS32();
    layer->m_endScript = buffer->ReadS32();
    layer->m_shader = buffer->ReadS32();
    if (layer->m_beginScript != -1 || layer->m_endScript != -1) Layer_EnsureScriptInstance();
    // Layers made later must not take a restored id.
    if (layer->m_id > LastLayerId) LastLayerId = layer->m_id;
    if (room != nullptr)
    {
        Layer_InsertByDepth(room, layer);
        room->m_pLayerMap->Insert(layer->m_id, layer);
    }

    // Without a room the elements have nowhere to go: they are read and dropped.
    auto add = [&](CLayerElementBase* element)
    {
        if (room != nullptr)
            Layer_AddElement(room, layer, element, isCurrentRoom);
        else
        {
            Layer_LinkElementAtHead(layer, element);
            element->m_id = NextLayerElementId++;
        }
    };

    for (int32_t n = buffer->ReadS32(); n > 0 && !AtEnd(buffer); --n)
    {
        auto* element = static_cast<CLayerBackgroundElement*>(LayerPool_TakeElement(eLayerElementType_Background));
        auto* b = new SLayerBackground();
        b->visible = buffer->ReadBool();
        b->foreground = buffer->ReadBool();
        b->sprite = buffer->ReadS32();
        b->htiled = buffer->ReadBool();
        b->vtiled = buffer->ReadBool();
        b->xscale = buffer->ReadF32();
        b->yscale = buffer->ReadF32();
        b->stretch = buffer->ReadBool();
        b->blend = buffer->ReadS32();
        b->alpha = buffer->ReadF32();
        b->imageIndex = buffer->ReadF32();
        b->imageSpeed = buffer->ReadF32();
        b->speedType = buffer->ReadS32();
        element->m_pBackground = b;
        add(element);
    }
    for (int32_t n = buffer->ReadS32(); n > 0 && !AtEnd(buffer); --n)
    {
        auto* t = static_cast<CLayerTilemapElement*>(LayerPool_TakeElement(eLayerElementType_Tilemap));
        t->m_tileSet = buffer->ReadS32();
        t->m_pName = String_Dup(buffer->ReadString());
        t->m_x = buffer->ReadF32();
        t->m_y = buffer->ReadF32();
        t->m_width = buffer->ReadS32();
        t->m_height = buffer->ReadS32();
        t->m_animationFrame = buffer->ReadF32();
        // A size that the remaining bytes cannot hold is damage: the map is kept empty.
        const uint64_t cells = t->m_width > 0 && t->m_height > 0
                                   ? static_cast<uint64_t>(t->m_width) * static_cast<uint64_t>(t->m_height)
                                   : 0;
        if (cells * 4 > buffer->Data().size() - buffer->Position())
        {
            t->m_width = t->m_height = 0;
            buffer->Seek(buffer->Data().size());
        }
        else if (cells > 0)
        {
            t->m_pCells = static_cast<uint32_t*>(TK_ALLOC(4 * cells));
            for (uint64_t i = 0; i < cells; ++i)
                t->m_pCells[i] = buffer->ReadU32();
        }
        t->m_mask = buffer->ReadU32();
        add(t);
    }
    for (int32_t n = buffer->ReadS32(); n > 0 && !AtEnd(buffer); --n)
    {
        auto* s = static_cast<CLayerSpriteElement*>(LayerPool_TakeElement(eLayerElementType_Sprite));
        s->m_sprite = buffer->ReadS32();
        s->m_imageSpeed = buffer->ReadF32();
        s->m_speedType = buffer->ReadS32();
        s->m_xscale = buffer->ReadF32();
        s->m_yscale = buffer->ReadF32();
        s->m_angle = buffer->ReadF32();
        s->m_blend = static_cast<uint32_t>(buffer->ReadS32());
        s->m_alpha = buffer->ReadF32();
        s->m_x = buffer->ReadF32();
        s->m_y = buffer->ReadF32();
        add(s);
    }
    for (int32_t n = buffer->ReadS32(); n > 0 && !AtEnd(buffer); --n)
    {
        auto* t = static_cast<CLayerTileElement*>(LayerPool_TakeElement(eLayerElementType_Tile));
        t->m_visible = buffer->ReadBool();
        t->m_index = buffer->ReadS32();
        t->m_x = buffer->ReadF32();
        t->m_y = buffer->ReadF32();
        t->m_width = buffer->ReadS32();
        t->m_height = buffer->ReadS32();
        t->m_xscale = buffer->ReadF32();
        t->m_yscale = buffer->ReadF32();
        t->m_extra = buffer->ReadF32();
        t->m_blend = buffer->ReadU32();
        t->m_alpha = buffer->ReadF32();
        t->m_left = buffer->ReadS32();
        t->m_top = buffer->ReadS32();
        // Tiles are entered without their set-up.
        if (room != nullptr)
            Layer_AddElement(room, layer, t, false);
        else
            add(t);
    }
    return layer;
}
