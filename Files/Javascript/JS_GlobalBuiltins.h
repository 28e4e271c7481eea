// The global functions of the realm (isNaN, isFinite, parseInt, parseFloat) and the routine behind every standard
// method the runtime does not provide.
#pragma once

#include "Files/Base/RValue.h"
#include "Files/Code/Builtins.h"

class CInstance;
class TKObjectBase;

TK_BUILTIN(F_JS_isNaN);
TK_BUILTIN(F_JS_isFinite);
TK_BUILTIN(F_JS_parseInt);
TK_BUILTIN(F_JS_parseFloat);
// Raises the ReferenceError "unimplemented function": the URI functions, toLocaleLowerCase, toLocaleUpperCase and
// every Date.prototype method but toISOString.
TK_BUILTIN(F_JS_Unimplemented);

// Adds the eight global functions to the global object in their order (isNaN, isFinite, parseInt, parseFloat,
// decodeURI, decodeURIComponent, encodeURI, encodeURIComponent), each of length 0 with attributes 6.
void JS_Global_AddFunctions(TKObjectBase* global);
