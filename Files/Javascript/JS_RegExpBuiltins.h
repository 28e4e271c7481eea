// The RegExp constructor and RegExp.prototype, and the pattern methods of String.prototype (match, replace, search,
// split).
#pragma once

#include "Files/Base/RValue.h"

class CInstance;
class TKObjectBase;

// Called or constructed alike: result becomes a new RegExp object.
void F_JS_RegExp(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_RegExp_prototype_exec(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_RegExp_prototype_test(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_RegExp_prototype_toString(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

void F_JS_String_prototype_match(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_String_prototype_replace(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_String_prototype_search(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_String_prototype_split(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// True for an object value of class "RegExp".
bool JS_IsRegExpValue(const RValue* value);

// Makes RegExp.prototype (toString, exec, test) and the RegExp constructor, and adds "RegExp" to the global object.
void JS_InitRegExp();
