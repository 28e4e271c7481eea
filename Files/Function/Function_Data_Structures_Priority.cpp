/*
 * Gives scripts their priority queue operations. PriorityArg resolves the first argument to a
 * CDS_Priority, and a null there ends the call with result untouched. The queue keeps values and
 * priorities in two parallel arrays, so an index found through one is used to read the other.
 * Minimum and maximum share their code and differ only in a sign, -1 or 1. The table at the end is
 * registered in one call.
 */
#include "Files/Code/Builtins.h"
#include "Files/Function/Function_Data_Structures_Builtins.h"
#include "Files/Support/Support_DSPriority.h"

namespace
{

CDS_Priority* PriorityArg(RValue* args)
{
    return DS_Lookup(DS_PriorityPool(), args, 0);
}

TK_BUILTIN(F_DsPriorityCreate)
{
    SDSPool<CDS_Priority>& pool = DS_PriorityPool();
    // Alloc gives the slot's id, and the new queue must be stored there before a lookup of that id
    // can find it.
    int32_t id = pool.Alloc();
    pool.items[id] = new CDS_Priority();
    DS_SetReal(result, id);
}

TK_BUILTIN(F_DsPriorityDestroy)
{
    int32_t id = TKGI32(args, 0);
    SDSPool<CDS_Priority>& pool = DS_PriorityPool();
    // The id is checked through Get before items is indexed with it, so an id without a queue is
    // reported and nothing is deleted.
    if (pool.Get(id) == nullptr) return DS_ReportMissing();
    delete pool.items[id];
    // Clearing the slot keeps later lookups from reaching the deleted queue.
    pool.items[id] = nullptr;
}

TK_BUILTIN(F_DsPriorityClear)
{
    if (CDS_Priority* priority = PriorityArg(args)) priority->Clear();
}

TK_BUILTIN(F_DsPriorityCopy)
{
    CDS_Priority* destination = PriorityArg(args);
    if (destination == nullptr) return;
    CDS_Priority* source = DS_Lookup(DS_PriorityPool(), args, 1);
    if (source != nullptr) destination->Copy(source);
}

TK_BUILTIN(F_DsPrioritySize)
{
    if (CDS_Priority* priority = PriorityArg(args)) DS_SetReal(result, priority->m_count);
}

TK_BUILTIN(F_DsPriorityEmpty)
{
    if (CDS_Priority* priority = PriorityArg(args)) DS_SetReal(result, priority->m_count == 0 ? 1.0 : 0.0);
}

TK_BUILTIN(F_DsPriorityAdd)
{
    if (CDS_Priority* priority = PriorityArg(args)) priority->Add(&args[1], &args[2]);
}

TK_BUILTIN(F_DsPriorityChangePriority)
{
    if (CDS_Priority* priority = PriorityArg(args)) priority->ChangePriority(&args[1], &args[2]);
}

TK_BUILTIN(F_DsPriorityFindPriority)
{
    CDS_Priority* priority = PriorityArg(args);
    if (priority == nullptr) return;
    int i = priority->FindValue(&args[1]);
    // Index 0 is a valid match, so only a negative index means that the value is absent, and
    // result is then released. A match at index 2 returns m_pPriorities[2].
    if (i < 0) return RValue_Release(&result);
    result = priority->m_pPriorities[i];
}

TK_BUILTIN(F_DsPriorityDeleteValue)
{
    if (CDS_Priority* priority = PriorityArg(args)) priority->DeleteValue(&args[1]);
}

// Looks without removing: the queue stays as it is, and the value at the extreme's index goes into
// result. A negative index means there is no extreme to return, and result is released.
void FindExtreme(RValue& result, RValue* args, int sign)
{
    CDS_Priority* priority = PriorityArg(args);
    if (priority == nullptr) return;
    int m = priority->Extreme(sign);
    if (m < 0) return RValue_Release(&result);
    result = priority->m_pValues[m];
}

TK_BUILTIN(F_DsPriorityDeleteMin)
{
    // Removal and answer happen in one call, with DeleteExtreme receiving result to fill in.
    if (CDS_Priority* priority = PriorityArg(args)) priority->DeleteExtreme(-1, &result);
}

TK_BUILTIN(F_DsPriorityFindMin)
{
    FindExtreme(result, args, -1);
}

TK_BUILTIN(F_DsPriorityDeleteMax)
{
    if (CDS_Priority* priority = PriorityArg(args)) priority->DeleteExtreme(1, &result);
}

TK_BUILTIN(F_DsPriorityFindMax)
{
    FindExtreme(result, args, 1);
}

TK_BUILTIN(F_DsPriorityWrite)
{
    if (CDS_Priority* priority = PriorityArg(args)) DS_SetTextResult(result, priority->Write());
}

TK_BUILTIN(F_DsPriorityRead)
{
    // The optional flag is read only when argc is exactly 3, so args[2] is not touched in a call
    // with two arguments.
    CDS_Priority* priority = PriorityArg(args);
    if (priority == nullptr) return;
    // This reader takes its legacy flag as a bool.
    priority->Read(TKGS(args, 1), argc == 3 && TKGB(args, 2));
}

} // namespace

// ds_priority_read is listed with 2 although it accepts a third argument, so it tests argc before
// using it. The other functions read args up to their row's number without a test.
const SBuiltinEntry kPriorityBuiltins[] = {
    {"ds_priority_create", F_DsPriorityCreate, 0, true},
    {"ds_priority_destroy", F_DsPriorityDestroy, 1, true},
    {"ds_priority_clear", F_DsPriorityClear, 1, true},
    {"ds_priority_copy", F_DsPriorityCopy, 2, true},
    {"ds_priority_size", F_DsPrioritySize, 1, true},
    {"ds_priority_empty", F_DsPriorityEmpty, 1, true},
    {"ds_priority_add", F_DsPriorityAdd, 3, true},
    {"ds_priority_change_priority", F_DsPriorityChangePriority, 3, true},
    {"ds_priority_find_priority", F_DsPriorityFindPriority, 2, true},
    {"ds_priority_delete_value", F_DsPriorityDeleteValue, 2, true},
    {"ds_priority_delete_min", F_DsPriorityDeleteMin, 1, true},
    {"ds_priority_find_min", F_DsPriorityFindMin, 1, true},
    {"ds_priority_delete_max", F_DsPriorityDeleteMax, 1, true},
    {"ds_priority_find_max", F_DsPriorityFindMax, 1, true},
    {"ds_priority_write", F_DsPriorityWrite, 1, true},
    {"ds_priority_read", F_DsPriorityRead, 2, true},
};

void DS_RegisterPriorityFunctions()
{
    Builtin_RegisterTable(kPriorityBuiltins);
}
