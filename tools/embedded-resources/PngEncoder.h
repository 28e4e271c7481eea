// A small PNG writer (8-bit RGBA, "Up" filter on every row, zlib level 9) with an optional padding chunk that brings
// the file to an exact size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>
#include <zlib.h>

namespace EmbeddedArt
{

inline void AppendBigEndian(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 3; i >= 0; --i)
        out.push_back(uint8_t(v >> (8 * i)));
}

inline void AppendChunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data)
{
    AppendBigEndian(out, uint32_t(data.size()));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0, &out[start], uInt(out.size() - start));
    AppendBigEndian(out, uint32_t(crc));
}

// Returns an empty vector when the image does not fit in targetSize (0: no target).
inline std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& rgba, size_t targetSize = 0)
{
    std::vector<uint8_t> filtered;
    filtered.reserve(size_t(height) * (size_t(width) * 4 + 1));
    size_t stride = size_t(width) * 4;
    for (int y = 0; y < height; ++y)
    {
        filtered.push_back(2); // Up
        for (size_t i = 0; i < stride; ++i)
        {
            uint8_t above = y > 0 ? rgba[(y - 1) * stride + i] : 0;
            filtered.push_back(uint8_t(rgba[y * stride + i] - above));
        }
    }
    uLongf packedSize = compressBound(uLong(filtered.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, filtered.data(), uLong(filtered.size()), 9) != Z_OK) return {};
    packed.resize(packedSize);

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    AppendBigEndian(header, uint32_t(width));
    AppendBigEndian(header, uint32_t(height));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8 bits, RGBA, deflate, no filter variants, not interlaced
    AppendChunk(png, "IHDR", header);
    AppendChunk(png, "IDAT", packed);

    const size_t endSize = 12;
    if (targetSize != 0)
    {
        // A tEXt chunk costs 12 bytes plus its keyword, separator and text.
        const std::string keyword = "Comment";
        size_t used = png.size() + endSize;
        if (used + 12 + keyword.size() + 1 > targetSize) return {};
        std::vector<uint8_t> text(keyword.begin(), keyword.end());
        text.push_back(0);
        text.resize(targetSize - used - 12, ' ');
        AppendChunk(png, "tEXt", text);
    }
    AppendChunk(png, "IEND", {});
    return png;
}

} // namespace EmbeddedArt
