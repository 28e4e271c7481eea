/*
 * Writes a room's state to a buffer and rebuilds a room from it. The reader finds fields by their
 * order alone, so each write must be matched by a read of the same type at the same place, in the
 * helper pairs as well as in Serialise and Deserialise. Room fields come first, then backgrounds,
 * views, tiles, layers, active instances and deactivated instances, with a count ahead of each of
 * the last four groups. On reading, isCurrentRoom decides whether instances are entered in the
 * global id hash and in layers.
 */
#include "Files/Room/Room_Class.h"

#include "Files/Base/StringValue.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Instance/Instance.h"
#include "Files/IO/Mac/LoadSave.h"
#include "Files/Run/SpatialIndex.h"
#include "Files/Object/Object.h"
#include "Files/Room/Layer.h"
#include "Files/Buffer/BufferValues.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Support/MemoryManager.h"

#include <cmath>

namespace
{
// Positions and speeds go out as reals, so a background that has scrolled by part of a pixel comes
// back at the same place.
void Room_SerialiseBackground(const SRoomBackground* b, IBuffer* buffer)
{
    Buffer_WriteBool(buffer, b->visible);
    Buffer_WriteBool(buffer, b->foreground);
    Buffer_WriteS32(buffer, b->index);
    Buffer_WriteF32(buffer, b->x);
    Buffer_WriteF32(buffer, b->y);
    Buffer_WriteBool(buffer, b->htiled);
    Buffer_WriteBool(buffer, b->vtiled);
    Buffer_WriteF32(buffer, b->hspeed);
    Buffer_WriteF32(buffer, b->vspeed);
    Buffer_WriteF32(buffer, b->xscale);
    Buffer_WriteF32(buffer, b->yscale);
    Buffer_WriteS32(buffer, b->blend);
    Buffer_WriteF32(buffer, b->alpha);
}

// The scales are read back as saved and not worked out again from the background's size, as they
// are when the room is loaded from its entry.
void Room_DeserialiseBackground(SRoomBackground* b, IBuffer* buffer)
{
    b->visible = Buffer_ReadBool(buffer);
    b->foreground = Buffer_ReadBool(buffer);
    b->index = Buffer_ReadS32(buffer);
    b->x = Buffer_ReadF32(buffer);
    b->y = Buffer_ReadF32(buffer);
    b->htiled = Buffer_ReadBool(buffer);
    b->vtiled = Buffer_ReadBool(buffer);
    b->hspeed = Buffer_ReadF32(buffer);
    b->vspeed = Buffer_ReadF32(buffer);
    b->xscale = Buffer_ReadF32(buffer);
    b->yscale = Buffer_ReadF32(buffer);
    b->blend = Buffer_ReadS32(buffer);
    b->alpha = Buffer_ReadF32(buffer);
}

void Room_SerialiseView(const SRoomView* v, IBuffer* buffer)
{
    Buffer_WriteBool(buffer, v->visible);
    // Position and size are reals in the room but whole numbers in the buffer. The cast drops the
    // fraction towards zero: 10.75 is saved as 10 and -10.75 as -10.
    Buffer_WriteS32(buffer, static_cast<int32_t>(v->xview));
    Buffer_WriteS32(buffer, static_cast<int32_t>(v->yview));
    Buffer_WriteS32(buffer, static_cast<int32_t>(v->wview));
    Buffer_WriteS32(buffer, static_cast<int32_t>(v->hview));
    Buffer_WriteS32(buffer, v->xport);
    Buffer_WriteS32(buffer, v->yport);
    Buffer_WriteS32(buffer, v->wport);
    Buffer_WriteS32(buffer, v->hport);
    Buffer_WriteF32(buffer, v->angle);
    Buffer_WriteS32(buffer, v->hborder);
    Buffer_WriteS32(buffer, v->vborder);
    Buffer_WriteS32(buffer, v->hspeed);
    Buffer_WriteS32(buffer, v->vspeed);
    Buffer_WriteS32(buffer, v->object);
    Buffer_WriteS32(buffer, v->surface);
    // Only the camera's id is saved with the view, not the camera.
    Buffer_WriteS32(buffer, v->camera);
}

// Must read in the order of Room_SerialiseView. The camera id is stored as read and no camera is
// created here, whereas loading from the entry may create one.
void Room_DeserialiseView(SRoomView* v, IBuffer* buffer)
{
    v->visible = Buffer_ReadBool(buffer);
    v->xview = static_cast<float>(Buffer_ReadS32(buffer));
    v->yview = static_cast<float>(Buffer_ReadS32(buffer));
    v->wview = static_cast<float>(Buffer_ReadS32(buffer));
    v->hview = static_cast<float>(Buffer_ReadS32(buffer));
    v->xport = Buffer_ReadS32(buffer);
    v->yport = Buffer_ReadS32(buffer);
    v->wport = Buffer_ReadS32(buffer);
    v->hport = Buffer_ReadS32(buffer);
    v->angle = Buffer_ReadF32(buffer);
    v->hborder = Buffer_ReadS32(buffer);
    v->vborder = Buffer_ReadS32(buffer);
    v->hspeed = Buffer_ReadS32(buffer);
    v->vspeed = Buffer_ReadS32(buffer);
    v->object = Buffer_ReadS32(buffer);
    v->surface = Buffer_ReadS32(buffer);
    v->camera = Buffer_ReadS32(buffer);
}

void Room_SerialiseTile(const SRoomTile& t, IBuffer* buffer)
{
    Buffer_WriteF32(buffer, t.x);
    Buffer_WriteF32(buffer, t.y);
    Buffer_WriteS32(buffer, t.background);
    Buffer_WriteS32(buffer, t.left);
    Buffer_WriteS32(buffer, t.top);
    Buffer_WriteS32(buffer, t.width);
    Buffer_WriteS32(buffer, t.height);
    Buffer_WriteF32(buffer, t.depth);
    Buffer_WriteS32(buffer, t.id);
    Buffer_WriteF32(buffer, t.xscale);
    Buffer_WriteF32(buffer, t.yscale);
    Buffer_WriteS32(buffer, t.blend);
    Buffer_WriteF32(buffer, t.alpha);
    Buffer_WriteBool(buffer, t.visible);
}

// Sets all the fields of the tile, so nothing of the slot's earlier content remains.
void Room_DeserialiseTile(SRoomTile* t, IBuffer* buffer)
{
    t->x = Buffer_ReadF32(buffer);
    t->y = Buffer_ReadF32(buffer);
    t->background = Buffer_ReadS32(buffer);
    t->left = Buffer_ReadS32(buffer);
    t->top = Buffer_ReadS32(buffer);
    t->width = Buffer_ReadS32(buffer);
    t->height = Buffer_ReadS32(buffer);
    t->depth = Buffer_ReadF32(buffer);
    t->id = Buffer_ReadS32(buffer);
    t->xscale = Buffer_ReadF32(buffer);
    t->yscale = Buffer_ReadF32(buffer);
    t->blend = Buffer_ReadS32(buffer);
    t->alpha = Buffer_ReadF32(buffer);
    t->visible = Buffer_ReadBool(buffer);
}

// A new instance read from its saved record; it is in no list yet.
CInstance* ReadInstance(IBuffer* buffer)
{
    // Id 0 and object index -1 are placeholders until the record is read, so m_id and m_depth
    // should not be used before LoadFromBuffer. No new id is drawn from g_LastInstanceId here.
    auto* instance = new CInstance(0.0f, 0.0f, 0, -1, false);
    instance->LoadFromBuffer(buffer);
    return instance;
}

// Instances of a kept room that is not being played stay off every global lookup, their object's lists included,
// until the room is entered again.
void LeaveObjectLists(CInstance* instance)
{
    if (instance->m_pObject != nullptr) instance->m_pObject->RemoveInstance(instance);
}

// Each saved record takes at least one byte, so a count beyond the remaining bytes is damage; it is cut to them.
int32_t ReadCount(IBuffer* buffer)
{
    const int32_t n = Buffer_ReadS32(buffer);
    // Measured after the count has been read, so its own bytes are not included. A count of 1000
    // with 200 bytes left becomes 200, and -5 becomes 0; this also bounds the memory set aside for
    // tiles.
    const int32_t left = Buffer_Remaining(buffer);
    if (n <= 0) return 0;
    return n > left ? left : n;
}
} // namespace

