/*
 * Lets native code create, fill, read and destroy lists, queues, stacks and grids by integer id.
 * Each call looks its id up in the matching pool and works on the container found there. The
 * creators take a free slot number from the pool and must fill that slot themselves. An id without
 * a container is either answered quietly through the return value or passed to DS_ReportMissing,
 * depending on the function.
 */
#include "Files/Support/Support_DS.h"

#include "Files/Base/RValueConvert.h"
#include "Files/Base/StringValue.h"
#include "Files/Support/Support_DSGrid.h"
#include "Files/Support/Support_DSList.h"
#include "Files/Support/Support_DSStackQueue.h"
#include "Files/Support/Support_DSValues.h"

#include <cstdarg>

namespace
{

// Goes through DS_GetList, so a missing list is reported here, while DS_ListAdd answers the same
// case with false and no report.
void AddTo(int32_t list, const RValue& value)
{
    if (CDS_List* l = DS_GetList(list)) l->Add(&value);
}

// Enqueues count pairs of (real, X) read from the variable arguments: X when it is not null, else the real.
template <typename Extra, typename Make> void EnqueuePairs(int32_t id, int count, va_list pairs, Make make)
{
    CDS_Queue* queue = DS_QueuePool().Get(id);
    for (int i = 0; i < count; ++i)
    {
        // Both arguments are read before the queue is checked, because every va_arg call moves the
        // list on and a skipped one would shift later pairs. The pair (2.0, null) enqueues 2.0,
        // and (0.0, "a") enqueues "a".
        double real = va_arg(pairs, double);
        Extra extra = va_arg(pairs, Extra);
        if (queue == nullptr) continue;
        RValue value;
        value.flags = 0;
        if (extra != nullptr)
        {
            make(&value, extra);
        }
        else
        {
            value.kind = KIND_REAL;
            value.val = real;
        }
        queue->Enqueue(&value);
        RValue_Release(&value);
    }
    // Reported after the loop, so a missing queue gives one report however many pairs were passed.
    if (queue == nullptr && id >= 0) DS_ReportMissing();
}

} // namespace

bool DS_ListAdd(int32_t list, const RValue& value)
{
    CDS_List* l = DS_ListPool().Get(list);
    if (l == nullptr) return false;
    l->Add(&value);
    return true;
}

// A missing list gives -1, which keeps it apart from an empty list.
int DS_ListSize(int32_t list)
{
    CDS_List* l = DS_ListPool().Get(list);
    return l != nullptr ? l->Size() : -1;
}

const RValue* DS_ListGet(int32_t list, int index)
{
    CDS_List* l = DS_ListPool().Get(list);
    return l != nullptr ? l->GetItem(index) : nullptr;
}

// Alloc does not reserve the slot it returns: until the new list is stored, a second Alloc would
// return the same id.
int32_t DS_ListCreate()
{
    int32_t id = DS_AllocListId();
    DS_ListPool().items[id] = new CDS_List();
    return id;
}

void DS_ListClear(int32_t list)
{
    if (CDS_List* l = DS_GetList(list)) l->Clear();
}

// Only ids outside the pool's range are reported; an id in range whose slot is already empty does
// nothing.
void DS_ListDestroy(int32_t list)
{
    SDSPool<CDS_List>& pool = DS_ListPool();
    if (list < 0 || list >= pool.count) return DS_ReportMissing();
    DS_DestroyNestedList(list);
}

void DS_ListAddInt(int32_t list, int value)
{
    DS_ListAddReal(list, value);
}

void DS_ListAddReal(int32_t list, double value)
{
    RValue v;
    v.flags = 0;
    v.kind = KIND_REAL;
    v.val = value;
    AddTo(list, v);
}

// Keeps the integer kind, since a double holds whole numbers exactly only up to 2^53.
void DS_ListAddInt64(int32_t list, int64_t value)
{
    RValue v;
    v.flags = 0;
    v.kind = KIND_INT64;
    v.v64 = value;
    AddTo(list, v);
}

