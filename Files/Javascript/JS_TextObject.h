// String objects: the String function (called and constructed), String.fromCharCode, toString/valueOf, the get hook
// that answers character indices, and the set-up of String and String.prototype.
#pragma once

#include "Files/Base/RValue.h"
#include "Files/Code/Builtins.h"

class CInstance;
class TKObjectBase;

// A new String object of the text of a string value (ToObject of a string).
TKObjectBase* JS_NewStringObject(const RValue* value);
// Makes a String object's index members (named with "%d", undefined, attributes 7, after the internal members and
// before "length") when they are not made yet. Whatever walks an object's members or changes which it has runs this
// first (enumeration, the define and delete hooks, preventExtensions); nothing else needs them.
void JS_StringMakeIndexMembers(TKObjectBase* object);
// The own member of id of a String object whose index members are not made yet, for the lookups by id
// (TKObjectBase::FindOwnVar): when the id names a character index below the length, its member holding the character
// as the get hook keeps it (enumerable, read-only, not configurable); null for any other id or object.
RValue* JS_StringIndexCell(TKObjectBase* object, int id);
// The String get hook: a member holding a value answers it; otherwise a character index below the length answers the
// character (kept in the index member from then on, enumerable and read-only), a larger index undefined, any other
// name nothing.
void JS_StringGetOwnProperty(TKObjectBase* object, RValue* out, const char* name);

TK_BUILTIN(F_JS_String);
TK_BUILTIN(F_JS_String_construct);
TK_BUILTIN(F_JS_String_fromCharCode);
// toString and valueOf.
TK_BUILTIN(F_JS_String_prototype_toString);

// Makes String.prototype with its methods (those of the pattern methods included) and the String constructor, and
// adds "String" to the global object.
void JS_InitString();
