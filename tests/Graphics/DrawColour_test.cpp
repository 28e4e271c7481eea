#include "Files/Graphics/DrawColour.h"
#include "Files/Graphics/Primitives.h"

#include <gtest/gtest.h>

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

TEST(DrawColour, MergeRoundsEachChannelAndDropsAlpha)
{
    EXPECT_EQ(GR_MergeColour(0xFF000000, 0x00FF00FF, 0.5), 0x800080u); // 127.5 rounds to even
    EXPECT_EQ(GR_MergeColour(0x0000FF, 0x00FF00, 0.0), 0x0000FFu);
    EXPECT_EQ(GR_MergeColour(0x0000FF, 0x00FF00, 1.0), 0x00FF00u);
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