void DS_ListAddString(int32_t list, const char* value)
{
    RValue v;
    v.flags = 0;
    RValue_CreateString(&v, value);
    AddTo(list, v);
    RValue_Release(&v);
}

// The mark is added to the kind of the item just appended, at Size() - 1, so the value is still
// the map id as a real. The second lookup is quiet because DS_ListAddReal has already reported a
// missing list.
void DS_ListAddMap(int32_t list, int32_t map)
{
    DS_ListAddReal(list, map);
    if (CDS_List* l = DS_ListPool().Get(list)) l->GetItem(l->Size() - 1)->kind |= DS_MARK_MAP;
}

int32_t DS_QueueCreate()
{
    int32_t id = DS_QueuePool().Alloc();
    DS_QueuePool().items[id] = new CDS_Queue();
    return id;
}

// count is the number of pairs, not of arguments. The first of each pair must be passed as a
// double: an int is not converted in a variable argument list.
void DS_QueueEnqueueRealOrString(int32_t queue, int count, ...)
{
    if (queue < 0) return;
    va_list pairs;
    va_start(pairs, count);
    EnqueuePairs<const char*>(queue, count, pairs, [](RValue* v, const char* text) { RValue_CreateString(v, text); });
    va_end(pairs);
}

void DS_QueueEnqueueRealOrPtr(int32_t queue, int count, ...)
{
    if (queue < 0) return;
    va_list pairs;
    va_start(pairs, count);
    EnqueuePairs<void*>(queue, count, pairs,
                        [](RValue* v, void* pointer)
                        {
                            v->kind = KIND_PTR;
                            v->ptr = pointer;
                        });
    va_end(pairs);
}

// Leaves result untouched when the id is negative or has no queue; only the second case is
// reported.
void DS_QueueDequeue(int32_t queue, RValue* result)
{
    if (queue < 0) return;
    CDS_Queue* q = DS_QueuePool().Get(queue);
    if (q == nullptr) return DS_ReportMissing();
    q->Dequeue(result);
}

int DS_QueueSize(int32_t queue)
{
    if (queue < 0) return 0;
    CDS_Queue* q = DS_QueuePool().Get(queue);
    if (q == nullptr)
    {
        DS_ReportMissing();
        return 0;
    }
    return q->Size();
}

void DS_QueueClear(int32_t queue)
{
    if (queue < 0) return;
    CDS_Queue* q = DS_QueuePool().Get(queue);
    if (q == nullptr) return DS_ReportMissing();
    q->Clear();
}

// args[0] holds the stack id and the rest are pushed from left to right, so for (id, a, b) b goes
// in last.
void DS_StackPushArgs(int count, RValue** args)
{
    if (count < 1) return;
    CDS_Stack* stack = DS_StackPool().Get(RValue_ToInt32(args[0]));
    if (stack == nullptr || count < 2) return DS_ReportMissing();
    for (int i = 1; i < count; ++i)
        stack->Push(args[i]);
}

RValue* DS_StackPop(int32_t stack)
{
    CDS_Stack* s = DS_StackPool().Get(stack);
    if (s == nullptr)
    {
        DS_ReportMissing();
        return nullptr;
    }
    return s->PopSlot();
}

int32_t DS_GridCreate(int32_t width, int32_t height)
{
    SDSPool<CDS_Grid>& pool = DS_GridPool();
    int32_t id = pool.Alloc();
    pool.items[id] = new CDS_Grid(width, height);
    return id;
}

bool DS_GridSetCellText(int32_t grid, int32_t x, int32_t y, const char* text)
{
    CDS_Grid* g = DS_GridPool().Get(grid);
    if (g == nullptr || !g->Contains(x, y)) return false;
    RValue_SetString(g->Cell(x, y), text);
    return true;
}

// The slot is emptied before the delete, so a lookup made during destruction finds nothing, and
// the id can then be handed out again.
void DS_GridDestroy(int32_t grid)
{
    SDSPool<CDS_Grid>& pool = DS_GridPool();
    CDS_Grid* g = pool.Get(grid);
    if (g == nullptr) return;
    pool.items[grid] = nullptr;
    delete g;
}
