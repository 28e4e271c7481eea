// Making runtime objects: plain objects, function objects, accessor pairs, the standard hasInstance and the default
// constructor, and the TypeError / ReferenceError raisers.
#include "Files/Code/Builtins.h"
#include "Files/Javascript/JS_Object.h"

#include "Files/Base/OwnerStack.h"
#include "Files/Base/ScriptRef.h"
#include "Files/Base/StringValue.h"
#include "Files/Javascript/JS_Error.h"
#include "Files/Javascript/JS_Exceptions.h"
#include "Files/Javascript/JS_Prototypes.h"
#include "Files/Runner/CodeLink.h"
#include "Files/Variable/GlobalObject.h"

// Shared by the makers below, which read its pointers at the moment of creation. An object made
// before a field is filled keeps the null prototype it was given.
SJSPrototypes g_JSPrototypes;

// The order of the names must match the JS_ERROR_ constants, because ThrowKind uses the same
// number for the name and for the prototype. A kind outside the table yields "Error".
const char* JS_ErrorKindName(int kind)
{
    static const char* const names[JS_ERROR_KIND_COUNT] = {"Error",       "EvalError", "RangeError", "ReferenceError",
                                                           "SyntaxError", "TypeError", "URIError"};
    return kind >= 0 && kind < JS_ERROR_KIND_COUNT ? names[kind] : "Error";
}

TKObjectBase* JS_GlobalObject()
{
    // The runner's own global object stands in until a script global object has been set.
    return g_JSPrototypes.globalObject != nullptr ? g_JSPrototypes.globalObject : g_pGlobalObject;
}

// Function objects are told apart by their object kind alone. The casts to CScriptRef below depend
// on this test, which also accepts null and answers false.
bool JS_IsMethod(TKObjectBase* object)
{
    return object != nullptr && object->m_objectKind == OBJECT_KIND_SCRIPTREF;
}

bool JS_IsAccessorPair(const RValue* value)
{
    return value->Kind() == KIND_OBJECT && value->pObj != nullptr && value->pObj->m_objectKind == OBJECT_KIND_ACCESSOR;
}

bool JS_IsFunctionValue(const RValue* value)
{
    return value->Kind() == KIND_OBJECT && JS_IsMethod(value->pObj);
}

// Gives an object the default property behaviour. A special object replaces single hooks
// afterwards, as JS_CreateArgumentsObject does with m_getOwnProperty.
void JS_SetStandardHooks(TKObjectBase* object)
{
    object->m_flags |= OBJECT_FLAG_EXTENSIBLE;
    object->m_getOwnProperty = JS_DefaultGetOwnProperty;
    object->m_deleteProperty = JS_DefaultDeleteProperty;
    object->m_defineOwnProperty = JS_DefaultDefineOwnProperty;
}

void JS_SetObjectValue(RValue* out, TKObjectBase* object)
{
    // The release must come first, since it needs the old kind and payload. A null object is still
    // stored as KIND_OBJECT, so readers have to test pObj as well as the kind.
    RValue_Release(out);
    out->pObj = object;
    out->kind = KIND_OBJECT;
    if (object != nullptr) GC_WriteBarrier(VM_CurrentOwner(), object);
}

TKObjectBase* JS_NewObjectWithPrototype(TKObjectBase* prototype, const char* className)
{
    RValue cell;
    RValue_NewObject(&cell);
    TKObjectBase* object = cell.pObj;
    // Plain objects declare at least two members (the internal slots), which enumeration relies on.
    if (object->m_slotCount < 2) object->m_slotCount = 2;
    JS_SetStandardHooks(object);
    object->m_pClassName = className;
    object->m_pPrototype = prototype;
    object->m_objectKind = OBJECT_KIND_PLAIN;
    // The prototype link is written straight into the field, so the collector has to be told about
    // it here.
    if (prototype != nullptr) GC_WriteBarrier(object, prototype);
    return object;
}

TKObjectBase* JS_NewPlainObject()
{
    return JS_NewObjectWithPrototype(g_JSPrototypes.object, "Object");
}

// Returns 1 for an instance, 0 for none and 2 when internal slot 0 of the function holds no
// object. The walk starts at the value's prototype, not the value itself, so an object is never
// its own instance through this test. For a chain value, A, B with B in the slot, the second step
// matches and returns 1.
int JS_StandardHasInstance(TKObjectBase* function, const RValue* value)
{
    if (value->Kind() != KIND_OBJECT) return 0;
    const RValue* slot = JS_FindInternalSlot(function, 0);
    if (slot == nullptr || slot->Kind() != KIND_OBJECT) return 2;
    TKObjectBase* prototype = slot->pObj;
    for (TKObjectBase* level = value->pObj != nullptr ? value->pObj->m_pPrototype : nullptr; level != nullptr;
         level = level->m_pPrototype)
        if (level == prototype) return 1;
    return 0;
}

TK_BUILTIN(JS_DefaultConstruct)
{
    JS_SetObjectValue(&result, JS_NewPlainObject());
}

// The hook is kept as an untyped pointer, so whatever is stored in m_pRuntimeHook must have the
// JSHasInstance signature. A null answer makes F_JS_InstanceOf raise a TypeError.
JSHasInstance JS_GetHasInstance(TKObjectBase* function)
{
    if (!JS_IsMethod(function)) return nullptr;
    return reinterpret_cast<JSHasInstance>(static_cast<CScriptRef*>(function)->m_pRuntimeHook);
}

JSBuiltin JS_GetConstruct(TKObjectBase* function)
{
    if (!JS_IsMethod(function)) return nullptr;
    return reinterpret_cast<JSBuiltin>(static_cast<CScriptRef*>(function)->m_pRuntimeConstructor);
}

