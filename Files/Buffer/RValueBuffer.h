#pragma once
// The buffer form of a script value (saved games, the global-variable section, variable lists): the kind as an s32,
// then real and bool an f64, string its text, array its rows (row count, then per row its length and its elements in
// this same form), ptr and int64 a u64, int32 an s32; other kinds nothing more.
struct RValue;
class IBuffer;

void RValue_WriteToBuffer(const RValue* value, IBuffer* buffer);
// Reads a value written by RValue_WriteToBuffer into a cell that holds nothing counted. A string becomes a new string
// value, an array a new array owned by the cell. False when the buffer is damaged (a count that the remaining bytes
// cannot hold); the cell then holds what could be read.
bool RValue_ReadFromBuffer(RValue* value, IBuffer* buffer);