void CRoom::Serialise(IBuffer* buffer)
{
    // None of the room's physics fields are written below, so a saved copy could not bring its
    // physics world back.
    if (m_physicsWorld) Error_Show("ERROR: game_save unavailable for rooms using physics", true);
    buffer->WriteString(m_pCaption);
    Buffer_WriteS32(buffer, m_width);
    Buffer_WriteS32(buffer, m_height);
    Buffer_WriteS32(buffer, m_speed);
    Buffer_WriteBool(buffer, m_persistent);
    // The casts here and in Deserialise keep the bits: -1 goes out as 0xFFFFFFFF and comes back as
    // -1.
    Buffer_WriteU32(buffer, static_cast<uint32_t>(m_colour));
    Buffer_WriteBool(buffer, m_showColour);
    buffer->WriteString(m_pCreationCodeText);
    for (SRoomBackground* b : m_pBackgrounds)
        Room_SerialiseBackground(b, buffer);
    Buffer_WriteBool(buffer, m_enableViews);
    for (SRoomView* v : m_pViews)
        Room_SerialiseView(v, buffer);
    // m_tileCount can be above zero while there is no tile array, as after loading from the entry.
    // Writing 0 then keeps the count equal to the number of tiles that follow.
    Buffer_WriteS32(buffer, m_pTiles != nullptr ? m_tileCount : 0);
    for (int i = 0; m_pTiles != nullptr && i < m_tileCount; ++i)
        Room_SerialiseTile(m_pTiles[i], buffer);
    // The count must equal the number of layers in the chain, because the reader uses it to find
    // where the layers end.
    Buffer_WriteS32(buffer, m_layerCount);
    for (CLayer* layer = m_pFirstLayer; layer != nullptr; layer = layer->m_pNext)
        Room_SerialiseLayer(layer, buffer);
    Buffer_WriteS32(buffer, m_Active.m_count);
    // Written from front to back, so instances of equal depth, which InsertByDepth puts behind one
    // another, return in the same order.
    for (CInstance* i = m_Active.m_pFirst; i != nullptr; i = i->m_pNext)
        i->SaveToBuffer(buffer);
    Buffer_WriteS32(buffer, m_Deactivated.m_count);
    for (CInstance* i = m_Deactivated.m_pFirst; i != nullptr; i = i->m_pNext)
        i->SaveToBuffer(buffer);
}

