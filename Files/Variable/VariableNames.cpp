/*
 * Keeps copies of variable names and turns names into ids and ids back into names. Global names
 * live in an array searched in order; instance names have an array indexed by slot and a hash map
 * over the same texts, which must change together. The older code format uses one plain list with
 * its own map, and locals sit in a table per code entry. Code_Variable_Init comes before adding
 * names by index, since it sets the capacities and discards earlier global and instance names. One
 * id can mean different names in different lists, so decoding it needs the kind.
 */
#include "Files/Variable/VariableNames.h"

#include "Files/Base/HashMap.h"
#include "Files/Base/StringValue.h"
#include "Files/Code/VMFrame.h"
#include "Files/Script/Script.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Support/MemoryManager.h"
#include "Files/Variable/BuiltinVariables.h"
#include "Files/Variable/GlobalObject.h"

#include <cstdio>
#include <cstring>

const char* const VARIABLE_UNKNOWN_NAME = "<unknown variable>";

namespace
{
constexpr int kNameArrayStep = 8;
constexpr int kInstanceMapCells = 128;

// A growable array of owned name copies; entries past the count and empty places are null. Every place below
// firstFree holds a name (places are never emptied but by a reset), so a search for an empty place starts there.
struct SNameArray
{
    int capacity = 0;
    int count = 0;
    int step = kNameArrayStep;
    // A lower bound for the search, not a promise that the place is empty: NameArray_Set may have
    // filled it.
    int firstFree = 0;
    char** items = nullptr;
};

struct SLocals
{
    // The code name and the local names are copies owned by the record; Code_Variable_LoadLocals
    // frees them before it builds a new table.
    char* codeName;
    int count;
    char** names;
};

SNameArray g_GlobalNames;
SNameArray g_InstanceNames;
CHashMap<const char*, int>* g_pInstanceNameMap = nullptr;
// Map keys of names whose slot lies past the instance array (the array holds the others).
char** g_MapOnlyNames = nullptr;
int g_MapOnlyCount = 0;
char** g_PlainNames = nullptr;
int g_PlainCount = 0;
// The room g_PlainNames has: it doubles when full, so linking a game's hundreds of names does not copy the list at
// every name.
int g_PlainCapacity = 0;
// The id of every plain name, keyed by its copy in g_PlainNames: a lookup does not compare against every name.
CHashMap<const char*, int>* g_pPlainNameMap = nullptr;
SLocals* g_Locals = nullptr;
int g_LocalsCount = 0;

// Frees the stored copies before the array that points to them. The new places start null, which
// marks them empty; a capacity of zero or less leaves no array at all.
void NameArray_Reset(SNameArray& array, int capacity)
{
    for (int i = 0; i < array.count && i < array.capacity; ++i)
        TK_FREE(array.items[i]);
    TK_FREE(array.items);
    array.capacity = capacity > 0 ? capacity : 0;
    array.count = 0;
    array.firstFree = 0;
    array.items = array.capacity > 0 ? static_cast<char**>(TK_ALLOC_CLEAR(sizeof(char*) * array.capacity)) : nullptr;
}

// Arrays start with room for 8 names until the loader sizes them.
SNameArray& Globals()
{
    // An array sized to zero by Code_Variable_Init looks the same as one never sized, so it also
    // gets 8 places on first use.
    if (g_GlobalNames.items == nullptr && g_GlobalNames.capacity == 0) NameArray_Reset(g_GlobalNames, kNameArrayStep);
    return g_GlobalNames;
}

SNameArray& Instances()
{
    if (g_InstanceNames.items == nullptr && g_InstanceNames.capacity == 0)
        NameArray_Reset(g_InstanceNames, kNameArrayStep);
    return g_InstanceNames;
}

CHashMap<const char*, int>& InstanceMap()
{
    if (g_pInstanceNameMap == nullptr) g_pInstanceNameMap = new CHashMap<const char*, int>(kInstanceMapCells);
    return *g_pInstanceNameMap;
}

// Stores a copy at index (nothing at or past the capacity); the count becomes at least index + 1.
void NameArray_Set(SNameArray& array, int index, const char* name)
{
    if (index < 0 || index >= array.capacity) return;
    TK_FREE(array.items[index]);
    array.items[index] = String_Dup(name);
    // firstFree can stay as it is: filling a place never opens a gap below it, and
    // NameArray_AddFirstFree steps over filled places.
    if (array.count < index + 1) array.count = index + 1;
}

// The first empty place (growing by the step when full) receives a copy; its index.
int NameArray_AddFirstFree(SNameArray& array, const char* name)
{
    // With places 0 to 2 filled by NameArray_Set and firstFree still 0, the search stops at 3 and
    // firstFree becomes 4. With all 8 places full it reaches 8, the array grows to 16 and the name
    // goes to place 8.
    int index = array.firstFree;
    while (index < array.capacity && array.items[index] != nullptr)
        ++index;
    if (index >= array.capacity)
    {
        const int capacity = array.capacity + array.step;
        // Only the array of pointers is resized. The texts stay where they are, so map keys that
        // point to them remain valid.
        TK_RESIZE(array.items, sizeof(char*) * capacity);
        for (int i = array.capacity; i < capacity; ++i)
            array.items[i] = nullptr;
        array.capacity = capacity;
    }
    array.items[index] = String_Dup(name);
    array.firstFree = index + 1;
    if (array.count < index + 1) array.count = index + 1;
    return index;
}

// A linear search that skips empty places; when a name is stored twice, the lower index is
// returned.
int NameArray_Find(const SNameArray& array, const char* name)
{
    for (int i = 0; i < array.count && i < array.capacity; ++i)
        if (array.items[i] != nullptr && std::strcmp(array.items[i], name) == 0) return i;
    return -1;
}

const SLocals* FindLocals(const char* codeName)
{
    if (codeName == nullptr) return nullptr;
    for (int i = 0; i < g_LocalsCount; ++i)
        if (std::strcmp(g_Locals[i].codeName, codeName) == 0) return &g_Locals[i];
    return nullptr;
}

bool UsesGlobalArray(TKObjectBase* object)
{
    // Decided by identity with the one global object. In ECMAScript mode even that object takes
    // its slots from the instance names.
    return object != nullptr && object == g_pGlobalObject && !g_GameHeader.ecmaScript;
}
} // namespace

