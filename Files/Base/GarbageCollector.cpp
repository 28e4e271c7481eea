#include "Files/Base/GarbageCollector.h"

#include "Files/Base/CoreHooks.h"
#include "Files/Base/GCGenerations.h"
#include "Files/Base/ObjectBase.h"
#include "Files/Base/ObjectTable.h"
#include "Files/Base/RValue.h"
#include "Files/Base/ScriptRef.h"
#include "Files/Base/ValueArray.h"
#include "Files/Support/MemoryManager.h"

#include <vector>

uint32_t g_GCMarkStamp = 0;
int g_GCMarkedCount = 0;
int g_GCGenerationLimit = GC_NO_GENERATION_LIMIT;
bool g_GCFullFlag = true;

namespace
{
// Marking runs from an explicit stack, so long chains of objects cannot overflow the machine stack. Arrays are
// entered once per marking (they can hold themselves). An object taken from the stack passes four short queues
// before the values it holds are pushed; while it waits in each, the memory the next step reads is fetched: its own
// fields, then its variable map and slot array, then the map's entries, then their cells. The walk of a large heap
// so does not wait on each of those in turn. An object held by a value is pushed unread (a marked one is dropped when
// it leaves the first queue); a prototype, met often and mostly shared, is checked before it is pushed.
struct SMarkItem
{
    void* pointer;
    bool isArray;
};

struct SMarkState
{
    SMarkItem* items = nullptr;
    int count = 0;
    int capacity = 0;
    CHashMap<CValueArray*, int>* visitedArrays = nullptr;
};

SMarkState g_Mark;

// Doubles the stack's room; false when no memory was had (the stack stays as it was).
__attribute__((noinline)) bool GrowStack()
{
    int grown = g_Mark.capacity == 0 ? 64 : g_Mark.capacity * 2;
    void* items = TK_REALLOC(g_Mark.items, sizeof(SMarkItem) * grown);
    if (items == nullptr) return false;
    g_Mark.items = static_cast<SMarkItem*>(items);
    g_Mark.capacity = grown;
    return true;
}

inline void Push(void* pointer, bool isArray)
{
    if (g_Mark.count == g_Mark.capacity && !GrowStack()) return;
    g_Mark.items[g_Mark.count++] = SMarkItem{pointer, isArray};
}

void PushObject(TKObjectBase* object)
{
    if (object != nullptr && object->m_markStamp != g_GCMarkStamp) Push(object, false);
}

// An array value's array, pushed the first time the marking meets it. Kept out of line: the drain's loops push
// object values far more often.
__attribute__((noinline)) void PushArray(CValueArray* array)
{
    if (g_Mark.visitedArrays == nullptr) g_Mark.visitedArrays = new CHashMap<CValueArray*, int>(16);
    if (g_Mark.visitedArrays->Contains(array)) return;
    g_Mark.visitedArrays->Insert(array, 1);
    Push(array, true);
}

inline void PushValue(const RValue* value)
{
    const RValueKind kind = value->Kind();
    if (kind == KIND_OBJECT || kind == KIND_ACCESSOR)
    {
        if (value->pObj != nullptr) Push(value->pObj, false);
    }
    else if (kind == KIND_ARRAY && value->pArray != nullptr)
    {
        PushArray(value->pArray);
    }
}

// Stamps the object and sets its bit; false when it was marked already in this marking, or when it is older than the
// generation limit and the full flag is clear (the first object marked clears the flag).
bool MarkOne(TKObjectBase* object, uint32_t* bitmap, int capacity)
{
    if (object->m_markStamp == g_GCMarkStamp) return false;
    // Only a generation limit needs the generation, which sits outside the object's first 64 bytes (the ones the
    // drain fetches ahead): a full marking, with no limit, does not wait for that memory.
    if (g_GCGenerationLimit < GC_NO_GENERATION_LIMIT && object->m_generation > g_GCGenerationLimit && !g_GCFullFlag)
        return false;
    g_GCFullFlag = false;
    object->m_markStamp = g_GCMarkStamp;
    g_GCMarkedCount++;
    object->m_flags &= ~OBJECT_FLAG_FINALISED;
    int index = object->m_objectTableIndex;
    if (index >= 0 && index < capacity) bitmap[index >> 5] |= 1u << (index & 31);
    return true;
}

// Pushes every object the object holds directly (what its children are), to be marked by the drain.
void PushChildren(TKObjectBase* object)
{
    if (object->m_objectKind == OBJECT_KIND_SCRIPTREF)
    {
        CScriptRef* ref = static_cast<CScriptRef*>(object);
        PushValue(&ref->m_scope);
        PushValue(&ref->m_boundThis);
    }
    PushObject(object->m_pPrototype);
    if (object->m_pVars != nullptr)
    {
        // Collections run between frames, when no for-in walk holds a position in the map.
        object->m_pVars->SqueezeGaps();
        object->m_pVars->ForEach([](int, RValue* cell) { PushValue(cell); });
    }
    if (object->m_slots != nullptr)
    {
        for (uint32_t i = 0; i < object->m_slotCount; i++)
            PushValue(&object->m_slots[i]);
    }
}

void VisitArray(CValueArray* array)
{
    for (int r = 0; r < array->m_RowCount; r++)
    {
        const SValueArrayRow& row = array->m_pRows[r];
        if (row.m_pCells == nullptr) continue;
        for (int c = 0; c < row.m_Length; c++)
            PushValue(&row.m_pCells[c]);
    }
}

// The memory at address is fetched into the cache while other work goes on.
void Fetch(const void* address)
{
    __builtin_prefetch(address);
}

// A queue of kQueueLength objects between two steps of the marking; long enough that the fetches of the objects
// waiting in it are done by the time each leaves it, on a heap far larger than the cache.
constexpr unsigned kQueueLength = 16;
class CMarkQueue
{
public:
    bool Empty() const { return m_count == 0; }
    bool Full() const { return m_count == kQueueLength; }
    void Add(TKObjectBase* object)
    {
        m_items[(m_first + m_count) % kQueueLength] = object;
        m_count++;
    }
    TKObjectBase* Take()
    {
        TKObjectBase* object = m_items[m_first];
        m_first = (m_first + 1) % kQueueLength;
        m_count--;
        return object;
    }

private:
    TKObjectBase* m_items[kQueueLength] = {};
    unsigned m_first = 0;
    unsigned m_count = 0;
};

struct SMarkQueues
{
    CMarkQueue fields, containers, entries, cells;
};

// An object taken from the stack: its fields are fetched.
void Enter(TKObjectBase* object, SMarkQueues* queues)
{
    Fetch(object);
    Fetch(reinterpret_cast<const char*>(object) + 63);
    queues->fields.Add(object);
}

// Its fields are in: the object is marked (once), its prototype and a script reference's values are pushed, and its
// variable map and slot array are fetched.
void Open(TKObjectBase* object, SMarkQueues* queues, uint32_t* bitmap, int capacity)
{
    if (!MarkOne(object, bitmap, capacity)) return;
    if (object->m_objectKind == OBJECT_KIND_SCRIPTREF)
    {
        CScriptRef* ref = static_cast<CScriptRef*>(object);
        PushValue(&ref->m_scope);
        PushValue(&ref->m_boundThis);
    }
    PushObject(object->m_pPrototype);
    const bool slots = object->m_slots != nullptr && object->m_slotCount != 0;
    if (object->m_pVars == nullptr && !slots) return;
    if (object->m_pVars != nullptr)
    {
        // The map's record may straddle two cache lines; the drain reads its gap count at the end of it.
        Fetch(object->m_pVars);
        Fetch(reinterpret_cast<const char*>(object->m_pVars) + sizeof(CVariableMap) - 1);
    }
    if (slots) Fetch(object->m_slots);
    queues->containers.Add(object);
}

// Its map and slot array are in: the slots' values are pushed (the rest of a long slot array streams in behind), the
// map's gaps are squeezed out and its entries fetched.
void OpenContainers(TKObjectBase* object, SMarkQueues* queues)
{
    if (object->m_slots != nullptr)
    {
        for (uint32_t i = 0; i < object->m_slotCount; i++)
            PushValue(&object->m_slots[i]);
    }
    CVariableMap* vars = object->m_pVars;
    if (vars == nullptr) return;
    // Collections run between frames, when no for-in walk holds a position in the map.
    vars->SqueezeGaps();
    if (vars->GetCapacity() == 0) return;
    Fetch(&vars->GetElement(0));
    Fetch(&vars->GetElement(vars->GetCapacity() - 1));
    queues->entries.Add(object);
}

// Its map's entries are in: their cells are fetched.
void FetchCells(TKObjectBase* object, SMarkQueues* queues)
{
    object->m_pVars->ForEach([](int, RValue* cell) { Fetch(cell); });
    queues->cells.Add(object);
}

// The cells are in: their values are pushed.
void PushCells(TKObjectBase* object)
{
    object->m_pVars->ForEach([](int, RValue* cell) { PushValue(cell); });
}

void Drain(uint32_t* bitmap, int capacity)
{
    SMarkQueues queues;
    for (;;)
    {
        // A full queue hands its oldest object on first, the last queue before the ones it is fed from, so every step
        // has room for what it hands on; then the stack feeds the first queue; with the stack empty, the queues are
        // emptied from the first, whose objects may push more.
        if (queues.cells.Full())
            PushCells(queues.cells.Take());
        else if (queues.entries.Full())
            FetchCells(queues.entries.Take(), &queues);
        else if (queues.containers.Full())
            OpenContainers(queues.containers.Take(), &queues);
        else if (queues.fields.Full())
            Open(queues.fields.Take(), &queues, bitmap, capacity);
        else if (g_Mark.count > 0)
        {
            const SMarkItem item = g_Mark.items[--g_Mark.count];
            if (item.isArray)
                VisitArray(static_cast<CValueArray*>(item.pointer));
            else
                Enter(static_cast<TKObjectBase*>(item.pointer), &queues);
        }
        else if (!queues.fields.Empty())
            Open(queues.fields.Take(), &queues, bitmap, capacity);
        else if (!queues.containers.Empty())
            OpenContainers(queues.containers.Take(), &queues);
        else if (!queues.entries.Empty())
            FetchCells(queues.entries.Take(), &queues);
        else if (!queues.cells.Empty())
            PushCells(queues.cells.Take());
        else
            return;
    }
}

// The shallow mark: the object itself. An object without a position in the table has no bit by which a later round
// could find it, so what it holds is marked at once.
void MarkShallow(TKObjectBase* object, uint32_t* bitmap, int capacity)
{
    if (!MarkOne(object, bitmap, capacity)) return;
    const int index = object->m_objectTableIndex;
    if (index >= 0 && index < capacity) return;
    PushChildren(object);
    Drain(bitmap, capacity);
}

// The stack's block is kept for the next marking up to this many items (1 MiB), so a collection of a heap the size
// of the last does not grow it again from 64 items, copying it at each doubling; a larger block is freed.
constexpr int kKeptMarkItems = 1 << 16;

void EndMarking()
{
    delete g_Mark.visitedArrays;
    g_Mark.visitedArrays = nullptr;
    g_Mark.count = 0;
    if (g_Mark.capacity <= kKeptMarkItems) return;
    MemoryManager::Free(g_Mark.items);
    g_Mark = SMarkState{};
}

// Calls visit with each object a value holds: its own for an object or accessor value, each one among the elements
// of an array value (nested arrays entered once each, so an array that holds itself ends).
template <typename Visit> void ForEachObjectHeld(const RValue* value, Visit visit)
{
    const RValueKind kind = value->Kind();
    if (kind == KIND_OBJECT || kind == KIND_ACCESSOR)
    {
        if (value->pObj != nullptr) visit(value->pObj);
        return;
    }
    if (kind != KIND_ARRAY || value->pArray == nullptr) return;
    CHashMap<CValueArray*, int> entered(16);
    std::vector<CValueArray*> pending{value->pArray};
    entered.Insert(value->pArray, 1);
    while (!pending.empty())
    {
        CValueArray* array = pending.back();
        pending.pop_back();
        for (int r = 0; r < array->m_RowCount; r++)
        {
            const SValueArrayRow& row = array->m_pRows[r];
            for (int c = 0; row.m_pCells != nullptr && c < row.m_Length; c++)
            {
                const RValue& cell = row.m_pCells[c];
                const RValueKind cellKind = cell.Kind();
                if ((cellKind == KIND_OBJECT || cellKind == KIND_ACCESSOR) && cell.pObj != nullptr)
                {
                    visit(cell.pObj);
                }
                else if (cellKind == KIND_ARRAY && cell.pArray != nullptr && !entered.Contains(cell.pArray))
                {
                    entered.Insert(cell.pArray, 1);
                    pending.push_back(cell.pArray);
                }
            }
        }
    }
}

SGCContainerWalks g_DsContainerWalks{};

void MarkRoots(uint32_t* bitmap, int capacity)
{
    GC_MarkFixedRoots(bitmap, capacity, false);
    if (g_DsContainerWalks.mark != nullptr) g_DsContainerWalks.mark(bitmap, capacity);
}
} // namespace

