// Precise collision tests against a per-pixel brute force over a window much larger than the instance boxes.
#include "Sprite/SpriteFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// A 9 x 7 ring with a notch: solid where the distance from (4, 3) lies in [1.5, 3.5) and not in the notch.
std::vector<uint8_t> RingMask(int w, int h)
{
    std::vector<uint8_t> m(w * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const double d = std::hypot(x - 4.0, (y - 3.0) * 1.3);
            m[y * w + x] = d >= 1.5 && d < 3.5 && !(x > 5 && y == 3);
        }
    return m;
}

// Two precise sprites: 0 the ring (origin 4, 3), 1 a 5 x 5 cross (origin 0, 0).
void LoadTwoSprites()
{
    SGDSprite ring;
    ring.name = "ring";
    ring.width = 9;
    ring.height = 7;
    ring.collisionKind = 1;
    ring.xOrigin = 4;
    ring.yOrigin = 3;
    ring.masks = {RingMask(9, 7)};
    SGDSprite cross;
    cross.name = "cross";
    cross.width = 5;
    cross.height = 5;
    cross.collisionKind = 1;
    std::vector<uint8_t> c(25, 0);
    for (int i = 0; i < 5; ++i)
        c[2 * 5 + i] = c[i * 5 + 2] = 1;
    cross.masks = {c, std::vector<uint8_t>(25, 0)};
    auto img = BuildSpriteImage({ring, cross}, false, 2);
    static SSpriteImage keep; // the sprites point into the image
    keep = std::move(img);
    keep.Load();
}

struct SInst
{
    int sprite, frame, x, y;
    float xs, ys, angle;
};

// The frame pixel of a room pixel by the rules for sprite pairs, written plainly.
bool Covers(const SInst& in, int X, int Y, bool anyAngle, bool anyScale)
{
    CSprite* s = Sprite_Data(in.sprite);
    s->UnpackMasks();
    const CMask& mask =
        s->m_masks[((in.frame % int(s->m_masks.size())) + int(s->m_masks.size())) % int(s->m_masks.size())];
    auto solid = [&](int c, int r)
    { return c >= 0 && c < s->m_width && r >= 0 && r < s->m_height && mask.data[r * s->m_width + c]; };
    const float dx = float(X - in.x) + (anyAngle || anyScale ? (in.xs < 0 ? 1.0f : 0.0f) : 0.0f);
    const float dy = float(Y - in.y) + (anyAngle || anyScale ? (in.ys < 0 ? 1.0f : 0.0f) : 0.0f);
    if (!anyAngle && !anyScale) return solid(X - in.x + s->m_xOrigin, Y - in.y + s->m_yOrigin);
    if (!anyAngle) return solid(int(s->m_xOrigin + dx * (1.0f / in.xs)), int(s->m_yOrigin + dy * (1.0f / in.ys)));
    const float a = -in.angle * 0.017453292f;
    const float c = s->m_xOrigin + (dx * std::cos(a) + dy * std::sin(a)) / in.xs;
    const float r = s->m_yOrigin + (dy * std::cos(a) - dx * std::sin(a)) / in.ys;
    return c >= 0 && c < s->m_width && r >= 0 && r < s->m_height && solid(int(c), int(r));
}

// A box that holds every pixel the instance can cover (generous, so only the pixel rules decide).
tagTKRECT WideBox(const SInst& in)
{
    return {in.x - 40, in.y - 40, in.x + 40, in.y + 40};
}
} // namespace

