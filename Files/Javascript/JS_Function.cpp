/*
 * Calls and constructs function objects. A call enters at JS_CallFunction, which settles the this
 * object, unwinds bound functions level by level, then runs either a native routine or, through
 * JS_RunScriptFunction, compiled code in fresh locals. Construction starts in F_JS_New, which
 * fetches the constructor's construct routine and runs it with the constructor as self. Binding
 * stores the target and the leading arguments as members of the new function, and the call and
 * construct paths read them back. The member id of "length" is shared by all calls and has to be
 * forgotten when the member registry goes away.
 */
#include "Files/Base/StringValue.h"
#include "Files/Code/Builtins.h"
#include "Files/Javascript/JS_Function.h"

#include "Files/Base/OwnerStack.h"
#include "Files/Base/ScriptRef.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Code.h"
#include "Files/Code/VMFrame.h"
#include "Files/Debug/Profiler.h"
#include "Files/Javascript/JS_Array.h"
#include "Files/Javascript/JS_Conversions.h"
#include "Files/Javascript/JS_Exceptions.h"
#include "Files/Javascript/JS_Object.h"
#include "Files/Javascript/JS_Operators.h"
#include "Files/Javascript/JS_Prototypes.h"
#include "Files/Runner/CodeLink.h"
#include "Files/Script/Script.h"
#include "Files/Javascript/JS_Runtime.h"
#include "Files/Support/MemoryManager.h"
#include "Files/Variable/VariableNames.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace
{
// F_JS_Function_prototype_bind writes these two members and BoundTarget and JoinBoundArguments
// read them. A function counts as bound exactly when the first one holds a callable object.
constexpr const char* kTargetFunction = "[[TargetFunction]]";
constexpr const char* kBoundArgs = "[[BoundArgs]]";

CInstance* AsInstance(TKObjectBase* object)
{
    return reinterpret_cast<CInstance*>(object);
}

CCode* CodeOf(const CScriptRef* function)
{
    return function->m_pScript != nullptr ? function->m_pScript->GetCode() : nullptr;
}

// The member id of "length", found by name at the first call and kept until the runtime shuts down.
int g_LengthId = -1;

// The count a "length" cell gives (0 when it is not a number).
int CountOf(const RValue* cell)
{
    switch (cell->Kind())
    {
        // Fractions are cut off, so 2.9 counts as 2 and 0.5 as 0. Negative numbers and NaN fail
        // the comparison and count as 0.
        case KIND_REAL:
            return cell->val > 0 ? static_cast<int>(cell->val) : 0;
        case KIND_INT32:
            return cell->v32 > 0 ? cell->v32 : 0;
        case KIND_INT64:
            return cell->v64 > 0 ? static_cast<int>(cell->v64) : 0;
        default:
            return 0;
    }
}

// The "length" of a function as a count (0 when it has none or it is not a number); a function reference keeps
// the count of the property it has.
int LengthOf(TKObjectBase* function)
{
    const bool reference = function->m_objectKind == OBJECT_KIND_SCRIPTREF;
    // A negative m_length means that no count is kept yet. Once one is kept, the member is not
    // read here again.
    if (reference && static_cast<CScriptRef*>(function)->m_length >= 0)
        return static_cast<CScriptRef*>(function)->m_length;
    if (g_LengthId < 0) g_LengthId = Code_Variable_FindOrAddSlot(function, "length");
    RValue* cell = function->FindOwnVar(g_LengthId);
    if (cell == nullptr) return 0;
    const int length = CountOf(cell);
    // A missing or unset "length" is not kept, so one that is set later is still found by the next
    // call.
    if (reference && cell->Kind() != KIND_UNSET) static_cast<CScriptRef*>(function)->m_length = length;
    return length;
}

// The bound arguments followed by the call's, in a new block (bitwise copies); count in *total.
RValue* JoinBoundArguments(TKObjectBase* bound, int argc, RValue* args, int* total)
{
    // With two bound arguments and a call of three, the block has five cells: the bound ones at 0
    // and 1, the call's at 2 to 4. The cells are plain copies that hold no references of their
    // own, so a caller frees the block and must not release the values in it.
    RValue* cell = bound->FindVar(kBoundArgs);
    TKObjectBase* store =
        cell != nullptr && cell->Kind() == KIND_OBJECT ? JS_InternalSlotObject(cell->pObj, 1) : nullptr;
    const int boundCount = store != nullptr && store->m_slots != nullptr ? static_cast<int>(store->m_slotCount) : 0;
    *total = boundCount + argc;
    if (*total == 0) return nullptr;
    auto* joined = static_cast<RValue*>(TK_ALLOC(sizeof(RValue) * static_cast<size_t>(*total)));
    if (boundCount > 0) std::memcpy(static_cast<void*>(joined), store->m_slots, sizeof(RValue) * boundCount);
    if (argc > 0) std::memcpy(static_cast<void*>(joined + boundCount), args, sizeof(RValue) * argc);
    return joined;
}

TKObjectBase* BoundTarget(TKObjectBase* function)
{
    // Null covers a missing member, a member that is no object and an object that cannot be
    // called; callers treat all three as not bound.
    RValue* cell = function->FindVar(kTargetFunction);
    return cell != nullptr && cell->Kind() == KIND_OBJECT && JS_IsMethod(cell->pObj) ? cell->pObj : nullptr;
}

TK_BUILTIN(BoundConstruct)
{
    // self is the bound function, and the object is built by its target; the bound this plays no
    // part. If the target is itself bound, its construct routine is this one again and puts its
    // own arguments in front: binding 1, then binding 2, then constructing with 3 passes 1, 2, 3.
    TKObjectBase* target = BoundTarget(reinterpret_cast<TKObjectBase*>(self));
    JSBuiltin construct = target != nullptr ? JS_GetConstruct(target) : nullptr;
    if (construct == nullptr)
    {
        JS_ThrowTypeError("Trying to construct something that does not have a constructor");
        return;
    }
    int total = 0;
    RValue* joined = JoinBoundArguments(reinterpret_cast<TKObjectBase*>(self), argc, args, &total);
    VM_PushOwner(target);
    construct(result, AsInstance(target), other, total, joined);
    VM_PopOwner();
    MemoryManager::Free(joined);
}

// The this-argument rule of apply, call and bind.
TKObjectBase* ThisArgument(int argc, RValue* args)
{
    // No argument, or one that is neither an object nor of a primitive kind, selects the global
    // object. A primitive is turned into an object first, and a conversion that fails falls back
    // to the global object too.
    if (argc < 1) return JS_GlobalObject();
    const RValue* value = &args[0];
    if (value->Kind() == KIND_OBJECT) return value->pObj;
    if (!JS_IsPrimitiveKind(value->Kind())) return JS_GlobalObject();
    RValue object;
    if (F_JS_ToObject(&object, value) == JS_OK && object.Kind() == KIND_OBJECT) return object.pObj;
    return JS_GlobalObject();
}

TKObjectBase* FunctionThis(CInstance* self)
{
    // Null tells apply, call and bind that they were invoked on something that cannot be called,
    // and each then throws its own TypeError.
    TKObjectBase* object = reinterpret_cast<TKObjectBase*>(self);
    return JS_IsMethod(object) ? object : nullptr;
}

TK_BUILTIN(ThrowingAccessor)
{
    // Serves as both getter and setter of a bound function's "caller" and "arguments", so reading
    // and writing them both raise a TypeError.
    JS_ThrowTypeError("NoMessage");
}
} // namespace