void GC_MarkFixedRoots(uint32_t* bitmap, int capacity, bool shallow)
{
    void (*const mark)(TKObjectBase*, uint32_t*, int) = shallow ? GC_MarkRoot : GC_MarkObject;
    const SCoreHooks& runtime = CoreHooks();
    mark(runtime.GlobalObject(), bitmap, capacity);
    runtime.GCRoots_MarkRoomInstances(bitmap, capacity);
    mark(runtime.GCRoots_DummyInstance(), bitmap, capacity);
    mark(runtime.Camera_ScriptObject(), bitmap, capacity);
    runtime.GCRoots_MarkRuntime(bitmap, capacity);
}

void GCRoots_SetDsContainerWalks(const SGCContainerWalks* walks)
{
    g_DsContainerWalks = walks != nullptr ? *walks : SGCContainerWalks{};
}

void GC_MarkContainersShallow(uint32_t* bitmap, int capacity)
{
    if (g_DsContainerWalks.markShallow != nullptr) g_DsContainerWalks.markShallow(bitmap, capacity);
}

void GC_CollectContainerObjects(SGCGeneration* generation)
{
    if (g_DsContainerWalks.collect != nullptr) g_DsContainerWalks.collect(generation);
}

bool GC_IsObjectModelOn()
{
    return CoreHooks().GC_IsObjectModelOn();
}

