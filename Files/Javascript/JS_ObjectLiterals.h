// Support built-ins of compiled code for scopes, instanceof and object literals.
#pragma once

#include "Files/Base/RValue.h"

class CInstance;

void F_JS_This(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_Other(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_Null(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_GlobalScope(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_InstanceOf(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_NewObject(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_NewProperty(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
