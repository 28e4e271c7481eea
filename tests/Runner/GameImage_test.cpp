// The bounds checks every read of the game data image goes through: ranges that touch either end, ranges past it,
// offsets that wrap, words and texts at the edges.
#include "Files/Runner/GameImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{

TEST(GameImage, RangesInsideAndOutside)
{
    std::vector<uint8_t> bytes(16, 0);
    const SGameImage image{bytes.data(), bytes.size()};
    const struct
    {
        uint64_t offset, length;
        bool inside;
    } cases[] = {
        {0, 16, true},  {0, 17, false}, {15, 1, true}, {16, 0, true},          {16, 1, false},
        {17, 0, false}, {8, 8, true},   {8, 9, false}, {4, UINT64_MAX, false}, {UINT64_MAX, 2, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GameImage_Contains(image, c.offset, c.length), c.inside) << c.offset << " + " << c.length;
    EXPECT_FALSE(GameImage_Contains(SGameImage{}, 0, 0)); // no image holds nothing

    EXPECT_TRUE(GameImage_ContainsPtr(image, bytes.data() + 12, 4));
    EXPECT_FALSE(GameImage_ContainsPtr(image, bytes.data() + 13, 4));
    EXPECT_FALSE(GameImage_ContainsPtr(image, bytes.data() - 1, 1));
    EXPECT_TRUE(GameImage_ContainsPtr(image, bytes.data(), 0));
    EXPECT_FALSE(GameImage_ContainsPtr(SGameImage{}, bytes.data(), 0));
    EXPECT_EQ(GameImage_OffsetOf(image, bytes.data() + 9), 9u);
}

TEST(GameImage, WordsAreLittleEndianAndRefusedPastTheEnd)
{
    std::vector<uint8_t> bytes(8, 0);
    const SGameImage image{bytes.data(), bytes.size()};
    EXPECT_TRUE(GameImage_WriteU32(image, 4, 0x11223344u));
    EXPECT_EQ(bytes[4], 0x44);
    EXPECT_EQ(bytes[7], 0x11);
    EXPECT_FALSE(GameImage_WriteU32(image, 5, 0xFFFFFFFFu));
    EXPECT_EQ(bytes[5], 0x33); // a refused write changes nothing

    uint32_t word = 7;
    EXPECT_TRUE(GameImage_ReadU32(image, 4, &word));
    EXPECT_EQ(word, 0x11223344u);
    word = 7;
    EXPECT_FALSE(GameImage_ReadU32(image, 5, &word));
    EXPECT_EQ(word, 7u);
    EXPECT_TRUE(GameImage_ReadU32(image, 0, &word));
    EXPECT_EQ(word, 0u);
}

TEST(GameImage, TextsMustBeTerminatedInsideTheImage)
{
    std::vector<uint8_t> bytes = {'x', 'a', 'b', 0, 'c', 'd'};
    const SGameImage image{bytes.data(), bytes.size()};
    ASSERT_NE(GameImage_String(image, 1), nullptr);
    EXPECT_STREQ(GameImage_String(image, 1), "ab");
    EXPECT_STREQ(GameImage_String(image, 3), "");
    EXPECT_EQ(GameImage_String(image, 0), nullptr); // offset 0 means no text
    EXPECT_EQ(GameImage_String(image, 4), nullptr); // runs off the end
    EXPECT_EQ(GameImage_String(image, 6), nullptr);
    EXPECT_EQ(GameImage_String(image, 60), nullptr);
}

} // namespace
