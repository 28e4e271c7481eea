// The ds containers as the rest of the runner sees them: one pool of ids per container type, the one lock of the
// family ("DsMutex"), shutdown, the collector's walk over container contents, the debugger's view, and the native
// services that other subsystems use to hand maps, lists, queues, stacks and grids to script code. The built-ins over
// them are in Files/Function/Function_Data_Structures*.
#pragma once

#include "Files/Base/RValue.h"

#include <cstdint>

class CDS_Stack;
class CDS_Queue;
class CDS_List;
class CDS_Map;
class CDS_Priority;
class CDS_Grid;
class Mutex;
class IDSViewSource;
struct SGCGeneration;

// Type numbers of ds_exists.
enum EDSType
{
    DS_TYPE_MAP = 1,
    DS_TYPE_LIST = 2,
    DS_TYPE_STACK = 3,
    DS_TYPE_QUEUE = 4,
    DS_TYPE_GRID = 5,
    DS_TYPE_PRIORITY = 6,
};

// One pool per type: slots 0 .. count - 1 have been used (count never shrinks); a destroyed container leaves a null.
template <typename T> struct SDSPool
{
    T** items = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;

    // The lowest free slot, else count (the array grows by 16 slots when full).
    int32_t Alloc();
    // The container of a valid id, or null.
    T* Get(int32_t id) const { return id >= 0 && id < count ? items[id] : nullptr; }
};

SDSPool<CDS_Stack>& DS_StackPool();
SDSPool<CDS_Queue>& DS_QueuePool();
SDSPool<CDS_List>& DS_ListPool();
SDSPool<CDS_Map>& DS_MapPool();
SDSPool<CDS_Priority>& DS_PriorityPool();
SDSPool<CDS_Grid>& DS_GridPool();

// The pool arrays and their counts, for the debugger link and the collector.
CDS_Stack** DS_GetStackPool(int* count);
CDS_Queue** DS_GetQueuePool(int* count);
CDS_Priority** DS_GetPriorityPool(int* count);
CDS_Grid** DS_GetGridPool(int* count);

// "DsMutex": recursive; guards the map pool, every map operation, list clears and the asynchronous stage.
Mutex* DS_GetMutex();
void DS_Lock();
void DS_Unlock();
class CDsMutexLock
{
public:
    CDsMutexLock() { DS_Lock(); }
    ~CDsMutexLock() { DS_Unlock(); }
    CDsMutexLock(const CDsMutexLock&) = delete;
    CDsMutexLock& operator=(const CDsMutexLock&) = delete;
};

// The lowest free map (under "DsMutex") or list id, the pool grown as needed; the caller stores its container there
// before anything else allocates.
int32_t DS_AllocMapId();
int32_t DS_AllocListId();

// The report of every container built-in for a bad id (non-fatal).
void DS_ReportMissing();
// The list of an id, or null after reporting the missing structure.
CDS_List* DS_GetList(int32_t id);
// The map of an id (null for a free slot or an id outside the pool), read under "DsMutex"; no report.
CDS_Map* DS_GetMap(int32_t id);

// Destroys every container at shutdown; the pools keep their arrays and counts.
void DS_FreeAll();
// The collector's walks over every value the containers hold, holding "DsMutex": the deep mark, the shallow mark,
// and the objects appended to a generation's root list.
void DS_MarkContainers(uint32_t* bitmap, int capacity);
void DS_MarkContainersShallow(uint32_t* bitmap, int capacity);
void DS_CollectContainerObjects(SGCGeneration* generation);
// The containers as the debugger views see them.
IDSViewSource* DS_ViewSource();

// Grids for the CSV reader and other native code: a new grid of the size (negative sizes count as 0) and its id; a
// cell set to a string value of the text when (x, y) lies inside the grid; a grid destroyed.
int32_t DS_GridCreate(int32_t width, int32_t height);
bool DS_GridSetCellText(int32_t grid, int32_t x, int32_t y, const char* text);
void DS_GridDestroy(int32_t grid);

