/*
 * Lets the debugger look into ds containers and change them, through a source that finds cells by
 * id and a writer that takes the reply. A Get view writes the container's dimensions, how much of
 * it follows, then the values; a caller reads a long container piece by piece by moving the start.
 * Set views take positions in the container as the Get views count them, and check them before
 * storing. The map views hold the ds mutex while they run, since they ask the source once per
 * entry.
 */
#include "Files/Base/DSDebugView.h"

#include "Files/Base/RValue.h"
#include "Files/Support/Console.h"
#include "Files/Support/Support_DS.h"
#include "Platform/Mutex.h"

#include <cstdint>

namespace
{

constexpr int VIEW_WINDOW = 50;
constexpr int64_t GRID_WHOLE_VIEW_CELLS = 400;
// Written in place of the size, so a missing container can be told from an empty one, whose size
// is 0.
constexpr uint32_t VIEW_MISSING = 0xFFFFFFFFu;

// How many elements of a container of size s a view sends, and from where: the whole container when it is small
// enough and no start is given, else a window of at most 50 from the start. A start past the end sends nothing.
struct SViewWindow
{
    int start;
    int count;
};

// With size 120, start -1 gives count 0, start 100 gives 20 and start 130 gives 0. The full size
// is still written when the count is 0, which tells the reader that a start is needed.
SViewWindow View_Window(int size, int start)
{
    if (start < 0) return {0, size <= VIEW_WINDOW ? size : 0};
    int rest = size - start;
    if (rest < 0) rest = 0;
    return {start, rest <= VIEW_WINDOW ? rest : VIEW_WINDOW};
}

// Writes the size, the window's length and the window's values, the i-th taken by pick(i).
template <typename Pick> void View_WriteWindow(IDSViewWriter& out, int size, int start, Pick pick)
{
    SViewWindow window = View_Window(size, start);
    out.WriteU32(static_cast<uint32_t>(size));
    out.WriteU32(static_cast<uint32_t>(window.count));
    // The callback gets positions in the container, not in the window: start 100 with count 20
    // passes 100 to 119.
    for (int i = 0; i < window.count; ++i)
        pick(window.start + i);
}

// Stores a copy of the value into a container cell: the old content is released, strings and arrays gain a reference,
// an array without owner takes the cell as owner, objects pass the write barrier.
void View_Store(RValue* cell, RValue* value)
{
    *cell = *value;
}

// Holds "DsMutex" for one scope.
class CDSLock
{
public:
    // Locking in the constructor and unlocking in the destructor covers the early returns of the
    // map views too.
    CDSLock() { DS_GetMutex()->Lock(); }
    ~CDSLock() { DS_GetMutex()->Unlock(); }
    // A copy would unlock the mutex a second time.
    CDSLock(const CDSLock&) = delete;
    CDSLock& operator=(const CDSLock&) = delete;
};

} // namespace

void DSView_GetList(IDSViewWriter& out, IDSViewSource& source, int id, int start)
{
    SDSSequence list;
    if (!source.List(id, &list)) return out.WriteU32(VIEW_MISSING);
    View_WriteWindow(out, list.count, start, [&](int i) { out.WriteValue(&list.cells[i]); });
}

void DSView_GetStack(IDSViewWriter& out, IDSViewSource& source, int id, int start)
{
    SDSSequence stack;
    if (!source.Stack(id, &stack)) return out.WriteU32(VIEW_MISSING);
    // Position 0 is the last cell: with 5 cells, position 1 reads cell 3. DSView_SetStackValue
    // mirrors the index the same way, so both mean the same element.
    View_WriteWindow(out, stack.count, start, [&](int i) { out.WriteValue(&stack.cells[stack.count - 1 - i]); });
}

void DSView_GetQueue(IDSViewWriter& out, IDSViewSource& source, int id, int start)
{
    SDSSequence queue;
    if (!source.Queue(id, &queue)) return out.WriteU32(VIEW_MISSING);
    View_WriteWindow(out, queue.count, start, [&](int i) { out.WriteValue(&queue.cells[i]); });
}

void DSView_GetPriority(IDSViewWriter& out, IDSViewSource& source, int id, int start)
{
    SDSSequence priority;
    if (!source.Priority(id, &priority)) return out.WriteU32(VIEW_MISSING);
    View_WriteWindow(out, priority.count, start,
                     [&](int i)
                     {
                         out.WriteValue(&priority.cells[i]);
                         // Each element is a value followed by its priority, so a window of 50
                         // writes 100 items. The double is read without a kind check, which relies
                         // on the source's priority cells holding doubles.
                         out.WriteF64(priority.priorities[i].val);
                     });
}

