#pragma once
// The typed values of a saved game's room section: 4-byte signed and unsigned integers, 4-byte floats and
// zero-terminated texts, little-endian, written at the end and read from a read position. A read past the end gives
// 0 (or an empty text) and leaves the position at the end.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class CRoomStateBuffer
{
public:
    void WriteS32(int32_t value);
    void WriteU32(uint32_t value);
    void WriteF32(float value);
    void WriteBool(bool value) { WriteS32(value ? 1 : 0); }
    // A missing text is written as an empty one.
    void WriteString(const char* text);

    int32_t ReadS32();
    uint32_t ReadU32();
    float ReadF32();
    bool ReadBool() { return ReadS32() != 0; }
    // The text at the read position; it stays valid until the buffer is written again.
    const char* ReadString();

    const std::vector<uint8_t>& Data() const { return m_data; }
    void SetData(std::vector<uint8_t> data)
    {
        m_data = std::move(data);
        m_position = 0;
    }
    size_t Position() const { return m_position; }
    void Seek(size_t position) { m_position = position < m_data.size() ? position : m_data.size(); }

private:
    std::vector<uint8_t> m_data;
    size_t m_position = 0;
};