bool JS_RunScriptFunction(CScriptRef* function, TKObjectBase* self, RValue* out, int argc, RValue* args, bool fillUp)
{
    CCode* code = CodeOf(function);
    // This test comes before anything is allocated, so a false answer leaves out untouched and
    // nothing to clean up.
    if (code == nullptr || code->m_vmCode.buffer == nullptr) return false;
    TKObjectBase* locals = VM_CreateLocals(g_CodeVariables.locals);
    // Chains the new locals to the activation in which the function was created, as stored by
    // JS_NewScriptFunction, so that the code can reach the variables around it.
    if (function->m_scope.Kind() == KIND_OBJECT) locals->m_pEnclosingScope = function->m_scope.pObj;

    int count = argc;
    RValue* list = args;
    if (fillUp)
    {
        // With a "length" of 3 and one argument, a block of three cells is made: a copy of the
        // argument and two undefined values. With three or more arguments the caller's list is
        // used as it is.
        const int length = LengthOf(function);
        if (argc < length)
        {
            count = length;
            list = static_cast<RValue*>(TK_ALLOC(sizeof(RValue) * static_cast<size_t>(count)));
            if (argc > 0) std::memcpy(static_cast<void*>(list), args, sizeof(RValue) * argc);
            for (int i = argc; i < count; i++)
            {
                // The block is raw memory, so each added cell has to be constructed before its
                // kind is set.
                new (&list[i]) RValue();
                list[i].kind = KIND_UNDEFINED;
            }
        }
    }
    RValue arguments;
    arguments.kind = KIND_UNSET;
    // The arguments object is made just for code whose flag bit 0 is set; other code runs with a
    // null one.
    if ((code->m_flags & 1) != 0) JS_CreateArgumentsObject(&arguments, function, count, list, false);

    // The flag is read once, because profiling may be switched while the code runs and Push and
    // Pop must stay paired.
    const bool profiled = g_bProfile;
    if (profiled) g_Profiler.Push(PROFILE_CODE, code->m_index);
    VM_Execute(&code->m_vmCode, self, self, out, locals, count, list,
               arguments.Kind() == KIND_OBJECT ? arguments.pObj : nullptr);
    if (profiled) g_Profiler.Pop();
    // The list differs from args only when it was filled up above. Its values are copies or
    // undefined, so freeing the block is enough.
    if (list != args) MemoryManager::Free(list);
    // The locals outlive the call when either of the two low flag bits is set; bit 0 is the one
    // that had an arguments object made above.
    if ((code->m_flags & 3) == 0) TKObjectBase::Free(locals);
    return true;
}

