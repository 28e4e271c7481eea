// RIFF WAVE images for tests, chunk by chunk.
#pragma once

#include "support/LittleEndian.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

// A RIFF WAVE image made of the given chunks (id, contents), each padded to an even length.
inline std::string Wave(std::initializer_list<std::pair<std::string, std::string>> chunks)
{
    const auto u32 = Test_U32Bytes;
    std::string body = "WAVE";
    for (const auto& [id, data] : chunks)
    {
        body += id + u32(static_cast<uint32_t>(data.size())) + data;
        if (data.size() % 2 != 0) body += '\0';
    }
    return "RIFF" + u32(static_cast<uint32_t>(body.size())) + body;
}

inline std::string Fmt(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits, size_t extra = 0)
{
    const auto u16 = Test_U16Bytes;
    const auto u32 = Test_U32Bytes;
    const uint16_t align = static_cast<uint16_t>(channels * bits / 8);
    return u16(format) + u16(channels) + u32(rate) + u32(rate * align) + u16(align) + u16(bits) +
           std::string(extra, 'x');
}

// A PCM WAVE image of the given samples, as bytes.
inline std::vector<uint8_t> PcmWave(uint16_t channels, uint32_t rate, uint16_t bits, const std::string& samples)
{
    const std::string image = Wave({{"fmt ", Fmt(1, channels, rate, bits)}, {"data", samples}});
    return std::vector<uint8_t>(image.begin(), image.end());
}
