// Switching precise collision on a bitmap sprite with frames of its own: the masks are made from each frame's
// alpha when it is switched on and go when it is switched off.
#include "Graphics/DrawFixture.h"

#include "Files/Sprite/Sprite.h"

#include <vector>

namespace
{
using SpritePrecise = DrawGL;
} // namespace

TEST_F(SpritePrecise, MasksFollowThePreciseSwitch)
{
    std::vector<uint32_t> pixels(4 * 2, 0);
    pixels[1] = 0x01FFFFFFu;
    pixels[6] = 0xFF00FF00u;
    CSprite s;
    s.CreateFromBitmap(pixels.data(), 4, 2, false, true, false, false, 0, 0, true);
    EXPECT_FALSE(s.m_bPrecise);
    EXPECT_TRUE(s.m_masks.empty());

    s.SetPrecise(true);
    EXPECT_TRUE(s.m_bPrecise);
    ASSERT_EQ(s.m_masks.size(), 1u);
    EXPECT_TRUE(s.m_bMasksBuilt);
    const std::vector<uint8_t> expected = {0, 1, 0, 0, 0, 0, 1, 0};
    ASSERT_EQ(s.m_masks[0].size, 8);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(s.m_masks[0].data[i] != 0, expected[i] != 0) << i;

    // Setting it again changes nothing; switching it off frees the masks.
    s.SetPrecise(true);
    EXPECT_EQ(s.m_masks.size(), 1u);
    s.SetPrecise(false);
    EXPECT_FALSE(s.m_bPrecise);
    EXPECT_TRUE(s.m_masks.empty());
}
