// The global functions of the realm (isNaN, isFinite, parseInt, parseFloat) and the routine behind every standard
// method the runtime does not provide.
#pragma once

#include "Files/Base/RValue.h"

class CInstance;
class TKObjectBase;

void F_JS_isNaN(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_isFinite(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_parseInt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_parseFloat(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// Raises the ReferenceError "unimplemented function": the URI functions, toLocaleLowerCase, toLocaleUpperCase and
// every Date.prototype method but toISOString.
void F_JS_Unimplemented(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// Adds the eight global functions to the global object in their order (isNaN, isFinite, parseInt, parseFloat,
// decodeURI, decodeURIComponent, encodeURI, encodeURIComponent), each of length 0 with attributes 6.
void JS_Global_AddFunctions(TKObjectBase* global);
