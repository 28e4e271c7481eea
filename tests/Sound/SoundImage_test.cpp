/*
 * Checks that waves and texts are returned from an image only when they lie wholly inside it,
 * using small hand-built images and offsets at and past their edges.
 */
#include "Files/Sound/SoundImage.h"
#include "Files/Support/MemoryManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
std::vector<uint8_t> ImageWithWave(uint32_t at, uint32_t length)
{
    std::vector<uint8_t> image(32, 0);
    // The four bytes must fit, so at may be at most 28.
    std::memcpy(image.data() + at, &length, 4);
    return image;
}
} // namespace

TEST(SoundImage, WaveDataMustLieInsideTheImage)
{
    struct SCase
    {
        uint32_t at, length;
        bool found;
    };
    // A 32-byte image: the length word and the bytes it announces must both fit.
    for (const SCase& c : {SCase{8, 20, true}, SCase{8, 21, false}, SCase{28, 0, true}, SCase{8, 0xFFFFFFFF, false}})
    {
        // 8 + 4 + 20 is exactly 32, so 21 is one byte too many; a zero length at 28 still gives a
        // pointer.
        std::vector<uint8_t> image = ImageWithWave(c.at, c.length);
        EXPECT_EQ(SoundImage_Wave(image.data(), image.size(), c.at) != nullptr, c.found) << c.at << " " << c.length;
    }
    std::vector<uint8_t> image = ImageWithWave(8, 4);
    // Offset 0 is refused although the zero length read there would fit.
    EXPECT_EQ(SoundImage_Wave(image.data(), image.size(), 0), nullptr);
    EXPECT_EQ(SoundImage_Wave(image.data(), image.size(), 29), nullptr);
    EXPECT_EQ(SoundImage_Wave(image.data(), image.size(), 0xFFFFFFF0u), nullptr);
}

TEST(SoundImage, TextsMustEndInsideTheImage)
{
    std::vector<uint8_t> image = {'x', 'a', 'b', 0, 'c', 'd'};
    char* text = SoundImage_Text(image.data(), image.size(), 1);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "ab");
    // The returned text is the caller's to free.
    MemoryManager::Free(text);
    // "cd" reaches the end without a terminator.
    EXPECT_EQ(SoundImage_Text(image.data(), image.size(), 4), nullptr);
    EXPECT_EQ(SoundImage_Text(image.data(), image.size(), 0), nullptr);
    EXPECT_EQ(SoundImage_Text(image.data(), image.size(), 6), nullptr);
}
