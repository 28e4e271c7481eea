/*
 * Owns the id pools behind the script data structures, along with the mutex that guards them. An
 * id is an index into a pool's array, and an empty slot means that the id is free for reuse. The
 * garbage collector functions walk the values held in the pooled containers, and the debugger view
 * hands out pointers into the same storage. Destruction empties the slot before deleting the
 * container, which is what lets nested and cyclic containers be torn down.
 */
#include "Files/Support/Support_DS.h"

#include "Files/Base/DSDebugView.h"
#include "Files/Base/GarbageCollector.h"
#include "Files/Base/CoreHooks.h"
#include "Files/Support/MemoryManager.h"
#include "Files/Support/Support_DSGrid.h"
#include "Files/Support/Support_DSList.h"
#include "Files/Support/Support_DSMap.h"
#include "Files/Support/Support_DSPriority.h"
#include "Files/Support/Support_DSStackQueue.h"
#include "Files/Support/Support_DSValues.h"
#include "Platform/Mutex.h"

namespace
{

constexpr int POOL_GROWTH = 16;

// Each slot is emptied before its container is deleted, so a lookup during the destructor finds
// nothing. The pool's count stays, and its empty slots are reused by Alloc.
template <typename T> void DestroyAll(SDSPool<T>& pool)
{
    for (int i = 0; i < pool.count; ++i)
    {
        T* container = pool.items[i];
        pool.items[i] = nullptr;
        delete container;
    }
}

template <typename T, typename Walk> void ForEachLive(const SDSPool<T>& pool, Walk walk)
{
    for (int i = 0; i < pool.count; ++i)
        if (pool.items[i] != nullptr) walk(pool.items[i]);
}

// The values each container class shows the collector: the live slots of lists and stacks, every queue slot up to
// the capacity (stale ones included), every map entry's key and value, every grid cell, and every priority queue
// value and priority slot up to their capacities.
template <typename Visit> void VisitSlots(const RValue* slots, int n, Visit& visit)
{
    // The null test covers containers that have no slot array.
    for (int i = 0; slots != nullptr && i < n; ++i)
        visit(&slots[i]);
}
template <typename Visit> void HeldValues(const CDS_Map* m, Visit& visit)
{
    for (SDSMapNode* node = m->First(); node != nullptr; node = m->Next(node))
    {
        visit(&node->key);
        visit(&node->value);
    }
}
template <typename Visit> void HeldValues(const CDS_List* l, Visit& visit)
{
    VisitSlots(l->m_pSlots, l->m_count, visit);
}
template <typename Visit> void HeldValues(const CDS_Stack* s, Visit& visit)
{
    VisitSlots(s->m_pSlots, s->m_count, visit);
}
template <typename Visit> void HeldValues(const CDS_Queue* q, Visit& visit)
{
    VisitSlots(q->m_pSlots, q->m_capacity, visit);
}
template <typename Visit> void HeldValues(const CDS_Grid* g, Visit& visit)
{
    VisitSlots(g->m_pCells, g->m_width * g->m_height, visit);
}
// CDS_Priority::DeleteValue leaves the former last slot holding its own reference, so slots beyond
// m_count can still hold objects the collector has to see.
template <typename Visit> void HeldValues(const CDS_Priority* p, Visit& visit)
{
    VisitSlots(p->m_pValues, p->m_valueCapacity, visit);
    VisitSlots(p->m_pPriorities, p->m_priorityCapacity, visit);
}

// Every value of every live container, holding "DsMutex": maps, lists, stacks, queues, grids, then priority queues,
// each kind by id.
template <typename Visit> void ForEachHeldValue(Visit visit)
{
    CDsMutexLock lock;
    // A generic lambda, so the container's type picks the matching HeldValues overload for each
    // pool.
    auto each = [&](auto* container) { HeldValues(container, visit); };
    ForEachLive(DS_MapPool(), each);
    ForEachLive(DS_ListPool(), each);
    ForEachLive(DS_StackPool(), each);
    ForEachLive(DS_QueuePool(), each);
    ForEachLive(DS_GridPool(), each);
    ForEachLive(DS_PriorityPool(), each);
}

// The debugger views over the pools.
class CPoolViewSource final : public IDSViewSource
{
public:
    constexpr CPoolViewSource() = default;
    // The view points at the list's own slots without copying them, so it is good only until the
    // list grows, is cleared or is destroyed.
    bool List(int id, SDSSequence* out) override
    {
        CDS_List* list = DS_ListPool().Get(id);
        if (list == nullptr) return false;
        *out = {list->m_pSlots, list->m_count, nullptr};
        return true;
    }
    // Slots are shown in storage order, starting from index 0.
    bool Stack(int id, SDSSequence* out) override
    {
        CDS_Stack* stack = DS_StackPool().Get(id);
        if (stack == nullptr) return false;
        *out = {stack->m_pSlots, stack->m_count, nullptr};
        return true;
    }
    // The view begins at the head, leaving out slots already dequeued: with m_head 3 and Size() 2
    // it shows slots 3 and 4. The null test avoids adding an offset to a null pointer.
    bool Queue(int id, SDSSequence* out) override
    {
        CDS_Queue* queue = DS_QueuePool().Get(id);
        if (queue == nullptr) return false;
        *out = {queue->m_pSlots != nullptr ? queue->m_pSlots + queue->m_head : nullptr, queue->Size(), nullptr};
        return true;
    }
    // Values and priorities are parallel arrays, so item i of the first goes with item i of the
    // third member. The order is that of storage, not of priority.
    bool Priority(int id, SDSSequence* out) override
    {
        CDS_Priority* priority = DS_PriorityPool().Get(id);
        if (priority == nullptr) return false;
        *out = {priority->m_pValues, priority->m_count, priority->m_pPriorities};
        return true;
    }
    bool Grid(int id, SDSGridCells* out) override
    {
        CDS_Grid* grid = DS_GridPool().Get(id);
        if (grid == nullptr) return false;
        *out = {grid->m_pCells, grid->m_width, grid->m_height};
        return true;
    }
    bool Map(int id, int* size) override
    {
        CDS_Map* map = DS_MapPool().Get(id);
        if (map == nullptr) return false;
        *size = map->Size();
        return true;
    }
    // Walks from the first entry on every call, without the cursor that DS_MapEntryAt keeps, so
    // listing a whole map this way takes quadratic time. A negative index or one past the end
    // gives false and leaves the outputs alone.
    bool MapEntry(int id, int index, RValue** key, RValue** value) override
    {
        CDS_Map* map = DS_MapPool().Get(id);
        if (map == nullptr || index < 0) return false;
        SDSMapNode* node = map->First();
        for (int i = 0; node != nullptr && i < index; ++i)
            node = map->Next(node);
        if (node == nullptr) return false;
        *key = &node->key;
        *value = &node->value;
        return true;
    }
};

CPoolViewSource g_PoolViewSource;

} // namespace

