/*
 * Gives native code access to ds_maps by id: creating, filling, searching, walking and destroying
 * them. C texts and numbers are first turned into temporary value cells, which are handed to the
 * map and released afterwards. Most of the adders end in AddChecked, which reports a missing map,
 * or AddLocked, which answers false instead. Where a function takes "DsMutex", it does so for its
 * own duration, so pointers into entries that it returns depend on the map staying unchanged.
 */
#include "Files/Support/Support_DS.h"

#include "Files/Base/StringValue.h"
#include "Files/Base/ValueString.h"
#include "Files/Base/CoreHooks.h"
#include "Files/Support/Support_DSList.h"
#include "Files/Support/Support_DSMap.h"
#include "Files/Support/Support_DSValues.h"

#include <cstdarg>

namespace
{

// Tells two cases apart: a key that is not a string gives null, while a string without text gives
// "".
const char* KeyText(const RValue& key)
{
    if (key.Kind() != KIND_STRING || key.pString == nullptr) return nullptr;
    return key.pString->m_pText != nullptr ? key.pString->m_pText : "";
}

// Takes no lock itself, so the caller holds "DsMutex" around the call. The temporary key serves
// only the search; the returned node belongs to the map.
SDSMapNode* FindText(CDS_Map* map, const char* key)
{
    if (map == nullptr || key == nullptr) return nullptr;
    RValue k;
    k.flags = 0;
    RValue_CreateString(&k, key);
    SDSMapNode* node = map->Find(&k);
    RValue_Release(&k);
    return node;
}

// The map of an id, or null after the missing-structure report.
CDS_Map* LiveMap(int32_t map)
{
    CDS_Map* m = DS_MapPool().Get(map);
    if (m == nullptr) DS_ReportMissing();
    return m;
}

// The returned cell holds a string that the caller must release, unlike the plain number from
// RealValue.
RValue TextValue(const char* text)
{
    RValue v;
    v.flags = 0;
    RValue_CreateString(&v, text);
    return v;
}

RValue RealValue(double real)
{
    RValue v;
    v.flags = 0;
    v.kind = KIND_REAL;
    v.val = real;
    return v;
}

// Adds a text key with the value as ds_map_add does: an existing key stays unchanged, a missing map is reported.
void AddChecked(int32_t map, const char* key, const RValue& value)
{
    CDsMutexLock lock;
    CDS_Map* m = LiveMap(map);
    if (m == nullptr) return;
    RValue k = TextValue(key);
    m->Add(&k, &value);
    RValue_Release(&k);
}

// Adds a key with a value to a live map under "DsMutex"; the key and value cells are released afterwards.
bool AddLocked(int32_t map, RValue key, RValue value)
{
    // The cells are built by the caller before the lock is taken and are released whether or not
    // the pair was added. A missing map and an existing key both give false.
    CDsMutexLock lock;
    CDS_Map* m = DS_MapPool().Get(map);
    bool added = m != nullptr && m->Add(&key, &value);
    RValue_Release(&key);
    RValue_Release(&value);
    return added;
}

} // namespace

// False covers three cases: no such map, a null key, or a key that is already present.
bool DS_MapAdd(int32_t map, const char* key, const RValue& value)
{
    CDsMutexLock lock;
    CDS_Map* m = DS_MapPool().Get(map);
    if (m == nullptr || key == nullptr) return false;
    RValue k;
    k.flags = 0;
    RValue_CreateString(&k, key);
    bool added = m->Add(&k, &value);
    RValue_Release(&k);
    return added;
}

// The result points into the map's own entry, so it may be used only until that entry is removed
// or the map is cleared or destroyed.
const RValue* DS_MapFind(int32_t map, const char* key)
{
    CDsMutexLock lock;
    SDSMapNode* node = FindText(DS_MapPool().Get(map), key);
    return node != nullptr ? &node->value : nullptr;
}

bool DS_MapExists(int32_t map)
{
    return DS_GetMap(map) != nullptr;
}

// A missing map and an empty one both give 0; DS_MapExists tells them apart.
int DS_MapSize(int32_t map)
{
    CDsMutexLock lock;
    CDS_Map* m = DS_MapPool().Get(map);
    return m != nullptr ? m->Size() : 0;
}

