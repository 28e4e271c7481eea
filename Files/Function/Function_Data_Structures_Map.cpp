/*
 * Gives scripts their map operations. A function that works on a map takes CDsMutexLock first and
 * only then resolves the id through MapArg, so the pointer is found and used under one lock.
 * Answers go into result as 1 or 0, a count, a text or a copied key or value. Adding or replacing
 * a nested list or map also marks the stored number, so that the map owns the container that the
 * number names. The table at the end lists the functions for registration.
 */
#include "Files/Base/RValueConvert.h"
#include "Files/Base/StringValue.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Function/Function_Data_Structures_Builtins.h"
#include "Files/Support/Support_DSList.h"
#include "Files/Support/Support_DSMap.h"
#include "Files/Support/Support_DSValues.h"

namespace
{

CDS_Map* MapArg(RValue* args)
{
    return DS_Lookup(DS_MapPool(), args, 0);
}

// Releasing result is how the lookups below say that there is no such key or value.
void SetUndefined(RValue& result)
{
    RValue_Release(&result);
}

TK_BUILTIN(F_DsMapCreate)
{
    // The lock covers both reserving the id and filling its slot, so no other holder of the lock
    // can see the id without its map.
    CDsMutexLock lock;
    // The bucket count is optional, and DEFAULT_BUCKETS stands in when the script gives no
    // argument.
    int buckets = argc >= 1 ? TKGI32(args, 0) : CDS_Map::DEFAULT_BUCKETS;
    int32_t id = DS_AllocMapId();
    DS_MapPool().items[id] = new CDS_Map(buckets);
    DS_SetReal(result, id);
}

TK_BUILTIN(F_DsMapDestroy)
{
    // Destruction goes by id, so no map pointer is held here.
    DS_MapDestroy(TKGI32(args, 0));
}

TK_BUILTIN(F_DsMapClear)
{
    CDsMutexLock lock;
    if (CDS_Map* map = MapArg(args)) map->Clear();
}

TK_BUILTIN(F_DsMapCopy)
{
    CDsMutexLock lock;
    CDS_Map* destination = MapArg(args);
    if (destination == nullptr) return;
    CDS_Map* source = DS_Lookup(DS_MapPool(), args, 1);
    if (source != nullptr) destination->Copy(source);
}

TK_BUILTIN(F_DsMapSize)
{
    CDsMutexLock lock;
    if (CDS_Map* map = MapArg(args)) DS_SetReal(result, map->Size());
}

TK_BUILTIN(F_DsMapEmpty)
{
    CDsMutexLock lock;
    if (CDS_Map* map = MapArg(args)) DS_SetReal(result, map->Size() == 0 ? 1.0 : 0.0);
}

TK_BUILTIN(F_DsMapAdd)
{
    CDsMutexLock lock;
    // Setting 0 first makes a missing map answer the same as a refused add.
    DS_SetReal(result, 0);
    if (CDS_Map* map = MapArg(args)) DS_SetReal(result, map->Add(&args[1], &args[2]) ? 1.0 : 0.0);
}

TK_BUILTIN(F_DsMapSet)
{
    CDsMutexLock lock;
    if (CDS_Map* map = MapArg(args)) map->Set(&args[1], &args[2], nullptr);
}

TK_BUILTIN(F_DsMapSetPre)
{
    CDsMutexLock lock;
    // The value is handed back before the lookup, so the script receives it even when the map is
    // missing. ds_list_set_pre differs: there a missing list leaves result alone.
    result = args[2];
    if (CDS_Map* map = MapArg(args)) map->Set(&args[1], &args[2], nullptr);
}

TK_BUILTIN(F_DsMapSetPost)
{
    CDsMutexLock lock;
    if (CDS_Map* map = MapArg(args)) map->Set(&args[1], &args[2], &result);
}

// The value argument of a marked add: a real naming a live container of the pool, marked; false after the report.
template <typename T>
bool MarkedValue(const RValue* arg, SDSPool<T>& pool, uint32_t mark, const char* message, RValue* out)
{
    // The kind is tested first because val is read as an id only for a real. The raw kind is
    // compared, not Kind(), so a real that already carries a mark is refused too.
    if (arg->kind != KIND_REAL || pool.Get(Real_ToInt32(arg->val)) == nullptr)
    {
        Error_ReportWithContext(message, false);
        return false;
    }
    *out = *arg;
    // Only the copy in out is marked; the script's own argument keeps its plain kind.
    out->kind = KIND_REAL | mark;
    return true;
}

TK_BUILTIN(F_DsMapAddList)
{
    CDsMutexLock lock;
    DS_SetReal(result, 0);
    CDS_Map* map = MapArg(args);
    RValue value;
    // A missing map ends the call before the value is examined, so a bad list id is not reported
    // as well.
    if (map == nullptr || !MarkedValue(&args[2], DS_ListPool(), DS_MARK_LIST, "Invalid list index for value", &value))
        return;
    DS_SetReal(result, map->Add(&args[1], &value) ? 1.0 : 0.0);
}

TK_BUILTIN(F_DsMapAddMap)
{
    CDsMutexLock lock;
    DS_SetReal(result, 0);
    CDS_Map* map = MapArg(args);
    RValue value;
    if (map == nullptr || !MarkedValue(&args[2], DS_MapPool(), DS_MARK_MAP, "Invalid map index for value", &value))
        return;
    // A map never owns itself: its clear would destroy the map being cleared.
    if (DS_MapPool().Get(Real_ToInt32(value.val)) == map) return;
    // By now the value names a live map other than this one. Adding a map to itself has already
    // returned quietly with the 0 set at the start.
    DS_SetReal(result, map->Add(&args[1], &value) ? 1.0 : 0.0);
}

TK_BUILTIN(F_DsMapReplace)
{
    CDsMutexLock lock;
    if (CDS_Map* map = MapArg(args)) DS_SetReal(result, map->Replace(&args[1], &args[2]) ? 1.0 : 0.0);
}

// Serves both marked replaces, with mark choosing the pool and the message. Its checks differ from
// those of the marked adds: the id goes through TKGI32 with no test of the raw kind, and using the
// map as its own value is reported.
void ReplaceMarked(RValue& result, RValue* args, uint32_t mark)
{
    CDsMutexLock lock;
    CDS_Map* map = MapArg(args);
    if (map == nullptr) return;
    int32_t id = TKGI32(args, 2);
    // Only maps need this test, because lists live in another pool: list 3 and map 3 are different
    // objects, but map 3 inside map 3 would own itself.
    if (mark == DS_MARK_MAP && id == TKGI32(args, 0))
        return Error_ReportWithContext("Unable to use same map for replace", false);
    bool live = mark == DS_MARK_MAP ? DS_MapPool().Get(id) != nullptr : DS_ListPool().Get(id) != nullptr;
    if (!live)
        return Error_ReportWithContext(
            mark == DS_MARK_MAP ? "Invalid map index for value" : "Invalid list index for value", false);
    RValue value = args[2];
    // The top four bits are cleared before the mark goes in, so a mark held there is replaced and
    // not combined with the new one. A kind of 0x40000000 becomes 0 and then takes the mark.
    value.kind = (value.kind & 0x0FFFFFFFu) | mark;
    DS_SetReal(result, map->Replace(&args[1], &value) ? 1.0 : 0.0);
    // The local copy is released whether or not Replace succeeded; the early returns above leave
    // before it is made.
    RValue_Release(&value);
}

TK_BUILTIN(F_DsMapReplaceList)
{
    ReplaceMarked(result, args, DS_MARK_LIST);
}

TK_BUILTIN(F_DsMapReplaceMap)
{
    ReplaceMarked(result, args, DS_MARK_MAP);
}

TK_BUILTIN(F_DsMapDelete)
{
    CDsMutexLock lock;
    if (CDS_Map* map = MapArg(args)) map->Delete(&args[1]);
}

TK_BUILTIN(F_DsMapExists)
{
    CDsMutexLock lock;
    if (CDS_Map* map = MapArg(args)) DS_SetReal(result, map->Find(&args[1]) != nullptr ? 1.0 : 0.0);
}

// Shared by the four functions that step through keys, so a null node gives the same answer in
// each.
void KeyOrUndefined(RValue& result, const SDSMapNode* node)
{
    if (node == nullptr) return SetUndefined(result);
    DS_CopyOut(&result, &node->key);
}

TK_BUILTIN(F_DsMapFindValue)
{
    CDsMutexLock lock;
    CDS_Map* map = MapArg(args);
    if (map == nullptr) return;
    SDSMapNode* node = map->Find(&args[1]);
    // An absent key gives undefined, while a missing map has already returned with result
    // untouched.
    if (node == nullptr) return SetUndefined(result);
    DS_CopyOut(&result, &node->value);
}

TK_BUILTIN(F_DsMapFindPrevious)
{
    CDsMutexLock lock;
    CDS_Map* map = MapArg(args);
    if (map == nullptr) return;
    SDSMapNode* node = map->FindByWalk(&args[1]);
    KeyOrUndefined(result, node != nullptr ? map->Previous(node) : nullptr);
}

TK_BUILTIN(F_DsMapFindNext)
{
    CDsMutexLock lock;
    CDS_Map* map = MapArg(args);
    if (map == nullptr) return;
    SDSMapNode* node = map->FindByWalk(&args[1]);
    // An unknown key and the last key both end in a null node, so a script cannot tell the two
    // apart from the result.
    KeyOrUndefined(result, node != nullptr ? map->Next(node) : nullptr);
}

TK_BUILTIN(F_DsMapFindFirst)
{
    CDsMutexLock lock;
    if (CDS_Map* map = MapArg(args)) KeyOrUndefined(result, map->First());
}

TK_BUILTIN(F_DsMapFindLast)
{
    CDsMutexLock lock;
    if (CDS_Map* map = MapArg(args)) KeyOrUndefined(result, map->Last());
}

TK_BUILTIN(F_DsMapWrite)
{
    CDsMutexLock lock;
    if (CDS_Map* map = MapArg(args)) DS_SetTextResult(result, map->Write());
}

TK_BUILTIN(F_DsMapRead)
{
    CDsMutexLock lock;
    if (CDS_Map* map = MapArg(args)) map->Read(TKGS(args, 1));
}

} // namespace