// Returns the lowest free id but does not reserve it; the caller must store a container there
// before the next Alloc. With three slots and slot 1 empty it returns 1 and count stays 3. With 16
// of 16 slots in use, the array grows to 32, the result is 16 and count becomes 17.
template <typename T> int32_t SDSPool<T>::Alloc()
{
    for (int32_t i = 0; i < count; ++i)
        if (items[i] == nullptr) return i;
    if (count >= capacity)
    {
        // The memory must come back cleared, because a null pointer is what marks a slot as free.
        auto** grown = static_cast<T**>(TK_ALLOC_CLEAR(sizeof(T*) * static_cast<size_t>(count + POOL_GROWTH)));
        for (int32_t i = 0; i < count; ++i)
            grown[i] = items[i];
        TK_FREE(items);
        items = grown;
        capacity = count + POOL_GROWTH;
    }
    return count++;
}

// The body of Alloc is visible only in this source file, so each pool type has to be instantiated
// here for the others to link. A new container class needs its own line.
template struct SDSPool<CDS_Stack>;
template struct SDSPool<CDS_Queue>;
template struct SDSPool<CDS_List>;
template struct SDSPool<CDS_Map>;
template struct SDSPool<CDS_Priority>;
template struct SDSPool<CDS_Grid>;

// Each pool is created on the first call and never deleted, so code that runs during program exit
// can still use it.
#define DS_POOL(Type, Name)                                                                                            \
    SDSPool<Type>& Name()                                                                                              \
    {                                                                                                                  \
        static auto* pool = new SDSPool<Type>();                                                                       \
        return *pool;                                                                                                  \
    }
DS_POOL(CDS_Stack, DS_StackPool)
DS_POOL(CDS_Queue, DS_QueuePool)
DS_POOL(CDS_List, DS_ListPool)
DS_POOL(CDS_Map, DS_MapPool)
DS_POOL(CDS_Priority, DS_PriorityPool)
DS_POOL(CDS_Grid, DS_GridPool)
#undef DS_POOL

