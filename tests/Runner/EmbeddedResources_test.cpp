/*
 * Checks the table of images built into the runner, both through the EmbeddedResources accessors
 * and by reading its bytes directly. The table starts with a little-endian entry count, followed
 * by a size and an offset for each entry; the offsets count from the start of the table. The
 * fixture installs the table before a test and removes it afterwards, while the last test draws
 * the table anew and compares bytes without the accessors.
 */
#include "Files/Runner/EmbeddedResources.h"
#include "tools/embedded-resources/EmbeddedResourceTableBuilder.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>

namespace
{

// Puts the number together byte by byte, so neither the host's byte order nor the alignment of p
// matters.
uint32_t U32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint32_t BigEndian(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The end of the last entry: the size of the whole compiled table.
size_t TableSize()
{
    // Takes the furthest end over the entries, so the result does not depend on the order in which
    // their data lies.
    size_t end = 0;
    for (uint32_t n = 0; n < U32(g_EmbeddedResourceTable); ++n)
        end =
            std::max<size_t>(end, U32(g_EmbeddedResourceTable + 8 + 8 * n) + U32(g_EmbeddedResourceTable + 4 + 8 * n));
    return end;
}

// The table compiled into the runner, as the program sees it.
class EmbeddedTableTest : public ::testing::Test
{
protected:
    void SetUp() override { EmbeddedResources_Init(g_EmbeddedResourceTable); }
    void TearDown() override { EmbeddedResources_Init(nullptr); }
    static const uint8_t* Table() { return g_EmbeddedResourceTable; }
};

TEST_F(EmbeddedTableTest, DirectoryAndEntrySizes)
{
    const uint8_t* table = Table();
    ASSERT_EQ(U32(table), 18u);
    // A raw image is a 16-byte header plus 4 bytes per pixel: 16 + 64 * 64 * 4 = 16400, and 16 +
    // 256 * 128 * 4 = 131088 for entry 15.
    const int32_t sizes[18] = {16400, 16400, 16400, 16400, 16400, 16400, 16400,  16400, 16400,
                               16400, 16400, 16400, 16400, 16400, 16400, 131088, 3018,  112826};
    for (int n = 0; n < 18; ++n)
    {
        EXPECT_EQ(EmbeddedResources_GetSize(n), sizes[n]) << n;
        uint32_t offset = U32(table + 8 + 8 * n);
        // The count and 18 pairs take 4 + 18 * 8 = 148 bytes, so data from 256 on cannot overlap
        // the directory.
        EXPECT_GE(offset, 256u);
        EXPECT_EQ(offset % 128, 0u) << n;
        EXPECT_LE(offset + uint32_t(sizes[n]), TableSize());
        EXPECT_EQ(EmbeddedResources_GetData(n), table + offset);
    }
    EXPECT_EQ(U32(table + 8), 256u);
}

TEST_F(EmbeddedTableTest, RawImagesAndPngs)
{
    for (int n = 0; n <= 15; ++n)
    {
        const auto* p = static_cast<const uint8_t*>(EmbeddedResources_GetData(n));
        ASSERT_EQ(std::memcmp(p, "RAW ", 4), 0) << n;
        EXPECT_EQ(U32(p + 4), n == 15 ? 256u : 64u);
        EXPECT_EQ(U32(p + 8), n == 15 ? 128u : 64u);
        EXPECT_EQ(U32(p + 12), 0u);
    }
    // Entry number, width and height. A PNG has an 8-byte signature, then the IHDR chunk with its
    // type at 12 and the big-endian width and height at 16 and 20.
    const int pngs[2][3] = {{16, 64, 64}, {17, 1920, 1080}};
    for (const auto& png : pngs)
    {
        const auto* p = static_cast<const uint8_t*>(EmbeddedResources_GetData(png[0]));
        ASSERT_EQ(std::memcmp(p, "\x89PNG\r\n\x1a\n", 8), 0);
        ASSERT_EQ(std::memcmp(p + 12, "IHDR", 4), 0);
        EXPECT_EQ(BigEndian(p + 16), uint32_t(png[1]));
        EXPECT_EQ(BigEndian(p + 20), uint32_t(png[2]));
        int32_t size = EmbeddedResources_GetSize(png[0]);
        // The closing chunk ends in its 4-byte type and a 4-byte checksum, so the type stands 8
        // bytes before the end; a wrong size would miss it.
        EXPECT_EQ(std::memcmp(p + size - 8, "IEND", 4), 0);
    }
    int32_t size = 0;
    EXPECT_EQ(Runner_GetSplashData(&size), EmbeddedResources_GetData(17));
    EXPECT_EQ(size, 112826);
}

TEST_F(EmbeddedTableTest, ShapesAreWhiteAndCentred)
{
    // The dot of shape 0 (entry 1): 255 at (32, 32), 118 beside it, nothing at the corner.
    const auto* pixels = static_cast<const uint8_t*>(EmbeddedResources_GetData(1)) + 16;
    // Rows of 64 pixels with alpha as the fourth byte: (32, 32) is byte (32 * 64 + 32) * 4 + 3 =
    // 8323.
    auto alpha = [&](int x, int y) { return pixels[(y * 64 + x) * 4 + 3]; };
    EXPECT_EQ(alpha(32, 32), 255);
    EXPECT_EQ(alpha(33, 32), 118);
    EXPECT_EQ(alpha(0, 0), 0);
    for (int n = 1; n <= 14; ++n)
    {
        // Looks at the top left pixel, which is white even where it is fully transparent, as in
        // entry 1.
        const auto* p = static_cast<const uint8_t*>(EmbeddedResources_GetData(n)) + 16;
        EXPECT_EQ(p[0], 255);
        EXPECT_EQ(p[1], 255);
        EXPECT_EQ(p[2], 255);
    }
}

TEST_F(EmbeddedTableTest, DebugFontGlyphsLieOnTheImage)
{
    const auto& glyphs = g_DebugFontGlyphs; // x, y, width, height
    // Glyphs are indexed by character code less 32, so this is '@', whose height must be 13.
    EXPECT_EQ(glyphs[64 - 32][3] + 2, 15);  // the line height of the debug text
    EXPECT_EQ(glyphs[0][0], 255);           // the blank is never drawn
    for (int code = 33; code <= 136; ++code)
    {
        const auto* g = glyphs[code - 32];
        EXPECT_GE(g[2], 4) << code;
        EXPECT_LE(g[2], 18) << code;
        EXPECT_GE(g[3], 13);
        EXPECT_LE(g[3], 15);
        // The right and bottom edges are exclusive and may equal 256 and 128, the size of entry
        // 15.
        EXPECT_LE(g[0] + g[2], 256) << code;
        EXPECT_LE(g[1] + g[3], 128) << code;
    }
}

TEST_F(EmbeddedTableTest, OutsideEntriesHaveNoData)
{
    // The valid entries are 0 to 17, so 18 is the first index past the end.
    EXPECT_EQ(EmbeddedResources_GetSize(18), 0);
    EXPECT_EQ(EmbeddedResources_GetData(18), nullptr);
    EXPECT_EQ(EmbeddedResources_GetSize(-1), 0);
    EXPECT_EQ(EmbeddedResources_GetData(-1), nullptr);
}

TEST(EmbeddedTable, BuildsTheSameBytesEveryTime)
{
    // Drawing the table again gives exactly the bytes that were compiled in at build time.
    auto built = EmbeddedArt::BuildEmbeddedTable(TK_EMBEDDED_FONT);
    ASSERT_EQ(built.error, "");
    ASSERT_GE(built.bytes.size(), TableSize());
    EXPECT_EQ(std::memcmp(built.bytes.data(), g_EmbeddedResourceTable, built.bytes.size()), 0);
    EXPECT_NE(EmbeddedArt::BuildEmbeddedTable("/no/such/font.ttf").error, "");
}

} // namespace
