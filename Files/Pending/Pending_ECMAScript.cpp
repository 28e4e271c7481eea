#include "Files/Pending/Pending_ECMAScript.h"

void JS_Init() {}
void Resource_PublishNames() {}

void JS_GetProperty(TKObjectBase*, RValue*, const char*) {}
bool JS_IsCallable(const RValue*) { return false; }
int JS_CallValue(TKObjectBase*, RValue*, const RValue*, int, RValue*) { return 1; }