// The visitor runs with the lock held, and the next node is read from the current one after the
// visit, so a visitor must not remove the entry it is given.
bool DS_MapForEachEntry(int32_t map, void (*visit)(const RValue& key, const RValue& value, void* context),
                        void* context)
{
    CDsMutexLock lock;
    CDS_Map* m = DS_MapPool().Get(map);
    if (m == nullptr) return false;
    for (SDSMapNode* node = m->First(); node != nullptr; node = m->Next(node))
        visit(node->key, node->value, context);
    return true;
}

bool DS_MapForEach(int32_t map, void (*visit)(const char* key, const RValue& value, void* context), void* context)
{
    // A lambda without captures is needed to pass as a plain function pointer, so the caller's
    // function and context travel through this struct. It can live on the stack because the walk
    // ends before the function returns. Keys that are not strings reach the visitor as null.
    struct STextVisit
    {
        void (*visit)(const char*, const RValue&, void*);
        void* context;
    } text{visit, context};
    return DS_MapForEachEntry(
        map,
        [](const RValue& key, const RValue& value, void* c)
        {
            auto* t = static_cast<STextVisit*>(c);
            t->visit(KeyText(key), value, t->context);
        },
        &text);
}

// Makes a loop over rising indices cheap. After index 4, asking for 5 takes one step from the
// remembered node, while asking for 3 starts again at the first entry. An index past the end gives
// false and leaves the cursor and both outputs as they were.
bool DS_MapEntryAt(int32_t map, int index, const char** key, const RValue** value)
{
    // A walk by rising indices resumes from the entry it reached last, while that map is unchanged.
    struct SCursor
    {
        uint32_t serial = 0;
        uint32_t changes = 0;
        int index = -1;
        SDSMapNode* node = nullptr;
    };
    // One cursor per thread, so walks on different threads do not disturb each other; a thread
    // that alternates between two maps restarts on each switch.
    thread_local SCursor cursor;

    CDsMutexLock lock;
    CDS_Map* m = DS_MapPool().Get(map);
    if (m == nullptr || index < 0) return false;
    SDSMapNode* node = nullptr;
    int at = 0;
    // The remembered node may already be freed, so it is followed only when the serial and the
    // change count both match. The serial is compared rather than the id, since a later map can
    // take over the same id.
    if (cursor.node != nullptr && cursor.serial == m->m_serial && cursor.changes == m->Changes() &&
        cursor.index <= index)
    {
        node = cursor.node;
        at = cursor.index;
    }
    else
    {
        node = m->First();
    }
    for (; node != nullptr && at < index; ++at)
        node = m->Next(node);
    if (node == nullptr) return false;
    cursor = SCursor{m->m_serial, m->Changes(), index, node};
    *key = KeyText(node->key);
    *value = &node->value;
    return true;
}

uint32_t DS_MapSerial(int32_t map)
{
    CDsMutexLock lock;
    CDS_Map* m = DS_MapPool().Get(map);
    return m != nullptr ? m->m_serial : 0;
}

// Each entry is three arguments: key, double, text. The text is used when it is not null, so ("a",
// 1.0, null) stores 1.0 and ("b", 0.0, "x") stores "x". The map is filled before it enters the
// pool, so other threads cannot reach it by id half built, and the lock is needed only to publish
// it.
extern "C" int32_t DS_MapCreateFromPairs(int count, ...)
{
    auto* map = new CDS_Map(CDS_Map::DEFAULT_BUCKETS);
    va_list pairs;
    va_start(pairs, count);
    for (int i = 0; i < count; ++i)
    {
        const char* key = va_arg(pairs, const char*);
        double real = va_arg(pairs, double);
        const char* text = va_arg(pairs, const char*);
        CDS_Map::AddKeyValue(map, key, text, real);
    }
    va_end(pairs);
    CDsMutexLock lock;
    int32_t id = DS_AllocMapId();
    DS_MapPool().items[id] = map;
    return id;
}

// The lock spans both the id search and the store, because the slot counts as free until it is
// filled. DS_AllocMapId locks again inside, which relies on "DsMutex" being re-entrant.
int32_t DS_MapCreate()
{
    CDsMutexLock lock;
    int32_t id = DS_AllocMapId();
    DS_MapPool().items[id] = new CDS_Map(CDS_Map::DEFAULT_BUCKETS);
    return id;
}

void DS_MapClear(int32_t map)
{
    CDsMutexLock lock;
    if (CDS_Map* m = LiveMap(map)) m->Clear();
}

