// The String.prototype methods that work on text without patterns.
#pragma once

#include "Files/Base/RValue.h"

class CInstance;

void F_JS_String_prototype_charAt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_String_prototype_charCodeAt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_String_prototype_concat(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_String_prototype_indexOf(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_String_prototype_lastIndexOf(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_String_prototype_localeCompare(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_String_prototype_slice(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_String_prototype_substring(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_String_prototype_toLowerCase(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_String_prototype_toUpperCase(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_String_prototype_trim(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
