/*
 * Manages the life of script objects and the storage of their variables. TKObjectBase::Allocate
 * takes an object from the free list or constructs one, and TKObjectBase::Free normally strips it
 * and puts it back there, while two object kinds take other ways out. A variable id leads to a
 * cell in the slot array when it fits there, otherwise to a cell in the map, which is drawn from
 * g_VariableCellPool. Access by name first turns the name into an id through CoreHooks.
 */
#include "Files/Base/ObjectBase.h"

#include "Files/Base/CoreHooks.h"
#include "Files/Base/GCGenerations.h"
#include "Files/Base/GarbageCollector.h"
#include "Files/Base/ObjectRecycle.h"
#include "Files/Base/ObjectTable.h"
#include "Files/Base/RValue.h"
#include "Files/Base/StringValue.h"
#include "Files/Support/Bucket.h"
#include "Files/Support/MemoryManager.h"

#include <new>
#include <pcre.h>

namespace
{
constexpr int kVariableMapCells = 8;

bool g_DisposeEnabled = true;
// Read by the constructor, so a change affects only objects constructed afterwards.
bool g_TraceEnabled = false;

RValue* NewVariableCell(int kind)
{
    RValue* cell = static_cast<RValue*>(g_VariableCellPool.Alloc(false));
    if (cell == nullptr) return nullptr;
    // Every field is set by hand, so the cell starts as zero of the given kind whatever the pool
    // block held before.
    cell->v64 = 0;
    cell->flags = 0;
    cell->kind = static_cast<uint32_t>(kind);
    return cell;
}

// Releases a map cell's value and returns the cell to its pool.
void FreeVariableCell(RValue* cell)
{
    RValue_Release(cell);
    // Only cells that belong to the pool may go back into it.
    if (g_VariableCellPool.Contains(cell)) g_VariableCellPool.Free(cell);
}

// Releases every cell of a variable map, returns the cells to their pool and deletes the map.
void FreeVariableMap(CVariableMap* vars)
{
    vars->ForEach([](int, RValue* cell) { FreeVariableCell(cell); });
    delete vars;
}

// Slot arrays hold one cell per variable id; ids outside the array have no cell, except on an instance, which keeps
// the ids beyond its slot array (names made at run time) in its map.
RValue* CellOf(TKObjectBase* object, int id)
{
    // A negative id stands for a name that was not found.
    if (id < 0) return nullptr;
    if (object->m_slots == nullptr || object->m_objectKind == OBJECT_KIND_INSTANCE) return object->FindOrCreateVar(id);
    return static_cast<uint32_t>(id) < object->m_slotCapacity ? &object->m_slots[id] : nullptr;
}

// Runs the object's "dispose" property without arguments if it is set and callable. The lookup may
// need the prototype, so TKObjectBase::Free calls this before it clears that pointer.
void CallDispose(TKObjectBase* object)
{
    RValue dispose;
    CoreHooks().JS_GetProperty(object, &dispose, "dispose");
    if (dispose.Kind() != KIND_UNSET && CoreHooks().JS_IsCallable(&dispose))
        CoreHooks().JS_CallValue(object, nullptr, &dispose, 0, nullptr);
}
} // namespace

void ObjectBase_SetDisposeEnabled(bool enabled)
{
    g_DisposeEnabled = enabled;
}
void ObjectBase_SetTraceEnabled(bool enabled)
{
    g_TraceEnabled = enabled;
}
bool ObjectBase_IsTraceEnabled()
{
    return g_TraceEnabled;
}

// Sets the slot count and capacity without making the array, which is why the lookups test m_slots
// before they trust m_slotCapacity.
TKObjectBase::TKObjectBase(int slotCount, int defaultKind)
    : m_markStamp(g_GCMarkStamp), m_flags(OBJECT_FLAG_EXTENSIBLE), m_slotCount(static_cast<uint32_t>(slotCount)),
      m_slotCapacity(static_cast<uint32_t>(slotCount)), m_creationStamp(g_GCMarkStamp), m_defaultKind(defaultKind)
{
    // The object owns this copy of the call stack, and the destructor frees it.
    if (g_TraceEnabled) m_pCreationStack = String_Dup(CoreHooks().VM_GetCallStack());
}

TKObjectBase::~TKObjectBase()
{
    // The generation record has to go before the memory does. TKObjectBase::Free has already
    // zeroed m_generation on objects it sends to the free list, so purging those skips this step.
    if (m_generation != 0) GC_ForgetGeneration(this);
    ClearContents();
    MemoryManager::Free(m_pCreationTag);
    MemoryManager::Free(m_pCreationStack);
}

