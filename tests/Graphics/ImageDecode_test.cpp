#include "Files/Graphics_API/ImageDecode.h"
#include "support/AllocationWatch.h"
#include "support/ImageEncoders.h"

#include <cstdio>

#include <gif_lib.h>
#include <png.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
std::vector<uint8_t> EncodePNG(int w, int h, uint32_t format, const void* pixels, const void* colormap = nullptr,
                               int colormapEntries = 0)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = w;
    image.height = h;
    image.format = format;
    image.colormap_entries = colormapEntries;
    png_alloc_size_t size = 0;
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels, 0, colormap));
    std::vector<uint8_t> out(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, pixels, 0, colormap));
    out.resize(size);
    return out;
}

struct SHeldImageGuard
{
    ~SHeldImageGuard()
    {
        FreePNGPixels();
        g_TextureGlobalScale = 1;
    }
};
} // namespace

TEST(ImageDecode, PNGColourTypesBecomeRGBA)
{
    SHeldImageGuard guard;
    const uint8_t grey[4] = {0, 100, 200, 255};
    auto png = EncodePNG(2, 2, PNG_FORMAT_GRAY, grey);
    int w, h;
    uint8_t* px = GetPNGPixels(png.data(), static_cast<int>(png.size()), &w, &h, false);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 2);
    const uint8_t expectedGrey[4] = {100, 100, 100, 255};
    EXPECT_EQ(std::memcmp(px + 4, expectedGrey, 4), 0);
    FreePNGPixels();

    // Palette with transparency keeps its alpha.
    const uint8_t colormap[2 * 4] = {255, 0, 0, 255, 0, 0, 255, 64};
    const uint8_t indices[4] = {0, 1, 1, 0};
    png = EncodePNG(2, 2, PNG_FORMAT_RGBA_COLORMAP, indices, colormap, 2);
    px = GetPNGPixels(png.data(), static_cast<int>(png.size()), &w, &h, false);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(px[3], 255);
    EXPECT_EQ(px[4 + 2], 255);
    EXPECT_EQ(px[4 + 3], 64);
    FreePNGPixels();

    // 16 bits per channel come out as 8.
    const uint16_t wide[4] = {0xFFFF, 0x8080, 0, 0xFFFF};
    png = EncodePNG(1, 1, PNG_FORMAT_LINEAR_RGB_ALPHA, wide);
    px = GetPNGPixels(png.data(), static_cast<int>(png.size()), &w, &h, false);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(px[0], 255);
    EXPECT_EQ(px[2], 0);
    EXPECT_EQ(px[3], 255);
}

TEST(ImageDecode, PNGHeldImageAndGlobalScale)
{
    SHeldImageGuard guard;
    std::vector<uint8_t> pixels(256 * 100 * 4, 200);
    auto png = EncodePNG(256, 100, PNG_FORMAT_RGBA, pixels.data());
    struct
    {
        int scale, w, h;
        bool scalable;
    } cases[] = {{4, 64, 25, true}, {3, 128, 50, true}, {1, 256, 100, true}, {8, 256, 100, false}};
    for (const auto& c : cases)
    {
        g_TextureGlobalScale = c.scale;
        int w, h;
        ASSERT_NE(GetPNGPixels(png.data(), static_cast<int>(png.size()), &w, &h, c.scalable), nullptr);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
        FreePNGPixels();
    }
    // A one-pixel-wide image is never halved.
    g_TextureGlobalScale = 4;
    std::vector<uint8_t> column(1 * 8 * 4, 9);
    auto thin = EncodePNG(1, 8, PNG_FORMAT_RGBA, column.data());
    int w, h;
    ASSERT_NE(GetPNGPixels(thin.data(), static_cast<int>(thin.size()), &w, &h, true), nullptr);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 8);
    // Without FreePNGPixels the held image is returned again.
    uint8_t* again = GetPNGPixels(png.data(), static_cast<int>(png.size()), &w, &h, false);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(w, 1);
}

