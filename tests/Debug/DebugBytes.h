// Byte builders and readers for the debugger's encodings: the expected bytes of a test are written with the same
// little-endian helpers the debugger client would use, and reply bytes are read back in order.
#pragma once

#include "Files/Buffer/IBuffer.h"
#include "Files/Code/ErrorStreamConsole.h"
#include "Files/Support/Console.h"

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

// Collects what a console prints while the capture lives.
class CConsoleCapture
{
public:
    explicit CConsoleCapture(tagIConsole*& console) : m_target(console), m_saved(console) { console = &m_console; }
    ~CConsoleCapture() { m_target = m_saved; }
    CConsoleCapture(const CConsoleCapture&) = delete;
    CConsoleCapture& operator=(const CConsoleCapture&) = delete;
    std::string Text() const { return m_console.Text(); }
    size_t Count(const std::string& part) const
    {
        size_t n = 0;
        const std::string text = Text();
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }

private:
    tagIConsole*& m_target;
    tagIConsole* m_saved;
    TErrStreamConsole m_console;
};