TEST(SpriteCollision, SpritePairsAgreeWithBruteForce)
{
    LoadTwoSprites();
    const SInst ring{0, 0, 50, 50, 1, 1, 0};
    const struct
    {
        SInst other;
        SInst self;
    } cases[] = {
        {{1, 0, 46, 47, 1, 1, 0}, ring},
        {{1, 0, 48, 46, 1, 1, 0}, ring},
        {{1, 1, 48, 46, 1, 1, 0}, ring},
        {{1, 0, 44, 44, 2, 2, 0}, ring},
        {{1, 0, 55, 49, -1, 1, 0}, ring},
        {{1, 0, 49, 55, 1, -2, 0}, ring},
        {{1, 0, 50, 50, 1, 1, 45}, ring},
        {{1, 0, 47, 52, 1.5f, 0.5f, 30}, ring},
        {{1, 0, 53, 48, 1, 1, 90}, {0, 0, 50, 50, 2, 2, 0}},
        {{1, 0, 40, 40, 3, 3, 17}, {0, 0, 50, 50, 0.5f, 1, 200}},
        {{1, 0, 60, 60, 1, 1, 0}, ring},
        {{1, 0, 52, 50, 1, 1, 0}, {0, 0, 50, 50, -1, -1, 0}},
        {{1, 0, 45, 53, 2, 1, -60}, {0, 0, 50, 50, 1, 1.5f, 10}},
    };
    int hits = 0;
    for (const auto& c : cases)
    {
        const SInst& a = c.self;
        const SInst& b = c.other;
        const bool anyAngle = a.angle != 0 || b.angle != 0;
        const bool anyScale = a.xs != 1 || a.ys != 1 || b.xs != 1 || b.ys != 1;
        bool expected = false;
        for (int X = 0; X < 100 && !expected; ++X)
            for (int Y = 0; Y < 100 && !expected; ++Y)
                expected = Covers(a, X, Y, anyAngle, anyScale) && Covers(b, X, Y, anyAngle, anyScale);
        const bool got =
            Sprite_Data(a.sprite)->CollisionSprite(a.frame, WideBox(a), a.x, a.y, Sprite_Data(b.sprite), a.xs, a.ys,
                                                   a.angle, b.xs, b.ys, b.angle, b.frame, WideBox(b), b.x, b.y);
        EXPECT_EQ(got, expected) << "other at " << b.x << "," << b.y << " scale " << b.xs << "," << b.ys << " angle "
                                 << b.angle;
        hits += got;
    }
    // The table has both outcomes.
    EXPECT_GT(hits, 2);
    EXPECT_LT(hits, int(std::size(cases)));
}

TEST(SpriteCollision, HugeScalesAnswerAsTheSameLayoutAtASmallScale)
{
    // Whether two sprites at one scale S overlap, with offsets in whole multiples of S, is the same for every S from
    // 2 up (the frame pixel of room pixel k * S + r depends only on k and on whether r is 0): the pixel rules at
    // scale 4, written plainly, decide what scale 2^20 (exact in floats, an overlap of about 10^15 room pixels) must
    // answer.
    LoadTwoSprites();
    CSprite* ring = Sprite_Data(0);
    CSprite* cross = Sprite_Data(1);
    constexpr int kSmall = 4, kHuge = 1 << 20;
    const tagTKRECT huge{-40 * kHuge, -40 * kHuge, 40 * kHuge, 40 * kHuge};
    int hits = 0, cases = 0;
    for (int dx = -6; dx <= 3; ++dx)
        for (int dy = -5; dy <= 3; ++dy)
        {
            const SInst a{0, 0, 0, 0, kSmall, kSmall, 0}, b{1, 0, dx * kSmall, dy * kSmall, kSmall, kSmall, 0};
            bool expected = false;
            for (int X = -60; X < 60 && !expected; ++X)
                for (int Y = -60; Y < 60 && !expected; ++Y)
                    expected = Covers(a, X, Y, false, true) && Covers(b, X, Y, false, true);
            const bool got = ring->CollisionSprite(0, huge, 0, 0, cross, kHuge, kHuge, 0, kHuge, kHuge, 0, 0, huge,
                                                   dx * kHuge, dy * kHuge);
            EXPECT_EQ(got, expected) << dx << "," << dy;
            hits += got;
            ++cases;
        }
    EXPECT_GT(hits, 5);
    EXPECT_LT(hits, cases);
    // A vanishing scale maps every room pixel but the origin's far outside the frame.
    EXPECT_FALSE(ring->CollisionSprite(0, huge, 0, 0, cross, 1e-30f, 1e-30f, 0, 1, 1, 0, 0, huge, 0, 0));
}