// Drops the global and instance names only; the plain list and the locals table keep their
// contents.
void Code_Variable_Init(int globalCount, int instanceCount)
{
    NameArray_Reset(g_GlobalNames, globalCount);
    NameArray_Reset(g_InstanceNames, instanceCount);
    for (int i = 0; i < g_MapOnlyCount; ++i)
        TK_FREE(g_MapOnlyNames[i]);
    TK_FREE(g_MapOnlyNames);
    g_MapOnlyNames = nullptr;
    g_MapOnlyCount = 0;
    // The map's keys are the texts freed above, so the map has to be replaced along with them.
    delete g_pInstanceNameMap;
    g_pInstanceNameMap = new CHashMap<const char*, int>(kInstanceMapCells);
}

int Code_Variable_Add(const char* name, int kind, int index)
{
    switch (kind)
    {
        case VARIABLE_KIND_INSTANCE:
        {
            SNameArray& instances = Instances();
            NameArray_Set(instances, index, name);
            const char* key = nullptr;
            // After Code_Variable_Init gave the instance array 4 places, index 2 is stored in the
            // array and yields id 100002. Index 6 does not fit, so its copy goes to
            // g_MapOnlyNames, and the id is 100006.
            if (index >= 0 && index < instances.capacity)
            {
                key = instances.items[index];
            }
            else
            {
                TK_RESIZE(g_MapOnlyNames, sizeof(char*) * (g_MapOnlyCount + 1));
                key = g_MapOnlyNames[g_MapOnlyCount++] = String_Dup(name);
            }
            InstanceMap().Insert(key, index);
            return VARIABLE_ID_BASE + index;
        }
        case VARIABLE_KIND_GLOBAL:
            NameArray_Set(Globals(), index, name);
            return VARIABLE_ID_BASE + index;
        case VARIABLE_KIND_LOOKUP:
        {
            // The index argument is ignored here. Globals are tried first, then instance names,
            // then built-ins, whose result is returned without the 100000 offset.
            const int global = NameArray_Find(Globals(), name);
            if (global >= 0) return VARIABLE_ID_BASE + global;
            const int* slot = InstanceMap().Find(name);
            if (slot != nullptr && *slot >= 0) return VARIABLE_ID_BASE + *slot;
            return Variable_BuiltIn_Find(name);
        }
        default:
            // Other kinds store no name; the id is only computed from the index.
            return VARIABLE_ID_BASE + index;
    }
}

