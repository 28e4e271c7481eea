/*
 * Builds, resets and destroys a room, and allocates the lists that hold its instance and tile
 * records. The constructor makes the background and view slots once; Reset only overwrites their
 * contents, so the slots live until the destructor. Reset also frees the layer and element maps,
 * so AllocateMaps must run again before the room takes new layers. The entry and its lists may be
 * borrowed from another room, and two ownership flags decide what FreeOwnedEntry releases.
 */
#include "Files/Physics/PhysicsWorld_Class.h"
#include "Files/Room/Room_Class.h"

#include "Files/Graphics/Camera.h"
#include "Files/Code/CodeList.h"
#include "Files/Code/Event.h"
#include "Files/Run/RunState.h"
#include "Files/Instance/Instance.h"
#include "Files/IO/Mac/LoadSave.h"
#include "Files/Run/SpatialIndex.h"
#include "Files/Room/Layer.h"
#include "Files/Room/RoomTable.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Support/MemoryManager.h"

namespace
{
// A room's maps (its layers, elements and instance elements by id) start small and grow as they fill: most rooms hold
// a few of each, and every room of the game has its maps from the load on.
constexpr int kMapCells = 16;
} // namespace

SRoomEntryList* RoomEntryList_Create(int32_t count)
{
    // Header and pointer array share one cleared block, so the pointers start out null. A negative
    // count reserves no pointers.
    auto* list = static_cast<SRoomEntryList*>(
        TK_ALLOC_CLEAR(sizeof(SRoomEntryList) + sizeof(uint8_t*) * static_cast<size_t>(count > 0 ? count : 0)));
    list->count = count;
    return list;
}

SRoomEntryList* RoomEntryList_CreateWithRecords(int32_t count, size_t recordSize)
{
    const size_t n = static_cast<size_t>(count > 0 ? count : 0);
    // One block holds the header, then n pointers, then n records. With three records of 40 bytes
    // and 8-byte pointers, the records start 24 bytes after the header's end, at offsets 0, 40 and
    // 80 from there.
    auto* list =
        static_cast<SRoomEntryList*>(TK_ALLOC_CLEAR(sizeof(SRoomEntryList) + (sizeof(uint8_t*) + recordSize) * n));
    list->count = count;
    auto* records = reinterpret_cast<uint8_t*>(list->Records() + n);
    for (size_t i = 0; i < n; ++i)
        list->Records()[i] = records + i * recordSize;
    return list;
}

SRoomTile RoomTile_FromRecord(const SRoomTileRecord& r)
{
    SRoomTile tile;
    tile.x = static_cast<float>(r.x);
    tile.y = static_cast<float>(r.y);
    tile.background = r.background;
    tile.left = r.left;
    tile.top = r.top;
    tile.width = r.width;
    tile.height = r.height;
    tile.depth = static_cast<float>(r.depth);
    tile.id = r.id;
    tile.xscale = r.xscale;
    tile.yscale = r.yscale;
    // The low 24 bits are the blend colour and the top byte is the alpha: 0x80FFFFFF gives blend
    // 0xFFFFFF and alpha 128 * 0.003921569, about 0.5.
    tile.blend = static_cast<int32_t>(r.colour & 0xFFFFFFu);
    tile.alpha = static_cast<float>(r.colour >> 24) * 0.003921569f;
    tile.visible = true;
    return tile;
}

void RoomEntryList_Free(SRoomEntryList* list)
{
    TK_FREE(list);
}

CRoom::CRoom()
{
    // The maps are made once, after the reset (which would free them).
    for (int i = 0; i < ROOM_BACKGROUND_COUNT; ++i)
        m_pBackgrounds[i] = new SRoomBackground();
    for (int i = 0; i < ROOM_VIEW_COUNT; ++i)
        m_pViews[i] = new SRoomView();
    // Reset writes through every background and view pointer, so the slots must exist first.
    Reset();
    AllocateMaps();
}

void CRoom::AllocateMaps()
{
    if (m_pLayerMap == nullptr) m_pLayerMap = new CHashMap<int, CLayer*>(kMapCells);
    if (m_pElementMap == nullptr) m_pElementMap = new CHashMap<int, CLayerElementBase*>(kMapCells);
    if (m_pInstanceElementMap == nullptr) m_pInstanceElementMap = new CHashMap<int, CLayerInstanceElement*>(kMapCells);
}