// Tiles are replaced, but saved instances are added to whatever the two lists already hold, so the
// lists should be empty if the room is to match the saved one. Both strings are freed before their
// new values are stored.
void CRoom::Deserialise(IBuffer* buffer, bool isCurrentRoom)
{
    AllocateMaps();
    TK_FREE(m_pCaption);
    m_pCaption = buffer->ReadString();
    m_width = Buffer_ReadS32(buffer);
    m_height = Buffer_ReadS32(buffer);
    m_speed = Buffer_ReadS32(buffer);
    m_persistent = Buffer_ReadBool(buffer);
    m_colour = static_cast<int32_t>(Buffer_ReadU32(buffer));
    m_showColour = Buffer_ReadBool(buffer);
    TK_FREE(m_pCreationCodeText);
    m_pCreationCodeText = buffer->ReadString();
    for (SRoomBackground* b : m_pBackgrounds)
        Room_DeserialiseBackground(b, buffer);
    m_enableViews = Buffer_ReadBool(buffer);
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
            // Count and last index advance together: after three tiles m_tileCount is 3, equal to
            // the capacity, and m_lastTile is 2.
            m_lastTile = m_tileCount++;
        }
    }

    // The count alone is not enough to stop on short data, since a record may take many bytes:
    // with 10 bytes left a count of 50 is cut to 10, yet one record may use them up. The end test
    // stops the loop then.
    for (int32_t n = ReadCount(buffer); n > 0 && !Buffer_AtEnd(buffer); --n)
        Layer_RestoreSaved(this, buffer, isCurrentRoom);

    for (int32_t n = ReadCount(buffer); n > 0 && !Buffer_AtEnd(buffer); --n)
    {
        CInstance* instance = ReadInstance(buffer);
        // The group an instance was saved in decides its flag. If the two disagreed, the next
        // UpdateActiveLists would move it to the other list.
        instance->m_deactivated = false;
        // Comes after the record has been read, since the place in the list depends on the loaded
        // depth.
        InsertByDepth(instance);
        if (isCurrentRoom)
        {
            InstanceIdHash->Insert(instance->m_id, instance);
            Layer_AddInstance(this, instance);
        }
        else
            LeaveObjectLists(instance);
    }
    for (int32_t n = ReadCount(buffer); n > 0 && !Buffer_AtEnd(buffer); --n)
    {
        CInstance* instance = ReadInstance(buffer);
        instance->m_deactivated = true;
        // Appending keeps the saved order; this list is not sorted by depth. An instance gets its
        // place by depth when UpdateActiveLists brings it back.
        AppendDeactivated(instance);
        if (isCurrentRoom)
        {
            InstanceIdHash->Insert(instance->m_id, instance);
            Layer_AddInstance(this, instance);
        }
    }
}
