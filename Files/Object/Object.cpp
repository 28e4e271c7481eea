/*
 * Holds what an object type is and does: its properties and events loaded from the game image,
 * event lookup with inheritance, and the lists of its instances. Parents are linked by index, and
 * lookups, child tests and instance registration share one bounded walk from an object up through
 * its ancestors. Events live in one table per event type, indexed directly by sub-type and owned
 * by the object. Instance lists own their nodes but not the instances.
 */
#include "Files/Object/Object.h"

#include "Files/Code/ErrorReport.h"
#include "Files/Object/ObjectTable.h"
#include "Files/Code/Event.h"
#include "Files/Code/EventNames.h"
#include "Files/Code/StackTrace.h"
#include "Files/Script/Script.h"
#include "Files/Runner/GameImage.h"
#include "Files/Support/Bucket.h"
#include "Files/Support/MemoryManager.h"

#include <algorithm>
#include <cstring>
#include <new>

// Turned on when LoadFromChunk meets a marked sprite index; nothing here turns it off again.
bool g_bObjectSpriteMarker = false;

namespace
{
constexpr uint32_t kSpriteMarkerBit = 0x80000000u;
constexpr uint32_t kSpriteKindBits = 0x70000000u;

// The nodes of every object's instance lists come from one pool: a room of thousands of instances takes two nodes
// each (its object's list and the lists of the object and its ancestors) without a heap allocation apiece. Used on
// the main thread only.
CBucket<sizeof(SInstanceNode), 262144u, false> s_InstanceNodes;
static_assert(sizeof(SInstanceNode) % 8 == 0, "a pool element holds the free-list link");

// Sets only the new node's own links; Append connects the neighbour and the list's ends.
SInstanceNode* NewNode(SInstanceNode* previous, CInstance* instance)
{
    // A pool block that cannot be had leaves the node to the heap.
    void* element = s_InstanceNodes.Alloc(false);
    if (element == nullptr) element = ::operator new(sizeof(SInstanceNode));
    return new (element) SInstanceNode{nullptr, previous, instance};
}

void FreeNode(SInstanceNode* node)
{
    // The pool refuses a node that is not its own, which is how one that NewNode took from the
    // heap is recognised and returned there.
    if (!s_InstanceNodes.Free(node)) ::operator delete(node);
}

// Copies the bit pattern instead of converting the number: 0x3F800000 becomes 1.0.
float WordAsFloat(uint32_t word)
{
    float f;
    std::memcpy(&f, &word, sizeof f);
    return f;
}

// Reports the error and returns true for a bad argument. Sub-types have no upper limit here, so
// callers still compare them with the table's size.
bool BadEventArgument(int type, int subType)
{
    if (type >= 0 && type < OBJECT_EVENT_TYPES && subType >= 0) return false;
    Error_ReportWithContext("Invalid event argument", true);
    return true;
}

// Walks the object and its ancestors; stops at a missing parent and after as many steps as there are object slots,
// so that a parent cycle from a damaged file cannot hang the runner.
template <typename F> void ForSelfAndAncestors(const CObject* object, F visit)
{
    int steps = Object_SlotCount() + 1;
    while (object != nullptr && steps-- > 0)
    {
        // A visitor returns true to end the walk early. In a parent cycle it can be given the same
        // object more than once before the steps run out.
        if (visit(object)) return;
        if (object->m_parentIndex < 0) return;
        object = Object_Data(object->m_parentIndex);
    }
}
} // namespace

// An event object without code counts as absent, so lookups go on to the parent's event instead of
// stopping at an empty one.
bool Event_IsDefined(const CEvent* event)
{
    return event != nullptr && event->m_pCode != nullptr;
}

void SObjectInstanceList::Append(CInstance* instance)
{
    SInstanceNode* node = NewNode(m_pLast, instance);
    if (m_pLast != nullptr)
        m_pLast->m_pNext = node;
    else
        m_pFirst = node;
    m_pLast = node;
    ++m_count;
}

// Searches from the head and removes the first match, so the cost grows with the length of the
// list. False means the instance was not in it.
bool SObjectInstanceList::Remove(CInstance* instance)
{
    for (SInstanceNode* n = m_pFirst; n != nullptr; n = n->m_pNext)
    {
        if (n->m_pInstance != instance) continue;
        if (n->m_pPrev != nullptr)
            n->m_pPrev->m_pNext = n->m_pNext;
        else
            m_pFirst = n->m_pNext;
        if (n->m_pNext != nullptr)
            n->m_pNext->m_pPrev = n->m_pPrev;
        else
            m_pLast = n->m_pPrev;
        FreeNode(n);
        --m_count;
        return true;
    }
    return false;
}