void GC_MarkObject(TKObjectBase* object, uint32_t* bitmap, int capacity)
{
    g_GCFullFlag = true;
    PushObject(object);
    Drain(bitmap, capacity);
    g_GCFullFlag = false;
}

void GC_MarkValue(const RValue* value, uint32_t* bitmap, int capacity)
{
    g_GCFullFlag = true;
    PushValue(value);
    Drain(bitmap, capacity);
    g_GCFullFlag = false;
}

void GC_MarkRoot(TKObjectBase* object, uint32_t* bitmap, int capacity)
{
    if (object != nullptr) MarkShallow(object, bitmap, capacity);
}

void GC_MarkValueShallow(const RValue* value, uint32_t* bitmap, int capacity)
{
    ForEachObjectHeld(value, [&](TKObjectBase* object) { MarkShallow(object, bitmap, capacity); });
}

void GC_MarkChildren(TKObjectBase* object, uint32_t* bitmap, int capacity)
{
    PushChildren(object);
    // Only the objects pushed now: each is marked by itself, its own children are left for a later round.
    while (g_Mark.count > 0)
    {
        const SMarkItem item = g_Mark.items[--g_Mark.count];
        if (item.isArray)
            VisitArray(static_cast<CValueArray*>(item.pointer));
        else
            MarkShallow(static_cast<TKObjectBase*>(item.pointer), bitmap, capacity);
    }
}

