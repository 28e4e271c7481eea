#include "Files/Room/Room_Class.h"

#include "Files/Base/StringValue.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Instance/Instance.h"
#include "Files/Pending/Pending_LoadSave.h"
#include "Files/Run/SpatialIndex.h"
#include "Files/Room/Layer.h"
#include "Files/Room/RoomStateBuffer.h"
#include "Files/Support/MemoryManager.h"

#include <cmath>

namespace
{
void Room_SerialiseBackground(const SRoomBackground* b, CRoomStateBuffer* buffer)
{
    buffer->WriteBool(b->visible);
    buffer->WriteBool(b->foreground);
    buffer->WriteS32(b->index);
    buffer->WriteF32(b->x);
    buffer->WriteF32(b->y);
    buffer->WriteBool(b->htiled);
    buffer->WriteBool(b->vtiled);
    buffer->WriteF32(b->hspeed);
    buffer->WriteF32(b->vspeed);
    buffer->WriteF32(b->xscale);
    buffer->WriteF32(b->yscale);
    buffer->WriteS32(b->blend);
    buffer->WriteF32(b->alpha);
}

void Room_DeserialiseBackground(SRoomBackground* b, CRoomStateBuffer* buffer)
{
    b->visible = buffer->ReadBool();
    b->foreground = buffer->ReadBool();
    b->index = buffer->ReadS32();
    b->x = buffer->ReadF32();
    b->y = buffer->ReadF32();
    b->htiled = buffer->ReadBool();
    b->vtiled = buffer->ReadBool();
    b->hspeed = buffer->ReadF32();
    b->vspeed = buffer->ReadF32();
    b->xscale = buffer->ReadF32();
    b->yscale = buffer->ReadF32();
    b->blend = buffer->ReadS32();
    b->alpha = buffer->ReadF32();
}

void Room_SerialiseView(const SRoomView* v, CRoomStateBuffer* buffer)
{
    buffer->WriteBool(v->visible);
    buffer->WriteS32(static_cast<int32_t>(v->xview));
    buffer->WriteS32(static_cast<int32_t>(v->yview));
    buffer->WriteS32(static_cast<int32_t>(v->wview));
    buffer->WriteS32(static_cast<int32_t>(v->hview));
    buffer->WriteS32(v->xport);
    buffer->WriteS32(v->yport);
    buffer->WriteS32(v->wport);
    buffer->WriteS32(v->hport);
    buffer->WriteF32(v->angle);
    buffer->WriteS32(v->hborder);
    buffer->WriteS32(v->vborder);
    buffer->WriteS32(v->hspeed);
    buffer->WriteS32(v->vspeed);
    buffer->WriteS32(v->object);
    buffer->WriteS32(v->surface);
    buffer->WriteS32(v->camera);
}

void Room_DeserialiseView(SRoomView* v, CRoomStateBuffer* buffer)
{
    v->visible = buffer->ReadBool();
    v->xview = static_cast<float>(buffer->ReadS32());
    v->yview = static_cast<float>(buffer->ReadS32());
    v->wview = static_cast<float>(buffer->ReadS32());
    v->hview = static_cast<float>(buffer->ReadS32());
    v->xport = buffer->ReadS32();
    v->yport = buffer->ReadS32();
    v->wport = buffer->ReadS32();
    v->hport = buffer->ReadS32();
    v->angle = buffer->ReadF32();
    v->hborder = buffer->ReadS32();
    v->vborder = buffer->ReadS32();
    v->hspeed = buffer->ReadS32();
    v->vspeed = buffer->ReadS32();
    v->object = buffer->ReadS32();
    v->surface = buffer->ReadS32();
    v->camera = buffer->ReadS32();
}

void Room_SerialiseTile(const SRoomTile& t, CRoomStateBuffer* buffer)
{
    buffer->WriteF32(t.x);
    buffer->WriteF32(t.y);
    buffer->WriteS32(t.background);
    buffer->WriteS32(t.left);
    buffer->WriteS32(t.top);
    buffer->WriteS32(t.width);
    buffer->WriteS32(t.height);
    buffer->WriteF32(t.depth);
    buffer->WriteS32(t.id);
    buffer->WriteF32(t.xscale);
    buffer->WriteF32(t.yscale);
    buffer->WriteS32(t.blend);
    buffer->WriteF32(t.alpha);
    buffer->WriteBool(t.visible);
}

void Room_DeserialiseTile(SRoomTile* t, CRoomStateBuffer* buffer)
{
    t->x = buffer->ReadF32();
    t->y = buffer->ReadF32();
    t->background = buffer->ReadS32();
    t->left = buffer->ReadS32();
    t->top = buffer->ReadS32();
    t->width = buffer->ReadS32();
    t->height = buffer->ReadS32();
    t->depth = buffer->ReadF32();
    t->id = buffer->ReadS32();
    t->xscale = buffer->ReadF32();
    t->yscale = buffer->ReadF32();
    t->blend = buffer->ReadS32();
    t->alpha = buffer->ReadF32();
    t->visible = buffer->ReadBool();
}

bool AtEnd(const CRoomStateBuffer* buffer)
{
    return buffer->Position() >= buffer->Data().size();
}

// Each saved record takes at least one byte, so a count beyond the remaining bytes is damage; it is cut to them.
int32_t ReadCount(CRoomStateBuffer* buffer)
{
    const int32_t n = buffer->ReadS32();
    const size_t left = buffer->Data().size() - buffer->Position();
    if (n <= 0) return 0;
    return static_cast<size_t>(n) > left ? static_cast<int32_t>(left) : n;
}
} // namespace