void SObjectInstanceList::Free()
{
    while (m_pFirst != nullptr)
    {
        SInstanceNode* next = m_pFirst->m_pNext;
        FreeNode(m_pFirst);
        m_pFirst = next;
    }
    m_pLast = nullptr;
    m_count = 0;
}

CObject::CObject(int index)
{
    Clear();
    // Set separately because Clear leaves m_index alone; that is also why LoadFromChunk can clear
    // an object without losing its index.
    m_index = index;
}

CObject::~CObject()
{
    Clear();
}

void CObject::FreeEvents()
{
    for (auto& slots : m_events)
    {
        for (int i = 0; i < slots.m_count; ++i)
            delete slots.m_pEvents[i];
        TK_FREE(slots.m_pEvents);
        // Emptying the table makes a second call harmless, as when Clear is followed by the
        // destructor.
        slots = {};
    }
}

void CObject::FreeInstanceLists()
{
    m_instances.Free();
    m_allInstances.Free();
}

// Returns the object to its defaults and releases what it owns. The pointers it frees must be null
// or valid beforehand, also when the constructor calls it.
void CObject::Clear()
{
    m_flags = OBJECT_FLAG_VISIBLE | OBJECT_FLAG_SPATIAL_INDEX;
    m_spriteIndex = -1;
    m_depth = 0;
    m_parentIndex = -1;
    m_maskIndex = -1;
    SetName(nullptr);
    m_bUsesPhysics = false;
    m_bIsSensor = false;
    m_collisionShape = 0;
    m_group = 0;
    m_density = m_restitution = m_linearDamping = m_angularDamping = 0.0f;
    // Entries below format version 9 carry no friction, awake or kinematic values, so for them
    // these defaults stay in force.
    m_friction = 0.2f;
    m_bAwake = true;
    m_bKinematic = false;
    m_shapePointCount = 0;
    TK_FREE(m_pShapePoints);
    m_pShapePoints = nullptr;
    m_pParent = nullptr;
    FreeEvents();
    FreeInstanceLists();
}

// Keeps a copy, and stores an empty name as null. The old name is freed first, so the argument
// must not point into it.
void CObject::SetName(const char* name)
{
    TK_FREE(m_pName);
    m_pName = nullptr;
    if (name == nullptr || name[0] == '\0') return;
    const size_t n = std::strlen(name) + 1;
    m_pName = static_cast<char*>(TK_ALLOC(n));
    std::memcpy(m_pName, name, n);
}

// Takes ownership without copying; the pointer must be one that TK_FREE accepts.
void CObject::SetNameOwned(char* name)
{
    TK_FREE(m_pName);
    m_pName = name;
}

