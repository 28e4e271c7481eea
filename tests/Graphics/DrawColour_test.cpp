#include "Files/Graphics/ColourWord.h"
#include "Files/Graphics/DrawColour.h"
#include "Files/Graphics/Primitives.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(DrawColour, AlphaIsClampedAndTruncatedIntoTheColourWord)
{
    const struct
    {
        double alpha;
        uint32_t byte;
    } cases[] = {{1.7, 255}, {-0.2, 0}, {0.5, 127}, {1.0, 255}};
    for (const auto& c : cases)
    {
        GR_Draw_SetColour(0x123456);
        GR_Draw_SetAlpha(c.alpha);
        EXPECT_EQ(GR_Draw_GetColour(), 0x123456u | (c.byte << 24)) << c.alpha;
        EXPECT_FLOAT_EQ(GR_Draw_GetAlpha(), c.byte / 255.0f);
    }
    // A colour set later keeps the current alpha; the byte form swaps red and blue into place.
    GR_Draw_SetAlpha(0.5);
    GR_Draw_SetColour(0xFFABCDEF);
    EXPECT_EQ(GR_Draw_GetColour(), 0x7FABCDEFu);
    GR_Draw_SetColourAlpha(1, 2, 3, 1.0);
    EXPECT_EQ(GR_Draw_GetColour(), 0xFF010203u);
    EXPECT_EQ(GR_MakeColour(1, 2, 3), 0x030201u);
    GR_Draw_SetColourAlpha(0, 0, 0, 1.0);
}

TEST(DrawColour, LerpRoundsEachChannelAndDropsAlpha)
{
    EXPECT_EQ(Colour_Lerp(0xFF000000, 0x00FF00FF, 0.5), 0x800080u); // 127.5 rounds to even
    EXPECT_EQ(Colour_Lerp(0x000001, 0x000000, 0.5), 0x000000u);     // 0.5 rounds to even
    EXPECT_EQ(Colour_Lerp(0x0000FF, 0x00FF00, 0.0), 0x0000FFu);
    EXPECT_EQ(Colour_Lerp(0x0000FF, 0x00FF00, 1.0), 0x00FF00u);
}

TEST(DrawColour, ColourWordsFromBytesAndAlpha)
{
    const struct
    {
        float alpha;
        uint32_t byte;
    } alphas[] = {{1.7f, 255}, {-0.2f, 0}, {0.5f, 127}, {0.999f, 254}, {std::nanf(""), 0}};
    for (const auto& c : alphas)
        EXPECT_EQ(Colour_AlphaToByte(c.alpha), c.byte) << c.alpha;
    EXPECT_EQ(Colour_WithAlpha(0xAB123456, 0x80), 0x80123456u);
    // The three channel bytes are masked and land red-high; the alpha is shifted in as it is.
    EXPECT_EQ(Colour_Pack(0x1AB, 0x2CD, 0x3EF, 0x7F), 0x7FABCDEFu);
}

TEST(DrawColour, CirclePrecisionIsAMultipleOfFourBetween4And64)
{
    const int cases[][2] = {{30, 28}, {2, 4}, {100, 64}, {24, 24}, {5, 4}};
    for (const auto& c : cases)
    {
        GR_Draw_SetCirclePrecision(c[0]);
        EXPECT_EQ(GR_Draw_GetCirclePrecision(), c[1]) << c[0];
    }
    GR_Draw_SetCirclePrecision(24);
}