// Native map services. Texts are copied into new strings.
// A new map (256 buckets) filled with count triples (const char* key, double real, const char* text): the value is
// the text when it is not null, else the real; the first of equal keys wins. The map gets its id last, under
// "DsMutex", so no other thread sees it half filled.
// With DS_MapAddRealLocked and DS_MapAddTextLocked it is one of the callbacks handed to an extension's
// RegisterCallbacks (after the asynchronous-event poster, in this order), so the three have C linkage.
extern "C" int32_t DS_MapCreateFromPairs(int count, ...);
int32_t DS_MapCreate();
void DS_MapClear(int32_t map);
void DS_MapDestroy(int32_t map);
// Adds through ds_map_add (checked, reported; an existing key stays unchanged).
void DS_MapAddInt(int32_t map, const char* key, int value);
void DS_MapAddReal(int32_t map, const char* key, double value);
void DS_MapAddInt64(int32_t map, const char* key, int64_t value);
void DS_MapAddString(int32_t map, const char* key, const char* value);
void DS_MapAddPtr(int32_t map, const char* key, void* value);
void DS_MapAddValue(int map, const char* key, const RValue* value);
void DS_MapAddList(int32_t map, const char* key, int32_t list);
// Adds to a live map without checking its id, under "DsMutex"; true when added.
extern "C" bool DS_MapAddRealLocked(int32_t map, const char* key, double value);
extern "C" bool DS_MapAddTextLocked(int32_t map, const char* key, const char* value);
bool DS_MapAddInt64Locked(int32_t map, const char* key, int64_t value);
bool DS_MapAddValueLocked(int32_t map, const char* key, const RValue* value);
bool DS_MapAddRealRealLocked(int32_t map, double key, double value);
bool DS_MapAddRealTextLocked(int32_t map, double key, const char* value);
// Adds with a silent id check: 0 for a null key or a missing map, else 1.
int DS_MapAddRealChecked(int32_t map, const char* key, double value);
int DS_MapAddStringChecked(int32_t map, const char* key, const char* value);
// Adds with a fatal error for a missing map; the result of the add.
bool DS_MapAddValueChecked(int32_t map, const RValue* key, const RValue* value);

// Native map and list access by text key for code that fills or walks maps and lists (request headers, GPU state,
// JSON); each takes "DsMutex" and reports nothing.
// Adds a text key with a copy of the value; false when the map does not exist or has the key.
bool DS_MapAdd(int32_t map, const char* key, const RValue& value);
// The value stored under a text key, or null.
const RValue* DS_MapFind(int32_t map, const char* key);
bool DS_MapExists(int32_t map);
// The entry count; 0 for a missing map.
int DS_MapSize(int32_t map);
// Calls visit with every entry in the map's iteration order; false for a missing map.
bool DS_MapForEachEntry(int32_t map, void (*visit)(const RValue& key, const RValue& value, void* context),
                        void* context);
// As DS_MapForEachEntry with the key's text (a key that is no string as null).
bool DS_MapForEach(int32_t map, void (*visit)(const char* key, const RValue& value, void* context), void* context);
// The index-th entry in iteration order (a key that is no string as null); false outside the map. Rising indices
// over an unchanged map cost one step each.
bool DS_MapEntryAt(int32_t map, int index, const char** key, const RValue** value);
// A number that identifies one map for its whole life (ids are reused, serials never); 0 for a missing map.
uint32_t DS_MapSerial(int32_t map);
// Appends a copy of the value; false for a missing list.
bool DS_ListAdd(int32_t list, const RValue& value);
// The element count, or -1 for a missing list.
int DS_ListSize(int32_t list);
// The element at the index, or null.
const RValue* DS_ListGet(int32_t list, int index);

// Native list services (checked and reported like the built-ins).
int32_t DS_ListCreate();
void DS_ListClear(int32_t list);
void DS_ListDestroy(int32_t list);
void DS_ListAddInt(int32_t list, int value);
void DS_ListAddReal(int32_t list, double value);
void DS_ListAddInt64(int32_t list, int64_t value);
void DS_ListAddString(int32_t list, const char* value);
// Appends the map id and marks it, so the list owns the map.
void DS_ListAddMap(int32_t list, int32_t map);

// Native queue and stack services; a negative queue id does nothing.
int32_t DS_QueueCreate();
// count pairs (double real, const char* text): the text as a string when not null, else the real.
void DS_QueueEnqueueRealOrString(int32_t queue, int count, ...);
// count pairs (double real, void* pointer): the pointer when not null, else the real.
void DS_QueueEnqueueRealOrPtr(int32_t queue, int count, ...);
void DS_QueueDequeue(int32_t queue, RValue* result);
int DS_QueueSize(int32_t queue);
void DS_QueueClear(int32_t queue);
// args[0] is the stack id; the others are pushed in order.
void DS_StackPushArgs(int count, RValue** args);
// The slot that held the top (valid until the next push), or null.
RValue* DS_StackPop(int32_t stack);