TEST(ImageDecode, HalfTextureAveragesBlocks)
{
    const uint8_t src[2 * 2 * 4] = {0, 0, 0, 0, 4, 8, 12, 16, 8, 16, 24, 32, 1, 1, 1, 1};
    uint8_t dst[4];
    HalfTextureRGBA(1, 1, dst, 2, 2, src);
    EXPECT_EQ(dst[0], (0 + 4 + 8 + 1) / 4);
    EXPECT_EQ(dst[3], (0 + 16 + 32 + 1) / 4);
}

TEST(ImageDecode, GreyJPEG)
{
    auto jpeg = EncodeGreyJPEG(16, 8, 77);
    int w = 0, h = 0;
    uint8_t* px = ReadJPEG(jpeg.data(), static_cast<int>(jpeg.size()), &w, &h);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 8);
    EXPECT_NEAR(px[5 * 4], 77, 1);
    EXPECT_EQ(px[5 * 4], px[5 * 4 + 1]);
    EXPECT_EQ(px[5 * 4 + 3], 255);
    GR_FreePixels(px);
}

// A colour JPEG gives each pixel its three channels and full alpha.
TEST(ImageDecode, ColourJPEGIsOpaque)
{
    auto jpeg = EncodeColourJPEG(16, 8, 200, 40, 90);
    int w = 0, h = 0;
    uint8_t* px = ReadJPEG(jpeg.data(), static_cast<int>(jpeg.size()), &w, &h);
    ASSERT_NE(px, nullptr);
    ASSERT_EQ(w, 16);
    ASSERT_EQ(h, 8);
    for (int i = 0; i < w * h; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(px[4 * i], 200, 3);
        EXPECT_NEAR(px[4 * i + 1], 40, 3);
        EXPECT_NEAR(px[4 * i + 2], 90, 3);
        ASSERT_EQ(px[4 * i + 3], 255);
    }
    GR_FreePixels(px);
}

TEST(ImageDecode, GIFTransparencyAndPlacement)
{
    std::vector<uint8_t> raster = {5, 1, 5, 2};
    auto gif = EncodeGIF(2, 2, 0, 0, 2, 2, raster, 5);
    int w, h;
    uint8_t* px = ReadGIF(gif.data(), static_cast<int>(gif.size()), &w, &h);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(px[3], 0);
    EXPECT_EQ(px[4 + 3], 255);
    EXPECT_EQ(px[4 + 0], 30);
    EXPECT_EQ(px[8 + 3], 0);
    GR_FreePixels(px);

    // An image smaller than the screen lands at its offset; the rest stays transparent.
    gif = EncodeGIF(4, 4, 2, 1, 1, 1, {3}, -1);
    px = ReadGIF(gif.data(), static_cast<int>(gif.size()), &w, &h);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(px[(1 * 4 + 2) * 4 + 0], 90);
    EXPECT_EQ(px[(1 * 4 + 2) * 4 + 3], 255);
    EXPECT_EQ(px[3], 0);
    GR_FreePixels(px);
}

TEST(ImageDecode, GIFInterlacedWiderThanTheScreenAndWithItsOwnColours)
{
    // A 3 x 10 image on a 2 x 10 screen: its third column is cut off, its rows come back in order, and the image's own
    // colour table wins over the screen's.
    std::vector<uint8_t> raster(3 * 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 3; ++x)
            raster[y * 3 + x] = static_cast<uint8_t>(y % 8);
    for (const bool imageMap : {false, true})
    {
        SCOPED_TRACE(imageMap ? "image colours" : "screen colours");
        auto gif = EncodeGIF(2, 10, 0, 0, 3, 10, raster, -1, true, true, imageMap);
        int w = 0, h = 0;
        uint8_t* px = ReadGIF(gif.data(), static_cast<int>(gif.size()), &w, &h);
        ASSERT_NE(px, nullptr);
        EXPECT_EQ(w, 2);
        EXPECT_EQ(h, 10);
        for (int y = 0; y < 10; ++y)
        {
            EXPECT_EQ(px[(y * 2) * 4 + 0], (y % 8) * (imageMap ? 10 : 30)) << y; // the first column too
            EXPECT_EQ(px[(y * 2) * 4 + 3], 255) << y;
            EXPECT_EQ(px[(y * 2 + 1) * 4 + 0], (y % 8) * (imageMap ? 10 : 30)) << y;
            EXPECT_EQ(px[(y * 2 + 1) * 4 + 2], (y % 8) * (imageMap ? 30 : 10)) << y;
        }
        GR_FreePixels(px);
    }
}

