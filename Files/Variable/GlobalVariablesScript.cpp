// The arguments of the running script (argument[i], argument0 .. argument15, argument_count) and the action-relative
// switch of drag-and-drop actions.
#include "Files/Variable/GlobalVariables.h"

#include "Files/Base/ArrayOps.h"
#include "Files/Base/RValue.h"
#include "Files/Code/CodeExecute.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Code/VMFrame.h"
#include "Files/Variable/BuiltinVariables.h"

#include <utility>

namespace
{
// Bounds both the generated argumentN names and the indexes that SV_Argument takes as they are. It
// must match the number of strings in kNames, because AddNamedArguments uses every N below it as
// an index into that table.
constexpr int kNamedArguments = 16;

// The argument cell n of the running script, or null when the script was given fewer arguments. Writes past the
// given arguments have no cell to go to and are ignored.
RValue* ArgumentCell(int n)
{
    // With three arguments given, n from 0 to 2 yields a cell, while 3 and -1 yield null.
    return CurrentArgs != nullptr && n >= 0 && n < CurrentArgCount ? &CurrentArgs[n] : nullptr;
}

bool GV_ArgumentRelative(CInstance*, int, RValue* out)
{
    Variable_SetReal(out, g_bActionRelative ? 1 : 0);
    return true;
}

bool GV_Argument(CInstance*, int arrayIndex, RValue* out)
{
    const RValue* cell = ArgumentCell(arrayIndex);
    if (cell == nullptr)
    {
        // Reading argument[i] beyond the given arguments is reported, whereas argumentN in the
        // same case only releases the result.
        Error_ReportWithContext("illegal access of argument, argument is not provided to script", true);
        RValue_Release(out);
        return true;
    }
    *out = *cell;
    return true;
}

bool SV_Argument(CInstance*, int arrayIndex, RValue* value)
{
    // An index outside 0..15 means argument 0, so argument[20] = v writes the first cell. An index
    // of 5 in a script given three arguments stays 5, finds no cell and is ignored.
    const int n = arrayIndex >= 0 && arrayIndex < kNamedArguments ? arrayIndex : 0;
    if (RValue* cell = ArgumentCell(n)) *cell = *value;
    return true;
}

// N picks the argument at compile time, which leaves arrayIndex free to pick an element inside it:
// argument2[4] arrives as N = 2 and arrayIndex = 4.
template <int N> bool GV_ArgumentN(CInstance*, int arrayIndex, RValue* out)
{
    RValue* cell = ArgumentCell(N);
    if (cell == nullptr)
    {
        RValue_Release(out);
        return true;
    }
    return Array_GetValue(out, cell, arrayIndex);
}

template <int N> bool SV_ArgumentN(CInstance*, int arrayIndex, RValue* value)
{
    if (RValue* cell = ArgumentCell(N)) Array_SetValue(cell, value, arrayIndex);
    return true;
}

// The fold over the comma operator makes one registration for each N, from left to right, so
// argument0 comes first.
template <int... N> void AddNamedArguments(std::integer_sequence<int, N...>)
{
    static const char* const kNames[] = {
        "argument0", "argument1", "argument2",  "argument3",  "argument4",  "argument5",  "argument6",  "argument7",
        "argument8", "argument9", "argument10", "argument11", "argument12", "argument13", "argument14", "argument15"};
    (Variable_BuiltIn_Add(kNames[N], GV_ArgumentN<N>, SV_ArgumentN<N>), ...);
}

bool GV_ArgumentCount(CInstance*, int, RValue* out)
{
    Variable_SetReal(out, CurrentArgCount);
    return true;
}
} // namespace

void Variable_AddArgumentVariables()
{
    Variable_BuiltIn_Add("argument_relative", GV_ArgumentRelative, nullptr);
    Variable_BuiltIn_Add("argument", GV_Argument, SV_Argument);
    AddNamedArguments(std::make_integer_sequence<int, kNamedArguments>());
    Variable_BuiltIn_Add("argument_count", GV_ArgumentCount, nullptr);
}