int JS_FunctionLength(TKObjectBase* function)
{
    return LengthOf(function);
}

TKObjectBase* JS_BoundTargetOf(TKObjectBase* function)
{
    return BoundTarget(function);
}

void JS_ForgetFunctionIds()
{
    // The next LengthOf that needs the id sees the negative value and looks it up by name again.
    g_LengthId = -1;
}

int JS_CallFunction(TKObjectBase* self, RValue* out, TKObjectBase* functionObject, int argc, RValue* args)
{
    // A value that cannot be called is not an error here: nothing runs, and the answer just tells
    // whether an exception was already pending. Callers that need a TypeError must check first.
    if (!JS_IsMethod(functionObject)) return JS_PendingResult();
    auto* function = static_cast<CScriptRef*>(functionObject);
    // With nested binding the innermost this wins. For a function bound to a and then to b, the
    // outer level passes b down, and the inner level replaces it with its own a.
    TKObjectBase* thisObject = function->m_boundThis.Kind() == KIND_OBJECT ? function->m_boundThis.pObj : self;
    if (TKObjectBase* target = BoundTarget(function))
    {
        int total = 0;
        RValue* joined = JoinBoundArguments(function, argc, args, &total);
        // The target may be bound as well, so this recurses until it reaches a function without a
        // target, adding each level's arguments in front.
        const int code = JS_CallFunction(thisObject, out, target, total, joined);
        MemoryManager::Free(joined);
        return code;
    }
    if (function->m_pScript == nullptr)
    {
        // Native routines get the argument list as the caller gave it, without filling up. An
        // object with neither script nor routine does nothing.
        if (function->m_pNativeFunc != nullptr)
        {
            VM_PushOwner(thisObject);
            function->m_pNativeFunc(*out, AsInstance(thisObject), AsInstance(thisObject), argc, args);
            VM_PopOwner();
        }
        return JS_PendingResult();
    }
    JS_RunScriptFunction(function, thisObject, out, argc, args, true);
    return JS_PendingResult();
}