TEST(ImageDecode, AGIFImageSizeCostsNoMemoryBeyondItsScreen)
{
    if (!AllocationWatch_Available()) GTEST_SKIP() << "needs the sanitizer's allocation hook";
    // A 6 x 4 screen whose one-pixel image claims to be 30000 x 30000: the data ends after its first pixel, so the
    // image is refused, without a block for the claimed size on the way.
    auto gif = EncodeGIF(6, 4, 0, 0, 1, 1, {3}, -1);
    const size_t desc = 6 + 7 + 8 * 3;
    ASSERT_EQ(gif[desc], 0x2C);
    for (const size_t at : {desc + 5, desc + 7})
    {
        gif[at] = 30000 & 0xFF;
        gif[at + 1] = 30000 >> 8;
    }
    uint8_t* px = nullptr;
    const size_t largest = AllocationWatch_Largest(
        [&]
        {
            int w = 0, h = 0;
            px = ReadGIF(gif.data(), static_cast<int>(gif.size()), &w, &h);
        });
    EXPECT_EQ(px, nullptr);
    GR_FreePixels(px);
    EXPECT_LT(largest, size_t(1) << 20);
}

// Damaged input must fail without reading outside the given bytes (run under AddressSanitizer).
TEST(ImageDecode, MalformedInputFailsCleanly)
{
    std::vector<uint8_t> pixels(8 * 8 * 4, 128);
    auto png = EncodePNG(8, 8, PNG_FORMAT_RGBA, pixels.data());
    auto jpeg = EncodeGreyJPEG(8, 8, 50);
    auto gif = EncodeGIF(2, 2, 0, 0, 2, 2, {1, 2, 3, 4}, -1);
    auto noMap = EncodeGIF(2, 2, 0, 0, 2, 2, {1, 2, 3, 4}, -1, false);
    auto badCrc = png;
    badCrc[40] ^= 0xFF;

    auto heap = [](const std::vector<uint8_t>& bytes, size_t n)
    {
        // An exact-size heap copy so that any overread is caught.
        return std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(std::min(n, bytes.size())));
    };
    struct SCase
    {
        const char* name;
        std::vector<uint8_t> data;
        int decoder; // 0 PNG, 1 JPEG, 2 GIF
    };
    std::vector<SCase> cases = {
        {"png empty", {}, 0},
        {"png signature only", heap(png, 8), 0},
        {"png truncated header", heap(png, 20), 0},
        {"png truncated data", heap(png, png.size() - 20), 0},
        {"png bad crc", badCrc, 0},
        {"png garbage", std::vector<uint8_t>(64, 0x89), 0},
        {"jpeg empty", {}, 1},
        {"jpeg marker only", heap(jpeg, 2), 1},
        {"jpeg truncated header", heap(jpeg, 30), 1},
        {"jpeg garbage", std::vector<uint8_t>(64, 0x42), 1},
        {"gif empty", {}, 2},
        {"gif header only", heap(gif, 6), 2},
        {"gif truncated", heap(gif, gif.size() - 6), 2},
        {"gif without colour map", noMap, 2},
        {"gif screen 0 wide", EncodeGIF(0, 2, 0, 0, 1, 1, {1}, -1), 2},
        {"gif screen 0 high", EncodeGIF(2, 0, 0, 0, 1, 1, {1}, -1), 2},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> data(c.data);
        const void* ptr = data.empty() ? nullptr : data.data();
        int w = 0, h = 0;
        if (c.decoder == 0)
        {
            EXPECT_EQ(GetPNGPixels(ptr, static_cast<int>(data.size()), &w, &h, false), nullptr);
            EXPECT_EQ(w, -1);
            FreePNGPixels();
        }
        else if (c.decoder == 1)
        {
            uint8_t* px = ReadJPEG(ptr, static_cast<int>(data.size()), &w, &h);
            EXPECT_EQ(px, nullptr);
            GR_FreePixels(px);
        }
        else
        {
            uint8_t* px = ReadGIF(ptr, static_cast<int>(data.size()), &w, &h);
            EXPECT_EQ(px, nullptr);
            GR_FreePixels(px);
        }
    }
    // A JPEG cut inside its scan data stays within its bytes and still gives an image of the declared size.
    auto cut = heap(jpeg, jpeg.size() - 10);
    int w = 0, h = 0;
    uint8_t* px = ReadJPEG(cut.data(), static_cast<int>(cut.size()), &w, &h);
    if (px)
    {
        EXPECT_EQ(w, 8);
    }
    GR_FreePixels(px);
}

