// The ECMAScript object model over script objects: property attributes, internal slots, the three property hooks,
// lookup along the prototype chain, accessor pairs and function objects.
//
// Result codes of the runtime's operations: JS_OK, JS_NOT_APPLICABLE (the caller raises its own TypeError) and
// JS_EXCEPTION (an exception is pending; the caller returns at once and hands the code on).
#pragma once

#include "Files/Base/ObjectBase.h"
#include "Files/Base/RValue.h"
#include "Files/Base/ScriptRef.h"
#include "Files/Code/Builtins.h"

#include <cstdint>

class CInstance;

constexpr int JS_OK = 0;
constexpr int JS_NOT_APPLICABLE = 1;
constexpr int JS_EXCEPTION = 2;

// Attribute bits of a property cell's flags.
constexpr uint32_t JS_ENUMERABLE = RVALUE_FLAG_ENUMERABLE;
constexpr uint32_t JS_CONFIGURABLE = RVALUE_FLAG_CONFIGURABLE;
constexpr uint32_t JS_WRITABLE = RVALUE_FLAG_WRITABLE;
constexpr uint32_t JS_ATTR_METHOD = JS_CONFIGURABLE | JS_WRITABLE; // built-in methods
constexpr uint32_t JS_ATTR_ALL = 7u;                               // literals

// Native routines of function objects: result, this, other, argument count, arguments.
using JSBuiltin = void (*)(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// [[HasInstance]]: 0 false, 1 true, 2 the function's prototype slot holds no object.
using JSHasInstance = int (*)(TKObjectBase* function, const RValue* value);
// A raw routine wrapped as a function object (a built-in variable's getter or setter).
using JSRawRoutine = bool (*)(CInstance* self, int arrayIndex, RValue* value);

// Member ids of the two internal slots: slot 0 is a function's prototype object or a pair's getter, slot 1 an
// Array's or Arguments' element store or a pair's setter. Their names are reserved in the member-name registry and
// begin with "[[" so enumeration never shows them.
int JS_InternalSlotId(int slot);
const char* JS_InternalSlotName(int slot);
// The cell of an internal slot (made when absent), and a read of it (null when the object has none set).
RValue* JS_InternalSlot(TKObjectBase* object, int slot);
const RValue* JS_FindInternalSlot(TKObjectBase* object, int slot);
// The object held in an internal slot, or null.
TKObjectBase* JS_InternalSlotObject(TKObjectBase* object, int slot);

// The three default hooks every runtime object carries.
void JS_DefaultGetOwnProperty(TKObjectBase* object, RValue* out, const char* name);
bool JS_DefaultDeleteProperty(TKObjectBase* object, RValue* out, const char* name, bool strict);
// 1 stored (or already the same), 0 rejected, 2 rejected with the throw flag set (the caller raises).
int JS_DefaultDefineOwnProperty(TKObjectBase* object, const char* name, RValue* value, bool throwFlag);

// The first hook of each kind found up the prototype chain from object, or null.
JSGetOwnPropertyHook JS_FindGetHook(TKObjectBase* object);
JSDeletePropertyHook JS_FindDeleteHook(TKObjectBase* object);
JSDefineOwnPropertyHook JS_FindDefineHook(TKObjectBase* object);

// The own property read: the first get hook up the chain applied to the object; out is a view (no reference taken)
// or unset.
void JS_GetOwnProperty(TKObjectBase* object, RValue* out, const char* name);
// Lookup along the prototype chain; out is a view of the cell found (an accessor property gives its pair) or unset.
void JS_GetProperty(TKObjectBase* object, RValue* out, const char* name);
// [[Get]]: as JS_GetProperty, with an accessor's getter called (this = object). out is a counted value or unset.
void JS_GetPropertyValue(TKObjectBase* object, RValue* out, const char* name);
// The define dispatch: the first define hook up the chain (the default one when none) applied to the object.
int JS_DefineOwnProperty(TKObjectBase* object, const char* name, RValue* value, bool throwFlag);
// Delete through the first delete hook up the chain; false when it refused (or no hook exists).
bool JS_DeleteProperty(TKObjectBase* object, const char* name, bool strict);
// Stores a member directly with the given attributes (built-in set-up; ignores the extensible flag).
void JS_SetMember(TKObjectBase* object, const char* name, const RValue* value, uint32_t flags);
void JS_SetMemberObject(TKObjectBase* object, const char* name, TKObjectBase* member, uint32_t flags);
void JS_SetMemberReal(TKObjectBase* object, const char* name, double value, uint32_t flags);
void JS_SetMemberString(TKObjectBase* object, const char* name, const char* text, uint32_t flags);

// ECMAScript SameValue of two property values (NaN equals NaN; +0 and -0 differ; numbers across the numeric kinds).
bool JS_SameValue(const RValue* a, const RValue* b);

// Object kinds.
bool JS_IsMethod(TKObjectBase* object);
bool JS_IsAccessorPair(const RValue* value);
bool JS_IsFunctionValue(const RValue* value);

// Sets extensible and the three default hooks.
void JS_SetStandardHooks(TKObjectBase* object);
// A new plain object with the standard hooks, className "Object" and the given prototype (Object.prototype when the
// prototype argument is omitted).
TKObjectBase* JS_NewPlainObject();
TKObjectBase* JS_NewObjectWithPrototype(TKObjectBase* prototype, const char* className);
// out becomes an object value of the object (the old payload released; the write barrier sees the store).
void JS_SetObjectValue(RValue* out, TKObjectBase* object);

// Function objects.
// A built-in function: className "Function", prototype Function.prototype, standard hooks, the standard
// hasInstance, no construct, "length" (attributes 0).
CScriptRef* JS_NewBuiltinFunction(JSBuiltin routine, int length);
void JS_NewNativeFunction(RValue* out, JSBuiltin function, int argCount);
// The standard [[HasInstance]] and the default constructor (a new plain object).
int JS_StandardHasInstance(TKObjectBase* function, const RValue* value);
TK_BUILTIN(JS_DefaultConstruct);
// The operations stored on a function object.
JSHasInstance JS_GetHasInstance(TKObjectBase* function);
JSBuiltin JS_GetConstruct(TKObjectBase* function);
void JS_SetConstruct(CScriptRef* function, JSBuiltin construct);

// Accessor pairs: containers without hooks whose internal slot 0 holds the getter and slot 1 the setter.
TKObjectBase* JS_NewAccessorPair();
// Pair of raw-routine wrappers (either routine may be null: its slot stays unset).
TKObjectBase* JS_MakeAccessorPair(JSRawRoutine getter, JSRawRoutine setter);
// Pair of two built-in functions of length 0.
TKObjectBase* JS_MakeBuiltinAccessorPair(JSBuiltin getter, JSBuiltin setter);
// Stores a function (or null for an absent one that is still present, as object literals make) into a pair slot.
void JS_SetAccessor(TKObjectBase* pair, int slot, TKObjectBase* function);

// Raise a new TypeError / ReferenceError with the message; an exception is pending afterwards.
void JS_ThrowTypeError(const char* message);
void JS_ThrowReferenceError(const char* message);

// The text of a string value ("" for a null payload).
const char* JS_StringText(const RValue* value);
// True when every byte of name is an ASCII decimal digit; the empty name counts only when emptyCounts is set.
bool JS_IsDigitName(const char* name, bool emptyCounts);
