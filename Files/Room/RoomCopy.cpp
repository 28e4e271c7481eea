/*
 * Copies one room into another: settings, views with their cameras, the physics world, layers,
 * entry data, tiles and instances. A destination that owns its entry gets its own copy of the
 * records, while any other shares the source's pointers. With createInstances set, tiles and new
 * instances are built from the source's entry records; the source's live instances, active and
 * deactivated, are cloned in either case. Layers are copied before any instance is made, because
 * an instance built from a record looks up its layer in the destination room.
 */
#include "Files/Physics/PhysicsWorld_Class.h"
#include "Files/Room/Room_Class.h"

#include "Files/Base/StringValue.h"
#include "Files/Graphics/Camera.h"
#include "Files/Code/CodeList.h"
#include "Files/Code/Event.h"
#include "Files/Instance/Instance.h"
#include "Files/IO/Mac/LoadSave.h"
#include "Files/Run/SpatialIndex.h"
#include "Files/Room/Layer.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Support/MemoryManager.h"

#include <cstring>

namespace
{
// One 255th, which maps a byte of 255 to an alpha of 1.
constexpr float kByteToUnit = 0.003921569f;

// The result shares no memory with the source. A null source gives an empty list, not null.
SRoomEntryList* CopyList(SRoomEntryList* source, size_t recordSize)
{
    const int32_t count = source != nullptr ? source->count : 0;
    SRoomEntryList* list = RoomEntryList_CreateWithRecords(count, recordSize);
    for (int32_t i = 0; i < count; ++i)
        std::memcpy(list->Records()[i], source->Records()[i], recordSize);
    return list;
}

void CreateInstanceFromRecord(CRoom* room, const SRoomInstanceRecord& r)
{
    auto* instance = new CInstance(static_cast<float>(r.x), static_cast<float>(r.y), r.id, r.objectIndex, true);
    instance->m_pCreationCode = Code_GetByIndex(r.creationCode);
    instance->m_pPreCreationCode = Code_GetByIndex(r.preCreateCode);
    instance->SetImageXScale(r.xscale);
    instance->SetImageYScale(r.yscale);
    instance->SetImageAngle(r.angle);
    instance->m_imageBlend = static_cast<int32_t>(r.colour & 0xFFFFFFu);
    instance->m_imageAlpha = static_cast<float>(r.colour >> 24) * kByteToUnit;
    g_CurrentEventObject = instance->m_objectIndex;
    instance->CreatePhysicsFixture(room);
    // The layer is searched in the new room, so the instance joins the copied layer and not the
    // source's. Without a matching layer it is still entered in the depth list, the id hash and
    // the spatial index.
    CLayer* layer = Layer_FindById(room, Layer_GetInstanceLayerId(room, instance->m_id));
    if (layer != nullptr) Layer_AddInstanceToLayer(room, layer, instance);
    room->InsertByDepth(instance);
    InstanceIdHash->Insert(instance->m_id, instance);
    SpatialIndex_AddInstance(instance);
    // There is no bounds check here: the caller sizes the array from the record count, and each
    // record adds at most one id.
    room->m_pCreatedIds[room->m_createdIdCount++] = instance->m_id;
}
} // namespace