int Code_Variable_FindOrAdd(const char* name)
{
    // Built-ins are tried first, so a built-in name passed here never takes a place in the plain
    // list.
    const int builtin = Variable_BuiltIn_Find(name);
    if (builtin >= 0) return builtin;
    return Code_Variable_AddName(name);
}

int Code_Variable_AddName(const char* name)
{
    // Adding a name again returns its first id, which keeps the plain list free of duplicates.
    const int found = Code_Variable_FindName(name);
    if (found >= 0) return found;
    if (g_PlainCount == g_PlainCapacity)
    {
        // The capacity goes from 0 to 256, then 512, 1024 and so on.
        g_PlainCapacity = g_PlainCapacity > 0 ? 2 * g_PlainCapacity : 256;
        TK_RESIZE(g_PlainNames, sizeof(char*) * static_cast<size_t>(g_PlainCapacity));
    }
    g_PlainNames[g_PlainCount] = String_Dup(name);
    if (g_pPlainNameMap == nullptr) g_pPlainNameMap = new CHashMap<const char*, int>(kInstanceMapCells);
    // The key is the stored copy, not the caller's text, so the entry does not depend on how long
    // the caller keeps its string. Later growth of the list moves only the pointers.
    g_pPlainNameMap->Insert(g_PlainNames[g_PlainCount], g_PlainCount);
    return VARIABLE_ID_BASE + g_PlainCount++;
}

int Code_Variable_FindName(const char* name)
{
    // The map does not exist until the first plain name is added; until then no name is found.
    const int* index = g_pPlainNameMap != nullptr ? g_pPlainNameMap->Find(name) : nullptr;
    return index != nullptr ? VARIABLE_ID_BASE + *index : -1;
}

const char* Code_Variable_GetPlainName(int id)
{
    // With 3 plain names, ids 100000 to 100002 are valid and all others give the unknown text.
    if (id < VARIABLE_ID_BASE || id - VARIABLE_ID_BASE >= g_PlainCount) return VARIABLE_UNKNOWN_NAME;
    return g_PlainNames[id - VARIABLE_ID_BASE];
}

int Code_Variable_FindInstanceVar(const char* name)
{
    const int* slot = InstanceMap().Find(name);
    return slot != nullptr ? *slot : -1;
}

int Code_Variable_FindGlobal(const char* name)
{
    return NameArray_Find(Globals(), name);
}

// Does not look for the name first: adding it twice takes two places, and Code_Variable_FindGlobal
// then returns the lower one. Code_Variable_FindOrAddSlot is the variant that checks.
int Code_Variable_AddGlobalName(const char* name)
{
    return NameArray_AddFirstFree(Globals(), name);
}

const char* Code_Variable_GetGlobalName(int slot)
{
    const SNameArray& globals = Globals();
    return slot >= 0 && slot < globals.count && slot < globals.capacity ? globals.items[slot] : nullptr;
}

int Code_Variable_GlobalNameCount()
{
    return Globals().count;
}

int Code_Variable_FindSlot(TKObjectBase* object, const char* name)
{
    if (UsesGlobalArray(object)) return Code_Variable_FindGlobal(name);
    return Code_Variable_FindInstanceVar(name);
}