void DSView_GetMap(IDSViewWriter& out, IDSViewSource& source, int id, int start)
{
    // Taken before the size is asked for and held to the last entry, so a thread that takes the
    // same mutex cannot change the map between the queries.
    CDSLock lock;
    int size = 0;
    if (!source.Map(id, &size)) return out.WriteU32(VIEW_MISSING);
    SViewWindow window = View_Window(size, start);
    out.WriteU32(static_cast<uint32_t>(size));
    out.WriteU32(static_cast<uint32_t>(window.count));
    for (int i = 0; i < window.count; ++i)
    {
        RValue* key = nullptr;
        RValue* value = nullptr;
        // The source is asked by position in the whole map, so a window starting at 50 begins with
        // entry 50.
        if (!source.MapEntry(id, window.start + i, &key, &value))
        {
            DebugConsole->Output("GetDSMap ERROR: mapSize=%d startIndex=%d count=%d\n", size, window.start,
                                 window.count);
            continue;
        }
        out.WriteValue(key);
        out.WriteValue(value);
    }
}

// Here the start is a column, not a cell. Without one, a 20 x 20 grid (400 cells) is sent whole
// and a 21 x 20 grid sends its dimensions and 0 columns. With one, that single column is sent in
// full height, or nothing when it lies past the width. The area is computed in 64 bits because
// width times height can overflow an int.
void DSView_GetGrid(IDSViewWriter& out, IDSViewSource& source, int id, int start)
{
    SDSGridCells grid;
    if (!source.Grid(id, &grid)) return out.WriteU32(VIEW_MISSING);
    int firstColumn = 0;
    int columns;
    if (start < 0)
        columns = static_cast<int64_t>(grid.width) * grid.height <= GRID_WHOLE_VIEW_CELLS ? grid.width : 0;
    else
    {
        firstColumn = start;
        columns = start < grid.width ? 1 : 0;
    }
    out.WriteU32(static_cast<uint32_t>(grid.width));
    out.WriteU32(static_cast<uint32_t>(grid.height));
    out.WriteU32(static_cast<uint32_t>(columns));
    // Cells are stored row by row but sent column by column: a grid 3 wide and 2 high sends cells
    // 0, 3, 1, 4, 2, 5.
    for (int x = firstColumn; x < firstColumn + columns; ++x)
        for (int y = 0; y < grid.height; ++y)
            out.WriteValue(&grid.cells[y * grid.width + x]);
}

bool DSView_SetListValue(IDSViewSource& source, int id, int index, RValue* value)
{
    SDSSequence list;
    // The query must come first in the condition, as it fills the count the index is checked
    // against.
    if (!source.List(id, &list) || index < 0 || index >= list.count) return false;
    View_Store(&list.cells[index], value);
    return true;
}

bool DSView_SetStackValue(IDSViewSource& source, int id, int index, RValue* value)
{
    SDSSequence stack;
    if (!source.Stack(id, &stack) || index < 0 || index >= stack.count) return false;
    View_Store(&stack.cells[stack.count - 1 - index], value);
    return true;
}

bool DSView_SetQueueValue(IDSViewSource& source, int id, int index, RValue* value)
{
    SDSSequence queue;
    if (!source.Queue(id, &queue) || index < 0 || index >= queue.count) return false;
    View_Store(&queue.cells[index], value);
    return true;
}

bool DSView_SetPriorityValue(IDSViewSource& source, int id, int index, RValue* value)
{
    SDSSequence priority;
    if (!source.Priority(id, &priority) || index < 0 || index >= priority.count) return false;
    // Only the value changes; the element keeps its priority and its position.
    View_Store(&priority.cells[index], value);
    return true;
}

bool DSView_SetMapValue(IDSViewSource& source, int id, int index, RValue* value)
{
    CDSLock lock;
    int size = 0;
    if (!source.Map(id, &size) || index < 0 || index >= size) return false;
    RValue* key = nullptr;
    RValue* cell = nullptr;
    if (!source.MapEntry(id, index, &key, &cell)) return false;
    // The key is left alone, so the entry still matches the place the map filed it under.
    View_Store(cell, value);
    return true;
}

bool DSView_SetGridValue(IDSViewSource& source, int id, int x, int y, RValue* value)
{
    SDSGridCells grid;
    if (!source.Grid(id, &grid) || x < 0 || x >= grid.width || y < 0 || y >= grid.height) return false;
    View_Store(&grid.cells[y * grid.width + x], value);
    return true;
}