TEST(ImageDecode, PVRTCUniformBlocks)
{
    // 8x8 pixels in 4 bpp: 2x2 blocks; every block has modulation 0 (all colour A), opaque A = pure red.
    uint32_t colourA = 0x8000 | (31u << 10);  // opaque, r = 31, g = 0, b = 0
    uint32_t colourB = (0x8000u | 31u) << 16; // opaque blue
    std::vector<uint8_t> data;
    for (int i = 0; i < 4; ++i)
    {
        uint32_t words[2] = {0x00000000u, colourA | colourB};
        const uint8_t* b = reinterpret_cast<const uint8_t*>(words);
        data.insert(data.end(), b, b + 8);
    }
    std::vector<uint8_t> out(8 * 8 * 4);
    ASSERT_TRUE(DecompressPVRTC(data.data(), data.size(), false, 8, 8, out.data()));
    EXPECT_EQ(out[0], 255);
    EXPECT_EQ(out[2], 0);
    EXPECT_EQ(out[3], 255);
    // Modulation 3 everywhere selects colour B; punch-through value 2 makes pixels transparent.
    for (int i = 0; i < 4; ++i)
        std::memset(data.data() + i * 8, 0xFF, 4);
    ASSERT_TRUE(DecompressPVRTC(data.data(), data.size(), false, 8, 8, out.data()));
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[2], 255);
    for (int i = 0; i < 4; ++i)
    {
        std::memset(data.data() + i * 8, 0xAA, 4);
        data[i * 8 + 4] |= 1;
    }
    ASSERT_TRUE(DecompressPVRTC(data.data(), data.size(), false, 8, 8, out.data()));
    EXPECT_EQ(out[3], 0);
    EXPECT_FALSE(DecompressPVRTC(data.data(), data.size() - 1, false, 8, 8, out.data()));
}

namespace
{
// PVRTC data of identical blocks: each holds the given modulation word and colour word (B in the high half).
std::vector<uint8_t> PVRTCBlocks(int count, uint32_t modulation, uint32_t colours)
{
    std::vector<uint8_t> data;
    for (int i = 0; i < count; ++i)
    {
        const uint32_t words[2] = {modulation, colours};
        const auto* b = reinterpret_cast<const uint8_t*>(words);
        data.insert(data.end(), b, b + 8);
    }
    return data;
}

constexpr uint32_t kPVRTCRedA = 0x8000u | (31u << 10);  // opaque A, r = 31
constexpr uint32_t kPVRTCBlueB = (0x8000u | 31u) << 16; // opaque B, b = 31
constexpr uint32_t kPVRTCBlackA = 0x8000u, kPVRTCBlackB = 0x80000000u;
} // namespace

