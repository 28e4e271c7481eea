// The RegExp constructor and RegExp.prototype, and the pattern methods of String.prototype (match, replace, search,
// split).
#pragma once

#include "Files/Base/RValue.h"
#include "Files/Code/Builtins.h"

class CInstance;
class TKObjectBase;

// Called or constructed alike: result becomes a new RegExp object.
TK_BUILTIN(F_JS_RegExp);
TK_BUILTIN(F_JS_RegExp_prototype_exec);
TK_BUILTIN(F_JS_RegExp_prototype_test);
TK_BUILTIN(F_JS_RegExp_prototype_toString);

TK_BUILTIN(F_JS_String_prototype_match);
TK_BUILTIN(F_JS_String_prototype_replace);
TK_BUILTIN(F_JS_String_prototype_search);
TK_BUILTIN(F_JS_String_prototype_split);

// True for an object value of class "RegExp".
bool JS_IsRegExpValue(const RValue* value);

// Makes RegExp.prototype (toString, exec, test) and the RegExp constructor, and adds "RegExp" to the global object.
void JS_InitRegExp();
