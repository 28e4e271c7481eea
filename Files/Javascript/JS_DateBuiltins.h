// The Date constructor, Date.now, Date.UTC, Date.parse, Date.prototype.toISOString and the Date set-up.
#pragma once

#include "Files/Base/RValue.h"
#include "Files/Code/Builtins.h"

class CInstance;

// Constructs: result becomes a new Date object whose time value comes from the arguments.
TK_BUILTIN(F_JS_Date_construct);
// Called as a function: the same Date object, then its text (ToString reaches Date.prototype.toString, which raises
// "unimplemented function").
TK_BUILTIN(F_JS_Date);
TK_BUILTIN(F_JS_Date_now);
TK_BUILTIN(F_JS_Date_UTC);
TK_BUILTIN(F_JS_Date_parse);
TK_BUILTIN(F_JS_Date_prototype_toISOString);

// Makes Date.prototype (className "Date", its 43 methods: toISOString and the "unimplemented function" stubs) and the
// Date constructor with now, UTC and parse, and adds "Date" to the global object.
void JS_InitDate();
