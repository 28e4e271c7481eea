// Error objects: JS_CreateError (every error the runtime raises comes from it), the set-up of the seven error kinds
// with their prototypes and constructors, and Error.prototype.toString.
#pragma once

#include "Files/Base/RValue.h"
#include "Files/Code/Builtins.h"

class CInstance;
class CScriptRef;
class TKObjectBase;

// result becomes a new error object of the kind (class "Error", the kind's prototype) whose message is the text of
// argument 0 (empty without one, or when it is undefined).
void JS_CreateError(const char* kindName, TKObjectBase* kindPrototype, RValue* result, int argc, RValue* args);
// Makes a kind's prototype (into *outPrototype, its prototype parentPrototype) and constructor; returns the
// constructor.
CScriptRef* JS_SetUpErrorKind(const char* kindName, void (*constructor)(RValue&, CInstance*, CInstance*, int, RValue*),
                              TKObjectBase** outPrototype, TKObjectBase* parentPrototype);
// Sets up the seven kinds in table order into g_JSPrototypes (Error's prototype under Object.prototype).
void JS_SetUpErrorKinds();

// The constructors of the seven kinds (called or constructed alike).
TK_BUILTIN(F_JS_Error);
TK_BUILTIN(F_JS_EvalError);
TK_BUILTIN(F_JS_RangeError);
TK_BUILTIN(F_JS_ReferenceError);
TK_BUILTIN(F_JS_SyntaxError);
TK_BUILTIN(F_JS_TypeError);
TK_BUILTIN(F_JS_URIError);
TK_BUILTIN(F_JS_Error_prototype_toString);
