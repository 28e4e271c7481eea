// The type, conversion and array built-ins of the Math group: kind tests, typeof, real/bool/string/int64/ptr,
// string_format and the array_* built-ins.
#pragma once

struct RValue;

void InitTypeFunctions();

// The text form of a value as string() gives it, in a new tracked block the caller frees.
char* RValue_ToNewText(const RValue* value);
