// The Object constructor and the functions on it, the methods of Object.prototype, and the construction of Boolean
// and Number wrapper objects.
#pragma once

#include "Files/Base/RValue.h"

class CInstance;

void F_JS_Object(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_Object_construct(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_Object_getPrototypeOf(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_Object_getOwnPropertyDescriptor(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_Object_getOwnPropertyNames(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_Object_create(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_Object_defineProperty(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_Object_defineProperties(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_Object_seal(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_Object_freeze(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_Object_preventExtensions(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_Object_isSealed(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_Object_isFrozen(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_Object_isExtensible(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_Object_keys(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

void F_JS_Object_prototype_toString(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_Object_prototype_toLocaleString(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_Object_prototype_valueOf(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_Object_prototype_hasOwnProperty(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_Object_prototype_isPrototypeOf(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_Object_prototype_propertyIsEnumerable(RValue& result, CInstance* self, CInstance* other, int argc,
                                                RValue* args);

// The construct operations of Boolean and Number: new wrapper objects.
void F_JS_Boolean_construct(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_Number_construct(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
