#pragma once

#include <cstdint>

struct RValue;
class CDS_Grid;

// The debugger's views of ds containers: Get operations write a window of at most 50 elements into the reply buffer,
// Set operations store one element. A missing container answers u32 0xFFFFFFFF (Get) or false (Set).

// A run of cells: list and stack slots, the queued part of a queue (from its head on), a priority's values with the
// parallel priority cells (whose payload is the priority as a double).
struct SDSSequence
{
    RValue* cells = nullptr;
    int count = 0;
    RValue* priorities = nullptr;
};

struct SDSGridCells
{
    RValue* cells = nullptr; // width x height values, row by row
    int width = 0;
    int height = 0;
};

// Where the views find the containers. Each query is false when the id is negative or not below the number of ids of
// its kind, or no container exists there.
class IDSViewSource
{
public:
    virtual bool List(int id, SDSSequence* out) = 0;
    virtual bool Stack(int id, SDSSequence* out) = 0;
    virtual bool Queue(int id, SDSSequence* out) = 0;
    virtual bool Priority(int id, SDSSequence* out) = 0;
    virtual bool Grid(int id, SDSGridCells* out) = 0;
    // The number of entries of a map.
    virtual bool Map(int id, int* size) = 0;
    // The index-th entry of a map in its own bucket order; false past the last entry.
    virtual bool MapEntry(int id, int index, RValue** key, RValue** value) = 0;

protected:
    constexpr IDSViewSource() = default;
    ~IDSViewSource() = default;
};

// Where the Get views write: the debugger's reply buffer in the runner.
class IDSViewWriter
{
public:
    virtual void WriteU32(uint32_t number) = 0;
    virtual void WriteF64(double number) = 0;
    virtual void WriteValue(RValue* value) = 0;

protected:
    ~IDSViewWriter() = default;
};

// The views over any source and writer.
void DSView_GetList(IDSViewWriter& out, IDSViewSource& source, int id, int start);
void DSView_GetStack(IDSViewWriter& out, IDSViewSource& source, int id, int start);
void DSView_GetQueue(IDSViewWriter& out, IDSViewSource& source, int id, int start);
void DSView_GetPriority(IDSViewWriter& out, IDSViewSource& source, int id, int start);
void DSView_GetMap(IDSViewWriter& out, IDSViewSource& source, int id, int start);
void DSView_GetGrid(IDSViewWriter& out, IDSViewSource& source, int id, int start);
bool DSView_SetListValue(IDSViewSource& source, int id, int index, RValue* value);
bool DSView_SetStackValue(IDSViewSource& source, int id, int index, RValue* value);
bool DSView_SetQueueValue(IDSViewSource& source, int id, int index, RValue* value);
bool DSView_SetPriorityValue(IDSViewSource& source, int id, int index, RValue* value);
bool DSView_SetMapValue(IDSViewSource& source, int id, int index, RValue* value);
bool DSView_SetGridValue(IDSViewSource& source, int id, int x, int y, RValue* value);

// Stores a copy of value into the grid cell at (x, y) after releasing the old one. The caller checks x and y.
void DSGrid_SetCell(CDS_Grid* grid, int x, int y, RValue* value);