// Checks each range against the image before reading it. On false the object is left partly
// loaded, with the events read so far still owned by it until the next Clear.
bool CObject::LoadFromChunk(const uint8_t* entry, const uint8_t* imageBase, size_t imageSize, int formatVersion)
{
    Clear();
    const SGameImage image{const_cast<uint8_t*>(imageBase), imageSize};
    // The fixed part is 80, 68 or 32 bytes long depending on the version, matching where p is
    // placed below. The extra 4 bytes cover the count word that follows it in the oldest layout,
    // and a further check covers the later ones.
    const size_t fixedWords = formatVersion >= 9 ? 20 : (formatVersion >= 6 ? 17 : 8);
    if (!GameImage_ContainsPtr(image, entry, fixedWords * 4 + 4)) return false;
    auto word = [entry](int offset) { return GameImage_U32(entry + offset); };

    uint32_t sprite = word(4);
    // Only a set top bit with the three bits below it clear is a marker: 0x80000005 becomes sprite
    // 5, while -1, which has all bits set, is left as it is.
    if ((sprite & kSpriteKindBits) == 0 && (sprite & kSpriteMarkerBit) != 0)
    {
        sprite &= ~kSpriteMarkerBit;
        g_bObjectSpriteMarker = true;
    }
    m_spriteIndex = static_cast<int32_t>(sprite);
    // Drops the visible flag that Clear set by default, since the entry decides it.
    m_flags = OBJECT_FLAG_SPATIAL_INDEX;
    if (word(8) != 0) m_flags |= OBJECT_FLAG_VISIBLE;
    if (word(12) != 0) m_flags |= OBJECT_FLAG_SOLID;
    m_depth = static_cast<int32_t>(word(16));
    if (word(20) != 0) m_flags |= OBJECT_FLAG_PERSISTENT;
    m_parentIndex = static_cast<int32_t>(word(24));
    m_maskIndex = static_cast<int32_t>(word(28));

    const uint8_t* p = entry + 32;
    if (formatVersion >= 6)
    {
        m_bUsesPhysics = word(32) != 0;
        m_bIsSensor = word(36) != 0;
        m_collisionShape = static_cast<int32_t>(word(40));
        m_density = WordAsFloat(word(44));
        m_restitution = WordAsFloat(word(48));
        m_group = static_cast<int32_t>(word(52));
        m_linearDamping = WordAsFloat(word(56));
        m_angularDamping = WordAsFloat(word(60));
        const uint32_t points = word(64);
        p = entry + 68;
        if (formatVersion >= 9)
        {
            m_friction = WordAsFloat(word(68));
            m_bAwake = word(72) != 0;
            m_bKinematic = word(76) != 0;
            p = entry + 80;
        }
        // The product is 64 bits wide: 0x20000000 points times 8 would wrap to 0 in 32 bits and
        // pass the check. The added 4 bytes are the event type count behind the points.
        if (!GameImage_ContainsPtr(image, p, static_cast<uint64_t>(points) * 8 + 4)) return false;
        m_shapePointCount = static_cast<int32_t>(points);
        if (points > 0)
        {
            m_pShapePoints = static_cast<float*>(TK_ALLOC(points * 2 * sizeof(float)));
            for (uint32_t i = 0; i < points * 2; ++i)
                m_pShapePoints[i] = WordAsFloat(GameImage_U32(p + i * 4));
        }
        p += static_cast<size_t>(points) * 8;
    }

    const uint32_t typeCount = GameImage_U32(p);
    // An entry may list fewer types than the table has; the remaining ones stay empty.
    if (typeCount > OBJECT_EVENT_TYPES || !GameImage_ContainsPtr(image, p + 4, typeCount * 4ull)) return false;
    for (uint32_t type = 0; type < typeCount; ++type)
    {
        const uint32_t listOffset = GameImage_U32(p + 4 + type * 4);
        uint32_t count = 0;
        if (!GameImage_ReadU32(image, listOffset, &count)) return false;
        if (!GameImage_Contains(image, listOffset + 4ull, count * 4ull)) return false;
        const uint8_t* list = imageBase + listOffset + 4;
        for (uint32_t e = 0; e < count; ++e)
        {
            // Offsets count from the image base. An event begins with its sub-type word, and Load
            // is given that same address.
            const uint32_t eventOffset = GameImage_U32(list + e * 4);
            uint32_t subType = 0;
            if (!GameImage_ReadU32(image, eventOffset, &subType)) return false;
            // Sub-types index a table per event type (key codes, object indices, user events...): a larger one is
            // damage, and would size the table from a number the file made up.
            if (subType >= OBJECT_EVENT_MAX_SUBTYPES) return false;
            SObjectEventSlots& slots = m_events[type];
            // The sub-type is the index, so the table grows to reach it: sub-type 5 in an empty
            // table makes 6 slots, with 0 to 4 null.
            if (static_cast<int32_t>(subType) >= slots.m_count)
            {
                const int grown = static_cast<int>(subType) + 1;
                TK_RESIZE(slots.m_pEvents, static_cast<size_t>(grown) * sizeof(CEvent*));
                if (slots.m_pEvents == nullptr)
                {
                    slots.m_count = 0;
                    return false;
                }
                for (int i = slots.m_count; i < grown; ++i)
                    slots.m_pEvents[i] = nullptr;
                slots.m_count = grown;
            }
            auto* event = new CEvent();
            if (!event->Load(imageBase + eventOffset, imageBase, imageSize))
            {
                delete event;
                return false;
            }
            // When a sub-type occurs twice the later event replaces the earlier one; for a new
            // slot this deletes null, which does nothing.
            delete slots.m_pEvents[subType];
            slots.m_pEvents[subType] = event;
        }
    }
    return true;
}

// Looks at this object's own table only and returns null for an event without code; FindEvent is
// the lookup that includes ancestors.
CEvent* CObject::GetEvent(int type, int subType) const
{
    if (BadEventArgument(type, subType)) return nullptr;
    const SObjectEventSlots& slots = m_events[type];
    if (subType >= slots.m_count) return nullptr;
    CEvent* event = slots.m_pEvents[subType];
    return Event_IsDefined(event) ? event : nullptr;
}