void GC_MarkChildrenDeep(TKObjectBase* object, uint32_t* bitmap, int capacity)
{
    PushChildren(object);
    Drain(bitmap, capacity);
}

void GC_EndMarking()
{
    EndMarking();
}

void GC_CollectValueObject(const RValue* value, SGCGeneration* generation)
{
    if (generation == nullptr) return;
    ForEachObjectHeld(value, [&](TKObjectBase* object) { GC_AddGenerationRoot(generation, object); });
}

bool GC_Collect(TKObjectBase* query)
{
    if (!GC_IsObjectModelOn()) return false;
    g_GCMarkStamp++;
    int capacity = g_ObjectTable.m_capacity;
    int words = (capacity + 31) / 32;
    uint32_t* bitmap = static_cast<uint32_t*>(TK_ALLOC_CLEAR(sizeof(uint32_t) * (words > 0 ? words : 1)));
    if (bitmap == nullptr) return false;
    MarkRoots(bitmap, capacity);
    EndMarking();

    bool result = false;
    if (query != nullptr)
    {
        result = query->m_markStamp != g_GCMarkStamp;
    }
    else
    {
        // Objects made while the sweep runs (by a "dispose" method) carry the current stamp and are left alone.
        for (int i = 0; i < capacity && i < g_ObjectTable.m_capacity; i++)
        {
            if ((bitmap[i >> 5] >> (i & 31)) & 1u) continue;
            TKObjectBase* object = g_ObjectTable.m_pObjects[i];
            if (object != nullptr && object->m_creationStamp != g_GCMarkStamp) TKObjectBase::Free(object);
        }
    }
    MemoryManager::Free(bitmap);
    return result;
}

void GC_FreeAll()
{
    if (!GC_IsObjectModelOn()) return;
    ObjectBase_SetDisposeEnabled(false);
    while (g_ObjectTable.m_count > 0)
    {
        int freed = 0;
        for (int i = 0; i < g_ObjectTable.m_capacity; i++)
        {
            if (g_ObjectTable.m_pObjects[i] != nullptr)
            {
                TKObjectBase::Free(g_ObjectTable.m_pObjects[i]);
                freed++;
            }
        }
        // A count left over from a registration that found no free position has no entry to free.
        if (freed == 0) break;
    }
    // The global object went with the rest: a later load makes its own instead of freeing this one a second time
    // (which would hand the object out twice from the free list).
    CoreHooks().ForgetGlobalObject();
    CoreHooks().GCRoots_ClearRuntimeReferences();
    ObjectBase_SetDisposeEnabled(true);
}
