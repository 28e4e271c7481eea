/*
 * These built-ins let scripts use stacks and queues, each one passing its arguments on to a
 * CDS_Stack or CDS_Queue method. A script holds a structure as a number that indexes one of two
 * separate pools, so the same number can name a stack and a queue at once. Create fills a pool
 * slot, the calls that work on contents look the object up from args[0], and destroy empties the
 * slot again. When that lookup gives null, the call does nothing further. The table at the end
 * ties script names to functions and takes effect once DS_RegisterStackQueueFunctions has run.
 */
#include "Files/Base/RValueConvert.h"
#include "Files/Base/StringValue.h"
#include "Files/Code/Builtins.h"
#include "Files/Function/Function_Data_Structures_Builtins.h"
#include "Files/Support/Support_DSStackQueue.h"

namespace
{

template <typename T> void CreateIn(SDSPool<T>& pool, RValue& result)
{
    int32_t id = pool.Alloc();
    // Alloc yields only the slot number; the object is made here and the pool slot owns it until
    // DestroyIn deletes it.
    pool.items[id] = new T();
    DS_SetReal(result, id);
}

template <typename T> void DestroyIn(SDSPool<T>& pool, RValue* args)
{
    int32_t id = TKGI32(args, 0);
    // Only an id for which Get finds an object goes on to index items directly below.
    if (pool.Get(id) == nullptr) return DS_ReportMissing();
    delete pool.items[id];
    // Clearing the slot after the delete keeps the pool from holding a dangling pointer under an
    // id that a script may still use.
    pool.items[id] = nullptr;
}

TK_BUILTIN(F_DsStackCreate)
{
    CreateIn(DS_StackPool(), result);
}

TK_BUILTIN(F_DsStackDestroy)
{
    DestroyIn(DS_StackPool(), args);
}

TK_BUILTIN(F_DsStackClear)
{
    if (CDS_Stack* stack = DS_Lookup(DS_StackPool(), args, 0)) stack->Clear();
}

// The first argument is the destination and the second the source. Both are looked up before
// anything changes, so a missing source leaves the destination as it was.
TK_BUILTIN(F_DsStackCopy)
{
    CDS_Stack* destination = DS_Lookup(DS_StackPool(), args, 0);
    if (destination == nullptr) return;
    CDS_Stack* source = DS_Lookup(DS_StackPool(), args, 1);
    if (source != nullptr) destination->Copy(source);
}

TK_BUILTIN(F_DsStackSize)
{
    if (CDS_Stack* stack = DS_Lookup(DS_StackPool(), args, 0)) DS_SetReal(result, stack->m_count);
}

TK_BUILTIN(F_DsStackEmpty)
{
    if (CDS_Stack* stack = DS_Lookup(DS_StackPool(), args, 0)) DS_SetReal(result, stack->m_count == 0 ? 1.0 : 0.0);
}

TK_BUILTIN(F_DsStackPush)
{
    CDS_Stack* stack = DS_Lookup(DS_StackPool(), args, 0);
    if (stack == nullptr) return;
    if (argc < 2) return DS_ReportMissing();
    // Values go on from left to right, so ds_stack_push(id, 1, 2, 3) leaves 3 on top.
    for (int i = 1; i < argc; ++i)
        stack->Push(&args[i]);
}

TK_BUILTIN(F_DsStackPop)
{
    if (CDS_Stack* stack = DS_Lookup(DS_StackPool(), args, 0)) stack->Pop(&result);
}

TK_BUILTIN(F_DsStackTop)
{
    CDS_Stack* stack = DS_Lookup(DS_StackPool(), args, 0);
    if (stack == nullptr) return;
    // Top leaves the value on the stack, unlike Pop, and gives null for an empty stack; the result
    // is then released instead of assigned.
    if (RValue* top = stack->Top())
        result = *top;
    else
        RValue_Release(&result);
}

TK_BUILTIN(F_DsStackWrite)
{
    if (CDS_Stack* stack = DS_Lookup(DS_StackPool(), args, 0)) DS_SetTextResult(result, stack->Write());
}

TK_BUILTIN(F_DsStackRead)
{
    if (CDS_Stack* stack = DS_Lookup(DS_StackPool(), args, 0)) stack->Read(TKGS(args, 1), DS_LegacyArg(argc, args));
}

TK_BUILTIN(F_DsQueueCreate)
{
    CreateIn(DS_QueuePool(), result);
}

TK_BUILTIN(F_DsQueueDestroy)
{
    DestroyIn(DS_QueuePool(), args);
}

TK_BUILTIN(F_DsQueueClear)
{
    if (CDS_Queue* queue = DS_Lookup(DS_QueuePool(), args, 0)) queue->Clear();
}

TK_BUILTIN(F_DsQueueCopy)
{
    CDS_Queue* destination = DS_Lookup(DS_QueuePool(), args, 0);
    if (destination == nullptr) return;
    CDS_Queue* source = DS_Lookup(DS_QueuePool(), args, 1);
    if (source != nullptr) destination->Copy(source);
}

TK_BUILTIN(F_DsQueueSize)
{
    if (CDS_Queue* queue = DS_Lookup(DS_QueuePool(), args, 0)) DS_SetReal(result, queue->Size());
}

TK_BUILTIN(F_DsQueueEmpty)
{
    if (CDS_Queue* queue = DS_Lookup(DS_QueuePool(), args, 0)) DS_SetReal(result, queue->Size() == 0 ? 1.0 : 0.0);
}

TK_BUILTIN(F_DsQueueEnqueue)
{
    CDS_Queue* queue = DS_Lookup(DS_QueuePool(), args, 0);
    if (queue == nullptr) return;
    // Unlike push, a call with only the id is not reported: the loop simply runs zero times.
    for (int i = 1; i < argc; ++i)
        queue->Enqueue(&args[i]);
}

TK_BUILTIN(F_DsQueueDequeue)
{
    if (CDS_Queue* queue = DS_Lookup(DS_QueuePool(), args, 0)) queue->Dequeue(&result);
}

void CopyQueueSlot(RValue& result, CDS_Queue* queue, int slot)
{
    // The callers work out the slot before knowing whether the queue holds anything, so for an
    // empty queue it may be meaningless, for instance -1 when m_tail is 0. Testing the size first
    // keeps such an index from being used.
    if (queue->Size() == 0)
        RValue_Release(&result);
    else
        result = queue->m_pSlots[slot];
}

TK_BUILTIN(F_DsQueueHead)
{
    if (CDS_Queue* queue = DS_Lookup(DS_QueuePool(), args, 0)) CopyQueueSlot(result, queue, queue->m_head);
}

TK_BUILTIN(F_DsQueueTail)
{
    // m_tail is one past the newest element: with three elements in slots 0 to 2 it is 3, and slot
    // 2 is read.
    if (CDS_Queue* queue = DS_Lookup(DS_QueuePool(), args, 0)) CopyQueueSlot(result, queue, queue->m_tail - 1);
}

TK_BUILTIN(F_DsQueueWrite)
{
    if (CDS_Queue* queue = DS_Lookup(DS_QueuePool(), args, 0)) DS_SetTextResult(result, queue->Write());
}

TK_BUILTIN(F_DsQueueRead)
{
    if (CDS_Queue* queue = DS_Lookup(DS_QueuePool(), args, 0)) queue->Read(TKGS(args, 1), DS_LegacyArg(argc, args));
}

} // namespace

