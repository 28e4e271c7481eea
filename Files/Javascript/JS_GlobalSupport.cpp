/*
 * Connects compiled script code to the object runtime: a table pairs the reserved names that such
 * code calls with their routines, and InitJSSupportFunctions registers it. Most routines live with
 * the features they serve; those for output, failure, deletion and plain arrays are defined here.
 */
#include "Files/Javascript/JS_GlobalSupport.h"

#include "Files/Base/ArrayOps.h"
#include "Files/Base/OwnerStack.h"
#include "Files/Base/ValueArray.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/ErrorRaise.h"
#include "Files/Javascript/JS_Array.h"
#include "Files/Javascript/JS_Exceptions.h"
#include "Files/Javascript/JS_ForIn.h"
#include "Files/Javascript/JS_Function.h"
#include "Files/Javascript/JS_ObjectLiterals.h"
#include "Files/Javascript/JS_Operators.h"
#include "Files/Support/Console.h"

TK_BUILTIN(F_JS_Print)
{
    DebugConsole->Output("%s", argc > 0 ? TKGS(args, 0) : "");
}

TK_BUILTIN(F_JS_Fail)
{
    // The text is passed as a value, not as the format, so percent signs in a script's message
    // appear as they are.
    VM_Error("%s", argc > 0 ? TKGS(args, 0) : "");
}

TK_BUILTIN(F_JS_Delete)
{
    if (argc < 1) return;
    // Works on the argument cell in place. The kind, flags and payload are reset afterwards so
    // that nothing refers to the released value.
    RValue_Free(&args[0]);
    args[0].kind = KIND_UNDEFINED;
    args[0].flags = 0;
    args[0].v64 = 0;
}

TK_BUILTIN(F_JS_NewOVLArray)
{
    // The old result is released before its kind and pointer are overwritten.
    RValue_Release(&result);
    result.kind = KIND_ARRAY;
    result.pArray = Array_Create(&result);
    VM_PushOwner(nullptr);
    for (int i = 0; i < argc; i++)
        Array_SetElement(&result, &args[i], i);
    VM_PopOwner();
}

namespace
{
// The table's size is fixed by the constant in the header. Change both together: an extra entry
// does not compile, and a missing one leaves an empty entry at the end that would be registered
// too.
const SBuiltinEntry kSupportBuiltins[JS_SUPPORT_BUILTIN_COUNT] = {
    {"$PRINT", F_JS_Print, 1, true},
    {"$FAIL", F_JS_Fail, 1, true},
    {"$ERROR", F_JS_Fail, 1, true},
    {"ERROR", F_JS_Fail, 1, true},
    {"testFailed", F_JS_Fail, 1, true},
    {"@@typeof@@", F_JS_TypeOf, 1, true},
    {"@@new@@", F_JS_New, 1, true},
    {"@@delete@@", F_JS_Delete, 1, true},
    {"@@try_hook@@", F_JS_TryHook, 2, true},
    {"@@try_unhook@@", F_JS_TryUnhook, 0, true},
    {"@@throw@@", F_JS_ThrowValue, 1, true},
    {"@@finish_catch@@", F_JS_FinishCatch, 0, true},
    {"@@finish_finally@@", F_JS_FinishFinally, 0, true},
    {"@@script_ref@@", F_JS_ScriptRef, 0, true},
    {"@@instanceof@@", F_JS_InstanceOf, 2, true},
    {"@@This@@", F_JS_This, 0, true},
    {"@@Null@@", F_JS_Null, 0, true},
    {"@@Other@@", F_JS_Other, 0, true},
    {"@@GlobalScope@@", F_JS_GlobalScope, 0, true},
    {"@@NewOVLArray@@", F_JS_NewOVLArray, 0, true},
    {"@@NewArray@@", F_JS_NewArray, 0, true},
    {"@@NewObject@@", F_JS_NewObject, 0, true},
    {"@@NewProperty@@", F_JS_NewProperty, 0, true},
    {"@@ForInIterator@@", F_JS_ForInIterator, 0, true},
    {"@@ForInIteratorGetNext@@", F_JS_ForInIteratorGetNext, 0, true},
    {"@@ForInIteratorDelete@@", F_JS_ForInIteratorDelete, 0, true},
};
} // namespace

void InitJSSupportFunctions()
{
    Builtin_RegisterTable(kSupportBuiltins);
}
