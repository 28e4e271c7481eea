#pragma once
// An object definition: the defaults its instances start from (sprite, mask, depth, flags), its parent, its physics
// settings and its event table, plus the lists of the instances that belong to it and to its descendants.
#include <cstddef>
#include <cstdint>

class CEvent;
class CInstance;

constexpr int OBJECT_EVENT_TYPES = 15;
// Sub-types an event list may name (a key code, an object index, a user event number...).
constexpr uint32_t OBJECT_EVENT_MAX_SUBTYPES = 65536;

enum EEventType : int
{
    EV_CREATE = 0,
    EV_DESTROY = 1,
    EV_ALARM = 2,
    EV_STEP = 3,
    EV_COLLISION = 4,
    EV_KEYBOARD = 5,
    EV_MOUSE = 6,
    EV_OTHER = 7,
    EV_DRAW = 8,
    EV_KEYPRESS = 9,
    EV_KEYRELEASE = 10,
    EV_TRIGGER = 11,
    EV_CLEANUP = 12,
    EV_GESTURE = 13,
    EV_PRE_CREATE = 14,
};

constexpr uint32_t OBJECT_FLAG_SOLID = 1u << 0;
constexpr uint32_t OBJECT_FLAG_VISIBLE = 1u << 1;
constexpr uint32_t OBJECT_FLAG_PERSISTENT = 1u << 2;
constexpr uint32_t OBJECT_FLAG_COLLISION_TARGET = 1u << 3;
constexpr uint32_t OBJECT_FLAG_SPATIAL_INDEX = 1u << 4;

// Parent indices at or above this are not object indices.
constexpr int OBJECT_INDEX_LIMIT = 100000;

struct SInstanceNode
{
    SInstanceNode* m_pNext;
    SInstanceNode* m_pPrev;
    CInstance* m_pInstance;
};

// Instances in the order they joined.
struct SObjectInstanceList
{
    SInstanceNode* m_pFirst = nullptr;
    SInstanceNode* m_pLast = nullptr;
    int m_count = 0;

    void Append(CInstance* instance);
    // Removes the first node holding the instance; false when it is not listed.
    bool Remove(CInstance* instance);
    void Free();
};

struct SObjectEventSlots
{
    int32_t m_count = 0;
    CEvent** m_pEvents = nullptr;
};

class CObject
{
public:
    explicit CObject(int index);
    ~CObject();
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;

    void Clear();
    // Loads an OBJT entry (which must lie inside the image, as the chunk reader checks). False when the entry or an
    // event it names lies outside the image.
    bool LoadFromChunk(const uint8_t* entry, const uint8_t* imageBase, size_t imageSize, int formatVersion);

    void SetName(const char* name);
    // Takes ownership of a name allocated with MemoryManager.
    void SetNameOwned(char* name);
    const char* GetName() const { return m_pName; }

    CEvent* GetEvent(int type, int subType) const;
    CEvent* FindEvent(int type, int subType) const;
    bool HasEvent(int type, int subType) const { return FindEvent(type, subType) != nullptr; }
    // One past the highest sub-type slot of the event type that this object or an ancestor holds: no sub-type at or
    // above it has an own or inherited event (a collision event may still apply through the other's ancestors).
    int InheritedSlotCount(int type) const;
    CEvent* GetOrCreateEvent(int type, int subType);
    bool IsChildOf(int index) const;

    void AddInstance(CInstance* instance);
    void RemoveInstance(CInstance* instance);
    void FreeInstanceLists();

    bool PrepareEvents();

    bool IsSolid() const { return (m_flags & OBJECT_FLAG_SOLID) != 0; }
    bool IsVisible() const { return (m_flags & OBJECT_FLAG_VISIBLE) != 0; }
    bool IsPersistent() const { return (m_flags & OBJECT_FLAG_PERSISTENT) != 0; }

    uint32_t m_flags = 0;
    int32_t m_spriteIndex = -1;
    int32_t m_depth = 0;
    int32_t m_parentIndex = -1;
    int32_t m_maskIndex = -1;
    char* m_pName = nullptr;
    int32_t m_index = 0;

    bool m_bUsesPhysics = false;
    bool m_bIsSensor = false;
    int32_t m_collisionShape = 0;
    int32_t m_group = 0;
    float m_density = 0.0f;
    float m_restitution = 0.0f;
    float m_linearDamping = 0.0f;
    float m_angularDamping = 0.0f;
    float m_friction = 0.2f;
    bool m_bAwake = true;
    bool m_bKinematic = false;
    int32_t m_shapePointCount = 0;
    float* m_pShapePoints = nullptr; // x, y pairs

    CObject* m_pParent = nullptr;
    SObjectEventSlots m_events[OBJECT_EVENT_TYPES];
    SObjectInstanceList m_instances;    // own instances
    SObjectInstanceList m_allInstances; // own instances and those of every descendant

private:
    void FreeEvents();
    CEvent* FindOwnOrInherited(int type, int subType) const;
};

// An event counts as defined when it exists and has code.
bool Event_IsDefined(const CEvent* event);

// The marker collected from sprite indices with bit 31 set (shown by the debug overlay).
extern bool g_bObjectSpriteMarker;
