// Conversions of a script value to plain numbers, pointers, bools and hashes, the kind names, and the text form of a
// value. Refused kinds raise a run-time error and give 0 (false).
#pragma once

#include "Files/Base/RValue.h"

#include <cstdint>

// "number", "string", "array", ... as messages and typeof print them; "unknown" for any other kind.
const char* RValue_KindName(const RValue* value);

// Truncation of a real toward zero, as the machine's conversion does: NaN and values out of range give the smallest
// integer of the width.
int64_t Real_ToInt64(double value);
int32_t Real_ToInt32(double value);
// Truncation toward zero held within the int range: values beyond it give its ends, NaN its lowest.
int32_t Real_ClampToInt32(double value);

// An array converts through its element [0][0], fetched for writing (created as real 0 when missing).
double RValue_ToReal(RValue* value);
int64_t RValue_ToPtr(RValue* value);
int64_t RValue_ToInt64(RValue* value);
int32_t RValue_ToInt32(RValue* value);
bool RValue_ToBool(RValue* value);
// A 32-bit key for hashing: reals truncated, strings by CRC-32, arrays by identity, other kinds by their payload.
uint32_t RValue_ToHash(const RValue* value);

// Appends the text form of value to a growable tracked buffer held by the caller as start, end of text and capacity
// (start may be null with capacity 0). The text stays NUL-terminated. Arrays that contain themselves print as empty
// braces where they recur.
void RValue_AppendText(char** start, char** end, int* capacity, const RValue* value);
