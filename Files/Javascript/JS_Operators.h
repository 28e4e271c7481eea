// ECMAScript operators as compiled code and the interpreter reach them: callability, typeof, the relational
// comparison, strict and loose equality, the join of two texts, and the arguments object of a call.
#pragma once

#include "Files/Base/RValue.h"
#include "Files/Code/Builtins.h"

#include <cstddef>

class CInstance;
class TKObjectBase;

bool JS_IsCallable(const RValue* value);
// The typeof text of a value ("number", "string", "undefined", "object", "function", "boolean", "[[unknown]]").
const char* JS_TypeOfText(const RValue* value);
// @@typeof@@: the typeof text of argument 0 as a new string.
TK_BUILTIN(F_JS_TypeOf);

// x < y: out becomes the real 1 or 0, or undefined when a NaN took part.
int JS_RelationalCompare(RValue* out, const RValue* x, const RValue* y, bool leftFirst);
bool JS_StrictEquals(const RValue* x, const RValue* y);
// x == y: out becomes the real 1 or 0.
int JS_LooseEquals(RValue* out, const RValue* x, const RValue* y);

// The text of two string values joined (the + operator once both parts are strings): out becomes a new string
// (its old payload is not released). A null payload counts as the empty text.
void JS_JoinTexts(RValue* out, const RValue* left, const RValue* right);
// out becomes a new string of the first length bytes at bytes, which hold no NUL (its old payload is not released).
void JS_NewText(RValue* out, const char* bytes, size_t length);

// The arguments object of a call of function (argc values); "callee" is defined unless noCallee is set.
void JS_CreateArgumentsObject(RValue* out, TKObjectBase* function, int argc, const RValue* args, bool noCallee);
void JS_ArgumentsGetOwnProperty(TKObjectBase* object, RValue* out, const char* name);
// A write of an own property of an arguments object: elements by index, other names through the define dispatch.
int JS_ArgumentsElementWrite(TKObjectBase* object, const char* name, const RValue* value);