TKObjectBase* TKObjectBase::Allocate(int slotCount, int defaultKind, bool allocateSlots)
{
    TKObjectBase* object = s_pFreeList;
    if (object != nullptr)
    {
        // Takes the head off the list and clears its link, so that the live object no longer
        // points at a free one.
        s_pFreeList = object->m_pNextFree;
        object->m_pNextFree = nullptr;
        // A kept block of 16 slots serves a request for 10, but not one for 20.
        if (!allocateSlots || object->m_slotCapacity < static_cast<uint32_t>(slotCount))
        {
            // A kept block that is too small (or not wanted): the object starts without one.
            MemoryManager::Free(object->m_slots);
            object->m_slots = nullptr;
            object->m_slotCapacity = 0;
        }
    }
    else
    {
        object = new TKObjectBase(slotCount, defaultKind);
    }
    // A recycled object has not run the constructor again, so both paths pass the count and
    // default kind through here.
    ObjectBase_Ready(object, slotCount, defaultKind, allocateSlots);
    return object;
}

void TKObjectBase::MakeSlotArray(int slotCount)
{
    // Call this only while m_slots is null, because an older array is neither freed nor copied.
    // Unlike MakeSlots, it leaves the cells zeroed and does not apply m_defaultKind.
    m_slots = static_cast<RValue*>(TK_ALLOC_CLEAR(sizeof(RValue) * static_cast<size_t>(slotCount)));
    m_slotCapacity = static_cast<uint32_t>(slotCount);
}

// The order matters: the object leaves its generation and the object table first, "dispose" runs
// while the prototype is still set, and only then are the contents released and the object pushed
// on the free list.
void TKObjectBase::Free(TKObjectBase* object)
{
    if (object->m_generation != 0) GC_ForgetGeneration(object);
    ObjectTable_Unregister(object);
    if (object->m_objectKind == OBJECT_KIND_SCRIPTREF)
    {
        // This kind skips the free list; the destructor clears its contents.
        delete object;
        return;
    }
    object->m_objectTableIndex = -1;
    // An instance belongs to the instance lists, which delete it: here it only leaves the table.
    if (object->m_objectKind == OBJECT_KIND_INSTANCE) return;
    object->m_generation = 0;
    // Without a property hook on the object or a prototype, "dispose" cannot be found: no lookup.
    if (object->m_objectKind == OBJECT_KIND_PLAIN && object->m_slots == nullptr && g_DisposeEnabled &&
        (object->m_getOwnProperty != nullptr || object->m_pPrototype != nullptr))
        CallDispose(object);
    object->m_pClassName = nullptr;
    object->m_pPrototype = nullptr;
    ObjectBase_ReleaseSlots(object);
    if (object->m_pVars != nullptr || object->m_pPattern != nullptr || object->m_pPatternStudy != nullptr)
    {
        // Everything but the slot array, which stays with the object.
        RValue* slots = object->m_slots;
        // ClearContents frees m_slots and zeroes the capacity, so both are saved, the pointer is
        // hidden during the call, and then both are put back for Allocate to reuse.
        const uint32_t capacity = object->m_slotCapacity;
        object->m_slots = nullptr;
        object->ClearContents();
        object->m_slots = slots;
        object->m_slotCapacity = capacity;
    }
    ObjectBase_PushFree(object);
}

void TKObjectBase::PurgeFreeList()
{
    while (s_pFreeList != nullptr)
    {
        // The link is read before the delete that destroys it.
        TKObjectBase* next = s_pFreeList->m_pNextFree;
        delete s_pFreeList;
        s_pFreeList = next;
    }
}

int TKObjectBase::FreeListLength()
{
    int length = 0;
    for (TKObjectBase* object = s_pFreeList; object != nullptr; object = object->m_pNextFree)
        length++;
    return length;
}

// Pointers are set to null as their contents go, so a second call, such as the destructor's, finds
// nothing left to release. The prototype is merely dropped.
void TKObjectBase::ClearContents()
{
    if (m_slots != nullptr)
    {
        for (uint32_t i = 0; i < m_slotCount; i++)
            RValue_Release(&m_slots[i]);
        MemoryManager::Free(m_slots);
        m_slots = nullptr;
    }
    m_slotCount = 0;
    m_slotCapacity = 0;
    if (m_pVars != nullptr)
    {
        FreeVariableMap(m_pVars);
        m_pVars = nullptr;
    }
    if (m_pPattern != nullptr)
    {
        pcre_free(m_pPattern);
        m_pPattern = nullptr;
    }
    if (m_pPatternStudy != nullptr)
    {
        // Study data needs its own release function, because it can carry compiled code that
        // pcre_free alone would leave behind.
        pcre_free_study(static_cast<pcre_extra*>(m_pPatternStudy));
        m_pPatternStudy = nullptr;
    }
    m_pPrototype = nullptr;
}

