// ECMAScript type conversions over script values of every kind: ToBoolean, ToString, ToInt32, ToUint32, ToObject,
// ToPrimitive with [[DefaultValue]], and ToNumber with its string grammar. The numeric kinds (real, int32, int64)
// count by their numeric value; results follow JS_OK / JS_NOT_APPLICABLE / JS_EXCEPTION.
#pragma once

#include "Files/Base/RValue.h"

// Hints of ToPrimitive: a kind number; 0, 7 or 10 ask for a number, 1 for a string, anything else for none.
constexpr int JS_HINT_NUMBER = 0;
constexpr int JS_HINT_STRING = 1;
constexpr int JS_HINT_NONE = -1;

bool JS_ToBoolean(const RValue* value);
// out becomes a new string value; objects go through ToPrimitive with the string hint.
int F_JS_ToString(RValue* out, const RValue* value);
// out becomes a real holding the 32-bit integer (signed or unsigned).
int F_JS_ToInt32(RValue* out, const RValue* value);
int F_JS_ToUint32(RValue* out, const RValue* value);
// out (holding nothing counted) becomes an object: a wrapper for numbers, strings and booleans, the object itself
// for objects; 1 for undefined and null.
int F_JS_ToObject(RValue* out, const RValue* value);
// Primitives are copied into out; objects go to [[DefaultValue]].
int F_JS_ToPrimitive(RValue* out, const RValue* value, int hint);
int JS_Object_DefaultValue(TKObjectBase* object, RValue* out, int hint);
// out becomes a real (kinds outside ECMAScript leave it unchanged and answer 0).
int F_JS_ToNumber(RValue* out, const RValue* value);
// The string grammar of ToNumber over a UTF-8 text (null reads as empty).
double JS_StringToNumber(const char* text);
// True when the code point is white space for the number reader.
bool JS_IsNumberWhiteSpace(uint32_t codePoint);
// True for NaN and the infinities (all exponent bits set).
bool JS_IsNotFinite(double number);
// The number of a value of the numeric kinds or bool (its payload read as a double).
double JS_NumberOfNumeric(const RValue* value);

// The primitive kinds of ECMAScript: real, string, undefined, int32, int64, null, bool.
bool JS_IsPrimitiveKind(uint32_t kind);
// One code point of UTF-8, decoded leniently (continuation bytes are not checked); advances text.
uint32_t JS_DecodeUtf8(const char*& text);

// Wrapper objects made by ToObject: class "Number" / "Boolean" with "[[PrimitiveValue]]".
TKObjectBase* JS_NewNumberObject(double number);
TKObjectBase* JS_NewBooleanObject(bool truth);
