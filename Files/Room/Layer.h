#pragma once
// Layers of new-format rooms and the seven kinds of element they hold, the pools that hand the records out, and the
// operations on a room's depth-ordered layer list.
#include "Files/Room/RoomEntry.h"
#include "Files/Support/FrameTimer.h"

#include <cstdint>

class CRoom;
class CInstance;
class IBuffer;

enum LayerElementType : int32_t
{
    eLayerElementType_Background = 1,
    eLayerElementType_Instance = 2,
    eLayerElementType_TileBatch = 3,
    eLayerElementType_Sprite = 4,
    eLayerElementType_Tilemap = 5,
    eLayerElementType_ParticleSystem = 6,
    eLayerElementType_Tile = 7,
};

struct CLayer;

// The head every element record starts with.
struct CLayerElementBase
{
    int32_t m_type = 0;
    int32_t m_id = -1;
    bool m_setUp = false;
    const char* m_pName = nullptr; // in the game data image, or an owned copy
    CLayer* m_pLayer = nullptr;
    CLayerElementBase* m_pNext = nullptr;
    CLayerElementBase* m_pPrev = nullptr;
};

// The background record a background element owns.
struct SLayerBackground
{
    bool visible = true;
    bool foreground = false;
    int32_t sprite = -1;
    bool htiled = false, vtiled = false;
    float xscale = 1.0f, yscale = 1.0f;
    bool stretch = false;
    int32_t blend = 0xFFFFFF;
    float alpha = 1.0f;
    float imageIndex = 0.0f;
    float imageSpeed = 0.0f;
    int32_t speedType = 0; // 1: frames per game frame, otherwise frames per second
};

struct CLayerBackgroundElement : CLayerElementBase
{
    SLayerBackground* m_pBackground = nullptr;
};

struct CLayerInstanceElement : CLayerElementBase
{
    int32_t m_instanceId = -1;
    CInstance* m_pInstance = nullptr;
};

// One slot of a tile block: a legacy tile.
using SLayerTileSlot = SRoomTile;

constexpr int LAYER_TILE_BLOCK_SLOTS = 32;

struct SLayerTileBlock
{
    SLayerTileSlot slots[LAYER_TILE_BLOCK_SLOTS];
    int count = 0;
    SLayerTileBlock* m_pNext = nullptr;
    SLayerTileBlock* m_pPrev = nullptr;
};

struct CLayerTileBatchElement : CLayerElementBase
{
    SRoomEntryList* m_pTiles = nullptr; // {n; n pointers; the n tile records}, owned
    int32_t m_tileCount = 0;
    SLayerTileBlock* m_pFirstBlock = nullptr;
    SLayerTileBlock* m_pLastBlock = nullptr;
    int m_blockCount = 0;
};

struct CLayerSpriteElement : CLayerElementBase
{
    int32_t m_sprite = -1;
    float m_imageIndex = 0.0f;
    float m_imageSpeed = 1.0f;
    int32_t m_speedType = 0;
    float m_xscale = 1.0f, m_yscale = 1.0f;
    float m_angle = 0.0f;
    uint32_t m_blend = 0xFFFFFFFFu;
    float m_alpha = 1.0f;
    float m_x = 0.0f, m_y = 0.0f;
};

constexpr uint32_t TILEMAP_DEFAULT_MASK = 0x7FFFFFFFu;

struct CLayerTilemapElement : CLayerElementBase
{
    int32_t m_tileSet = -1;
    float m_x = 0.0f, m_y = 0.0f;
    int32_t m_width = 0, m_height = 0;
    float m_animationFrame = 0.0f;
    uint32_t* m_pCells = nullptr; // width x height words in row order; may lie in the game data image
    uint32_t m_mask = TILEMAP_DEFAULT_MASK;
};

struct CLayerParticleElement : CLayerElementBase
{
    int32_t m_systemId = -1;
};

struct CLayerTileElement : CLayerElementBase
{
    bool m_visible = false;
    int32_t m_index = -1; // background or sprite
    float m_x = 0.0f, m_y = 0.0f;
    int32_t m_width = 0, m_height = 0;
    float m_xscale = 1.0f, m_yscale = 1.0f;
    float m_extra = 0.0f;
    uint32_t m_blend = 0xFFFFFFFFu;
    float m_alpha = 1.0f;
    int32_t m_left = 0, m_top = 0;
};

struct CLayer
{
    int32_t m_id = -1;
    int32_t m_depth = 0;
    float m_x = 0.0f, m_y = 0.0f;
    float m_hspeed = 0.0f, m_vspeed = 0.0f;
    bool m_visible = true;
    bool m_destroying = false;
    bool m_autoCreated = false;
    const char* m_pName = nullptr; // in the game data image, or an owned copy
    int32_t m_beginScript = -1, m_endScript = -1;
    int32_t m_shader = -1;
    SFrameTimer m_timer = {};
    CLayerElementBase* m_pFirstElement = nullptr;
    CLayerElementBase* m_pLastElement = nullptr;
    int m_elementCount = 0;
    int m_elementDeleteMode = 3;
    CLayer* m_pNext = nullptr;
    CLayer* m_pPrev = nullptr;
};