// The nearest object with a defined event wins. The type indexes the tables unchecked, so callers
// must have validated it, as FindEvent does.
CEvent* CObject::FindOwnOrInherited(int type, int subType) const
{
    CEvent* found = nullptr;
    ForSelfAndAncestors(this,
                        [&](const CObject* o)
                        {
                            const SObjectEventSlots& slots = o->m_events[type];
                            if (subType < slots.m_count && Event_IsDefined(slots.m_pEvents[subType]))
                                found = slots.m_pEvents[subType];
                            return found != nullptr;
                        });
    return found;
}

// Gives the largest table size along the chain, a bound for looping over sub-types and not a
// number of events: with 2 own slots and 5 in the parent the result is 5.
int CObject::InheritedSlotCount(int type) const
{
    if (type < 0 || type >= OBJECT_EVENT_TYPES) return 0;
    int count = 0;
    ForSelfAndAncestors(this,
                        [&](const CObject* o)
                        {
                            count = std::max(count, static_cast<int>(o->m_events[type].m_count));
                            return false;
                        });
    return count;
}

// For a collision with object 7, whose parent is 3, this object and its ancestors are searched for
// 7 first and then for 3. An inherited event for 7 therefore comes before an own event for 3.
CEvent* CObject::FindEvent(int type, int subType) const
{
    if (BadEventArgument(type, subType)) return nullptr;
    if (CEvent* event = FindOwnOrInherited(type, subType)) return event;
    if (type != EV_COLLISION) return nullptr;
    // A collision event with an object applies to collisions with that object's descendants.
    const CObject* other = Object_Data(subType);
    if (other == nullptr) return nullptr;
    CEvent* found = nullptr;
    int steps = Object_SlotCount() + 1;
    // Starts at the other object's parent, since the object itself was tried above. The step count
    // ends the loop if the parents form a cycle.
    for (const CObject* a = other->m_parentIndex >= 0 ? Object_Data(other->m_parentIndex) : nullptr;
         a != nullptr && steps-- > 0; a = a->m_parentIndex >= 0 ? Object_Data(a->m_parentIndex) : nullptr)
    {
        found = FindOwnOrInherited(type, a->m_index);
        if (found != nullptr) break;
    }
    return found;
}

// Growing fills each new slot with an empty event, where the loader leaves null. Only the array of
// pointers may move, so events returned earlier stay valid. The table keeps ownership of the
// result.
CEvent* CObject::GetOrCreateEvent(int type, int subType)
{
    if (BadEventArgument(type, subType)) return nullptr;
    SObjectEventSlots& slots = m_events[type];
    if (subType >= slots.m_count)
    {
        TK_RESIZE(slots.m_pEvents, (subType + 1) * sizeof(CEvent*));
        for (int i = slots.m_count; i <= subType; ++i)
            slots.m_pEvents[i] = new CEvent();
        slots.m_count = subType + 1;
    }
    return slots.m_pEvents[subType];
}

bool CObject::IsChildOf(int index) const
{
    bool found = false;
    ForSelfAndAncestors(this,
                        [&](const CObject* o)
                        {
                            // The object is not its own child, so its own index gives false; an
                            // ancestor at any distance gives true.
                            found = o != this && o->m_index == index;
                            return found;
                        });
    return found;
}

// Enters the instance in this object's own list and in m_allInstances of the object and each
// ancestor. With a parent and a grandparent that makes four nodes.
void CObject::AddInstance(CInstance* instance)
{
    m_instances.Append(instance);
    ForSelfAndAncestors(this,
                        [&](const CObject* o)
                        {
                            const_cast<CObject*>(o)->m_allInstances.Append(instance);
                            return false;
                        });
}

// Follows the parent chain as it is now, so the parent must not change while instances are
// registered; otherwise entries would remain in the former ancestors' lists.
void CObject::RemoveInstance(CInstance* instance)
{
    m_instances.Remove(instance);
    ForSelfAndAncestors(this,
                        [&](const CObject* o)
                        {
                            const_cast<CObject*>(o)->m_allInstances.Remove(instance);
                            return false;
                        });
}

// Compiles this object's own events and stops at the first failure. Ancestors are not visited.
bool CObject::PrepareEvents()
{
    for (int type = 0; type < OBJECT_EVENT_TYPES; ++type)
        for (int sub = 0; sub < m_events[type].m_count; ++sub)
        {
            CEvent* event = m_events[type].m_pEvents[sub];
            if (!Event_IsDefined(event)) continue;
            // Set before compiling so that the globals name the event in hand; they are not
            // restored afterwards.
            g_CurrentEventType = type;
            g_CurrentEventSubType = sub;
            if (!event->Compile()) return false;
        }
    return true;
}
