// sprite_collision_mask on a run-time sprite: the box by mode (automatic with the tolerance, whole frame, or given
// and clamped), the masks by kind, separate or merged with frame 0's, and owned page entries trimmed.
#include "Graphics/DrawFixture.h"

#include "Files/Graphics/Graphics_Bitmap32.h"
#include "Files/Sprite/Sprite.h"

#include <string>
#include <vector>

namespace
{
using SpriteMasks = DrawGL;

constexpr int kW = 8, kH = 6;

// The mask of a frame as rows of '0' and '1' separated by '|'.
std::string MaskText(const CSprite& s, int frame)
{
    const CMask& m = s.m_masks.at(static_cast<size_t>(frame));
    std::string text;
    for (int y = 0; y < kH; ++y)
    {
        if (y > 0) text += '|';
        for (int x = 0; x < kW; ++x)
            text += m.data.at(static_cast<size_t>(y * kW + x)) ? '1' : '0';
    }
    return text;
}

// Frame 0: alpha 100 at (1, 1) and (2, 1), alpha 255 at (5, 4); frame 1: alpha 255 at (6, 0); frame 2: nothing.
void MakeSprite(CSprite* s)
{
    std::vector<uint32_t> first(kW * kH, 0), second(kW * kH, 0), empty(kW * kH, 0);
    first[1 * kW + 1] = first[1 * kW + 2] = 0x64FFFFFFu;
    first[4 * kW + 5] = 0xFFFFFFFFu;
    second[0 * kW + 6] = 0xFFFFFFFFu;
    s->CreateFromBitmap(first.data(), kW, kH, true, false, false, false, 0, 0, true);
    s->AddFrameFromBitmap(second.data(), kW, kH, false, false, true);
    s->AddFrameFromBitmap(empty.data(), kW, kH, false, false, true);
}
} // namespace

TEST_F(SpriteMasks, BoxModesKindsAndTolerance)
{
    const std::string none = "00000000|00000000|00000000|00000000|00000000|00000000";
    const struct
    {
        const char* label;
        bool separate;
        int boxMode;
        tagTKRECT given;
        int kind, tolerance;
        tagTKRECT box;
        std::string frame0, frame1;
    } cases[] = {
        // Alpha 100 lies above a tolerance of 200: the comparison is with the alpha byte in place.
        {"precise",
         true,
         0,
         {},
         0,
         200,
         {1, 0, 6, 4},
         "00000000|01100000|00000000|00000000|00000100|00000000",
         "00000010|00000000|00000000|00000000|00000000|00000000"},
        {"precise above alpha 100",
         true,
         0,
         {},
         0,
         100 << 24,
         {5, 0, 6, 4},
         "00000000|00000000|00000000|00000000|00000100|00000000",
         "00000010|00000000|00000000|00000000|00000000|00000000"},
        {"merged with frame 0",
         false,
         0,
         {},
         0,
         0,
         {1, 0, 6, 4},
         "00000000|01100000|00000000|00000000|00000100|00000000",
         "00000010|01100000|00000000|00000000|00000100|00000000"},
        {"rectangle on a given box",
         true,
         2,
         {2, 1, 4, 3},
         1,
         0,
         {2, 1, 4, 3},
         "00000000|00111000|00111000|00111000|00000000|00000000",
         "00000000|00111000|00111000|00111000|00000000|00000000"},
        {"ellipse on a clamped box",
         true,
         2,
         {-5, -5, 1000, 1000},
         2,
         0,
         {0, 0, kW - 1, kH - 1},
         "01111100|11111110|11111110|11111110|01111100|00000000",
         "01111100|11111110|11111110|11111110|01111100|00000000"},
        {"diamond on the whole frame",
         true,
         1,
         {},
         3,
         0,
         {0, 0, kW - 1, kH - 1},
         "00010000|01111100|11111110|01111100|00010000|00000000",
         "00010000|01111100|11111110|01111100|00010000|00000000"},
        {"unknown kind", true, 1, {}, 7, 0, {0, 0, kW - 1, kH - 1}, none, none},
    };
    for (const auto& c : cases)
    {
        CSprite s;
        MakeSprite(&s);
        const int mode = s.m_bboxMode;
        s.CreateCollisionMask(c.separate, c.boxMode, c.given, c.kind, c.tolerance);
        EXPECT_EQ(s.m_bbox.left, c.box.left) << c.label;
        EXPECT_EQ(s.m_bbox.top, c.box.top) << c.label;
        EXPECT_EQ(s.m_bbox.right, c.box.right) << c.label;
        EXPECT_EQ(s.m_bbox.bottom, c.box.bottom) << c.label;
        EXPECT_EQ(s.m_bboxMode, mode) << c.label;
        ASSERT_EQ(s.m_masks.size(), 3u) << c.label;
        EXPECT_EQ(MaskText(s, 0), c.frame0) << c.label;
        EXPECT_EQ(MaskText(s, 1), c.frame1) << c.label;
    }
}

// The automatic box trims each owned page entry to its frame's visible pixels; a frame without any gets a 1 x 1
// crop at (0, 0) and keeps its source rectangle.
TEST_F(SpriteMasks, AutomaticBoxTrimsOwnedPageEntries)
{
    CSprite s;
    MakeSprite(&s);
    ASSERT_NE(s.m_ppTPE, nullptr);
    s.CreateCollisionMask(true, 0, {}, 0, 0);
    const TKTPageEntry& first = *s.m_ppTPE[0];
    EXPECT_EQ(std::vector<int>({first.x, first.y, first.w, first.h, first.xoff, first.yoff, first.cropW, first.cropH}),
              std::vector<int>({1, 1, 5, 4, 1, 1, 5, 4}));
    const TKTPageEntry& empty = *s.m_ppTPE[2];
    EXPECT_EQ(std::vector<int>({empty.x, empty.y, empty.w, empty.h, empty.xoff, empty.yoff, empty.cropW, empty.cropH}),
              std::vector<int>({0, 0, kW, kH, 0, 0, 1, 1}));
}

// A frame bitmap of another size than the sprite's is not scanned: its mask stays clear, the other frames' are made.
TEST_F(SpriteMasks, FramesOfAnotherSizeAreNotScanned)
{
    CSprite s;
    MakeSprite(&s);
    const std::vector<uint32_t> low(kW * 2, 0xFFFFFFFFu); // the sprite's width, but not its height
    delete s.m_frameBitmaps[2];
    s.m_frameBitmaps[2] = Bitmap32_FromPixels(kW, 2, low.data());
    s.CreateCollisionMask(true, 1, {}, 0, 0);
    const std::string clear = "00000000|00000000|00000000|00000000|00000000|00000000";
    EXPECT_EQ(MaskText(s, 2), clear);
    EXPECT_EQ(MaskText(s, 1), "00000010|00000000|00000000|00000000|00000000|00000000");
}
