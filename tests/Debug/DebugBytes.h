// Byte builders and readers for the debugger's encodings: the expected bytes of a test are written with the same
// little-endian helpers the debugger client would use, and reply bytes are read back in order.
#pragma once

#include "Files/Buffer/IBuffer.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

template <typename T> void Put(Bytes& out, T value)
{
    uint8_t raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    out.insert(out.end(), raw, raw + sizeof(T));
}

inline void PutString(Bytes& out, const std::string& text)
{
    Put<uint32_t>(out, static_cast<uint32_t>(text.size() + 1));
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

// The bytes a buffer holds up to its position.
inline Bytes Written(const IBuffer& buffer)
{
    return Bytes(buffer.m_pData, buffer.m_pData + buffer.m_Position);
}

class CByteReader
{
public:
    explicit CByteReader(const Bytes& bytes, size_t at = 0) : m_bytes(bytes), m_at(at) {}
    template <typename T> T Get()
    {
        T value{};
        if (m_at + sizeof(T) <= m_bytes.size()) std::memcpy(&value, m_bytes.data() + m_at, sizeof(T));
        m_at += sizeof(T);
        return value;
    }
    std::string String()
    {
        const uint32_t length = Get<uint32_t>();
        if (length == 0 || m_at + length > m_bytes.size()) return "?";
        std::string text(reinterpret_cast<const char*>(m_bytes.data() + m_at), length - 1);
        m_at += length;
        return text;
    }
    void Skip(size_t n) { m_at += n; }
    size_t At() const { return m_at; }
    bool AtEnd() const { return m_at == m_bytes.size(); }

private:
    Bytes m_bytes;
    size_t m_at;
};
