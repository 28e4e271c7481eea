// The String.prototype methods that work on text without patterns.
#pragma once

#include "Files/Base/RValue.h"
#include "Files/Code/Builtins.h"

// Declares the built-ins with the common TK_BUILTIN signature, so that their addresses can go into
// the method table from which JS_InitString builds function objects on the String prototype.
class CInstance;

TK_BUILTIN(F_JS_String_prototype_charAt);
TK_BUILTIN(F_JS_String_prototype_charCodeAt);
TK_BUILTIN(F_JS_String_prototype_concat);
TK_BUILTIN(F_JS_String_prototype_indexOf);
TK_BUILTIN(F_JS_String_prototype_lastIndexOf);
TK_BUILTIN(F_JS_String_prototype_localeCompare);
TK_BUILTIN(F_JS_String_prototype_slice);
TK_BUILTIN(F_JS_String_prototype_substring);
TK_BUILTIN(F_JS_String_prototype_toLowerCase);
TK_BUILTIN(F_JS_String_prototype_toUpperCase);
TK_BUILTIN(F_JS_String_prototype_trim);