int Code_Variable_FindOrAddSlot(TKObjectBase* object, const char* name)
{
    const int found = Code_Variable_FindSlot(object, name);
    if (found >= 0) return found;
    if (UsesGlobalArray(object)) return NameArray_AddFirstFree(Globals(), name);
    SNameArray& instances = Instances();
    const int slot = NameArray_AddFirstFree(instances, name);
    // The new slot must enter the map too, because Code_Variable_FindInstanceVar searches the map
    // and not the array.
    InstanceMap().Insert(instances.items[slot], slot);
    return slot;
}

// Tries built-ins in every scope, then instance, global and local names as far as the scope
// allows; the first hit wins. A name at instance slot 3 and global slot 1 gives 100003 for
// VARIABLE_SCOPE_ANY but 100001 for VARIABLE_SCOPE_GLOBAL. The id does not tell which list it came
// from.
int Code_Variable_Lookup(const char* name, int scope)
{
    const int builtin = Variable_BuiltIn_Find(name);
    if (builtin >= 0) return builtin;
    if (scope == VARIABLE_SCOPE_INSTANCE || scope == VARIABLE_SCOPE_ANY)
    {
        const int slot = Code_Variable_FindInstanceVar(name);
        if (slot >= 0) return VARIABLE_ID_BASE + slot;
    }
    if (scope == VARIABLE_SCOPE_GLOBAL || scope == VARIABLE_SCOPE_ANY)
    {
        const int index = Code_Variable_FindGlobal(name);
        if (index >= 0) return VARIABLE_ID_BASE + index;
    }
    if (scope == VARIABLE_SCOPE_LOCAL || scope == VARIABLE_SCOPE_ANY)
    {
        SErrorFrameContext frame = {};
        // Without a current frame, or when its code has no locals record, the local search finds
        // nothing and the result is -1.
        if (VM_GetCurrentFrameContext(&frame))
        {
            if (const SLocals* locals = FindLocals(frame.pFrameName))
                for (int i = 0; i < locals->count; ++i)
                    if (locals->names[i] != nullptr && std::strcmp(locals->names[i], name) == 0)
                        return VARIABLE_ID_BASE + i;
        }
    }
    return -1;
}

const char* Code_Variable_GetName(const char* codeName, int kind, int id)
{
    if (id < VARIABLE_ID_BASE) return Variable_BuiltIn_GetName(id);
    return Code_Variable_GetNameByKind(codeName, kind, id);
}

const char* Code_Variable_GetNameByKind(const char* codeName, int kind, int id)
{
    // The older format has a single list, so the kind and the code name play no part.
    if (!g_GameHeader.newCodeFormat) return Code_Variable_GetPlainName(id);
    if (id < VARIABLE_ID_BASE) return VARIABLE_UNKNOWN_NAME;
    const int slot = id - VARIABLE_ID_BASE;
    if (kind == VARIABLE_KIND_LOCAL || kind == VARIABLE_KIND_FUNCTION_LOCALS)
    {
        const SLocals* locals = FindLocals(codeName);
        if (locals == nullptr && g_GameHeader.ecmaScript)
        {
            // A function declared inside a script keeps its locals under the owning script's code.
            if (const char* owner = Script_FindOwnerName(codeName))
            {
                char ownerCode[4096];
                // A name too long for the buffer is cut, and the search for it then simply uses
                // the shortened text.
                std::snprintf(ownerCode, sizeof(ownerCode), "ovl_Script_%s", owner);
                locals = FindLocals(ownerCode);
            }
        }
        if (locals != nullptr && slot < locals->count && locals->names[slot] != nullptr) return locals->names[slot];
        return VARIABLE_UNKNOWN_NAME;
    }
    if (kind == VARIABLE_KIND_GLOBAL)
    {
        const SNameArray& globals = Globals();
        // Past the count the answer is the unknown text, but an empty place inside the array gives
        // null, so callers must be ready for both.
        if (slot >= globals.count) return VARIABLE_UNKNOWN_NAME;
        return slot < globals.capacity ? globals.items[slot] : nullptr;
    }
    if (kind == VARIABLE_KIND_INSTANCE || kind == VARIABLE_KIND_STACK_OBJECT || kind == VARIABLE_KIND_SCOPE_CHAIN ||
        kind > VARIABLE_ID_BASE)
        return Code_Variable_GetInstanceName(slot);
    return VARIABLE_UNKNOWN_NAME;
}