RValue* TKObjectBase::FindOwnVar(int id)
{
    // The cast turns a negative id into a huge number, -1 into 4294967295, so it fails the
    // capacity test instead of indexing before the array.
    if (m_slots != nullptr && static_cast<uint32_t>(id) < m_slotCapacity) return &m_slots[id];
    if (m_pVars != nullptr)
    {
        if (RValue** found = m_pVars->Find(id)) return *found;
    }
    // Only objects with this flag get a further chance; for others null means there is no cell.
    return (m_flags & OBJECT_FLAG_LAZY_INDICES) != 0 ? CoreHooks().JS_StringIndexCell(this, id) : nullptr;
}

void TKObjectBase::RemoveVar(int id)
{
    if (id < 0) return;
    if (m_slots != nullptr && static_cast<uint32_t>(id) < m_slotCapacity)
    {
        // A slot cannot leave the array, so its value is released and the cell marked KIND_UNSET,
        // which HasOwnVar reads as absent. A map cell is really taken out and given back.
        RValue_Release(&m_slots[id]);
        m_slots[id].v64 = 0;
        m_slots[id].flags = 0;
        m_slots[id].kind = KIND_UNSET;
        return;
    }
    if (m_pVars == nullptr) return;
    if (RValue* cell = m_pVars->Remove(id)) FreeVariableCell(cell);
}

void TKObjectBase::MakeSlots()
{
    // Makes the array late, from the count set earlier; an existing array or a count of zero
    // leaves everything as it is.
    if (m_slots != nullptr || m_slotCount == 0) return;
    m_slots = static_cast<RValue*>(TK_ALLOC_CLEAR(sizeof(RValue) * m_slotCount));
    m_slotCapacity = m_slotCount;
    for (uint32_t i = 0; i < m_slotCount; i++)
        m_slots[i].kind = static_cast<uint32_t>(m_defaultKind);
}

// The map holds pointers to pool cells, so a returned cell stays in place when the map rearranges
// itself. Null means the pool gave no cell, and then no entry is added.
RValue* TKObjectBase::FindOrCreateMapVar(int id)
{
    if (m_pVars == nullptr) m_pVars = new CVariableMap(kVariableMapCells);
    if (RValue** found = m_pVars->Find(id)) return *found;
    RValue* cell = NewVariableCell(m_defaultKind);
    if (cell != nullptr) m_pVars->Insert(id, cell);
    return cell;
}

RValue* TKObjectBase::FindVar(const char* name)
{
    // This can reach FindOrCreateVar through CellOf, so use HasOwnVar to ask whether a variable is
    // there.
    return CellOf(this, CoreHooks().Code_Variable_FindSlot(this, name));
}

RValue* TKObjectBase::GetVar(const char* name)
{
    return CellOf(this, CoreHooks().Code_Variable_FindOrAddSlot(this, name));
}

bool TKObjectBase::HasOwnVar(const char* name)
{
    int id = CoreHooks().Code_Variable_FindSlot(this, name);
    if (id < 0) return false;
    RValue* cell = FindOwnVar(id);
    return cell != nullptr && cell->Kind() != KIND_UNSET;
}

// Replaces the target's map with copies of the source's cells; slot arrays are not copied. The two
// must be different objects, since the target's old map is freed before the source's is read. A
// source without a map leaves the target unchanged.
void TKObjectBase::CopyVars(TKObjectBase* target, TKObjectBase* source)
{
    if (source->m_pVars == nullptr) return;
    // A map the target already had would otherwise be lost with its cells.
    if (target->m_pVars != nullptr) FreeVariableMap(target->m_pVars);
    target->m_pVars = new CVariableMap(kVariableMapCells);
    CVariableMap* vars = source->m_pVars;
    for (int i = 0; i < vars->GetCapacity(); i++)
    {
        if (!vars->IsUsed(i)) continue;
        RValue* cell = static_cast<RValue*>(g_VariableCellPool.Alloc(false));
        if (cell == nullptr) continue;
        // The pool block is raw memory, so the copy is constructed in place rather than assigned
        // over a value that does not exist.
        new (cell) RValue(*vars->GetElement(i).v);
        target->m_pVars->Insert(vars->GetElement(i).k, cell);
    }
}

void RValue_NewObject(RValue* cell)
{
    // The cell's former value is overwritten without a release, so it must hold nothing that still
    // needs one. The object is requested without a slot array.
    cell->pObj = TKObjectBase::Allocate(CoreHooks().Code_GetInstanceVariableCount(), KIND_UNSET, false);
    cell->kind = KIND_OBJECT;
}
