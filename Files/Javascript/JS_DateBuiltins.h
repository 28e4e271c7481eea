// The Date constructor, Date.now, Date.UTC, Date.parse, Date.prototype.toISOString and the Date set-up.
#pragma once

#include "Files/Base/RValue.h"

class CInstance;

// Constructs: result becomes a new Date object whose time value comes from the arguments.
void F_JS_Date_construct(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// Called as a function: the same Date object, then its text (ToString reaches Date.prototype.toString, which raises
// "unimplemented function").
void F_JS_Date(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_Date_now(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_Date_UTC(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_Date_parse(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_Date_prototype_toISOString(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// Makes Date.prototype (className "Date", its 43 methods: toISOString and the "unimplemented function" stubs) and the
// Date constructor with now, UTC and parse, and adds "Date" to the global object.
void JS_InitDate();