// Counterpart of JS_GetConstruct, which casts the pointer back to the same type.
void JS_SetConstruct(CScriptRef* function, JSBuiltin construct)
{
    function->m_pRuntimeConstructor = reinterpret_cast<void*>(construct);
}

namespace
{
// Common start of both function makers. It reserves the two internal slots and installs the
// standard instanceof test, leaving class name, prototype and property hooks to the caller.
CScriptRef* NewFunctionShell()
{
    RValue cell;
    RValue_NewScriptRef(&cell);
    auto* function = static_cast<CScriptRef*>(cell.pObj);
    if (function->m_slotCount < 2) function->m_slotCount = 2;
    function->m_pRuntimeHook = reinterpret_cast<void*>(&JS_StandardHasInstance);
    return function;
}

// A raw-routine wrapper: no className, prototype or hooks; the routine in "[[Call_Cpp_Builtin]]".
TKObjectBase* NewRawWrapper(JSRawRoutine routine, int length)
{
    CScriptRef* function = NewFunctionShell();
    function->m_getOwnProperty = nullptr;
    function->m_deleteProperty = nullptr;
    function->m_defineOwnProperty = nullptr;
    JS_SetConstruct(function, JS_DefaultConstruct);
    // The routine is stored as a named pointer member instead of in m_pNativeFunc, because its
    // signature is not that of a JSBuiltin.
    function->AddPtr("[[Call_Cpp_Builtin]]", reinterpret_cast<void*>(routine), 0);
    JS_SetMemberReal(function, "length", length, 0);
    return function;
}
} // namespace

// Unlike a raw wrapper, this function gets the standard hooks and a prototype, and its routine
// goes into m_pNativeFunc. No construct routine is set here, so a caller that needs one adds it
// with JS_SetConstruct.
CScriptRef* JS_NewBuiltinFunction(JSBuiltin routine, int length)
{
    CScriptRef* function = NewFunctionShell();
    JS_SetStandardHooks(function);
    function->m_pClassName = "Function";
    function->m_pPrototype = g_JSPrototypes.function;
    function->m_pNativeFunc = routine;
    JS_SetMemberReal(function, "length", length, 0);
    return function;
}

void JS_NewNativeFunction(RValue* out, JSBuiltin function, int argCount)
{
    JS_SetObjectValue(out, JS_NewBuiltinFunction(function, argCount));
}

// Slot 0 is for the getter and slot 1 for the setter; both stay unset until JS_SetAccessor fills
// them. The pair has no class, prototype or hooks, and JS_IsAccessorPair recognises it by its
// object kind.
TKObjectBase* JS_NewAccessorPair()
{
    TKObjectBase* pair = TKObjectBase::Allocate(2, KIND_UNSET, false);
    pair->m_objectKind = OBJECT_KIND_ACCESSOR;
    pair->m_pClassName = nullptr;
    pair->m_pPrototype = nullptr;
    pair->m_getOwnProperty = nullptr;
    pair->m_deleteProperty = nullptr;
    pair->m_defineOwnProperty = nullptr;
    return pair;
}

// The cell is marked KIND_ACCESSOR even for a null function, which differs from a slot that was
// never written. The pair is the owner named to the write barrier, as it is what now refers to the
// function.
void JS_SetAccessor(TKObjectBase* pair, int slot, TKObjectBase* function)
{
    RValue* cell = JS_InternalSlot(pair, slot);
    RValue_Release(cell);
    cell->pObj = function;
    cell->flags = 0;
    cell->kind = KIND_ACCESSOR;
    if (function != nullptr) GC_WriteBarrier(pair, function);
}

// A null routine leaves its slot unset. The lengths 0 and 1 are the argument counts of a getter
// and a setter.
TKObjectBase* JS_MakeAccessorPair(JSRawRoutine getter, JSRawRoutine setter)
{
    TKObjectBase* pair = JS_NewAccessorPair();
    if (getter != nullptr) JS_SetAccessor(pair, 0, NewRawWrapper(getter, 0));
    if (setter != nullptr) JS_SetAccessor(pair, 1, NewRawWrapper(setter, 1));
    return pair;
}

// Both routines are wrapped without a null test, so the pair always has two function halves.
TKObjectBase* JS_MakeBuiltinAccessorPair(JSBuiltin getter, JSBuiltin setter)
{
    TKObjectBase* pair = JS_NewAccessorPair();
    JS_SetAccessor(pair, 0, JS_NewBuiltinFunction(getter, 0));
    JS_SetAccessor(pair, 1, JS_NewBuiltinFunction(setter, 0));
    return pair;
}

namespace
{
// Builds the error object from the message, raises it and then drops both local values. The kind
// indexes the prototype array directly, so it must lie from 0 to JS_ERROR_KIND_COUNT - 1. Raising
// does not replace a return: callers such as F_JS_InstanceOf leave on their own afterwards.
void ThrowKind(int kind, const char* message)
{
    RValue text;
    text.kind = KIND_UNDEFINED;
    RValue_SetString(&text, message);
    RValue error;
    error.kind = KIND_UNDEFINED;
    JS_CreateError(JS_ErrorKindName(kind), g_JSPrototypes.error[kind], &error, 1, &text);
    JS_Throw(&error);
    RValue_Release(&error);
    RValue_Release(&text);
}
} // namespace

void JS_ThrowTypeError(const char* message)
{
    ThrowKind(JS_ERROR_TYPE, message);
}

void JS_ThrowReferenceError(const char* message)
{
    ThrowKind(JS_ERROR_REFERENCE, message);
}

void JS_ThrowSyntaxError(const char* message)
{
    ThrowKind(JS_ERROR_SYNTAX, message);
}

void JS_ThrowRangeError(const char* message)
{
    ThrowKind(JS_ERROR_RANGE, message);
}
