#pragma once
// Reads the arguments of a debugger request in order, never past the packet's end: a read that would run past it
// answers 0 (or an empty text) and marks the reader as overrun.
#include <cstdint>
#include <cstring>
#include <string>

class CDebugReader
{
public:
    CDebugReader(const uint8_t* data, int size, int position) : m_pData(data), m_size(size), m_pos(position) {}

    uint32_t U32() { return Take<uint32_t>(); }
    int32_t S32() { return Take<int32_t>(); }
    uint64_t U64() { return Take<uint64_t>(); }
    double F64() { return Take<double>(); }
    // A u32 length (the terminator counted) and that many bytes; the text ends at its first zero.
    std::string String()
    {
        const uint32_t length = U32();
        if (!Fits(length)) return {};
        const char* at = reinterpret_cast<const char*>(m_pData + m_pos);
        m_pos += static_cast<int>(length);
        return std::string(at, strnlen(at, length));
    }
    // The next length bytes in place, or null when they do not fit.
    const uint8_t* Bytes(uint32_t length)
    {
        if (!Fits(length)) return nullptr;
        const uint8_t* at = m_pData + m_pos;
        m_pos += static_cast<int>(length);
        return at;
    }
    bool Overrun() const { return m_overrun; }
    int Position() const { return m_pos; }

private:
    bool Fits(uint64_t length)
    {
        if (!m_overrun && length <= static_cast<uint64_t>(m_size - m_pos)) return true;
        m_overrun = true;
        return false;
    }
    template <typename T> T Take()
    {
        T value{};
        if (Fits(sizeof(T)))
        {
            std::memcpy(&value, m_pData + m_pos, sizeof(T));
            m_pos += static_cast<int>(sizeof(T));
        }
        return value;
    }

    const uint8_t* m_pData;
    int m_size;
    int m_pos;
    bool m_overrun = false;
};
