// The type, conversion and array built-ins of the Math group: kind tests, typeof, real/bool/string/int64/ptr,
// string_format and the array_* built-ins.
#pragma once

struct RValue;

void InitTypeFunctions();

// The text form of a value as string() gives it, in a new tracked block the caller frees.
char* RValue_ToNewText(const RValue* value);

class CInstance;

// 1 when the value is an object (kind exactly 6) that is callable, else 0.
int Value_IsCallable(const RValue* value);
// A callable value for a function argument: a callable value comes back unchanged; an int32 with bit 24 set names a
// registered built-in (a new function object for it); any other is a code index whose script becomes a method bound
// to the first instance of the target. Names that resolve to nothing leave the result undefined.
void Method_Make(RValue& result, CInstance* self, CInstance* other, RValue* target, RValue* function);
