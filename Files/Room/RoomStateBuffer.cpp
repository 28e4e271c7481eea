/*
 * Writes numbers and texts to the end of a byte vector and reads them back from a moving position.
 * Integers and floats all pass through WriteU32 and ReadU32, which alone fix the byte order. The
 * stream carries no type marks, so reads must mirror the order and types of the writes exactly.
 */
#include "Files/Room/RoomStateBuffer.h"

#include <cstring>

void CRoomStateBuffer::WriteU32(uint32_t value)
{
    const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    m_data.insert(m_data.end(), bytes, bytes + 4);
}

void CRoomStateBuffer::WriteS32(int32_t value)
{
    WriteU32(static_cast<uint32_t>(value));
}

void CRoomStateBuffer::WriteF32(float value)
{
    uint32_t bits;
    // The bits are copied unchanged, so 1.0f becomes 0x3F800000 and is stored as 00 00 80 3F.
    std::memcpy(&bits, &value, 4);
    WriteU32(bits);
}

void CRoomStateBuffer::WriteString(const char* text)
{
    if (text == nullptr) text = "";
    // The added 1 stores the terminator that ReadString searches for.
    m_data.insert(m_data.end(), text, text + std::strlen(text) + 1);
}

uint32_t CRoomStateBuffer::ReadU32()
{
    // The subtraction cannot wrap, because the position never exceeds the size.
    if (m_data.size() - m_position < 4)
    {
        m_position = m_data.size();
        return 0;
    }
    const uint8_t* p = m_data.data() + m_position;
    m_position += 4;
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

int32_t CRoomStateBuffer::ReadS32()
{
    return static_cast<int32_t>(ReadU32());
}

float CRoomStateBuffer::ReadF32()
{
    const uint32_t bits = ReadU32();
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

const char* CRoomStateBuffer::ReadString()
{
    const void* end =
        m_position < m_data.size() ? std::memchr(m_data.data() + m_position, 0, m_data.size() - m_position) : nullptr;
    if (end == nullptr)
    {
        m_position = m_data.size();
        return "";
    }
    const char* text = reinterpret_cast<const char*>(m_data.data() + m_position);
    m_position = static_cast<size_t>(static_cast<const uint8_t*>(end) - m_data.data()) + 1;
    return text;
}