// The count of -1 goes with push and enqueue, which take any number of values after the id and go
// by argc.
const SBuiltinEntry kStackQueueBuiltins[] = {
    {"ds_stack_create", F_DsStackCreate, 0, true},   {"ds_stack_destroy", F_DsStackDestroy, 1, true},
    {"ds_stack_clear", F_DsStackClear, 1, true},     {"ds_stack_copy", F_DsStackCopy, 2, true},
    {"ds_stack_size", F_DsStackSize, 1, true},       {"ds_stack_empty", F_DsStackEmpty, 1, true},
    {"ds_stack_push", F_DsStackPush, -1, true},      {"ds_stack_pop", F_DsStackPop, 1, true},
    {"ds_stack_top", F_DsStackTop, 1, true},         {"ds_stack_write", F_DsStackWrite, 1, true},
    {"ds_stack_read", F_DsStackRead, 2, true},       {"ds_queue_create", F_DsQueueCreate, 0, true},
    {"ds_queue_destroy", F_DsQueueDestroy, 1, true}, {"ds_queue_clear", F_DsQueueClear, 1, true},
    {"ds_queue_copy", F_DsQueueCopy, 2, true},       {"ds_queue_size", F_DsQueueSize, 1, true},
    {"ds_queue_empty", F_DsQueueEmpty, 1, true},     {"ds_queue_enqueue", F_DsQueueEnqueue, -1, true},
    {"ds_queue_dequeue", F_DsQueueDequeue, 1, true}, {"ds_queue_head", F_DsQueueHead, 1, true},
    {"ds_queue_tail", F_DsQueueTail, 1, true},       {"ds_queue_write", F_DsQueueWrite, 1, true},
    {"ds_queue_read", F_DsQueueRead, 2, true},
};

void DS_RegisterStackQueueFunctions()
{
    Builtin_RegisterTable(kStackQueueBuiltins);
}