TEST(SpriteCollision, RotatedPairsWithHugeBoxesAnswerAsWithTightOnes)
{
    // Boxes of 10^16 room pixels around rotated sprites: only the pixels their frames can reach are tried, and the
    // answers are those of the brute-force table's generous boxes.
    LoadTwoSprites();
    const tagTKRECT huge{-100000000, -100000000, 100000000, 100000000};
    const SInst ring{0, 0, 50, 50, 1, 1, 45};
    int hits = 0;
    for (const SInst& cross : {SInst{1, 0, 47, 52, 1.5f, 0.5f, 30}, SInst{1, 0, 53, 48, 1, 1, 90},
                               SInst{1, 0, 60, 60, 1, 1, 10}, SInst{1, 0, 45, 53, 2, 1, -60}})
    {
        CSprite* a = Sprite_Data(ring.sprite);
        CSprite* b = Sprite_Data(cross.sprite);
        const bool tight = a->CollisionSprite(0, WideBox(ring), ring.x, ring.y, b, ring.xs, ring.ys, ring.angle,
                                              cross.xs, cross.ys, cross.angle, 0, WideBox(cross), cross.x, cross.y);
        const bool wide = a->CollisionSprite(0, huge, ring.x, ring.y, b, ring.xs, ring.ys, ring.angle, cross.xs,
                                             cross.ys, cross.angle, 0, huge, cross.x, cross.y);
        EXPECT_EQ(wide, tight) << cross.x << "," << cross.y << " angle " << cross.angle;
        hits += wide;
    }
    EXPECT_GT(hits, 0);
    EXPECT_LT(hits, 4);
    // The shape tests likewise: a rectangle and an ellipse far larger than the frame meet the ring, a small rectangle
    // over its empty centre does not.
    CSprite* r = Sprite_Data(0);
    EXPECT_TRUE(r->CollisionRectangle(0, huge, 50, 50, huge, 1, 1, 45));
    EXPECT_TRUE(r->CollisionEllipse(0, huge, 50, 50, huge, 3, 3, 45));
    EXPECT_FALSE(r->CollisionRectangle(0, huge, 50, 50, {50, 50, 50, 50}, 1, 1, 45));
}

TEST(SpriteCollision, EdgeRulesOfSpritePairs)
{
    LoadTwoSprites();
    CSprite* cross = Sprite_Data(1);
    // A one-pixel overlap of the boxes decides by the two pixels there: the cross's centre column.
    const tagTKRECT a{10, 10, 14, 14}, b{12, 14, 16, 18};
    EXPECT_TRUE(cross->CollisionSprite(0, a, 10, 10, cross, 1, 1, 0, 1, 1, 0, 0, b, 10, 14));
    EXPECT_FALSE(cross->CollisionSprite(0, a, 10, 10, cross, 1, 1, 0, 1, 1, 0, 0, {14, 14, 18, 18}, 14, 14));
    // Frame 1 of the cross has an empty mask; one mask per frame here.
    EXPECT_FALSE(cross->CollisionSprite(1, a, 10, 10, cross, 1, 1, 0, 1, 1, 0, 0, b, 10, 14));
    // Empty box overlap: false without sampling.
    EXPECT_FALSE(cross->CollisionSprite(0, a, 10, 10, cross, 1, 1, 0, 1, 1, 0, 0, {20, 20, 30, 30}, 10, 10));
    EXPECT_FALSE(cross->CollisionSprite(0, a, 10, 10, nullptr, 1, 1, 0, 1, 1, 0, 0, b, 10, 14));
}