// Element ids are never reused within a run; layer ids made at run time follow the largest id read from data.
extern int32_t NextLayerElementId;
extern int32_t LastLayerId;
extern int32_t MaxLoadedLayerId;
extern int32_t LayerTargetRoom;
// Self of layer begin and end scripts, made on demand.
extern CInstance* LayerScriptInstance;
// The tilemap mask every tilemap is drawn with in addition to its own.
extern uint32_t TilemapGlobalMask;

// Pools.
void LayerPools_Init();
// Empties the nine pools at shutdown, each by its delete mode, once every record is back in its pool (otherwise
// nothing changes); a later take sets them up again.
void LayerPools_Shutdown();
CLayer* LayerPool_TakeLayer();
void LayerPool_ReturnLayer(CLayer* layer);
// A fresh element record of a kind (1..7), in its pool defaults; null for other kinds.
CLayerElementBase* LayerPool_TakeElement(int type);
// Returns an element record to its pool in its defaults (what it owned must already be released).
void LayerPool_ReturnElement(CLayerElementBase* element);
SLayerTileBlock* LayerPool_TakeTileBlock();
void LayerPool_ReturnTileBlock(SLayerTileBlock* block);
CLayerParticleElement* Layer_NewParticleElement();
// Free records of a pool (0 layers, 1..7 element kinds, 8 tile blocks) and its current block count.
int LayerPool_FreeCount(int pool);
int LayerPool_BlockCount(int pool);
void Layer_EnsureScriptInstance();
void Layer_DestroyScriptInstance();

// Elements.
int Layer_AddElement(CRoom* room, CLayer* layer, CLayerElementBase* element, bool runSetUp);
void Layer_FreeElement(CRoom* room, CLayer* layer, CLayerElementBase* element, bool destroyInstance);
void Layer_SetUpElement(CRoom* room, CLayerElementBase* element);
void Layer_TearDownElement(CLayerElementBase* element);
void Layer_BuildTileBatch(CLayerTileBatchElement* element);
// Gives a tile batch's tile blocks back to their pool and empties its block list.
void Layer_ReturnTileBlocks(CLayerTileBatchElement* batch);
// Links an element in front of the layer's head (or at its tail) without touching the maps.
void Layer_LinkElementAtHead(CLayer* layer, CLayerElementBase* element);
void Layer_LinkElementAtTail(CLayer* layer, CLayerElementBase* element);
void Layer_UnlinkElement(CLayer* layer, CLayerElementBase* element);
void Layer_Teardown(CLayer* layer);

// Room layers.
bool Layer_LoadFromChunk(CRoom* room, const SGameImage& image, uint32_t offset);
CRoom* Layer_GetTargetRoom();
CLayer* Layer_FindById(CRoom* room, int id);
CLayer* Layer_FindByName(CRoom* room, const char* name);
CLayer* Layer_Create(CRoom* room, int depth, const char* name);
CLayer* Layer_CreateAuto(CRoom* room, int depth);
void Layer_Destroy(CRoom* room, int id);
void Layer_FreeAll(CRoom* room);
void Layer_InsertByDepth(CRoom* room, CLayer* layer);
void Layer_SetDepth(CRoom* room, CLayer* layer, int depth);
int Layer_AddElementAtDepth(CRoom* room, int depth, CLayerElementBase* element, bool runSetUp, bool autoOnly);
void Layer_RemoveElement(CRoom* room, int id, bool destroyEmptyAuto, bool destroyInstance);
CLayerElementBase* Layer_FindElement(CRoom* room, int id, CLayer** layer);
int Layer_Count(CRoom* room);
CLayer* Layer_GetNth(CRoom* room, int n);

// Instances on layers.
void Layer_AddInstance(CRoom* room, CInstance* instance);
void Layer_AddInstanceToLayer(CRoom* room, CLayer* layer, CInstance* instance);
void Layer_RemoveInstance(CRoom* room, CInstance* instance);
void Layer_RemoveInstanceFromLayer(CRoom* room, CLayer* layer, CInstance* instance);
void Layer_RemoveInstanceIdFromLayer(CRoom* room, CLayer* layer, int instanceId);
void Layer_PlaceInstanceElement(CRoom* room, CInstance* instance);
void Layer_InstanceDepthChanged(CRoom* room, CInstance* instance);
void Layer_LinkInstanceElement(CRoom* room, CLayer* layer, CLayerInstanceElement* element);
int Layer_GetInstanceLayerId(CRoom* room, int instanceId);
void Layer_StartRoom(CRoom* room);
void Layer_EndRoom(CRoom* room);

// Layer copies and saved layers.
void Layer_CopyRoomLayers(CRoom* destination, CRoom* source);
CLayer* Layer_RestoreSaved(CRoom* room, IBuffer* buffer, bool isCurrentRoom);
void Room_SerialiseLayer(CLayer* layer, IBuffer* buffer);