// The slot must not be negative; Code_Variable_GetNameByKind ensures this before it calls.
const char* Code_Variable_GetInstanceName(int slot)
{
    const SNameArray& instances = Instances();
    if (slot < instances.count) return slot < instances.capacity ? instances.items[slot] : nullptr;
    // Slots past the array's count may still be registered in the map alone. The map is keyed by
    // name, so finding a slot means walking all its cells.
    CHashMap<const char*, int>& map = InstanceMap();
    for (int i = 0; i < map.GetCapacity(); ++i)
        if (map.IsUsed(i) && map.GetElement(i).v == slot) return map.GetElement(i).k;
    return VARIABLE_UNKNOWN_NAME;
}

int Code_Variable_InstanceNameCount()
{
    // Reads the array directly and not through Instances(), so asking for the length does not
    // allocate anything.
    return g_InstanceNames.count > g_InstanceNames.capacity ? g_InstanceNames.capacity : g_InstanceNames.count;
}

const char* Code_Variable_InstanceNameAt(int slot)
{
    if (slot < 0 || slot >= g_InstanceNames.capacity || g_InstanceNames.items == nullptr) return nullptr;
    return g_InstanceNames.items[slot];
}

int Code_Variable_LocalsCount()
{
    return g_Locals != nullptr ? g_LocalsCount : 0;
}

const char* Code_Variable_LocalsCodeName(int code)
{
    return code >= 0 && code < Code_Variable_LocalsCount() ? g_Locals[code].codeName : nullptr;
}

int Code_Variable_LocalsNameCount(int code)
{
    return code >= 0 && code < Code_Variable_LocalsCount() ? g_Locals[code].count : 0;
}

const char* Code_Variable_LocalName(int code, int local)
{
    // A bad code index needs no test of its own: Code_Variable_LocalsNameCount returns 0 for it,
    // and every local is then refused.
    if (local < 0 || local >= Code_Variable_LocalsNameCount(code)) return nullptr;
    return g_Locals[code].names[local];
}

// The table is a count followed by one record per code: a local count, a name offset, then 8 bytes
// per local. The names are copied, so the registry does not point into the image afterwards.
void Code_Variable_LoadLocals(const uint8_t* table, const uint8_t* imageBase)
{
    // Builds the number byte by byte, lowest first, so the table needs no alignment. The bytes 10
    // 27 00 00 in hexadecimal give 10000.
    auto u32 = [](const uint8_t* p)
    { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; };
    const int count = static_cast<int>(u32(table));
    for (int c = 0; c < g_LocalsCount; ++c)
    {
        for (int l = 0; l < g_Locals[c].count; ++l)
            TK_FREE(g_Locals[c].names[l]);
        TK_FREE(g_Locals[c].names);
        TK_FREE(g_Locals[c].codeName);
    }
    TK_FREE(g_Locals);
    // At least one record is allocated, so an empty table still has a valid pointer to free next
    // time.
    g_Locals = static_cast<SLocals*>(TK_ALLOC_CLEAR(sizeof(SLocals) * (count > 0 ? count : 1)));
    g_LocalsCount = count;
    const uint8_t* p = table + 4;
    for (int c = 0; c < count; ++c)
    {
        SLocals& record = g_Locals[c];
        record.count = static_cast<int>(u32(p));
        record.codeName = String_Dup(reinterpret_cast<const char*>(imageBase + u32(p + 4)));
        // Steps over the record's head to its first local. A record with 2 locals takes 8 + 16 =
        // 24 bytes, and p must end exactly there for the next record to be read correctly.
        p += 8;
        record.names = static_cast<char**>(TK_ALLOC_CLEAR(sizeof(char*) * (record.count > 0 ? record.count : 1)));
        // Each local is {index, name offset}; the index word is not needed: locals are in order.
        for (int l = 0; l < record.count; ++l, p += 8)
            record.names[l] = String_Dup(reinterpret_cast<const char*>(imageBase + u32(p + 4)));
    }
}