int JS_CallValue(TKObjectBase* self, RValue* out, const RValue* value, int argc, RValue* args)
{
    if (!JS_IsFunctionValue(value)) return JS_NOT_APPLICABLE;
    RValue scratch;
    scratch.kind = KIND_UNDEFINED;
    // A caller that wants no result gets a scratch value in its place, which is released after the
    // call.
    const int code = JS_CallFunction(self, out != nullptr ? out : &scratch, value->pObj, argc, args);
    RValue_Release(&scratch);
    return code;
}

TK_BUILTIN(JS_Construct)
{
    TKObjectBase* constructor = reinterpret_cast<TKObjectBase*>(self);
    TKObjectBase* object = JS_NewPlainObject();
    if (JS_IsMethod(constructor))
    {
        // Internal slot 0 holds the prototype object that JS_NewScriptFunction made. The pointer
        // is stored directly, so the collector has to be told of the new reference by the write
        // barrier.
        object->m_pPrototype = JS_InternalSlotObject(constructor, 0);
        if (object->m_pPrototype != nullptr) GC_WriteBarrier(object, object->m_pPrototype);
    }
    JS_SetObjectValue(&result, object);
    // Without a script there is no body to run, and the fresh object is the whole result.
    if (!JS_IsMethod(constructor) || static_cast<CScriptRef*>(constructor)->m_pScript == nullptr) return;
    RValue ignored;
    ignored.kind = KIND_UNDEFINED;
    VM_PushOwner(object);
    JS_CallFunction(object, &ignored, constructor, argc, args);
    VM_PopOwner();
    RValue_Release(&ignored);
}

CScriptRef* JS_NewScriptFunction(CScript* script)
{
    // Starts as a built-in function without a routine. Setting m_pScript below is what makes
    // JS_CallFunction take the script path.
    CScriptRef* function = JS_NewBuiltinFunction(nullptr, 0);
    JS_SetConstruct(function, JS_Construct);
    if (CurrentFrame != nullptr && CurrentFrame->locals != nullptr)
    {
        function->m_scope.pObj = CurrentFrame->locals;
        function->m_scope.kind = KIND_OBJECT;
        // Records in the frame that its locals are now referenced from outside; without it they
        // could go away while the function still has them as its scope.
        ++CurrentFrame->localsGiven;
    }
    function->m_pScript = script;
    CCode* code = script->GetCode();
    JS_SetMemberReal(function, "length", code != nullptr ? code->m_args : 0, 0);
    VM_PushOwner(function);
    // Function and prototype refer to each other: "constructor" leads back to the function, and
    // slot 0 is where JS_Construct finds the prototype for new objects.
    TKObjectBase* prototype = JS_NewObjectWithPrototype(g_JSPrototypes.object, "FunctionPrototype");
    JS_SetMemberObject(prototype, "constructor", function, JS_ATTR_METHOD);
    JS_SetMemberObject(function, JS_InternalSlotName(0), prototype, JS_ATTR_METHOD);
    VM_PopOwner();
    return function;
}

TK_BUILTIN(F_JS_ScriptRef)
{
    if (argc < 1) return;
    // The argument is the script's index plus 100000, so 100007 asks for script 7. An index
    // without a script leaves the result as it was.
    CScript* script = Script_Data(TKGI32(args, 0) - 100000);
    if (script != nullptr) JS_SetObjectValue(&result, JS_NewScriptFunction(script));
}

