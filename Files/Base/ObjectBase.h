#pragma once

#include "Files/Base/RValue.h"
#include "Files/Base/VariableMap.h"

#include <cstdint>

class TKObjectBase;

// Property hooks of the ECMAScript runtime, stored per object. The define hook answers 1 (stored), 0 (rejected) or
// 2 (rejected while the caller asked for a throw).
using JSGetOwnPropertyHook = void (*)(TKObjectBase* object, RValue* out, const char* name);
using JSDeletePropertyHook = bool (*)(TKObjectBase* object, RValue* out, const char* name, bool strict);
using JSDefineOwnPropertyHook = int (*)(TKObjectBase* object, const char* name, RValue* descriptor, bool throwFlag);

enum EObjectKind : int32_t
{
    OBJECT_KIND_PLAIN = 0,
    OBJECT_KIND_INSTANCE = 1,
    OBJECT_KIND_ACCESSOR = 2,
    OBJECT_KIND_SCRIPTREF = 3,
};

constexpr uint32_t OBJECT_FLAG_EXTENSIBLE = 1u << 0;
constexpr uint32_t OBJECT_FLAG_FINALISED = 1u << 1; // its "dispose" has run since it was last marked
// A String object whose index members are not made yet (m_lazyIndexCount of them): its own lookups answer them.
constexpr uint32_t OBJECT_FLAG_LAZY_INDICES = 1u << 2;

// The base of game instances and script objects; it has no fields of its own.
class CInstanceBase
{
public:
    virtual ~CInstanceBase() = default;
    // The variable cell of id, created when absent.
    virtual RValue* GetVarRef(int id) = 0;
};

// A script object: variables in a slot array indexed by variable id or in an id-keyed map, a prototype link and
// flags. Every live object is registered in the object table, through which the collector finds and frees it;
// freed plain objects wait on a free list for reuse.
class TKObjectBase : public CInstanceBase
{
public:
    TKObjectBase(int slotCount, int defaultKind);
    ~TKObjectBase() override;
    TKObjectBase(const TKObjectBase&) = delete;
    TKObjectBase& operator=(const TKObjectBase&) = delete;

    RValue* GetVarRef(int id) override { return FindOrCreateVar(id); }

    // A registered object: the head of the free list when there is one, else a new one.
    static TKObjectBase* Allocate(int slotCount, int defaultKind, bool allocateSlots);
    // Unregisters the object; script references are deleted, other objects cleared and put on the free list.
    static void Free(TKObjectBase* object);
    // Deletes every object on the free list.
    static void PurgeFreeList();
    // Objects waiting on the free list.
    static int FreeListLength();

    // The cell of id: the slot array's when the array reaches the id, else the map's (made when absent).
    RValue* FindOrCreateVar(int id)
    {
        if (m_slots != nullptr && static_cast<uint32_t>(id) < m_slotCapacity) return &m_slots[id];
        return FindOrCreateMapVar(id);
    }
    // The cell of id without creating one: the slot array's when it reaches the id, else the map's; null when none.
    // A String object whose index members are not made yet gives a character index its member here.
    RValue* FindOwnVar(int id);
    // Releases the value of id: a slot array cell becomes unset, a map cell leaves the map (so the id, set again,
    // is walked last) and returns to its pool.
    void RemoveVar(int id);
    // Calls visit(id, cell) for every slot of the slot array within the slot count, then for every map cell.
    template <typename TVisit> void ForEachVar(TVisit visit)
    {
        if (m_slots != nullptr)
        {
            for (uint32_t i = 0; i < m_slotCount && i < m_slotCapacity; i++)
                visit(static_cast<int>(i), &m_slots[i]);
        }
        if (m_pVars != nullptr) m_pVars->ForEach([&visit](int id, RValue* cell) { visit(id, cell); });
    }
    // Gives the object a slot array of its slot count, every cell of the default kind (undefined stays undefined).
    void MakeSlots();
    // Gives the object a new cleared slot array of slotCount cells (the object has none).
    void MakeSlotArray(int slotCount);
    // The cell of an already registered member name, or null.
    RValue* FindVar(const char* name);
    // The cell of a member name, registering the name when it is new.
    RValue* GetVar(const char* name);
    bool HasOwnVar(const char* name);
    bool IsExtensible() const { return (m_flags & OBJECT_FLAG_EXTENSIBLE) != 0; }

    // Named setters: nothing on a non-extensible object; otherwise the member receives the value and the
    // given property flags.
    void AddObject(const char* name, TKObjectBase* object, uint32_t flags);
    void AddBool(const char* name, int value, uint32_t flags);
    void AddInt(const char* name, int value, uint32_t flags);
    void AddReal(const char* name, double value, uint32_t flags);
    void AddInt64(const char* name, int64_t value, uint32_t flags);
    void AddString(const char* name, const char* text, uint32_t flags);
    void AddPtr(const char* name, void* pointer, uint32_t flags);
    void AddValue(const char* name, const RValue* value, uint32_t flags);
    void AddNull(const char* name, uint32_t flags);

    // Gives target a copy of every variable in source's map (a new map for target).
    static void CopyVars(TKObjectBase* target, TKObjectBase* source);

    // Releases every slot and map cell, frees the slot array and map, and releases the pattern.
    void ClearContents();

    // What the collector's marking and a member lookup read comes first, within the object's first 64 bytes.
    RValue* m_slots = nullptr;
    CVariableMap* m_pVars = nullptr;
    TKObjectBase* m_pPrototype = nullptr;
    uint32_t m_markStamp = 0;
    uint32_t m_flags = 0;
    int32_t m_objectTableIndex = -1;
    int32_t m_objectKind = OBJECT_KIND_PLAIN;
    uint32_t m_slotCount = 0;
    uint32_t m_slotCapacity = 0;
    TKObjectBase* m_pNextFree = nullptr;
    TKObjectBase* m_pEnclosingScope = nullptr; // captured scope of a "Locals" object
    char* m_pCreationTag = nullptr;            // object trace option only
    char* m_pCreationStack = nullptr;          // object trace option only
    void* m_pPattern = nullptr;                // compiled regular expression of a RegExp object
    void* m_pPatternStudy = nullptr;           // its study data
    int32_t m_generation = 0;
    uint32_t m_creationStamp = 0;
    const char* m_pClassName = nullptr;
    JSGetOwnPropertyHook m_getOwnProperty = nullptr;
    JSDeletePropertyHook m_deleteProperty = nullptr;
    JSDefineOwnPropertyHook m_defineOwnProperty = nullptr;
    int32_t m_defaultKind = 0;
    uint32_t m_lazyIndexCount = 0; // with OBJECT_FLAG_LAZY_INDICES: the length of the text it was made with

    // Freed plain objects waiting for reuse, linked through m_pNextFree (Files/Base/ObjectRecycle.h).
    static inline TKObjectBase* s_pFreeList = nullptr;

private:
    RValue* FindOrCreateMapVar(int id);
    // Stores into the member's cell after releasing its counted payload.
    RValue* PrepareSet(const char* name);
};

// The cell becomes an object value holding a new plain object whose variables live in its map. The old payload is
// not released.
void RValue_NewObject(RValue* cell);
// The cell becomes an object value holding a new script reference.
void RValue_NewScriptRef(RValue* cell);

// The dispose switch: while off (during GC_FreeAll) freeing an object never calls its "dispose" method.
void ObjectBase_SetDisposeEnabled(bool enabled);
// The object trace option ("-vmtrace", the "VMTraceOn" debug command): new objects record the call stack.
void ObjectBase_SetTraceEnabled(bool enabled);
bool ObjectBase_IsTraceEnabled();