CDS_Stack** DS_GetStackPool(int* count)
{
    *count = DS_StackPool().count;
    // This is the pool's own array: entries may be null, and an Alloc that grows the pool frees
    // the array. The other pool getters of this form behave the same.
    return DS_StackPool().items;
}

CDS_Queue** DS_GetQueuePool(int* count)
{
    *count = DS_QueuePool().count;
    return DS_QueuePool().items;
}

CDS_Priority** DS_GetPriorityPool(int* count)
{
    *count = DS_PriorityPool().count;
    return DS_PriorityPool().items;
}

CDS_Grid** DS_GetGridPool(int* count)
{
    *count = DS_GridPool().count;
    return DS_GridPool().items;
}

// Created on first use and never destroyed, like the pools it guards.
Mutex* DS_GetMutex()
{
    static Mutex* mutex = new Mutex(MUTEX_NAME_DS);
    return mutex;
}

void DS_Lock()
{
    DS_GetMutex()->Lock();
}

void DS_Unlock()
{
    DS_GetMutex()->Unlock();
}

// The lock covers only the search. A caller that shares the pool with other threads must hold
// "DsMutex" from here until it has stored the map, as DS_MapCreate does.
int32_t DS_AllocMapId()
{
    CDsMutexLock lock;
    return DS_MapPool().Alloc();
}

int32_t DS_AllocListId()
{
    return DS_ListPool().Alloc();
}

void DS_ReportMissing()
{
    CoreHooks().Error_ReportWithContext("Data structure with index does not exist.", false);
}

CDS_List* DS_GetList(int32_t id)
{
    CDS_List* list = DS_ListPool().Get(id);
    if (list == nullptr) DS_ReportMissing();
    return list;
}

// Unlike DS_GetList, a missing id gives a quiet null. The lock is released on return, so it
// protects the lookup but not the later use of the map.
CDS_Map* DS_GetMap(int32_t id)
{
    CDsMutexLock lock;
    return DS_MapPool().Get(id);
}

// Does nothing for an empty slot or for a map with m_clearing set, so it can be called again for
// an id that has already been destroyed.
void DS_DestroyNestedMap(int32_t id)
{
    CDsMutexLock lock;
    SDSPool<CDS_Map>& pool = DS_MapPool();
    CDS_Map* map = pool.Get(id);
    if (map == nullptr || map->m_clearing) return;
    // Out of the pool first: a cycle that leads back to this map finds its slot free.
    pool.items[id] = nullptr;
    delete map;
}

// The slot is emptied before the delete, so a list that contains itself through other containers
// is not deleted twice.
void DS_DestroyNestedList(int32_t id)
{
    SDSPool<CDS_List>& pool = DS_ListPool();
    CDS_List* list = pool.Get(id);
    if (list == nullptr || list->m_clearing) return;
    pool.items[id] = nullptr;
    delete list;
}

// Containers act as roots: their values are marked whether or not a script still holds the
// container's id.
void DS_MarkContainers(uint32_t* bitmap, int capacity)
{
    ForEachHeldValue([&](const RValue* value) { GC_MarkValue(value, bitmap, capacity); });
}

void DS_MarkContainersShallow(uint32_t* bitmap, int capacity)
{
    ForEachHeldValue([&](const RValue* value) { GC_MarkValueShallow(value, bitmap, capacity); });
}

void DS_CollectContainerObjects(SGCGeneration* generation)
{
    ForEachHeldValue([&](const RValue* value) { GC_CollectValueObject(value, generation); });
}

IDSViewSource* DS_ViewSource()
{
    return &g_PoolViewSource;
}

// A null grid or a position outside it is ignored without a report.
void DSGrid_SetCell(CDS_Grid* grid, int x, int y, RValue* value)
{
    if (grid == nullptr || !grid->Contains(x, y)) return;
    DS_StoreValue(grid->Cell(x, y), value);
}

// Maps and lists go first, through the nested destroyers, since destroying one may destroy others.
// If map 0 owns map 2, slot 2 is already empty when the loop gets there and is skipped. The lock
// is held throughout, and the nested calls take it again.
void DS_FreeAll()
{
    CDsMutexLock lock;
    for (int i = 0; i < DS_MapPool().count; ++i)
        DS_DestroyNestedMap(i);
    for (int i = 0; i < DS_ListPool().count; ++i)
        DS_DestroyNestedList(i);
    DestroyAll(DS_StackPool());
    DestroyAll(DS_QueuePool());
    DestroyAll(DS_GridPool());
    DestroyAll(DS_PriorityPool());
    CoreHooks().ClearAsyncLoad();
}