void CRoom::CopyFrom(CRoom* source, bool reset, bool createInstances)
{
    if (reset) Reset();
    // This comes before the early return, so a room reset with a null source still ends up with
    // usable maps.
    AllocateMaps();
    // Copying a room onto itself must stop here, since the next lines free strings they would then
    // read.
    if (source == nullptr || source == this) return;

    TK_FREE(m_pCaption);
    m_pCaption = String_Dup(source->m_pCaption);
    m_width = source->m_width;
    m_height = source->m_height;
    m_speed = source->m_speed;
    m_persistent = source->m_persistent;
    m_colour = source->m_colour;
    m_showColour = source->m_showColour;
    TK_FREE(m_pCreationCodeText);
    m_pCreationCodeText = String_Dup(source->m_pCreationCodeText);
    // The compiled code is shared by pointer, unlike the text above, which each room frees for
    // itself.
    m_pCreationCode = source->m_pCreationCode;
    m_physicsWorld = source->m_physicsWorld;
    m_physicsGravityX = source->m_physicsGravityX;
    m_physicsGravityY = source->m_physicsGravityY;
    m_physicsPixToMeters = source->m_physicsPixToMeters;
    for (int i = 0; i < ROOM_BACKGROUND_COUNT; ++i)
        *m_pBackgrounds[i] = *source->m_pBackgrounds[i];
    m_enableViews = source->m_enableViews;
    m_clearBeforeViews = source->m_clearBeforeViews;
    m_clearWindow = source->m_clearWindow;
    for (int i = 0; i < ROOM_VIEW_COUNT; ++i)
    {
        // Surface and camera belong to the destination, so they are set aside while the whole view
        // is overwritten.
        const int32_t surface = m_pViews[i]->surface;
        const int32_t camera = m_pViews[i]->camera;
        *m_pViews[i] = *source->m_pViews[i];
        m_pViews[i]->surface = surface;
        m_pViews[i]->camera = camera;
        if (g_bNewFormatData)
        {
            // Each room needs its own camera, because Reset destroys cameras by id and a shared
            // one would vanish for both rooms. A source view without a camera, or a clone that
            // fails, leaves -1.
            CCamera* clone =
                source->m_pViews[i]->camera != -1 ? g_CameraManager.CloneCamera(source->m_pViews[i]->camera) : nullptr;
            m_pViews[i]->camera = clone != nullptr ? clone->GetID() : -1;
        }
    }
    if (source->m_pPhysicsWorld != nullptr)
    {
        delete m_pPhysicsWorld;
        m_pPhysicsWorld = new CPhysicsWorld(source->m_pPhysicsWorld);
    }
    Layer_CopyRoomLayers(this, source);

    const uint8_t* sourceEntry = source->m_pEntry;
    if (m_ownsEntry)
    {
        RoomEntryList_Free(m_pEntryInstances);
        RoomEntryList_Free(m_pEntryTiles);
        TK_FREE(m_pEntry);
        m_pEntryInstances = nullptr;
        m_pEntryTiles = nullptr;
        // Only the speed is carried into the new entry, with 30 when the source has no entry. The
        // records follow as separate lists.
        CreateBlankEntry(sourceEntry != nullptr ? RoomEntry_I32(sourceEntry, kRoomEntrySpeed) : 30);
        if (sourceEntry != nullptr && RoomEntry_I32(sourceEntry, kRoomEntryInstances) != 0 &&
            source->m_pEntryInstances != nullptr)
            m_pEntryInstances = CopyList(source->m_pEntryInstances, sizeof(SRoomInstanceRecord));
        if (sourceEntry != nullptr && RoomEntry_I32(sourceEntry, kRoomEntryTiles) != 0)
            m_pEntryTiles = CopyList(source->m_pEntryTiles, sizeof(SRoomTileRecord));
        // This counts the entry's tiles without building m_pTiles. When createInstances is set,
        // the tile step below replaces the count.
        m_tileCount = m_pEntryTiles != nullptr ? m_pEntryTiles->count : 0;
    }
    else
    {
        // These pointers are borrowed, so the source's entry must outlive this room's use of it.
        m_pEntry = source->m_pEntry;
        m_pEntryInstances = source->m_pEntryInstances;
        m_pEntryTiles = source->m_pEntryTiles;
    }

    if (createInstances && sourceEntry != nullptr)
    {
        SRoomEntryList* tiles = RoomEntry_I32(sourceEntry, kRoomEntryTiles) != 0 ? source->m_pEntryTiles : nullptr;
        if (source->m_pEntryInstances != nullptr)
        {
            TK_FREE(m_pCreatedIds);
            // The extra element keeps the size above zero for an empty list.
            m_pCreatedIds = static_cast<int32_t*>(
                TK_ALLOC_CLEAR(sizeof(int32_t) * static_cast<size_t>(source->m_pEntryInstances->count + 1)));
            m_createdIdCount = 0;
            for (int32_t i = 0; i < source->m_pEntryInstances->count; ++i)
            {
                const auto r = RoomEntry_Read<SRoomInstanceRecord>(source->m_pEntryInstances->Records()[i]);
                // Records with a negative object index create nothing, so m_createdIdCount can end
                // below the record count.
                if (r.objectIndex >= 0) CreateInstanceFromRecord(this, r);
            }
        }
        TK_FREE(m_pTiles);
        m_pTiles = nullptr;
        m_tileCount = m_tileCapacity = 0;
        if (tiles != nullptr && tiles->count > 0)
        {
            m_pTiles = static_cast<SRoomTile*>(TK_ALLOC_CLEAR(sizeof(SRoomTile) * static_cast<size_t>(tiles->count)));
            m_tileCount = m_tileCapacity = tiles->count;
            for (int32_t i = 0; i < tiles->count; ++i)
            {
                m_pTiles[i] = RoomTile_FromRecord(RoomEntry_Read<SRoomTileRecord>(tiles->Records()[i]));
            }
        }
    }
    else if (!m_ownsEntry)
    {
        // A resource read from the chunk counts its entry tiles without holding an array: nothing to copy then.
        TK_FREE(m_pTiles);
        const int count = source->m_pTiles != nullptr ? source->m_tileCount : 0;
        m_pTiles =
            count > 0 ? static_cast<SRoomTile*>(TK_ALLOC(sizeof(SRoomTile) * static_cast<size_t>(count))) : nullptr;
        if (count > 0) std::memcpy(m_pTiles, source->m_pTiles, sizeof(SRoomTile) * static_cast<size_t>(count));
        m_tileCount = m_tileCapacity = count;
    }

    for (CInstance* i = source->m_Active.m_pFirst; i != nullptr; i = i->m_pNext)
    {
        // The clone keeps the source's id, and the hash insertion below registers the clone under
        // that id.
        auto* copy = new CInstance(i->m_x, i->m_y, i->m_id, i->m_objectIndex, false);
        copy->CopyFrom(i, true);
        InsertByDepth(copy);
        InstanceIdHash->Insert(copy->m_id, copy);
    }
    for (CInstance* i = source->m_Deactivated.m_pFirst; i != nullptr; i = i->m_pNext)
    {
        auto* copy = new CInstance(i->m_x, i->m_y, i->m_id, i->m_objectIndex, false);
        copy->CopyFrom(i, false);
        // Deactivated clones are appended in source order, with no sorting by depth.
        AppendDeactivated(copy);
        InstanceIdHash->Insert(copy->m_id, copy);
    }
}
