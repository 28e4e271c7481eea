/*
 * Keeps the registered objects in one growable array, where an object's recorded index and its
 * entry must agree. Registration searches for a null entry from a hint, release lowers that hint,
 * and compaction closes the gaps and rewrites the indices.
 */
#include "Files/Base/ObjectTable.h"

#include "Files/Base/ObjectBase.h"
#include "Files/Support/MemoryManager.h"

namespace
{
constexpr int kInitialCapacity = 128;

bool EnsureTable()
{
    if (g_ObjectTable.m_pObjects != nullptr) return true;
    g_ObjectTable.m_pObjects = static_cast<TKObjectBase**>(TK_ALLOC_CLEAR(sizeof(TKObjectBase*) * kInitialCapacity));
    if (g_ObjectTable.m_pObjects == nullptr) return false;
    g_ObjectTable.m_capacity = kInitialCapacity;
    return true;
}
} // namespace

SObjectTable g_ObjectTable = {nullptr, 0, 0, 0};

void ObjectTable_Register(TKObjectBase* object)
{
    object->m_objectTableIndex = -1;
    if (!EnsureTable()) return;
    if (g_ObjectTable.m_count >= g_ObjectTable.m_capacity)
    {
        // Half as much again: 128 becomes 192, then 288. If the reallocation fails, the old table
        // stays in use and the search below still runs over it.
        int grown = g_ObjectTable.m_capacity * 3 / 2;
        void* table = TK_REALLOC(g_ObjectTable.m_pObjects, sizeof(TKObjectBase*) * grown);
        if (table != nullptr)
        {
            g_ObjectTable.m_pObjects = static_cast<TKObjectBase**>(table);
            g_ObjectTable.m_capacity = grown;
        }
    }
    int capacity = g_ObjectTable.m_capacity;
    // The hint can equal the capacity, after the last position was taken or a full table was
    // compacted; the search then starts at 0.
    int index = g_ObjectTable.m_firstFreeHint < capacity ? g_ObjectTable.m_firstFreeHint : 0;
    for (int probes = 0; probes < capacity; probes++)
    {
        if (g_ObjectTable.m_pObjects[index] == nullptr)
        {
            g_ObjectTable.m_pObjects[index] = object;
            g_ObjectTable.m_firstFreeHint = index;
            g_ObjectTable.m_count++;
            object->m_objectTableIndex = index;
            return;
        }
        if (++index == capacity) index = 0;
    }
    // An object that found no position keeps index -1 but is counted, which matches
    // ObjectTable_Unregister lowering the count for it too.
    g_ObjectTable.m_count++;
}

void ObjectTable_Unregister(TKObjectBase* object)
{
    int index = object->m_objectTableIndex;
    // The entry is compared with the object, so an index of -1 or one that no longer fits cannot
    // clear another object's entry.
    if (index >= 0 && index < g_ObjectTable.m_capacity && g_ObjectTable.m_pObjects[index] == object)
    {
        g_ObjectTable.m_pObjects[index] = nullptr;
        if (index < g_ObjectTable.m_firstFreeHint) g_ObjectTable.m_firstFreeHint = index;
    }
    g_ObjectTable.m_count--;
}

TKObjectBase* ObjectTable_Get(int index)
{
    if (index < 0 || index >= g_ObjectTable.m_capacity) return nullptr;
    return g_ObjectTable.m_pObjects[index];
}

void ObjectTable_Compact()
{
    int next = 0;
    for (int i = 0; i < g_ObjectTable.m_capacity; i++)
    {
        TKObjectBase* object = g_ObjectTable.m_pObjects[i];
        if (object == nullptr) continue;
        // Since next never passes i, a move only fills a gap already visited. Objects at 0, 2 and
        // 5 end at 0, 1 and 2, with the hint at 3.
        if (i != next)
        {
            g_ObjectTable.m_pObjects[next] = object;
            g_ObjectTable.m_pObjects[i] = nullptr;
            object->m_objectTableIndex = next;
        }
        next++;
    }
    g_ObjectTable.m_firstFreeHint = next;
}
