// RegExp objects: their compiled pattern (in the object's two native blocks), their properties, and exec's result
// as an Array.
#pragma once

#include "Files/Javascript/JS_RegExp.h"

#include <string>

struct RValue;
class TKObjectBase;

// True for an object of class "RegExp".
bool JS_RegExpObject_Is(TKObjectBase* object);
// The compiled pattern and study data the object holds.
SJSPattern JS_RegExpObject_Pattern(TKObjectBase* object);
// Gives the object its compiled pattern (released with the object) and the properties "source", "global",
// "ignoreCase", "multiline" (attributes 0) and "lastIndex" 0 (writable only).
void JS_RegExpObject_Set(TKObjectBase* object, const SJSPattern& pattern, const char* source,
                         const SJSRegExpFlags& flags);

// [[Get]] of a flag property read as a truth value.
bool JS_RegExpObject_GetBool(TKObjectBase* object, const char* name);
// [[Get]] "source" as text.
std::string JS_RegExpObject_Source(TKObjectBase* object);
// "g", "i" and "m" for the flag properties that are true, in that order.
std::string JS_RegExpObject_FlagsText(TKObjectBase* object);
// [[Get]] "lastIndex" as a 32-bit integer, and its store.
int JS_RegExpObject_LastIndex(TKObjectBase* object);
void JS_RegExpObject_PutLastIndex(TKObjectBase* object, int lastIndex);

// exec over a string value: result becomes the match Array (elements for the whole match and every group, "index" and
// "input") or null; "lastIndex" follows exec's rules. False when there was no match.
bool JS_RegExpObject_Exec(TKObjectBase* object, const RValue* subject, RValue* result);