TK_BUILTIN(F_JS_New)
{
    // The checks run from general to specific, and each has its own message. The later ones rely
    // on the earlier: pObj is read only after the kind is known to be an object.
    if (argc < 1 || args[0].Kind() == KIND_UNSET)
    {
        JS_ThrowReferenceError("Trying to find a constructor which does not exist");
        return;
    }
    if (args[0].Kind() != KIND_OBJECT)
    {
        JS_ThrowTypeError("Trying to construct something which isn't an object");
        return;
    }
    TKObjectBase* constructor = args[0].pObj;
    if (!JS_IsMethod(constructor))
    {
        JS_ThrowTypeError("Trying to construct something that isn't a function");
        return;
    }
    JSBuiltin construct = JS_GetConstruct(constructor);
    if (construct == nullptr)
    {
        JS_ThrowTypeError("Trying to construct something that does not have a constructor");
        return;
    }
    VM_PushOwner(constructor);
    // The first argument is the constructor itself, so new F(1, 2) arrives with argc 3 and passes
    // on two arguments. The constructor goes in as self, where JS_Construct and BoundConstruct
    // expect it.
    construct(result, AsInstance(constructor), other, argc - 1, args + 1);
    VM_PopOwner();
}

TK_BUILTIN(F_JS_Function) {}

TK_BUILTIN(F_JS_FunctionPrototype)
{
    RValue_Release(&result);
    result.kind = KIND_UNDEFINED;
}

TK_BUILTIN(F_JS_Function_prototype_toString)
{
    TKObjectBase* object = reinterpret_cast<TKObjectBase*>(self);
    if (object == nullptr || object->m_pClassName == nullptr || std::strcmp(object->m_pClassName, "Function") != 0 ||
        !JS_IsMethod(object))
    {
        JS_ThrowTypeError("NoMessage");
        return;
    }
    auto* function = static_cast<CScriptRef*>(object);
    // A script named foo gives "function foo() {}", and a native routine shows its address instead
    // of a name. Text beyond 1023 characters is cut off.
    char text[1024];
    if (function->m_pScript != nullptr)
        std::snprintf(text, sizeof text, "function %s() {}",
                      function->m_pScript->m_pName != nullptr ? function->m_pScript->m_pName : "");
    else
        std::snprintf(text, sizeof text, "function %p() {}", reinterpret_cast<void*>(function->m_pNativeFunc));
    RValue_SetString(&result, text);
}

TK_BUILTIN(F_JS_Function_prototype_apply)
{
    TKObjectBase* function = FunctionThis(self);
    if (function == nullptr)
    {
        JS_ThrowTypeError("Using Function.prototype.apply on a non-callable object");
        return;
    }
    TKObjectBase* thisObject = ThisArgument(argc, args);
    const uint32_t kind = argc > 1 ? args[1].Kind() : KIND_UNDEFINED;
    // A missing, undefined or null list means a call without arguments, not an error.
    if (kind == KIND_UNDEFINED || kind == KIND_NULL || kind == KIND_UNSET)
    {
        JS_CallFunction(thisObject, &result, function, 0, nullptr);
        return;
    }
    if (kind != KIND_OBJECT)
    {
        JS_ThrowTypeError("Second argument to Function.prototype.apply is not an object");
        return;
    }
    TKObjectBase* list = args[1].pObj;
    // The list is read through its properties, so any object with "length" and numbered members
    // will do. A length that is not a number, or is negative, counts as 0, and 2.7 counts as 2.
    RValue length;
    JS_GetPropertyValue(list, &length, "length");
    double count = 0.0;
    if (length.Kind() == KIND_REAL || length.Kind() == KIND_INT32 || length.Kind() == KIND_INT64)
        count = JS_NumberOfNumeric(&length);
    RValue_Release(&length);
    const int k = count > 0 ? static_cast<int>(count) : 0;
    RValue* block = k > 0 ? static_cast<RValue*>(TK_ALLOC(sizeof(RValue) * static_cast<size_t>(k))) : nullptr;
    for (int i = 0; i < k; i++)
    {
        // Sixteen characters hold any index an int can have, at most ten digits and the
        // terminator.
        char name[16];
        std::snprintf(name, sizeof name, "%d", i);
        new (&block[i]) RValue();
        JS_GetPropertyValue(list, &block[i], name);
        // Gaps in the list reach the function as undefined.
        if (block[i].Kind() == KIND_UNSET) block[i].kind = KIND_UNDEFINED;
    }
    JS_CallFunction(thisObject, &result, function, k, block);
    // Unlike the joined block of a bound call, these values were fetched for this call, so each
    // one is released before the block is freed.
    for (int i = 0; i < k; i++)
        RValue_Release(&block[i]);
    MemoryManager::Free(block);
}