// Translucent colours: A holds 3-bit alpha and 4-4-3 bits, B 3-bit alpha and 4-4-4 bits, each scaled up to 8 bits;
// the 4 bpp weights 0, 3, 5 and 8 mix them, and with the mode bit set the weights are 0, 4, 4 (punched through) and 8.
TEST(ImageDecode, PVRTCTranslucentColoursAndEachModulationWeight)
{
    // A: alpha 5, r 9, g 3, b 6 -> 8 bits (156, 49, 222, 187); B: alpha 2, r 12, g 7, b 5 -> (206, 115, 82, 68).
    const uint32_t a = (5u << 12) | (9u << 8) | (3u << 4) | (6u << 1), b = (2u << 12) | (12u << 8) | (7u << 4) | 5u;
    struct
    {
        uint32_t modulation;
        bool modeBit;
        uint8_t rgba[4];
    } cases[] = {
        {0x00000000u, false, {156, 49, 222, 187}}, {0x55555555u, false, {174, 73, 169, 142}}, // weight 3
        {0xAAAAAAAAu, false, {187, 90, 134, 112}},                                            // weight 5
        {0xFFFFFFFFu, false, {206, 115, 82, 68}},  {0x55555555u, true, {181, 82, 152, 127}},  // weight 4
        {0xAAAAAAAAu, true, {181, 82, 152, 0}}, // weight 4, punched through
        {0xFFFFFFFFu, true, {206, 115, 82, 68}},   {0x00000000u, true, {156, 49, 222, 187}},
    };
    for (const auto& c : cases)
    {
        const std::vector<uint8_t> data = PVRTCBlocks(4, c.modulation, a | (c.modeBit ? 1u : 0u) | (b << 16));
        std::vector<uint8_t> out(8 * 8 * 4);
        ASSERT_TRUE(DecompressPVRTC(data.data(), data.size(), false, 8, 8, out.data()));
        for (int p = 0; p < 64; ++p)
            for (int k = 0; k < 4; ++k)
                ASSERT_EQ(out[p * 4 + k], c.rgba[k]) << std::hex << c.modulation << " mode " << c.modeBit << " pixel "
                                                     << std::dec << p << " channel " << k;
    }
}

// Each pixel's colours come from the four blocks nearest to it, weighted by distance, wrapping round the edges.
TEST(ImageDecode, PVRTCColoursAreInterpolatedBetweenTheNearestBlocks)
{
    // 2 x 2 blocks; only block (0, 0), the first in Morton order, is red.
    std::vector<uint8_t> data = PVRTCBlocks(4, 0, kPVRTCBlackA | kPVRTCBlackB);
    const std::vector<uint8_t> red = PVRTCBlocks(1, 0, kPVRTCRedA | kPVRTCBlackB);
    std::copy(red.begin(), red.end(), data.begin());
    std::vector<uint8_t> out(8 * 8 * 4);
    ASSERT_TRUE(DecompressPVRTC(data.data(), data.size(), false, 8, 8, out.data()));
    struct
    {
        int x, y;
        uint8_t r;
    } cases[] = {
        {2, 2, 255}, // the block's centre
        {6, 6, 0},   // the centre of the opposite block
        {4, 2, 128}, // half way to the next block across
        {2, 4, 128}, // and down
        {0, 0, 64},  // a quarter: the four corner blocks meet round the edges
        {3, 3, 143}, // 9/16
        {7, 7, 16},  // 1/16, from the wrapped block
        {0, 2, 128}, // half, from the wrapped block across
        {7, 2, 64},  // a quarter, from the wrapped block across
    };
    for (const auto& c : cases)
    {
        const uint8_t* p = out.data() + (c.y * 8 + c.x) * 4;
        EXPECT_EQ(p[0], c.r) << c.x << "," << c.y;
        EXPECT_EQ(p[1], 0);
        EXPECT_EQ(p[3], 255);
    }
}

