#pragma once
// A room: its settings, eight legacy backgrounds and views, its instance lists, legacy tiles and (in new-format data)
// its layers. Every room exists as a resource in the room table, read from the ROOM chunk and never played, and as
// the play copy made from it when the game enters it.
#include "Files/Base/HashMap.h"
#include "Files/Instance/InstanceList.h"
#include "Files/Room/RoomEntry.h"

#include <cstdint>

class CInstance;
class CCode;
class CPhysicsWorld;
struct CLayer;
struct CLayerElementBase;
struct CLayerInstanceElement;
class IBuffer;

// Event type of the clean-up event (sub-type 0).
constexpr int kEventCleanUp = 12;
constexpr int ROOM_BACKGROUND_COUNT = 8;
constexpr int ROOM_VIEW_COUNT = 8;

// Legacy background slot; the background built-in variables address its fields by slot number.
struct SRoomBackground
{
    bool visible = false;
    bool foreground = false;
    int32_t index = -1;
    float x = 0.0f, y = 0.0f;
    bool htiled = true, vtiled = true;
    float hspeed = 0.0f, vspeed = 0.0f;
    float xscale = 1.0f, yscale = 1.0f;
    int32_t blend = 0xFFFFFF;
    float alpha = 1.0f;
};

// One of the eight views; the view built-in variables address its fields by view index.
struct SRoomView
{
    bool visible = false;
    float xview = 0.0f, yview = 0.0f, wview = 640.0f, hview = 480.0f;
    int32_t xport = 0, yport = 0, wport = 640, hport = 480;
    float angle = 0.0f;
    int32_t hborder = 32, vborder = 32;
    int32_t hspeed = -1, vspeed = -1; // -1: unlimited
    int32_t object = -1;
    int32_t surface = -1; // -1: draw to the current target
    int32_t camera = -1;  // camera id, new-format data only
};

class CRoom
{
public:
    CRoom();
    ~CRoom();
    CRoom(const CRoom&) = delete;
    CRoom& operator=(const CRoom&) = delete;

    void Reset();
    // Fills a fresh room from a ROOM entry of the image (already checked by the chunk reader).
    bool LoadFromChunk(uint8_t* entry, const SGameImage& image);
    // Makes this room a copy of the source (the play copy of a room resource, room_duplicate, room_assign).
    void CopyFrom(CRoom* source, bool reset, bool createInstances);
    // An entry of the room's own: a zeroed entry record holding an empty instance list and an empty tile list.
    void CreateBlankEntry(int32_t speed);

    // Instance lists.
    CInstance* AddInstance(int objectIndex, float x, float y);
    CInstance* AddInstanceAtDepth(int depth, int objectIndex, float x, float y);
    CInstance* AddInstanceOnLayer(CLayer* layer, int objectIndex, float x, float y);
    void InsertByDepth(CInstance* instance);
    void AppendDeactivated(CInstance* instance);
    void RemoveMarked();
    void DeleteInstance(CInstance* instance);
    void UpdateActiveLists();
    void UnlinkInstance(CInstance* instance);
    void DeleteActiveInstances();
    void DeleteDeactivatedInstances();
    void CleanUpPersistentInstances();

    // Legacy tiles.
    int AddTileRecord(const SRoomTile& tile);
    int FindTile(int id);
    void DeleteTile(int index);
    void SetTileLayerVisible(float depth, bool visible);
    void DeleteTileLayer(float depth);
    void ShiftTileLayer(float depth, float dx, float dy);
    int FindTileAt(float depth, float px, float py);
    void DeleteTilesAt(float depth, float px, float py);
    void SetTileLayerDepth(float depth, float newDepth);
    void SortTiles();

    // Back ends of the room_* built-ins that change the entry lists of a room resource.
    int AddInstanceEntry(int objectIndex, float x, float y);
    int AddTile(int background, int left, int top, int width, int height, float xscale, float yscale, float x, float y,
                int depth, uint32_t colour);
    void ClearTileEntries();
    void ClearInstanceEntries();

    // Room state in saved games.
    void Serialise(IBuffer* buffer);
    void Deserialise(IBuffer* buffer, bool isCurrentRoom);

    void ClearLayerList();

    int32_t m_lastTile = -1;
    char* m_pCaption = nullptr;
    int32_t m_speed = 30;
    int32_t m_width = 640, m_height = 480;
    bool m_persistent = false;
    int32_t m_colour = 0xC0C0C0;
    bool m_showColour = true;
    SRoomBackground* m_pBackgrounds[ROOM_BACKGROUND_COUNT] = {};
    bool m_enableViews = false;
    bool m_clearBeforeViews = false;
    bool m_clearWindow = false;
    SRoomView* m_pViews[ROOM_VIEW_COUNT] = {};
    char* m_pCreationCodeText = nullptr;
    CCode* m_pCreationCode = nullptr;
    bool m_physicsWorld = false;
    int32_t m_physicsGravityX = 0, m_physicsGravityY = 0;
    float m_physicsPixToMeters = 0.1f;
    SInstanceList m_Active;
    SInstanceList m_Deactivated;
    int m_deactivatedDeleteMode = 1;
    int32_t* m_pCreatedIds = nullptr;
    int m_createdIdCount = 0;
    uint8_t* m_pEntry = nullptr;
    CPhysicsWorld* m_pPhysicsWorld = nullptr;
    int m_tileCount = 0;
    int m_tileCapacity = 0;
    SRoomTile* m_pTiles = nullptr;
    SRoomEntryList* m_pEntryTiles = nullptr;
    SRoomEntryList* m_pEntryInstances = nullptr;
    char* m_pName = nullptr;
    bool m_ownsEntry = false;
    // The room allocated its entry lists (a room read from the chunk); play copies share their resource's lists.
    bool m_ownsEntryLists = false;
    CLayer* m_pFirstLayer = nullptr;
    CLayer* m_pLastLayer = nullptr;
    int m_layerCount = 0;
    int m_layerDeleteMode = 1;
    CHashMap<int, CLayer*>* m_pLayerMap = nullptr;
    CHashMap<int, CLayerElementBase*>* m_pElementMap = nullptr;
    CLayerElementBase* m_pLastElementLookedUp = nullptr;
    CHashMap<int, CLayerInstanceElement*>* m_pInstanceElementMap = nullptr;

private:
    void AllocateMaps();
    void FreeMaps();
    void FreeOwnedEntry();
    void GrowTiles(int needed);
};

// True when the pointer lies inside the game data image (which is never freed piece by piece).
bool GameData_Contains(const void* pointer);
