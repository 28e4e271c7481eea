#pragma once
// Typed values for native writers and readers (saved games, room states, the debugger): each fills the buffer's
// scratch value and calls its typed Write or Read. A read outside the buffer gives what Read leaves (-3 as a number,
// an empty text).
#include <cstdint>

class IBuffer;

void Buffer_WriteS32(IBuffer* buffer, int32_t value);
void Buffer_WriteU32(IBuffer* buffer, uint32_t value);
void Buffer_WriteF32(IBuffer* buffer, float value);
void Buffer_WriteF64(IBuffer* buffer, double value);
void Buffer_WriteU64(IBuffer* buffer, uint64_t value);
inline void Buffer_WriteBool(IBuffer* buffer, bool value)
{
    Buffer_WriteS32(buffer, value ? 1 : 0);
}

int32_t Buffer_ReadS32(IBuffer* buffer);
uint32_t Buffer_ReadU32(IBuffer* buffer);
float Buffer_ReadF32(IBuffer* buffer);
double Buffer_ReadF64(IBuffer* buffer);
uint64_t Buffer_ReadU64(IBuffer* buffer);
// An s32 read with the bool reader: true above 0.
bool Buffer_ReadBool(IBuffer* buffer);

// True when the position has reached the end of the bytes (no further item can be read).
bool Buffer_AtEnd(const IBuffer* buffer);
// Bytes from the position to the end (0 when none).
int32_t Buffer_Remaining(const IBuffer* buffer);