// ds_map_create is listed with 0 although it accepts a bucket count, which is why it tests argc.
// The other functions index args directly and rely on the number in their row.
const SBuiltinEntry kMapBuiltins[] = {
    {"ds_map_create", F_DsMapCreate, 0, true},
    {"ds_map_destroy", F_DsMapDestroy, 1, true},
    {"ds_map_clear", F_DsMapClear, 1, true},
    {"ds_map_copy", F_DsMapCopy, 2, true},
    {"ds_map_size", F_DsMapSize, 1, true},
    {"ds_map_empty", F_DsMapEmpty, 1, true},
    {"ds_map_add", F_DsMapAdd, 3, true},
    {"ds_map_set", F_DsMapSet, 3, true},
    {"ds_map_set_pre", F_DsMapSetPre, 3, true},
    {"ds_map_set_post", F_DsMapSetPost, 3, true},
    {"ds_map_add_list", F_DsMapAddList, 3, true},
    {"ds_map_add_map", F_DsMapAddMap, 3, true},
    {"ds_map_replace", F_DsMapReplace, 3, true},
    {"ds_map_replace_list", F_DsMapReplaceList, 3, true},
    {"ds_map_replace_map", F_DsMapReplaceMap, 3, true},
    {"ds_map_delete", F_DsMapDelete, 2, true},
    {"ds_map_exists", F_DsMapExists, 2, true},
    {"ds_map_find_value", F_DsMapFindValue, 2, true},
    {"ds_map_find_previous", F_DsMapFindPrevious, 2, true},
    {"ds_map_find_next", F_DsMapFindNext, 2, true},
    {"ds_map_find_first", F_DsMapFindFirst, 1, true},
    {"ds_map_find_last", F_DsMapFindLast, 1, true},
    {"ds_map_write", F_DsMapWrite, 1, true},
    {"ds_map_read", F_DsMapRead, 2, true},
};

void DS_RegisterMapFunctions()
{
    Builtin_RegisterTable(kMapBuiltins);
}
