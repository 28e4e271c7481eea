#pragma once

// Stand-ins for the data containers (ds_list, ds_map, ds_stack, ds_queue, ds_grid, ds_priority), their id tables and
// the binary buffer until they are built. They do the least harmless thing: no container exists, buffer writes are
// dropped. The container module replaces DS_ViewSource with a source over its real containers.

#include <cstdint>

struct RValue;
class IBuffer;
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

// The buffer's write operation: converts the value to the data type and writes it at the position.
void IBuffer_Write(IBuffer* buffer, int dataType, RValue* value);
