#pragma once

// Stand-ins for the data containers (ds_list, ds_map, ds_stack, ds_queue, ds_grid, ds_priority) and their id tables
// until they are built. They do the least harmless thing: no container exists. The container module replaces
// DS_ViewSource with a source over its real containers.

#include <cstdint>

struct RValue;
class CDS_Grid;
class IDSViewSource;
class Mutex;

// The containers as the debugger views see them.
IDSViewSource* DS_ViewSource();

// "DsMutex": guards the ds_map pool, every map operation and the debugger's map views; made on first use.
Mutex* DS_GetMutex();

// The cells of a grid (width x height values, row by row) and its width.
RValue* DSGrid_Cells(CDS_Grid* grid);
int DSGrid_Width(CDS_Grid* grid);

// The ds_grid operations the CSV reader needs. No grid can be made, so load_csv reports -1.
// A new ds_grid of the given size; its index, or -1.
int32_t CsvGrid_Create(int32_t width, int32_t height);
// Sets cell (x, y), already checked to lie inside the grid, to a string value of the text.
bool CsvGrid_SetText(int32_t grid, int32_t x, int32_t y, const char* text);
void CsvGrid_Destroy(int32_t grid);

// The least of ds_map that the asynchronous stage and the request records need, until the containers are built: maps
// of text keys to values in a table indexed by id. A new map takes the lowest free id; destroying a map empties its
// slot. All of them take "DsMutex".
// A new empty map; its id.
int32_t DS_MapCreate();
// A new map from count pairs, each given as (const char* key, const char* string value or null, double value): the
// string wins when it is not null.
int32_t DS_MapCreateFromPairs(int count, ...);
// Adds a key with a value unless the key is there already (the first one wins); false when the map does not exist or
// has the key.
bool DS_MapAdd(int32_t map, const char* key, const RValue& value);
// The value of a key, or null when the map or the key does not exist.
const RValue* DS_MapFind(int32_t map, const char* key);
bool DS_MapExists(int32_t map);
int DS_MapSize(int32_t map);
// Deletes the map and empties its slot; nothing for an id that names no map.
void DS_MapDestroy(int32_t map);
// Calls visit with every entry of the map in the map's iteration order (gpu_set_state); a key that is no string is
// passed as null. False when the map does not exist.
bool DS_MapForEach(int32_t map, void (*visit)(const char* key, const RValue& value, void* context), void* context);

// Start-up and shutdown of the data containers, files and buffers: no family is registered and nothing is open.
void InitDSFunctions();
void DS_FreeAll();
void InitFileFunctions();
void InitBufferFunctions();
void InitVertexBufferFunctions();
void File_CloseAll();

// Chooses the checking (true) or the release forms of ds_grid_set and ds_grid_get; neither is registered yet.
void DS_SetGridChecks(bool validating);