TEST(SpriteCollision, MirroredInstanceCoversTheColumnLeftOfItsPosition)
{
    // xscale -1, origin 0 at x = 100: solid at room column 99 (frame column 0) and not at 100.
    SGDSprite bar;
    bar.name = "bar";
    bar.width = 4;
    bar.height = 1;
    bar.collisionKind = 1;
    bar.masks = {{1, 0, 0, 0}};
    SGDSprite dot = bar;
    dot.name = "dot";
    dot.width = 1;
    dot.masks = {{1}};
    auto img = BuildSpriteImage({bar, dot}, false, 1);
    img.Load();
    CSprite* s = Sprite_Data(0);
    CSprite* d = Sprite_Data(1);
    auto at = [&](int X) {
        return s->CollisionSprite(0, {90, 0, 110, 0}, 100, 0, d, -1, 1, 0, 1, 1, 0, 0, {X, 0, X, 0}, X, 0);
    };
    EXPECT_TRUE(at(99));
    EXPECT_FALSE(at(100));
    EXPECT_FALSE(at(98));
}

TEST(SpriteCollision, ShapeTestsAgreeWithPointSamples)
{
    LoadTwoSprites();
    CSprite* ring = Sprite_Data(0);
    const struct
    {
        float xs, ys, angle;
    } transforms[] = {{2, 2, 0}, {1, 1, 30}, {-1, 1.5f, 75}, {0.5f, -1, 180}, {1.5f, 1.5f, -45}};
    const tagTKRECT box{20, 20, 80, 80};
    for (const auto& t : transforms)
        for (int l = 40; l <= 58; l += 3)
            for (int top = 41; top <= 57; top += 4)
            {
                const tagTKRECT rect{l, top, l + 3, top + 2};
                bool anyPoint = false;
                for (int i = rect.left; i <= rect.right; ++i)
                    for (int j = rect.top; j <= rect.bottom; ++j)
                        anyPoint |= ring->CollisionPoint(0, box, 50, 50, i, j, t.xs, t.ys, t.angle);
                EXPECT_EQ(ring->CollisionRectangle(0, box, 50, 50, rect, t.xs, t.ys, t.angle), anyPoint)
                    << l << "," << top << " angle " << t.angle;
            }
}

