// The JSON object: parse over the runner's JSON reader, stringify over its value-to-JSON conversion.
#pragma once

#include "Files/Base/RValue.h"
#include "Files/Code/Builtins.h"

class CInstance;
class TKObjectBase;
struct JsonValue;

TK_BUILTIN(F_JS_JSON_parse);
TK_BUILTIN(F_JS_JSON_stringify);

// The JSON form of an object (a new reference): an Array's elements in index order as a JSON array (holes and
// undefined as null), any other object as a JSON object of the names its for-in enumeration yields. depth is the
// nesting level of the object, so that cycles end at the converter's bound.
JsonValue* JS_ObjectToJson(TKObjectBase* object, int depth);
