// Support built-ins of compiled code for scopes, instanceof and object literals.
#pragma once

#include "Files/Base/RValue.h"
#include "Files/Code/Builtins.h"

class CInstance;

TK_BUILTIN(F_JS_This);
TK_BUILTIN(F_JS_Other);
TK_BUILTIN(F_JS_Null);
TK_BUILTIN(F_JS_GlobalScope);
TK_BUILTIN(F_JS_InstanceOf);
TK_BUILTIN(F_JS_NewObject);
TK_BUILTIN(F_JS_NewProperty);
