#include "Files/Support/Colour.h"

#include <gtest/gtest.h>

namespace
{

uint32_t FromHSV(uint32_t h, uint32_t s, uint32_t v)
{
    // As make_colour_hsv packs its arguments: each counts modulo 256.
    uint32_t word = Colour_FromRGB(int32_t(h), int32_t(s), int32_t(v));
    uint8_t triple[3] = {uint8_t(word), uint8_t(word >> 8), uint8_t(word >> 16)};
    return Colour_FromHSV(triple);
}

TEST(Colour, Packing)
{
    EXPECT_EQ(Colour_FromRGB(0x112, 0x134, 0x56), 0x563412u);
    EXPECT_EQ(Colour_FromRGB(1, 2, 0x156), 0x01560201u); // blue is not masked
    EXPECT_EQ(Colour_PackRGB(0x12, 0x134, 0x156), 0x123456u);
    const uint8_t bytes[3] = {0x12, 0x34, 0x56};
    EXPECT_EQ(Colour_FromBytes(bytes), 0x123456u);
    uint32_t c = 0x00123456;
    EXPECT_EQ(Colour_SwapRB(&c), 0x34563412u); // the top byte takes the green byte
}

TEST(Colour, ToHSV)
{
    EXPECT_EQ(Colour_ToHSV(0xFF0000), 0xFFFFAAu); // pure blue: hue 170
    EXPECT_EQ(Colour_ToHSV(0x000000), 0u);
    EXPECT_EQ(Colour_ToHSV(0x0000FF), 0xFFFF00u);
    EXPECT_EQ(Colour_ToHSV(0x00FF00), 0xFFFF55u);
    EXPECT_EQ(Colour_ToHSV(0xFFFFFF), 0xFF0000u);
    EXPECT_EQ(Colour_ToHSV(0x800080), 0x80FFD5u); // magenta: hue 300 degrees
}

TEST(Colour, FromHSV)
{
    EXPECT_EQ(FromHSV(255, 255, 255), 0x0000FFu); // hue 255 counts as 0 degrees
    EXPECT_EQ(FromHSV(0, 255, 255), 0x0000FFu);
    EXPECT_EQ(FromHSV(256, 255, 255), FromHSV(0, 255, 255));
    EXPECT_EQ(FromHSV(85, 255, 255), 0x00FF00u);
    EXPECT_EQ(FromHSV(170, 255, 255), 0xFF0000u);
    EXPECT_EQ(FromHSV(0, 0, 128), 0x808080u);
    EXPECT_EQ(FromHSV(0, 0, 0), 0u);
}

TEST(Colour, HSVRoundTrips)
{
    // Red, green, blue and greys come back exactly; a hue between them is rounded to 256 steps.
    const uint32_t colours[] = {0x0000FF, 0x00FF00, 0xFF0000, 0x404040, 0xFFFFFF, 0};
    for (uint32_t c : colours)
    {
        uint32_t hsv = Colour_ToHSV(c);
        uint8_t triple[3] = {uint8_t(hsv), uint8_t(hsv >> 8), uint8_t(hsv >> 16)};
        EXPECT_EQ(Colour_FromHSV(triple), c) << std::hex << c;
    }
    EXPECT_EQ(Colour_ToHSV(0x00FFFF), 0xFFFF2Bu); // yellow: 60 degrees is hue 42.5 in single precision, rounded up
    uint8_t yellow[3] = {0x2B, 0xFF, 0xFF};
    EXPECT_EQ(Colour_FromHSV(yellow), 0x00FFFCu);
    // Any colour comes back within the rounding of the 8-bit hue.
    for (uint32_t c = 0; c < 0x1000000; c += 0x010307)
    {
        uint32_t hsv = Colour_ToHSV(c);
        uint8_t triple[3] = {uint8_t(hsv), uint8_t(hsv >> 8), uint8_t(hsv >> 16)};
        uint32_t back = Colour_FromHSV(triple);
        for (int shift = 0; shift < 24; shift += 8)
            ASSERT_LE(std::abs(int((c >> shift) & 0xFF) - int((back >> shift) & 0xFF)), 6) << std::hex << c;
    }
}

TEST(Colour, MergeRoundsHalfToEven)
{
    EXPECT_EQ(Colour_Merge(0x000000, 0xFFFFFF, 0.5f), 0x808080u);
    EXPECT_EQ(Colour_Merge(0x000001, 0x000000, 0.5f), 0x000000u); // 0.5 rounds to 0
    EXPECT_EQ(Colour_Merge(0x102030, 0x405060, 0.0f), 0x102030u);
    EXPECT_EQ(Colour_Merge(0x102030, 0x405060, 1.0f), 0x405060u);
}

} // namespace