TK_BUILTIN(F_JS_Function_prototype_call)
{
    TKObjectBase* function = FunctionThis(self);
    if (function == nullptr)
    {
        JS_ThrowTypeError("Using Function.prototype.call on a non-callable object");
        return;
    }
    TKObjectBase* thisObject = ThisArgument(argc, args);
    // The first argument is the this value: call(obj, 1, 2) has argc 3 and passes on two
    // arguments.
    JS_CallFunction(thisObject, &result, function, argc > 0 ? argc - 1 : 0, argc > 1 ? args + 1 : nullptr);
}

TK_BUILTIN(F_JS_Function_prototype_bind)
{
    TKObjectBase* function = FunctionThis(self);
    if (function == nullptr)
    {
        JS_ThrowTypeError("Using Function.prototype.bind on a non-callable object");
        return;
    }
    RValue cell;
    RValue_NewScriptRef(&cell);
    auto* bound = static_cast<CScriptRef*>(cell.pObj);
    // Brings over the members of the original, "length" among them, which is why that one is
    // corrected below.
    TKObjectBase::CopyVars(bound, function);
    // Its members must be readable (length, the bound arguments), so it gets the standard hooks and class.
    JS_SetStandardHooks(bound);
    bound->m_pClassName = "Function";
    bound->m_pRuntimeHook = reinterpret_cast<void*>(&JS_StandardHasInstance);
    JS_SetConstruct(bound, BoundConstruct);
    JS_SetObjectValue(&result, bound);
    VM_PushOwner(bound);
    JS_SetMemberObject(bound, "caller", JS_MakeBuiltinAccessorPair(ThrowingAccessor, ThrowingAccessor), 0);
    JS_SetMemberObject(bound, "arguments", JS_MakeBuiltinAccessorPair(ThrowingAccessor, ThrowingAccessor), 0);
    const int boundCount = argc > 1 ? argc - 1 : 0;
    // The new length is what remains after the bound arguments: a function of length 3 bound with
    // one argument gets 2, and with five arguments it gets 0, not -2.
    if (RValue* length = bound->FindVar("length"); length != nullptr && length->Kind() != KIND_UNSET)
    {
        RValue asInt;
        F_JS_ToInt32(&asInt, length);
        const double remaining = asInt.val - boundCount;
        JS_SetMemberReal(bound, "length", remaining > 0 ? remaining : 0, 0);
    }
    TKObjectBase* thisObject = ThisArgument(argc, args);
    bound->m_boundThis.pObj = thisObject;
    bound->m_boundThis.kind = KIND_OBJECT;
    // The first argument of bind is the this value, so the stored list starts at the second.
    JS_SetMemberObject(bound, kBoundArgs, JS_NewArrayFromValues(boundCount, argc > 1 ? args + 1 : nullptr), 0);
    JS_SetMemberObject(bound, kTargetFunction, function, 0);
    VM_PopOwner();
}
