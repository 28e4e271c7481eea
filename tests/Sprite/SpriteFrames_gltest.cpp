// A sprite's frames: the automatic box made from the pixels of every frame, each frame's own box, frame numbers
// wrapped both ways, and the textures and page entries of wrapped frames.
#include "Graphics/DrawFixture.h"

#include "Files/Sprite/Sprite.h"

#include <vector>

namespace
{
using SpriteFrames = DrawGL;

// A 4 x 3 frame with one opaque green pixel.
std::vector<uint32_t> FrameWith(int x, int y)
{
    std::vector<uint32_t> pixels(12, 0);
    pixels[static_cast<size_t>(y) * 4 + static_cast<size_t>(x)] = 0xFF00FF00u;
    return pixels;
}
} // namespace

TEST_F(SpriteFrames, BoxesFromThePixelsOfEveryFrame)
{
    CSprite s;
    const std::vector<uint32_t> a = FrameWith(1, 1), b = FrameWith(3, 0), c = FrameWith(2, 2);
    s.CreateFromBitmap(a.data(), 4, 3, false, true, false, false, 0, 0, true);
    EXPECT_EQ(s.m_bbox.left, 1);
    EXPECT_EQ(s.m_bbox.top, 1);
    EXPECT_EQ(s.m_bbox.right, 1);
    EXPECT_EQ(s.m_bbox.bottom, 1);
    s.AddFrameFromBitmap(b.data(), 4, 3, true, false, true);
    s.AddFrameFromBitmap(c.data(), 4, 3, true, false, true);
    ASSERT_EQ(s.m_numFrames, 3);
    s.ComputeBoundingBox();
    EXPECT_EQ(s.m_bbox.left, 1);
    EXPECT_EQ(s.m_bbox.top, 0);
    EXPECT_EQ(s.m_bbox.right, 3);
    EXPECT_EQ(s.m_bbox.bottom, 2);

    // Not transparent: the whole frame.
    s.m_bTransparent = false;
    s.ComputeBoundingBox();
    EXPECT_EQ(s.m_bbox.left, 0);
    EXPECT_EQ(s.m_bbox.top, 0);
    EXPECT_EQ(s.m_bbox.right, 3);
    EXPECT_EQ(s.m_bbox.bottom, 2);
}

TEST_F(SpriteFrames, FrameNumbersWrapBothWays)
{
    CSprite s;
    EXPECT_EQ(s.WrapFrame(0), -1) << "no frames";
    EXPECT_EQ(s.GetTexture(0), -1);
    EXPECT_EQ(s.GetPageEntry(0), nullptr);
    const std::vector<uint32_t> a = FrameWith(0, 0), b = FrameWith(1, 0), c = FrameWith(2, 0);
    s.CreateFromBitmap(a.data(), 4, 3, false, false, false, false, 0, 0, true);
    s.AddFrameFromBitmap(b.data(), 4, 3, false, false, true);
    s.AddFrameFromBitmap(c.data(), 4, 3, false, false, true);
    const struct
    {
        int n, frame;
    } cases[] = {{0, 0}, {2, 2}, {3, 0}, {4, 1}, {-1, 2}, {-3, 0}, {-4, 2}, {7, 1}};
    for (const auto& w : cases)
    {
        EXPECT_EQ(s.WrapFrame(w.n), w.frame) << w.n;
        EXPECT_EQ(s.GetTexture(w.n), s.GetTexture(w.frame)) << w.n;
        EXPECT_EQ(s.GetPageEntry(w.n), s.GetPageEntry(w.frame)) << w.n;
    }
    EXPECT_NE(s.GetTexture(0), s.GetTexture(1));
    EXPECT_NE(s.GetTexture(1), s.GetTexture(2));
    EXPECT_EQ(s.PageEntryCount(), 3);

    // Each frame's own box, from its page entry: the whole frame.
    for (int f = 0; f < 3; ++f)
    {
        const tagTKRECT box = s.GetFrameBox(f);
        EXPECT_EQ(box.left, 0) << f;
        EXPECT_EQ(box.top, 0) << f;
        EXPECT_EQ(box.right, 4) << f;
        EXPECT_EQ(box.bottom, 3) << f;
    }
    const tagTKRECT outside = s.GetFrameBox(3);
    EXPECT_EQ(outside.right, 0);
    EXPECT_EQ(s.GetFrameBox(-1).bottom, 0);
}
