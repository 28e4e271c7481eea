/*
 * Gives byte-only access to a buffer, refusing types other than BUFFER_U8. Write and Read work at
 * m_Position, step it by one on success and report a status. Peek and Poke take an offset, leave
 * the position alone and ignore a bad offset or type. Both reading methods first set the result to
 * real 0, so it holds a number even when nothing is read.
 */
#include "Files/Buffer/IBuffer.h"

#include "Files/Code/ArgReaders.h"

Buffer_Fast::~Buffer_Fast() = default;

int32_t Buffer_Fast::Write(int type, RValue* value)
{
    if (type != BUFFER_U8) return BUFFER_FAST_TYPE;
    if (m_Position >= m_Size) return BUFFER_NO_ROOM;
    // The cast keeps the low eight bits: 256 is stored as 0 and -1 as 255.
    m_pData[m_Position++] = static_cast<uint8_t>(TKGI32(value, 0));
    return BUFFER_OK;
}

int32_t Buffer_Fast::Read(int type, RValue* result)
{
    RValue_Release(result);
    result->kind = KIND_REAL;
    result->val = 0.0;
    if (type != BUFFER_U8) return BUFFER_FAST_TYPE;
    if (m_Position >= m_Size) return BUFFER_NO_ROOM;
    result->val = m_pData[m_Position++];
    return BUFFER_OK;
}

void Buffer_Fast::Peek(int offset, int type, RValue* result)
{
    RValue_Release(result);
    result->kind = KIND_REAL;
    result->val = 0.0;
    if (offset >= 0 && offset < m_Size && type == BUFFER_U8) result->val = m_pData[offset];
}

void Buffer_Fast::Poke(int offset, int type, RValue* value)
{
    if (offset >= 0 && offset < m_Size && type == BUFFER_U8) m_pData[offset] = static_cast<uint8_t>(TKGI32(value, 0));
}
