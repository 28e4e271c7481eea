// The pixels of a PNG file as the runner's decoder reads it, for tests of what the runner saves.
#pragma once

#include "Files/Graphics_API/ImageDecode.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

// Decoded RGBA pixels of a PNG file, top row first, and its size; none (and 0 x 0) for a file that is missing or no
// PNG.
inline std::vector<uint8_t> Test_DecodePngFile(const std::filesystem::path& path, int* w, int* h)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    *w = *h = 0;
    if (bytes.empty()) return {};
    const uint8_t* px = GetPNGPixels(bytes.data(), static_cast<int>(bytes.size()), w, h, false);
    std::vector<uint8_t> pixels;
    if (px != nullptr) pixels.assign(px, px + static_cast<size_t>(*w) * *h * 4);
    FreePNGPixels();
    return pixels;
}
