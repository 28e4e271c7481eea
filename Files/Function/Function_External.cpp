/*
 * Lets scripts bind a function of a dynamic library and call it later through a numeric id. The
 * define functions turn the script's type codes into one string flag per argument, pass them to
 * DLL_Define and return its id; the call functions hand that id and the arguments to DLL_Call. One
 * pair takes its argument count at run time, while the numbered templates fix it at compile time.
 */
#include "Files/Function/Function_External.h"

#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Function/Function_Result.h"
#include "Files/Extension/Extension_DLL.h"

namespace
{
// Sizes the local arrays below, so a run-time count must be checked against it before they are
// filled.
constexpr int kMaxArgs = 16;
constexpr int kMaxMixedArgs = 4;
constexpr int kTypeString = 1;

void ReportDefineFailure()
{
    Error_ReportWithContext("Error defining an external function.", false);
}

// external_define(library, name, call type, result type, argument count, argument types...)
TK_BUILTIN(F_ExternalDefine)
{
    // Set first, so that each early return below reports failure as -1.
    Result_SetReal(result, -1);
    const int n = argc > 4 ? TKGI32(args, 4) : -1;
    // Five fixed arguments come before the types: two argument types need an argc of 7. As argc is
    // at least 5 here, the equality also rules out a negative n.
    if (!(argc > 4 && argc == n + 5))
    {
        Error_ReportWithContext("Wrong number of arguments to external_define()", false);
        return;
    }
    if (n > kMaxArgs)
    {
        Error_ReportWithContext("DLL functions can have at most 16 arguments", false);
        return;
    }
    int32_t isString[kMaxArgs] = {};
    for (int i = 0; i < n; ++i)
    {
        const int type = TKGI32(args, 5 + i);
        // Above four arguments each type code must be 0; any other code is refused, not only the
        // string one.
        if (n > kMaxMixedArgs && type != 0)
        {
            Error_ReportWithContext("DLL functions with more than 4 arguments cannot have string arguments", false);
            return;
        }
        isString[i] = type == kTypeString;
    }
    const int id =
        DLL_Define(TKGS(args, 0), TKGS(args, 1), TKGI32(args, 2), n, isString, TKGI32(args, 3) == kTypeString);
    if (id == -1) ReportDefineFailure();
    Result_SetReal(result, id);
}

// external_defineN: (library, name, N argument types when N <= 4, result type), call type 0.
template <int N> TK_BUILTIN(F_ExternalDefineN)
{
    int32_t isString[kMaxArgs] = {};
    // Decides where the result type sits. With N = 3 the types are args[2] to args[4] and the
    // result type is args[5]; with N = 6 no types are passed, so it is args[2].
    const int typed = N <= kMaxMixedArgs ? N : 0;
    for (int i = 0; i < typed; ++i)
        isString[i] = TKGI32(args, 2 + i) == kTypeString;
    const int id = DLL_Define(TKGS(args, 0), TKGS(args, 1), 0, N, isString, TKGI32(args, 2 + typed) == kTypeString);
    if (id == -1) ReportDefineFailure();
    Result_SetReal(result, id);
}

// A missing or negative id returns -1, too many arguments return 0.
TK_BUILTIN(F_ExternalCall)
{
    const int id = argc > 0 ? TKGI32(args, 0) : -1;
    if (id < 0)
    {
        Result_SetReal(result, -1);
        return;
    }
    if (argc - 1 > kMaxArgs)
    {
        Result_SetReal(result, 0);
        return;
    }
    RValue gathered[kMaxArgs + 1];
    // Shifts the arguments down by one, so the id in args[0] isn't passed to the library function.
    for (int i = 1; i < argc; ++i)
        gathered[i - 1] = args[i];
    DLL_Call(id, argc - 1, gathered, &result);
    for (int i = 0; i < argc - 1; ++i)
        RValue_Release(&gathered[i]);
}

// Passes the script's arguments in place, without gathering them, which relies on the table
// registering N + 1 arguments.
template <int N> TK_BUILTIN(F_ExternalCallN)
{
    DLL_Call(TKGI32(args, 0), N, args + 1, &result);
}

TK_BUILTIN(F_ExternalFree)
{
    DLL_Free(TKGS(args, 0));
}

} // namespace

const SBuiltinEntry kExternalBuiltins[] = {
    {"external_call", F_ExternalCall, -1, true},
    {"external_define", F_ExternalDefine, -1, true},
    {"external_free", F_ExternalFree, 1, true},
    // The fixed-count forms: external_defineN takes the library, the name, the N argument types (only when N is at
    // most 4) and the result type; external_callN takes the id and the N arguments.
    {"external_define0", F_ExternalDefineN<0>, 3, true},
    {"external_call0", F_ExternalCallN<0>, 1, true},
    {"external_define1", F_ExternalDefineN<1>, 4, true},
    {"external_call1", F_ExternalCallN<1>, 2, true},
    {"external_define2", F_ExternalDefineN<2>, 5, true},
    {"external_call2", F_ExternalCallN<2>, 3, true},
    {"external_define3", F_ExternalDefineN<3>, 6, true},
    {"external_call3", F_ExternalCallN<3>, 4, true},
    {"external_define4", F_ExternalDefineN<4>, 7, true},
    {"external_call4", F_ExternalCallN<4>, 5, true},
    {"external_define5", F_ExternalDefineN<5>, 3, true},
    {"external_call5", F_ExternalCallN<5>, 6, true},
    {"external_define6", F_ExternalDefineN<6>, 3, true},
    {"external_call6", F_ExternalCallN<6>, 7, true},
    {"external_define7", F_ExternalDefineN<7>, 3, true},
    {"external_call7", F_ExternalCallN<7>, 8, true},
    {"external_define8", F_ExternalDefineN<8>, 3, true},
    {"external_call8", F_ExternalCallN<8>, 9, true},
};

void InitExternalFunctions()
{
    Builtin_RegisterTable(kExternalBuiltins);
}
