#pragma once
// Placeholder for the ECMAScript runtime until it is built.
#include <cstdint>

void JS_Init();
void Resource_PublishNames();

struct RValue;
class TKObjectBase;

// Property read by name along the prototype chain; out stays unset when there is none (always, for now).
void JS_GetProperty(TKObjectBase* object, RValue* out, const char* name);
// True for a function object; no function objects exist yet.
bool JS_IsCallable(const RValue* value);
// A new function object for a native built-in routine and its argument count, into out. Until the runtime exists it
// is a callable script reference holding the routine.
using JSNativeFunction = void (*)(RValue& result, class CInstance* self, class CInstance* other, int argc,
                                  RValue* args);
void JS_NewNativeFunction(RValue* out, JSNativeFunction function, int argCount);
// Calls a function value with this and the arguments; returns 1 when the value is not callable (always, for now).
int JS_CallValue(TKObjectBase* self, RValue* result, const RValue* function, int argc, RValue* args);

// ECMAScript ToNumber into out (a real): strings by the numeric-literal grammar (white space around, decimal with
// exponent, 0x hexadecimal, signed Infinity; anything else NaN); numbers and booleans as they are; objects and the
// other kinds are NaN until the runtime exists.
// Returns 0 (ok).
int F_JS_ToNumber(RValue* out, const RValue* value);
// ECMAScript ToPrimitive: primitives are returned as they are; objects answer 1 (no object runtime exists yet).
int F_JS_ToPrimitive(RValue* out, const RValue* value, int hint);
// ECMAScript ToString of a primitive into out (a string value); objects answer 1 until the runtime exists.
int F_JS_ToString(RValue* out, const RValue* value);
// ToInt32 / ToUint32: out is a real holding the 32-bit integer (0 for NaN and the infinities).
int F_JS_ToInt32(RValue* out, const RValue* value);
int F_JS_ToUint32(RValue* out, const RValue* value);
// ECMAScript ToBoolean: false for undefined, null, false, +-0, NaN and the empty string; objects are true.
bool JS_ToBoolean(const RValue* value);
// Abstract relational comparison x < y of primitives (texts by their bytes, otherwise numbers): out is the bool true
// or false, or undefined when a number is NaN. Objects answer 1 until the runtime exists.
int JS_AbstractRelationalComparison(RValue* out, const RValue* x, const RValue* y, bool leftFirst);
// Abstract (loose) equality: out is the real 1 or 0. Objects are equal only to themselves until the runtime exists.
int JS_AbstractEquals(RValue* out, const RValue* x, const RValue* y);
// Strict equality: the same type and the same value (NaN unequal to itself, +0 equal to -0, objects by identity).
bool JS_StrictEquals(const RValue* x, const RValue* y);
// True when the object is a callable script reference.
bool JS_IsMethod(TKObjectBase* object);

struct SVMFrame;
// Exception state of the runtime: the interpreter's dispatch loops resume the catching frame with the thrown value.
// Nothing throws until the runtime exists.
extern bool JS_ExceptionPending;
extern SVMFrame* JS_CatchFrame;
extern uint8_t* JS_CatchStack;
extern RValue JS_ThrownValue;

// First object of the global environment chain; each object links to the next through its enclosing-scope link.
// The runtime that sets it up is not built yet, so the chain is empty unless code installs one.
extern TKObjectBase* JS_GlobalEnvironment;
// Accessor calls: no function objects exist yet, so a getter reads undefined and a setter does nothing.
void JS_CallGetter(TKObjectBase* self, RValue* out, const RValue* accessor);
void JS_CallSetter(TKObjectBase* self, const RValue* value, const RValue* accessor);
// Throwing: no script can catch an exception until the runtime exists, so a throw is reported as an exception
// without a handler.
void JS_ThrowReferenceError(const char* text);
void JS_ThrowTypeError(const char* text);

struct JsonValue;
// The object runtime's JSON form of an object (a new reference), or null for no value; no object runtime exists yet,
// so every object has no JSON form.
JsonValue* JS_ObjectToJson(TKObjectBase* object);