void CRoom::Serialise(CRoomStateBuffer* buffer)
{
    if (m_physicsWorld) Error_Show("ERROR: game_save unavailable for rooms using physics", true);
    buffer->WriteString(m_pCaption);
    buffer->WriteS32(m_width);
    buffer->WriteS32(m_height);
    buffer->WriteS32(m_speed);
    buffer->WriteBool(m_persistent);
    buffer->WriteU32(static_cast<uint32_t>(m_colour));
    buffer->WriteBool(m_showColour);
    buffer->WriteString(m_pCreationCodeText);
    for (SRoomBackground* b : m_pBackgrounds)
        Room_SerialiseBackground(b, buffer);
    buffer->WriteBool(m_enableViews);
    for (SRoomView* v : m_pViews)
        Room_SerialiseView(v, buffer);
    buffer->WriteS32(m_pTiles != nullptr ? m_tileCount : 0);
    for (int i = 0; m_pTiles != nullptr && i < m_tileCount; ++i)
        Room_SerialiseTile(m_pTiles[i], buffer);
    buffer->WriteS32(m_layerCount);
    for (CLayer* layer = m_pFirstLayer; layer != nullptr; layer = layer->m_pNext)
        Room_SerialiseLayer(layer, buffer);
    buffer->WriteS32(m_Active.m_count);
    for (CInstance* i = m_Active.m_pFirst; i != nullptr; i = i->m_pNext)
        Pending_InstanceSerialise(i, buffer);
    buffer->WriteS32(m_Deactivated.m_count);
    for (CInstance* i = m_Deactivated.m_pFirst; i != nullptr; i = i->m_pNext)
        Pending_InstanceSerialise(i, buffer);
}

void CRoom::Deserialise(CRoomStateBuffer* buffer, bool isCurrentRoom)
{
    AllocateMaps();
    TK_FREE(m_pCaption);
    m_pCaption = String_Dup(buffer->ReadString());
    m_width = buffer->ReadS32();
    m_height = buffer->ReadS32();
    m_speed = buffer->ReadS32();
    m_persistent = buffer->ReadBool();
    m_colour = static_cast<int32_t>(buffer->ReadU32());
    m_showColour = buffer->ReadBool();
    TK_FREE(m_pCreationCodeText);
    m_pCreationCodeText = String_Dup(buffer->ReadString());
    for (SRoomBackground* b : m_pBackgrounds)
        Room_DeserialiseBackground(b, buffer);
    m_enableViews = buffer->ReadBool();
    for (SRoomView* v : m_pViews)
        Room_DeserialiseView(v, buffer);

    const int32_t tiles = ReadCount(buffer);
    TK_FREE(m_pTiles);
    m_pTiles = nullptr;
    m_tileCount = m_tileCapacity = 0;
    if (tiles > 0)
    {
        m_pTiles = static_cast<SRoomTile*>(TK_ALLOC_CLEAR(sizeof(SRoomTile) * static_cast<size_t>(tiles)));
        m_tileCapacity = tiles;
        for (int32_t i = 0; i < tiles; ++i)
        {
            // The saved id is kept; the game's tile id counter is left as it was.
            Room_DeserialiseTile(&m_pTiles[m_tileCount], buffer);
            m_lastTile = m_tileCount++;
        }
    }

    for (int32_t n = ReadCount(buffer); n > 0 && !AtEnd(buffer); --n)
        Layer_RestoreSaved(this, buffer, isCurrentRoom);

    for (int32_t n = ReadCount(buffer); n > 0 && !AtEnd(buffer); --n)
    {
        CInstance* instance = Pending_InstanceDeserialise(buffer);
        instance->m_deactivated = false;
        InsertByDepth(instance);
        if (isCurrentRoom)
        {
            InstanceIdHash->Insert(instance->m_id, instance);
            Layer_AddInstance(this, instance);
        }
    }
    for (int32_t n = ReadCount(buffer); n > 0 && !AtEnd(buffer); --n)
    {
        CInstance* instance = Pending_InstanceDeserialise(buffer);
        instance->m_deactivated = true;
        AppendDeactivated(instance);
        if (isCurrentRoom)
        {
            InstanceIdHash->Insert(instance->m_id, instance);
            Layer_AddInstance(this, instance);
        }
    }
}
