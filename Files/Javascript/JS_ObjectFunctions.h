// The Object constructor and the functions on it, the methods of Object.prototype, and the construction of Boolean
// and Number wrapper objects.
#pragma once

#include "Files/Base/RValue.h"
#include "Files/Code/Builtins.h"

class CInstance;

TK_BUILTIN(F_JS_Object);
TK_BUILTIN(F_JS_Object_construct);
TK_BUILTIN(F_JS_Object_getPrototypeOf);
TK_BUILTIN(F_JS_Object_getOwnPropertyDescriptor);
TK_BUILTIN(F_JS_Object_getOwnPropertyNames);
TK_BUILTIN(F_JS_Object_create);
TK_BUILTIN(F_JS_Object_defineProperty);
TK_BUILTIN(F_JS_Object_defineProperties);
TK_BUILTIN(F_JS_Object_seal);
TK_BUILTIN(F_JS_Object_freeze);
TK_BUILTIN(F_JS_Object_preventExtensions);
TK_BUILTIN(F_JS_Object_isSealed);
TK_BUILTIN(F_JS_Object_isFrozen);
TK_BUILTIN(F_JS_Object_isExtensible);
TK_BUILTIN(F_JS_Object_keys);

TK_BUILTIN(F_JS_Object_prototype_toString);
TK_BUILTIN(F_JS_Object_prototype_toLocaleString);
TK_BUILTIN(F_JS_Object_prototype_valueOf);
TK_BUILTIN(F_JS_Object_prototype_hasOwnProperty);
TK_BUILTIN(F_JS_Object_prototype_isPrototypeOf);
TK_BUILTIN(F_JS_Object_prototype_propertyIsEnumerable);

// The construct operations of Boolean and Number: new wrapper objects.
TK_BUILTIN(F_JS_Boolean_construct);
TK_BUILTIN(F_JS_Number_construct);
