// Function objects, calls and construction: calling any function object (built-in, compiled script, bound, raw
// routine wrapper), the construct operation of compiled functions, the @@script_ref@@ and @@new@@ support built-ins,
// and the Function constructor and Function.prototype methods.
#pragma once

#include "Files/Base/RValue.h"
#include "Files/Code/Builtins.h"

class CInstance;
class CScript;
class CScriptRef;
class TKObjectBase;

// Calls function with self as this (a function's bound this wins): JS_OK, or JS_EXCEPTION when an exception is
// pending afterwards. A compiled function receives its argument list filled up to its "length".
int JS_CallFunction(TKObjectBase* self, RValue* out, TKObjectBase* function, int argc, RValue* args);
// The "length" of a function object as a parameter count (0 when it is not a positive number).
int JS_FunctionLength(TKObjectBase* function);
// The function a bound function calls, or null when function is not bound.
TKObjectBase* JS_BoundTargetOf(TKObjectBase* function);
// Forgets the member ids the calls keep (the registry is rebuilt when the next game loads).
void JS_ForgetFunctionIds();
// As JS_CallFunction for a value; JS_NOT_APPLICABLE when the value is not a function object. out may be null.
int JS_CallValue(TKObjectBase* self, RValue* out, const RValue* value, int argc, RValue* args);
// Runs a compiled script function for a getter or setter: this as self and other, argc values without filling up,
// the bound this ignored. Answers false when the function has no compiled code.
bool JS_RunScriptFunction(CScriptRef* function, TKObjectBase* self, RValue* out, int argc, RValue* args, bool fillUp);
// The construct operation of compiled script functions (self is the function object).
TK_BUILTIN(JS_Construct);

// A function object for a compiled script: className "Function", the construct operation above, "length" the
// code's argument count, a prototype object in internal slot 0 and, inside a running activation, its locals as the
// scope (the activation then keeps them alive).
CScriptRef* JS_NewScriptFunction(CScript* script);

// Support built-ins.
TK_BUILTIN(F_JS_ScriptRef);
TK_BUILTIN(F_JS_New);

// The Function constructor (called or constructed: nothing) and Function.prototype itself (undefined).
TK_BUILTIN(F_JS_Function);
TK_BUILTIN(F_JS_FunctionPrototype);
TK_BUILTIN(F_JS_Function_prototype_toString);
TK_BUILTIN(F_JS_Function_prototype_apply);
TK_BUILTIN(F_JS_Function_prototype_call);
TK_BUILTIN(F_JS_Function_prototype_bind);
