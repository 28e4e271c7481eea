// Little-endian numbers in test images: read and patched in a byte array, or spelled as bytes of a text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline uint32_t Test_U32(const std::vector<uint8_t>& bytes, size_t at)
{
    return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
           static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

inline void Test_PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (size_t i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

inline std::string Test_U16Bytes(uint16_t value)
{
    return {static_cast<char>(value), static_cast<char>(value >> 8)};
}

inline std::string Test_U32Bytes(uint32_t value)
{
    return {static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
            static_cast<char>(value >> 24)};
}
