/*
 * Gives scripts their list operations. Apart from creation and destruction, which go by id, a
 * function resolves its first argument through ListArg, lets the CDS_List do the work and puts any
 * answer in result. When the lookup gives null, the function returns at once and leaves result as
 * it found it. The table at the end pairs script names with functions and is handed over in one
 * registration call.
 */
#include "Files/Base/StringValue.h"
#include "Files/Code/Builtins.h"
#include "Files/Function/Function_Data_Structures_Builtins.h"
#include "Files/Support/Support_DSList.h"
#include "Files/Support/Support_DSValues.h"

namespace
{

CDS_List* ListArg(RValue* args)
{
    return DS_Lookup(DS_ListPool(), args, 0);
}

TK_BUILTIN(F_DsListCreate)
{
    DS_SetReal(result, DS_ListCreate());
}

TK_BUILTIN(F_DsListDestroy)
{
    DS_ListDestroy(TKGI32(args, 0));
}

TK_BUILTIN(F_DsListClear)
{
    if (CDS_List* list = ListArg(args)) list->Clear();
}

TK_BUILTIN(F_DsListCopy)
{
    CDS_List* destination = ListArg(args);
    if (destination == nullptr) return;
    // The source is looked up only once the destination is known to exist, and a missing source
    // leaves the destination unchanged.
    CDS_List* source = DS_Lookup(DS_ListPool(), args, 1);
    if (source != nullptr) destination->Copy(source);
}

TK_BUILTIN(F_DsListSize)
{
    if (CDS_List* list = ListArg(args)) DS_SetReal(result, list->Size());
}

TK_BUILTIN(F_DsListEmpty)
{
    if (CDS_List* list = ListArg(args)) DS_SetReal(result, list->Size() == 0 ? 1.0 : 0.0);
}

TK_BUILTIN(F_DsListAdd)
{
    CDS_List* list = ListArg(args);
    if (list == nullptr) return;
    // A call that names only the list is reported instead of passing as a no-op. With argc 3,
    // args[1] and args[2] are appended in that order.
    if (argc < 2) return DS_ReportMissing();
    for (int i = 1; i < argc; ++i)
        list->Add(&args[i]);
}

TK_BUILTIN(F_DsListInsert)
{
    if (CDS_List* list = ListArg(args)) list->Insert(TKGI32(args, 1), &args[2]);
}

TK_BUILTIN(F_DsListReplace)
{
    if (CDS_List* list = ListArg(args)) list->Replace(TKGI32(args, 1), &args[2]);
}

TK_BUILTIN(F_DsListDelete)
{
    if (CDS_List* list = ListArg(args)) list->Delete(TKGI32(args, 1));
}

TK_BUILTIN(F_DsListFindIndex)
{
    if (CDS_List* list = ListArg(args)) DS_SetReal(result, list->FindIndex(&args[1]));
}

TK_BUILTIN(F_DsListFindValue)
{
    CDS_List* list = ListArg(args);
    if (list == nullptr) return;
    // A position without an item releases result, while a missing list leaves it untouched.
    if (RValue* item = list->GetItem(TKGI32(args, 1)))
        DS_CopyOut(&result, item);
    else
        RValue_Release(&result);
}

// Marks an element as owning the map or list its id names, and gives a copy of it.
void MarkElement(RValue& result, RValue* args, uint32_t mark)
{
    CDS_List* list = ListArg(args);
    if (list == nullptr) return;
    RValue* item = list->GetItem(TKGI32(args, 1));
    if (item == nullptr) return RValue_Release(&result);
    // A list never owns itself: that would make its clear destroy the list being cleared.
    bool self = mark == DS_MARK_LIST && item->Kind() == KIND_REAL && item->val == TKGI32(args, 0);
    // The mark is OR-ed into the raw kind, beside the type that Kind() reports. If list 3 holds
    // the real 3 and it is marked as a list, the kind stays as it was, yet the value is still
    // copied out.
    if (!self) item->kind |= mark;
    DS_CopyOut(&result, item);
}

TK_BUILTIN(F_DsListMarkAsList)
{
    MarkElement(result, args, DS_MARK_LIST);
}

TK_BUILTIN(F_DsListMarkAsMap)
{
    MarkElement(result, args, DS_MARK_MAP);
}

TK_BUILTIN(F_DsListSort)
{
    if (CDS_List* list = ListArg(args)) list->Sort(TKGB(args, 1));
}

TK_BUILTIN(F_DsListShuffle)
{
    if (CDS_List* list = ListArg(args)) list->Shuffle();
}

TK_BUILTIN(F_DsListWrite)
{
    if (CDS_List* list = ListArg(args)) DS_SetTextResult(result, list->Write());
}

TK_BUILTIN(F_DsListRead)
{
    if (CDS_List* list = ListArg(args)) list->Read(TKGS(args, 1), DS_LegacyArg(argc, args));
}

TK_BUILTIN(F_DsListSet)
{
    if (CDS_List* list = ListArg(args)) list->Set(TKGI32(args, 1), &args[2], nullptr);
}

TK_BUILTIN(F_DsListSetPost)
{
    // Set receives result to fill in; the plain variant passes null there because it returns
    // nothing.
    if (CDS_List* list = ListArg(args)) list->Set(TKGI32(args, 1), &args[2], &result);
}

TK_BUILTIN(F_DsListSetPre)
{
    CDS_List* list = ListArg(args);
    if (list == nullptr) return;
    list->Set(TKGI32(args, 1), &args[2], nullptr);
    // The script gets back the value it passed in, and only when the list exists.
    result = args[2];
}

} // namespace

// The number in a row is one more than the highest args index its function reads without testing
// argc, such as 3 for ds_list_insert, which uses args[2]. ds_list_add has -1 and tests argc
// itself.
const SBuiltinEntry kListBuiltins[] = {
    {"ds_list_create", F_DsListCreate, 0, true},
    {"ds_list_destroy", F_DsListDestroy, 1, true},
    {"ds_list_clear", F_DsListClear, 1, true},
    {"ds_list_copy", F_DsListCopy, 2, true},
    {"ds_list_size", F_DsListSize, 1, true},
    {"ds_list_empty", F_DsListEmpty, 1, true},
    {"ds_list_add", F_DsListAdd, -1, true},
    {"ds_list_insert", F_DsListInsert, 3, true},
    {"ds_list_replace", F_DsListReplace, 3, true},
    {"ds_list_delete", F_DsListDelete, 2, true},
    {"ds_list_find_index", F_DsListFindIndex, 2, true},
    {"ds_list_find_value", F_DsListFindValue, 2, true},
    {"ds_list_mark_as_list", F_DsListMarkAsList, 2, true},
    {"ds_list_mark_as_map", F_DsListMarkAsMap, 2, true},
    {"ds_list_sort", F_DsListSort, 2, true},
    {"ds_list_shuffle", F_DsListShuffle, 1, true},
    {"ds_list_write", F_DsListWrite, 1, true},
    {"ds_list_read", F_DsListRead, 2, true},
    {"ds_list_set", F_DsListSet, 3, true},
    {"ds_list_set_post", F_DsListSetPost, 3, true},
    {"ds_list_set_pre", F_DsListSetPre, 3, true},
};

void DS_RegisterListFunctions()
{
    Builtin_RegisterTable(kListBuiltins);
}
