#pragma once
// Placeholder for the support built-ins of object literals, instanceof, the scope values and for-in loops until they
// are built: each raises the ReferenceError "unimplemented function".

#include "Files/Base/RValue.h"

class CInstance;

void F_JS_Pending_InstanceOf(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_Pending_This(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_Pending_Null(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_Pending_Other(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_Pending_GlobalScope(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_Pending_NewObject(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_Pending_NewProperty(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_Pending_ForInIterator(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_Pending_ForInIteratorGetNext(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_Pending_ForInIteratorDelete(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
