#pragma once

// Placeholder for object definitions and game instances until they are built: the chunk is consumed, the object table
// stays empty, and an instance is a plain record with the fields the room code uses, kept in a stand-in id table.
#include <cstdint>

class CCode;

bool Object_LoadChunk(uint8_t* data, uint32_t size, uint8_t* base);
void Object_InitTable();

class CInstance
{
public:
    CInstance(float x, float y, int id, int objectIndex, bool addToObjectList);
    virtual ~CInstance();
    CInstance(const CInstance&) = delete;
    CInstance& operator=(const CInstance&) = delete;

    void CopyFrom(CInstance* source, bool addToObjectList);
    void SetImageXScale(float value) { m_imageXScale = value; }
    void SetImageYScale(float value) { m_imageYScale = value; }
    void SetImageAngle(float value) { m_imageAngle = value; }
    void SetDeactivated(bool flag);

    bool m_visible = true;
    bool m_persistent = false;
    bool m_marked = false;
    bool m_deactivated = false;
    int32_t m_id = 0;
    int32_t m_objectIndex = 0;
    float m_imageXScale = 1.0f;
    float m_imageYScale = 1.0f;
    float m_imageAngle = 0.0f;
    float m_imageAlpha = 1.0f;
    int32_t m_imageBlend = 0xFFFFFF;
    float m_x = 0.0f, m_y = 0.0f;
    CCode* m_pCreationCode = nullptr;
    CCode* m_pPreCreationCode = nullptr;
    int32_t m_layerId = -1;
    bool m_onLayer = false;
    CInstance* m_pNext = nullptr;
    CInstance* m_pPrev = nullptr;
    float m_depth = 0.0f;
    float m_sortDepth = 0.0f;
};

// The instance id table: lookup, add (at the end of the id's chain) and removal of the first entry with the id.
CInstance* Instance_Find(int id);
void Pending_InstanceIdAdd(CInstance* instance);
void Pending_InstanceIdRemove(CInstance* instance);
// Visits every instance of the id table in table order.
void Pending_InstanceIdForEach(void (*visit)(CInstance* instance, void* context), void* context);
// Destroys an instance with its destroy event; without events the instance is only marked for removal.
void Game_DestroyInstance(CInstance* instance);
// Joins or leaves the instance lists of the instance's object; there are no objects yet.
void Pending_ObjectAddInstance(CInstance* instance);
void Pending_ObjectRemoveInstance(CInstance* instance);

// The instance record of a saved game; until instances are built it holds id, object, position, depth and layer id.
class CRoomStateBuffer;
void Pending_InstanceSerialise(CInstance* instance, CRoomStateBuffer* buffer);
CInstance* Pending_InstanceDeserialise(CRoomStateBuffer* buffer);

// Position of the instance a view follows (an object index up to 99999, else an instance id) when it exists and is
// active; false while there are no instances.
bool Pending_Objects_FindFollowed(int target, float* x, float* y);

// What the keyboard and mouse stages need of objects and instances until those are built: no object handles any
// event, so the stages reach no instance.
class CInstance;
struct SInstanceNode;

// The event pass counter shared by all event dispatch: returns the current value and advances it.
int64_t Event_TakePass();
// Per-event object lists: how many objects handle (type, sub-type) and the object index at a position.
int ObjectEventList_Count(int type, int subType);
int ObjectEventList_Get(int type, int subType, int position);
// An object's own instance list (null for an unknown object or the end of the list).
SInstanceNode* Object_FirstInstanceNode(int objectIndex);
SInstanceNode* InstanceNode_Next(SInstanceNode* node);
CInstance* InstanceNode_Instance(SInstanceNode* node);
// Instance fields the stages read and write.
bool Instance_IsMarked(CInstance* instance);
bool Instance_IsDeactivated(CInstance* instance);
int64_t Instance_CreationPass(CInstance* instance);
void Instance_SetCreationPass(CInstance* instance, int64_t pass);
int Instance_MouseOver(CInstance* instance);
void Instance_SetMouseOver(CInstance* instance, int state);
bool Instance_CollisionPoint(CInstance* instance, bool precise, float x, float y);
