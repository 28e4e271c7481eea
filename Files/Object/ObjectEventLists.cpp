/*
 * Collects, for each event type and sub-type, the indices of the objects for which FindEvent gives
 * an event, and turns collision events into either a pair list or a flag on the target objects.
 * Both builders work from a snapshot of the object table, and the event builder ends by calling
 * the collision one. A rebuild resets the counts but keeps the buffers, which are released by
 * Object_FreeEventLists. The options and the game header must be loaded first, since they decide
 * how collisions are recorded.
 */
#include "Files/Object/ObjectEventLists.h"

#include "Files/Object/ObjectTable.h"
#include "Files/Option/Options.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Support/MemoryManager.h"

#include <algorithm>
#include <vector>

SObjectIndexList g_ObjectEventLists[OBJECT_EVENT_TYPES][OBJECT_EVENT_SUBTYPES];
int g_ObjectEventCounts[OBJECT_EVENT_TYPES][OBJECT_EVENT_SUBTYPES];
SCollisionPairList g_CollisionPairs;

namespace
{
constexpr int kGrowBy = 5;
constexpr int kNoList = -1;
constexpr int64_t kFeatureCollisionPairs = int64_t{1} << 57;

// The highest sub-type scanned per event type; types without lists have none.
constexpr int kHighestSubType[OBJECT_EVENT_TYPES] = {
    0,       // create
    0,       // destroy
    12,      // alarm
    16,      // step
    kNoList, // collision
    128,     // keyboard
    128,     // mouse
    128,     // other
    77,      // draw
    128,     // key press
    128,     // key release
    kNoList, // trigger
    kNoList, // clean-up
    128,     // gesture
    0,       // pre-create
};

// The item count lives in g_ObjectEventCounts, apart from the buffer and its capacity, so the two
// arrays must be changed together. With 5 items and capacity 5, the buffer grows to 10 and the new
// index goes to position 5.
void AppendIndex(int type, int sub, int index)
{
    SObjectIndexList& list = g_ObjectEventLists[type][sub];
    int& count = g_ObjectEventCounts[type][sub];
    if (count >= list.m_capacity)
    {
        list.m_capacity += kGrowBy;
        TK_RESIZE(list.m_pItems, list.m_capacity * sizeof(int));
    }
    list.m_pItems[count++] = index;
}

// Compares the pairs without regard to order, so (7, 3) is found when (3, 7) is listed.
bool PairListed(int a, int b)
{
    const int lo = std::min(a, b), hi = std::max(a, b);
    for (int k = 0; k < g_CollisionPairs.m_count; ++k)
    {
        const SCollisionPair& p = g_CollisionPairs.m_pPairs[k];
        if (std::min(p.m_objectA, p.m_objectB) == lo && std::max(p.m_objectA, p.m_objectB) == hi) return true;
    }
    return false;
}

// The pair keeps the object pointers looked up now, so they hold only while those objects stay in
// the table. An empty slot gives a null pointer.
void AppendPair(int a, int b)
{
    if (g_CollisionPairs.m_count >= g_CollisionPairs.m_capacity)
    {
        g_CollisionPairs.m_capacity += kGrowBy;
        TK_RESIZE(g_CollisionPairs.m_pPairs, g_CollisionPairs.m_capacity * sizeof(SCollisionPair));
    }
    g_CollisionPairs.m_pPairs[g_CollisionPairs.m_count++] = {a, b, Object_Data(a), Object_Data(b), true};
}

// The object of every slot (null for an empty one), looked up once.
std::vector<const CObject*> ObjectsBySlot()
{
    // The lower bound of 0 keeps a negative slot count from becoming a huge size_t.
    std::vector<const CObject*> objects(static_cast<size_t>(std::max(Object_SlotCount(), 0)));
    for (size_t i = 0; i < objects.size(); ++i)
        objects[i] = Object_Data(static_cast<int>(i));
    return objects;
}
} // namespace