TEST(SpriteCollision, ShapeTestCases)
{
    LoadTwoSprites();
    CSprite* cross = Sprite_Data(1); // instance at (10, 10), origin 0: cross arms on row 12 and column 12
    const tagTKRECT box{10, 10, 14, 14};
    struct Case
    {
        const char* what;
        bool expected;
        bool got;
    };
    const Case cases[] = {
        {"point on arm", true, cross->CollisionPoint(0, box, 10, 10, 12, 10, 1, 1, 0)},
        {"point off arm", false, cross->CollisionPoint(0, box, 10, 10, 11, 11, 1, 1, 0)},
        {"point scaled 2", true, cross->CollisionPoint(0, box, 10, 10, 14, 11, 2, 2, 0)},
        {"point rotated 90", true, cross->CollisionPoint(0, box, 10, 10, 12, 8, 1, 1, 90)},
        {"rect corner", false, cross->CollisionRectangle(0, box, 10, 10, {10, 10, 11, 11}, 1, 1, 0)},
        {"rect over arm", true,
         cross->CollisionRectangle(0, box, 10, 10, {13, 13, 14, 14}, 1, 1, 0) ||
             cross->CollisionRectangle(0, box, 10, 10, {13, 12, 14, 14}, 1, 1, 0)},
        {"rect left of frame", true, cross->CollisionRectangle(0, {9, 10, 14, 14}, 10, 10, {9, 12, 9, 12}, 1, 1, 0)},
        {"ellipse corner only", false, cross->CollisionEllipse(0, box, 10, 10, {10, 10, 11, 11}, 1, 1, 0)},
        {"ellipse on centre", true, cross->CollisionEllipse(0, box, 10, 10, {11, 11, 13, 13}, 1, 1, 0)},
        {"line across", true, cross->CollisionLine(0, box, 10, 10, 8, 8, 16, 16, 1, 1, 0)},
        {"line corner miss", false, cross->CollisionLine(0, box, 10, 10, 10, 11, 11, 10, 1, 1, 0)},
        {"line vertical", true, cross->CollisionLine(0, box, 10, 10, 12, 0, 12, 20, 1, 1, 0)},
        {"line steep", true, cross->CollisionLine(0, box, 10, 10, 13, 9, 11, 15, 1, 1, 0)},
        {"empty frame", false, cross->CollisionPoint(1, box, 10, 10, 12, 12, 1, 1, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;

    // A precise sprite without any masks lets the boxes decide.
    CSprite bare;
    bare.m_numFrames = 1;
    EXPECT_TRUE(bare.CollisionPoint(0, box, 10, 10, 12, 12, 1, 1, 0));
    EXPECT_TRUE(bare.CollisionLine(0, box, 10, 10, 0, 0, 5, 7, 1, 1, 0));
}

// Scaled far beyond the two pixels the mapping may round by, a frame still reaches each of its edges: a one-pixel
// strip across the window meets a solid block exactly where one of the strip's points does, on every side and both
// ways of each scale.
TEST(SpriteCollision, ShapeTestsReachEveryEdgeOfAFrameScaledUp)
{
    SGDSprite block;
    block.name = "block";
    block.width = 4;
    block.height = 3;
    block.collisionKind = 1;
    block.xOrigin = 1;
    block.yOrigin = 2;
    block.masks = {std::vector<uint8_t>(12, 1)};
    SSpriteImage img = BuildSpriteImage({block}, false, 1);
    img.Load();
    CSprite* s = Sprite_Data(0);
    const tagTKRECT box{-1000, -1000, 1000, 1000};
    const struct
    {
        float xs, ys, angle;
    } scales[] = {{10, 1, 0}, {1, 10, 0}, {-10, 1, 0}, {1, -10, 0}, {7, -9, 0}, {6, 9, 30}, {-8, 5, 120}};
    for (const auto& sc : scales)
        for (int line = -60; line <= 60; ++line)
        {
            SCOPED_TRACE(testing::Message() << sc.xs << " x " << sc.ys << " turned " << sc.angle << " at " << line);
            bool inRow = false, inColumn = false;
            for (int k = -60; k <= 60; ++k)
            {
                inRow |= s->CollisionPoint(0, box, 0, 0, k, line, sc.xs, sc.ys, sc.angle);
                inColumn |= s->CollisionPoint(0, box, 0, 0, line, k, sc.xs, sc.ys, sc.angle);
            }
            EXPECT_EQ(s->CollisionRectangle(0, box, 0, 0, {-60, line, 60, line}, sc.xs, sc.ys, sc.angle), inRow);
            EXPECT_EQ(s->CollisionRectangle(0, box, 0, 0, {line, -60, line, 60}, sc.xs, sc.ys, sc.angle), inColumn);
        }
    Sprite_Free();
}

// A steep line (more rows than columns) meets a precise sprite only on its solid pixels: one through the box wide of
// the ring misses it, one across the ring meets it, and so does the same line drawn the other way.
TEST(SpriteCollision, SteepLinesMeetOnlySolidPixels)
{
    LoadTwoSprites();
    CSprite* ring = Sprite_Data(0); // at (50, 50): solid pixels within (46..54, 47..53)
    const tagTKRECT box{20, 20, 80, 80};
    EXPECT_FALSE(ring->CollisionLine(0, box, 50, 50, 30, 25, 32, 75, 1, 1, 0));
    EXPECT_TRUE(ring->CollisionLine(0, box, 50, 50, 49, 40, 50, 60, 1, 1, 0));
    EXPECT_TRUE(ring->CollisionLine(0, box, 50, 50, 50, 60, 49, 40, 1, 1, 0));
    EXPECT_FALSE(ring->CollisionLine(0, box, 50, 50, 32, 75, 30, 25, 1, 1, 0));
}
