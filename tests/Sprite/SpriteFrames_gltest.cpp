// A sprite's frames: the automatic box made from the pixels of every frame, each frame's own box, frame numbers
// wrapped both ways, and the textures and page entries of wrapped frames.
#include "Graphics/DrawFixture.h"

#include "Files/Graphics/Graphics_Bitmap32.h"
#include "Files/Sprite/Sprite.h"
#include "Files/Sprite/SpriteVector.h"

#include <algorithm>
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

// A sprite holding frame pixels but no page entries boxes each frame by its opaque pixels (a clear frame has an
// empty box). A transparent sprite without frames has an empty automatic box; a vector sprite's is its timeline's
// bounds, truncated.
TEST_F(SpriteFrames, FrameBoxesFromPixelsAndTheBoxesOfOtherSprites)
{
    CSprite s;
    const std::vector<uint32_t> a = FrameWith(1, 1), b = FrameWith(3, 0), clear(12, 0), left = FrameWith(0, 2);
    std::vector<uint32_t> wide = FrameWith(0, 2);
    wide[7] = 0x01000000u; // (3, 1): the least alpha counts
    for (const std::vector<uint32_t>* pixels :
         {&a, &b, &clear, static_cast<const std::vector<uint32_t>*>(&wide), &left})
        s.m_frameBitmaps.push_back(Bitmap32_FromPixels(4, 3, pixels->data()));
    s.m_numFrames = 5;
    s.m_width = 4;
    s.m_height = 3;
    ASSERT_EQ(s.PageEntryCount(), 0);
    const struct
    {
        int frame, left, top, right, bottom;
    } cases[] = {{0, 1, 1, 1, 1}, {1, 3, 0, 3, 0}, {2, 0, 0, 0, 0}, {3, 0, 1, 3, 2}, {4, 0, 2, 0, 2}};
    for (const auto& c : cases)
    {
        const tagTKRECT box = s.GetFrameBox(c.frame);
        EXPECT_EQ(box.left, c.left) << c.frame;
        EXPECT_EQ(box.top, c.top) << c.frame;
        EXPECT_EQ(box.right, c.right) << c.frame;
        EXPECT_EQ(box.bottom, c.bottom) << c.frame;
    }
    EXPECT_EQ(s.GetFrameBox(5).right, 0);

    CSprite none;
    none.m_bbox = {1, 2, 3, 4};
    none.ComputeBoundingBox();
    EXPECT_EQ(none.m_bbox.left, 0);
    EXPECT_EQ(none.m_bbox.top, 0);
    EXPECT_EQ(none.m_bbox.right, 0);
    EXPECT_EQ(none.m_bbox.bottom, 0);

    CSprite vector;
    vector.m_kind = SPRITE_KIND_VECTOR;
    vector.m_numFrames = 1;
    vector.m_pVectorTimeline = new SWF_Timeline;
    const float bounds[4] = {-5.5f, 40.7f, -7.2f, 30.9f}; // left, right, top, bottom
    std::copy(bounds, bounds + 4, vector.m_pVectorTimeline->bounds);
    vector.ComputeBoundingBox();
    EXPECT_EQ(vector.m_bbox.left, -5);
    EXPECT_EQ(vector.m_bbox.top, -7);
    EXPECT_EQ(vector.m_bbox.right, 40);
    EXPECT_EQ(vector.m_bbox.bottom, 30);
}