void Object_BuildEventLists()
{
    const std::vector<const CObject*> objects = ObjectsBySlot();
    std::vector<int> limits(objects.size());
    for (int type = 0; type < OBJECT_EVENT_TYPES; ++type)
    {
        std::fill(std::begin(g_ObjectEventCounts[type]), std::end(g_ObjectEventCounts[type]), 0);
        // Sub-types past every object's own and inherited slots have no events: the scan stops below them.
        int highest = -1;
        for (size_t i = 0; i < objects.size(); ++i)
        {
            // An empty slot gets limit 0, so the test against the limit below fails before its
            // null pointer is used.
            limits[i] = objects[i] != nullptr ? objects[i]->InheritedSlotCount(type) : 0;
            highest = std::max(highest, limits[i] - 1);
        }
        // The cap keeps sub below OBJECT_EVENT_SUBTYPES. Keyboard slots up to 199 are scanned only
        // to 128, and a type with kNoList gets -1, so its loop never runs.
        highest = std::min(highest, kHighestSubType[type]);
        for (int sub = 0; sub <= highest; ++sub)
            for (size_t i = 0; i < objects.size(); ++i)
                if (sub < limits[i] && objects[i]->FindEvent(type, sub) != nullptr)
                    AppendIndex(type, sub, static_cast<int>(i));
    }
    Object_BuildCollisionPairs();
}

void Object_BuildCollisionPairs()
{
    g_CollisionPairs.m_count = 0;
    const std::vector<const CObject*> objects = ObjectsBySlot();
    bool physics = false;
    for (size_t i = 0; i < objects.size() && !physics; ++i)
        if (const CObject* o = objects[i]) physics = o->m_bUsesPhysics;

    // A single physics object is enough to list pairs for the whole game. When none of the three
    // conditions holds, the target objects are only flagged.
    const bool listPairs = physics || !SpatialIndexEnabled || (g_GameHeader.featureMask & kFeatureCollisionPairs) != 0;
    const int slots = static_cast<int>(objects.size());
    for (int i = 0; i < slots; ++i)
    {
        const CObject* object = objects[i];
        // An object whose family holds no collision event collides with nothing.
        if (object == nullptr || object->InheritedSlotCount(EV_COLLISION) == 0) continue;
        for (int j = 0; j < slots; ++j)
        {
            // For a collision event the sub-type is the index of the other object.
            if (object->FindEvent(EV_COLLISION, j) == nullptr) continue;
            if (listPairs)
            {
                // When objects 3 and 7 each have an event for the other, only {3, 7} is added; the
                // later visit with i = 7 finds it listed.
                if (!PairListed(i, j)) AppendPair(i, j);
            }
            else if (CObject* target = Object_Data(j))
            {
                target->m_flags |= OBJECT_FLAG_COLLISION_TARGET;
            }
        }
    }
}

void Object_FreeEventLists()
{
    for (int type = 0; type < OBJECT_EVENT_TYPES; ++type)
        for (int sub = 0; sub < OBJECT_EVENT_SUBTYPES; ++sub)
        {
            TK_FREE(g_ObjectEventLists[type][sub].m_pItems);
            // The capacity must drop to 0 together with the buffer, or the next AppendIndex would
            // skip the resize and write through a null pointer.
            g_ObjectEventLists[type][sub] = {};
            g_ObjectEventCounts[type][sub] = 0;
        }
    TK_FREE(g_CollisionPairs.m_pPairs);
    g_CollisionPairs = {};
}

int ObjectEventList_Count(int type, int subType)
{
    if (type < 0 || type >= OBJECT_EVENT_TYPES || subType < 0 || subType >= OBJECT_EVENT_SUBTYPES) return 0;
    return g_ObjectEventCounts[type][subType];
}

int ObjectEventList_Get(int type, int subType, int position)
{
    // A type or sub-type out of range counts as 0, so every position fails here before the arrays
    // are indexed.
    if (position < 0 || position >= ObjectEventList_Count(type, subType)) return -1;
    return g_ObjectEventLists[type][subType].m_pItems[position];
}