// Blocks are stored in Morton order, y in the low bit; the longer side's remaining bits follow above the square part.
TEST(ImageDecode, PVRTCBlocksOfAnOblongImageInMortonOrder)
{
    struct
    {
        int width, height;
        int blockAt[8]; // the block (bx, by) stored at each index, as bx + 4 * by
    } cases[] = {
        {16, 8, {0, 4, 1, 5, 2, 6, 3, 7}},   // 4 x 2 blocks
        {8, 16, {0, 4, 1, 5, 8, 12, 9, 13}}, // 2 x 4 blocks
    };
    for (const auto& c : cases)
    {
        // Block i is red by the amount 4 * i (opaque A), so each block's centre shows which index it was read from.
        std::vector<uint8_t> data;
        for (uint32_t i = 0; i < 8; ++i)
        {
            const std::vector<uint8_t> b = PVRTCBlocks(1, 0, (0x8000u | ((4 * i) << 10)) | kPVRTCBlackB);
            data.insert(data.end(), b.begin(), b.end());
        }
        std::vector<uint8_t> out(static_cast<size_t>(c.width * c.height * 4));
        ASSERT_TRUE(DecompressPVRTC(data.data(), data.size(), false, c.width, c.height, out.data()));
        for (int i = 0; i < 8; ++i)
        {
            const int bx = c.blockAt[i] % 4, by = c.blockAt[i] / 4;
            const uint8_t* p = out.data() + ((by * 4 + 2) * c.width + bx * 4 + 2) * 4;
            const int expected = (4 * i * 255 + 15) / 31;
            EXPECT_EQ(p[0], expected) << c.width << "x" << c.height << " index " << i;
        }
    }
}

