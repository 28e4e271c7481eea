/*
 * Passes native numbers through a buffer's own typed Write and Read, with m_Scratch as the one
 * value they share. Writers fill the scratch and hand it to Write; readers let Read fill it and
 * convert what it left. The results of Write and Read are dropped, so a caller that must know
 * about room asks Buffer_AtEnd or Buffer_Remaining first.
 */
#include "Files/Buffer/BufferValues.h"

#include "Files/Buffer/IBuffer.h"
#include "Files/Code/ArgReaders.h"

namespace
{
// The scratch is released before its kind changes, as it may still hold the value of an earlier
// call. A double represents every 32-bit integer and float exactly.
void WriteNumber(IBuffer* buffer, int type, double value)
{
    RValue_Release(&buffer->m_Scratch);
    buffer->m_Scratch.kind = KIND_REAL;
    buffer->m_Scratch.val = value;
    buffer->Write(type, &buffer->m_Scratch);
}

// The returned pointer is the buffer's scratch, so it must be converted before the next typed call
// overwrites it.
RValue* ReadItem(IBuffer* buffer, int type)
{
    buffer->Read(type, &buffer->m_Scratch);
    return &buffer->m_Scratch;
}
} // namespace

void Buffer_WriteS32(IBuffer* buffer, int32_t value)
{
    WriteNumber(buffer, BUFFER_S32, value);
}

void Buffer_WriteU32(IBuffer* buffer, uint32_t value)
{
    WriteNumber(buffer, BUFFER_U32, value);
}

void Buffer_WriteF32(IBuffer* buffer, float value)
{
    WriteNumber(buffer, BUFFER_F32, value);
}

void Buffer_WriteF64(IBuffer* buffer, double value)
{
    WriteNumber(buffer, BUFFER_F64, value);
}

// Goes as a 64-bit integer instead of through WriteNumber: a double is exact only up to 2^53, so
// 2^53 + 1 would be rounded. The cast to signed keeps the bits, and Buffer_ReadU64 reverses it.
void Buffer_WriteU64(IBuffer* buffer, uint64_t value)
{
    RValue_Release(&buffer->m_Scratch);
    buffer->m_Scratch.kind = KIND_INT64;
    buffer->m_Scratch.v64 = static_cast<int64_t>(value);
    buffer->Write(BUFFER_U64, &buffer->m_Scratch);
}

int32_t Buffer_ReadS32(IBuffer* buffer)
{
    return TKGI32(ReadItem(buffer, BUFFER_S32), 0);
}

uint32_t Buffer_ReadU32(IBuffer* buffer)
{
    return TKGU32(ReadItem(buffer, BUFFER_U32), 0);
}

float Buffer_ReadF32(IBuffer* buffer)
{
    return TKGF(ReadItem(buffer, BUFFER_F32), 0);
}

double Buffer_ReadF64(IBuffer* buffer)
{
    return TKGR(ReadItem(buffer, BUFFER_F64), 0);
}

uint64_t Buffer_ReadU64(IBuffer* buffer)
{
    return static_cast<uint64_t>(TKGI64(ReadItem(buffer, BUFFER_U64), 0));
}

bool Buffer_ReadBool(IBuffer* buffer)
{
    return TKGB(ReadItem(buffer, BUFFER_S32), 0);
}

bool Buffer_AtEnd(const IBuffer* buffer)
{
    return buffer->m_Position >= buffer->m_Size;
}

int32_t Buffer_Remaining(const IBuffer* buffer)
{
    return buffer->m_Position < buffer->m_Size ? buffer->m_Size - buffer->m_Position : 0;
}
