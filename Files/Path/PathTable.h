// The table of paths by index with their names, filled from the PATH chunk. Instances and built-ins reach a path
// only through its index.
#pragma once
#include <cstddef>
#include <cstdint>

class CPath;

// The empty table at start-up.
void Path_InitTable();
// Frees every path and name and empties the table (before the chunks are read, and at shutdown).
void Path_Clear();
void Path_FreeAll();
// PATH: u32 count, count u32 record offsets from the image base (0 = empty slot); record {u32 name offset, u32 kind,
// u32 closed, u32 precision, u32 point count n, n x {f32 x, f32 y, f32 speed}}. False when an offset or count does
// not fit the image.
bool Path_LoadChunk(const uint8_t* data, uint32_t size, const uint8_t* base, size_t imageSize);

// The path of an index; null out of range or for an empty slot.
CPath* Path_Get(int index);
// Index of the first path whose name equals the text exactly; -1 when none.
int Path_Find(const char* name);
// Number of slots, empty ones included.
int Path_Count();
bool Path_Exists(int index);
// The name of a path; "<undefined>" when the index holds no path.
const char* Path_GetName(int index);
// A new empty path named "__newpath<index>" in a new last slot; its index.
int Path_Add();
// Deletes the path; its slot stays empty. False when there was no path.
bool Path_Delete(int index);
// A copy of the path in a new slot ("__newpath<index>"); -1 when there is no such path.
int Path_Duplicate(int index);
// Makes the target (created when its slot is empty but within the table, its name left as it is) a copy of the
// source; false when either is missing, and after a report when both are the same.
bool Path_Assign(int target, int source);