// 2 bpp blocks of 8 x 4 pixels: one bit a pixel directly, or (with the mode bit) 2-bit weights on every other pixel
// with the rest averaged from all four neighbours, the two across or the two above and below.
TEST(ImageDecode, PVRTCTwoBitModes)
{
    // Stored weights: rows 0 and 2 are 8, rows 1 and 3 are 0; in the direct mode rows 0 and 2 are B.
    struct
    {
        uint32_t modulation;
        bool modeBit;
        int weightAt[4]; // at (0, 0), (1, 0), (0, 1) and (1, 1)
    } cases[] = {
        {0x00FF00FFu, false, {8, 8, 0, 0}}, // direct
        {0x00FF00FEu, true, {8, 4, 4, 0}},  // all four neighbours
        {0x00EF00FFu, true, {8, 8, 0, 0}},  // the two across
        {0x00FF00FFu, true, {8, 0, 8, 0}},  // the two above and below
    };
    const int points[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (const auto& c : cases)
    {
        const std::vector<uint8_t> data =
            PVRTCBlocks(4, c.modulation, kPVRTCRedA | (c.modeBit ? 1u : 0u) | kPVRTCBlueB);
        std::vector<uint8_t> out(16 * 8 * 4);
        ASSERT_TRUE(DecompressPVRTC(data.data(), data.size(), true, 16, 8, out.data()));
        for (int k = 0; k < 4; ++k)
        {
            const int w = c.weightAt[k];
            // Every block alike: the same weights repeat in each block, 8 pixels across and 4 down.
            for (const int dx : {0, 8})
                for (const int dy : {0, 4})
                {
                    const uint8_t* p = out.data() + ((points[k][1] + dy) * 16 + points[k][0] + dx) * 4;
                    EXPECT_EQ(p[0], 255 * (8 - w) / 8) << std::hex << c.modulation << std::dec << " point " << k;
                    EXPECT_EQ(p[2], 255 * w / 8) << std::hex << c.modulation << std::dec << " point " << k;
                    EXPECT_EQ(p[3], 255);
                }
        }
    }
}

TEST(ImageDecode, PVRTCNeedsTwoBlocksEachWayAndItsArguments)
{
    // A 4 x 4 image still takes 2 x 2 blocks; 2 bpp blocks are 8 pixels wide.
    const std::vector<uint8_t> data = PVRTCBlocks(4, 0, kPVRTCRedA | kPVRTCBlueB);
    std::vector<uint8_t> out(16 * 8 * 4);
    EXPECT_TRUE(DecompressPVRTC(data.data(), data.size(), false, 4, 4, out.data()));
    EXPECT_FALSE(DecompressPVRTC(data.data(), 31, false, 4, 4, out.data()));
    EXPECT_TRUE(DecompressPVRTC(data.data(), data.size(), true, 16, 8, out.data()));
    EXPECT_FALSE(DecompressPVRTC(data.data(), data.size(), true, 24, 8, out.data()));
    EXPECT_FALSE(DecompressPVRTC(data.data(), data.size(), false, 12, 4, out.data()));
    EXPECT_FALSE(DecompressPVRTC(nullptr, data.size(), false, 4, 4, out.data()));
    EXPECT_FALSE(DecompressPVRTC(data.data(), data.size(), false, 4, 4, nullptr));
    EXPECT_FALSE(DecompressPVRTC(data.data(), data.size(), false, 0, 4, out.data()));
    EXPECT_FALSE(DecompressPVRTC(data.data(), data.size(), false, 4, -1, out.data()));
}

// A four-channel JPEG hands its four channels over as they are decoded, the fourth in the alpha byte.
TEST(ImageDecode, FourChannelJPEGKeepsItsChannels)
{
    std::vector<uint8_t> row;
    for (int x = 0; x < 8; ++x)
        row.insert(row.end(), {30, 120, 200, 250});
    const std::vector<uint8_t> jpeg = EncodeJPEGOfRow(8, 4, row, 4, JCS_CMYK);
    int w = 0, h = 0;
    uint8_t* px = ReadJPEG(jpeg.data(), static_cast<int>(jpeg.size()), &w, &h);
    ASSERT_NE(px, nullptr);
    ASSERT_EQ(w, 8);
    ASSERT_EQ(h, 4);
    for (int i = 0; i < w * h; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(px[4 * i], 30, 3);
        EXPECT_NEAR(px[4 * i + 1], 120, 3);
        EXPECT_NEAR(px[4 * i + 2], 200, 3);
        EXPECT_NEAR(px[4 * i + 3], 250, 3);
    }
    GR_FreePixels(px);
}

// In the 2 bpp modes that store a weight on every other pixel, the bit that chose the mode (bit 20) does not stay in
// its weight: it takes the value of the bit above it, as bit 0 takes bit 1's.
TEST(ImageDecode, PVRTCTwoBitModeBitsTakeTheBitAboveThem)
{
    const struct
    {
        uint32_t modulation;
        int weight; // of the eleventh stored weight, at (4, 2) of each block
    } cases[] = {{0x00FF00FFu, 8}, {0x00DF00FFu, 0}, {0x00EF00FFu, 8}, {0x00CF00FFu, 0}};
    for (const auto& c : cases)
    {
        const std::vector<uint8_t> data = PVRTCBlocks(4, c.modulation, kPVRTCRedA | 1u | kPVRTCBlueB);
        std::vector<uint8_t> out(16 * 8 * 4);
        ASSERT_TRUE(DecompressPVRTC(data.data(), data.size(), true, 16, 8, out.data()));
        for (const int dx : {0, 8})
            for (const int dy : {0, 4})
            {
                const uint8_t* p = out.data() + ((2 + dy) * 16 + 4 + dx) * 4;
                EXPECT_EQ(p[0], 255 * (8 - c.weight) / 8) << std::hex << c.modulation;
                EXPECT_EQ(p[2], 255 * c.weight / 8) << std::hex << c.modulation;
            }
        // The first stored weight takes bit 1 for bit 0: both set, the full weight.
        EXPECT_EQ(out[2], 255) << std::hex << c.modulation;
    }
}