// An id outside the pool is reported, but one whose map is already gone is ignored.
void DS_MapDestroy(int32_t map)
{
    CDsMutexLock lock;
    if (map < 0 || map >= DS_MapPool().count) return DS_ReportMissing();
    DS_DestroyNestedMap(map);
}

void DS_MapAddInt(int32_t map, const char* key, int value)
{
    AddChecked(map, key, RealValue(value));
}

void DS_MapAddReal(int32_t map, const char* key, double value)
{
    AddChecked(map, key, RealValue(value));
}

void DS_MapAddInt64(int32_t map, const char* key, int64_t value)
{
    RValue v = RealValue(0);
    v.kind = KIND_INT64;
    v.v64 = value;
    AddChecked(map, key, v);
}

void DS_MapAddString(int32_t map, const char* key, const char* value)
{
    RValue v = TextValue(value);
    AddChecked(map, key, v);
    RValue_Release(&v);
}

void DS_MapAddPtr(int32_t map, const char* key, void* value)
{
    RValue v = RealValue(0);
    v.kind = KIND_PTR;
    v.ptr = value;
    AddChecked(map, key, v);
}

void DS_MapAddValue(int map, const char* key, const RValue* value)
{
    AddChecked(map, key, *value);
}

// Hands the list over to the map: the mark makes clearing or destroying the map destroy the list
// too. An unknown list is reported and adds nothing. If the key already exists, its old value
// stays and the list is not attached.
void DS_MapAddList(int32_t map, const char* key, int32_t list)
{
    CDsMutexLock lock;
    CDS_Map* m = LiveMap(map);
    if (m == nullptr) return;
    if (DS_ListPool().Get(list) == nullptr)
        return CoreHooks().Error_ReportWithContext("Invalid list index for value", false);
    RValue value = RealValue(list);
    value.kind = KIND_REAL | DS_MARK_LIST;
    RValue k = TextValue(key);
    m->Add(&k, &value);
    RValue_Release(&k);
}

extern "C" bool DS_MapAddRealLocked(int32_t map, const char* key, double value)
{
    return AddLocked(map, TextValue(key), RealValue(value));
}

extern "C" bool DS_MapAddTextLocked(int32_t map, const char* key, const char* value)
{
    return AddLocked(map, TextValue(key), TextValue(value));
}

bool DS_MapAddInt64Locked(int32_t map, const char* key, int64_t value)
{
    RValue v = RealValue(0);
    v.kind = KIND_INT64;
    v.v64 = value;
    return AddLocked(map, TextValue(key), v);
}

// AddLocked releases the cells it receives, so it is given a new cell made from the caller's value
// rather than the caller's cell itself.
bool DS_MapAddValueLocked(int32_t map, const char* key, const RValue* value)
{
    return AddLocked(map, TextValue(key), RValue(*value));
}

// Number keys hash by their value as a double, so an entry added under 5.0 has the same hash as an
// integer key 5.
bool DS_MapAddRealRealLocked(int32_t map, double key, double value)
{
    return AddLocked(map, RealValue(key), RealValue(value));
}

bool DS_MapAddRealTextLocked(int32_t map, double key, const char* value)
{
    return AddLocked(map, RealValue(key), TextValue(value));
}

int DS_MapAddRealChecked(int32_t map, const char* key, double value)
{
    if (key == nullptr) return 0;
    CDS_Map* m = DS_GetMap(map);
    if (m == nullptr) return 0;
    CDS_Map::AddKeyValue(m, key, nullptr, value);
    return 1;
}

// The 1 means that the key was not null and the map exists. It is also returned when the key was
// already present and Add left the old value in place.
int DS_MapAddStringChecked(int32_t map, const char* key, const char* value)
{
    if (key == nullptr) return 0;
    CDS_Map* m = DS_GetMap(map);
    if (m == nullptr) return 0;
    RValue k = TextValue(key);
    RValue v = TextValue(value);
    m->Add(&k, &v);
    RValue_Release(&k);
    RValue_Release(&v);
    return 1;
}

// Accepts a key of any kind. A missing map raises a script error, while an existing key just gives
// false.
bool DS_MapAddValueChecked(int32_t map, const RValue* key, const RValue* value)
{
    CDsMutexLock lock;
    CDS_Map* m = DS_MapPool().Get(map);
    if (m == nullptr)
    {
        CoreHooks().VM_Error("Data structure with index %d, does not exist", map);
        return false;
    }
    return m->Add(key, value);
}
