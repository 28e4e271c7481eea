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

void F_JS_Print(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    DebugConsole->Output("%s", argc > 0 ? TKGS(args, 0) : "");
}

void F_JS_Fail(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    VM_Error("%s", argc > 0 ? TKGS(args, 0) : "");
}

void F_JS_Delete(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc < 1) return;
    RValue_Free(&args[0]);
    args[0].kind = KIND_UNDEFINED;
    args[0].flags = 0;
    args[0].v64 = 0;
}

void F_JS_NewOVLArray(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    RValue_Release(&result);
    result.kind = KIND_ARRAY;
    result.pArray = Array_Create(&result);
    VM_PushOwner(nullptr);
    for (int i = 0; i < argc; i++)
        Array_SetElement(&result, &args[i], i);
    VM_PopOwner();
}

const SJSSupportBuiltin g_JSSupportBuiltins[JS_SUPPORT_BUILTIN_COUNT] = {
    {"$PRINT", F_JS_Print, 1},
    {"$FAIL", F_JS_Fail, 1},
    {"$ERROR", F_JS_Fail, 1},
    {"ERROR", F_JS_Fail, 1},
    {"testFailed", F_JS_Fail, 1},
    {"@@typeof@@", F_JS_TypeOf, 1},
    {"@@new@@", F_JS_New, 1},
    {"@@delete@@", F_JS_Delete, 1},
    {"@@try_hook@@", F_JS_TryHook, 2},
    {"@@try_unhook@@", F_JS_TryUnhook, 0},
    {"@@throw@@", F_JS_ThrowValue, 1},
    {"@@finish_catch@@", F_JS_FinishCatch, 0},
    {"@@finish_finally@@", F_JS_FinishFinally, 0},
    {"@@script_ref@@", F_JS_ScriptRef, 0},
    {"@@instanceof@@", F_JS_InstanceOf, 2},
    {"@@This@@", F_JS_This, 0},
    {"@@Null@@", F_JS_Null, 0},
    {"@@Other@@", F_JS_Other, 0},
    {"@@GlobalScope@@", F_JS_GlobalScope, 0},
    {"@@NewOVLArray@@", F_JS_NewOVLArray, 0},
    {"@@NewArray@@", F_JS_NewArray, 0},
    {"@@NewObject@@", F_JS_NewObject, 0},
    {"@@NewProperty@@", F_JS_NewProperty, 0},
    {"@@ForInIterator@@", F_JS_ForInIterator, 0},
    {"@@ForInIteratorGetNext@@", F_JS_ForInIteratorGetNext, 0},
    {"@@ForInIteratorDelete@@", F_JS_ForInIteratorDelete, 0},
};

void InitJSSupportFunctions()
{
    for (const SJSSupportBuiltin& entry : g_JSSupportBuiltins)
        Builtin_Register(entry.name, entry.routine, entry.argCount, true);
}