void CRoom::FreeMaps()
{
    delete m_pLayerMap;
    delete m_pElementMap;
    delete m_pInstanceElementMap;
    m_pLayerMap = nullptr;
    m_pElementMap = nullptr;
    m_pInstanceElementMap = nullptr;
    m_pLastElementLookedUp = nullptr;
}

void CRoom::Reset()
{
    m_lastTile = -1;
    m_speed = 30;
    m_width = 640;
    m_height = 480;
    m_persistent = false;
    m_colour = 0xC0C0C0;
    m_showColour = true;
    m_enableViews = false;
    m_clearBeforeViews = false;
    m_clearWindow = false;
    m_pCreationCode = nullptr;
    m_physicsWorld = false;
    m_physicsGravityX = 0;
    m_physicsGravityY = 0;
    m_physicsPixToMeters = 0.1f;
    for (SRoomBackground* background : m_pBackgrounds)
        *background = SRoomBackground();
    for (SRoomView* view : m_pViews)
    {
        // The view holds its camera by id, and the assignment below forgets that id, so the camera
        // has to be destroyed before it.
        if (g_bNewFormatData && view->camera != -1) g_CameraManager.DestroyCamera(view->camera);
        *view = SRoomView();
    }
    DeleteActiveInstances();
    DeleteDeactivatedInstances();
    // After the instances: the world frees what bodies are left (those of instances that moved on).
    delete m_pPhysicsWorld;
    m_pPhysicsWorld = nullptr;
    TK_FREE(m_pCreatedIds);
    m_pCreatedIds = nullptr;
    m_createdIdCount = 0;
    TK_FREE(m_pTiles);
    m_pTiles = nullptr;
    m_tileCount = 0;
    m_tileCapacity = 0;
    // Layers are freed while the maps still exist. During construction there are no maps yet, and
    // this is skipped.
    if (m_pLayerMap != nullptr) Layer_FreeAll(this);
    FreeMaps();
}

void CRoom::FreeOwnedEntry()
{
    // Either flag frees the lists, but only m_ownsEntry frees the entry block itself. Borrowed
    // pointers are just dropped.
    if (m_ownsEntry || m_ownsEntryLists)
    {
        RoomEntryList_Free(m_pEntryInstances);
        RoomEntryList_Free(m_pEntryTiles);
    }
    if (m_ownsEntry) TK_FREE(m_pEntry);
    m_pEntryInstances = nullptr;
    m_pEntryTiles = nullptr;
    m_pEntry = nullptr;
}

CRoom::~CRoom()
{
    CRoom* previous = g_CurrentRoom;
    // The room makes itself current so that the clean-up events and the teardown run against it,
    // not against whichever room is being played.
    g_CurrentRoom = this;
    if (g_bNewFormatData)
        for (CInstance* i = m_Active.m_pFirst; i != nullptr; i = i->m_pNext)
            if (!i->m_marked && !i->m_deactivated && !i->m_persistent) PerformEventOn(i, i, kEventCleanUp, 0);
    FreeOwnedEntry();
    TK_FREE(m_pCaption);
    TK_FREE(m_pCreationCodeText);
    TK_FREE(m_pName);
    // Reset frees the layers only when the layer map exists, so the maps are ensured first.
    AllocateMaps();
    Reset();
    for (SRoomBackground* background : m_pBackgrounds)
        delete background;
    for (SRoomView* view : m_pViews)
        delete view;
    g_CurrentRoom = previous == this ? nullptr : previous;
}

void CRoom::CreateBlankEntry(int32_t speed)
{
    auto* entry = static_cast<uint8_t*>(TK_ALLOC_CLEAR(kRoomEntrySize + 2 * sizeof(void*)));
    RoomEntry_Write<int32_t>(entry + kRoomEntrySpeed, speed);
    // CopyFrom tests these two fields only against zero, so a blank entry counts as having both
    // lists.
    RoomEntry_Write<uint32_t>(entry + kRoomEntryInstances, 88);
    RoomEntry_Write<uint32_t>(entry + kRoomEntryTiles, 96);
    m_pEntry = entry;
}
