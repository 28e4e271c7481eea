#include "Files/Collision/CollisionBox.h"
#include "Files/Run/SpatialIndexRTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
const tagTKRECT kMask32{0, 0, 31, 31};

void ExpectBox(const tagTKRECT& b, int l, int t, int r, int bo)
{
    EXPECT_EQ(b.left, l);
    EXPECT_EQ(b.top, t);
    EXPECT_EQ(b.right, r);
    EXPECT_EQ(b.bottom, bo);
}
} // namespace

TEST(CollisionBox, UnrotatedBoxRoundsOrTruncates)
{
    ExpectBox(Collision_ComputeBox(kMask32, 0, 0, 10.5f, 20.5f, 1, 1, 0, false), 10, 20, 41, 51);
    ExpectBox(Collision_ComputeBox(kMask32, 0, 0, 11.5f, 21.7f, 1, 1, 0, false), 12, 22, 43, 53);
    ExpectBox(Collision_ComputeBox(kMask32, 0, 0, 11.5f, 21.7f, 1, 1, 0, true), 11, 21, 42, 52);
    // Origin in the middle and a NaN angle (taken as 0).
    ExpectBox(Collision_ComputeBox(kMask32, 16, 16, 100, 100, 1, 1, NAN, false), 84, 84, 115, 115);
}

TEST(CollisionBox, MasksAndPositionsOutsideTheIntRangeStayInRange)
{
    // Mask edges and origins come from the game file; NaN and far positions come from scripts.
    const tagTKRECT wide{INT32_MIN, 0, INT32_MAX, 31};
    const tagTKRECT far = Collision_ComputeBox(wide, 335544321, 0, 0, 0, 1, 1, 0, true);
    // Out-of-range edges take the lowest coordinate; the right and bottom edges then step one below it.
    ExpectBox(far, INT32_MIN + 1, 0, INT32_MIN, 31);
    ExpectBox(Collision_ComputeBox(kMask32, 0, 0, NAN, 1e30f, 1, 1, 0, false), INT32_MIN + 1, INT32_MIN + 1, INT32_MIN,
              INT32_MIN);
}

TEST(CollisionBox, NegativeScaleMirrorsTheBox)
{
    ExpectBox(Collision_ComputeBox(kMask32, 0, 0, 10, 10, -1, 1, 0, false), -22, 10, 9, 41);
    ExpectBox(Collision_ComputeBox(kMask32, 0, 0, 10, 10, 2, -0.5f, 0, false), 10, -6, 73, 9);
}

TEST(CollisionBox, RotatedBoxCoversTheTurnedMask)
{
    // 90 degrees turns the mask up: x from 10 to 42, y from 10 - 32 to 10.
    ExpectBox(Collision_ComputeBox(kMask32, 0, 0, 10, 10, 1, 1, 90, false), 10, -22, 41, 9);
    const SOrientedBox o = Collision_OrientedBox(kMask32, 0, 0, 10, 10, 1, 1, 90);
    const double ex[4] = {10, 10, 42, 42}, ey[4] = {10, -22, -22, 10};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(o.x[i], ex[i]) << i;
        EXPECT_EQ(o.y[i], ey[i]) << i;
    }
    // 45 degrees: the box grows to hold the diamond.
    const tagTKRECT b = Collision_ComputeBox(kMask32, 16, 16, 0, 0, 1, 1, 45, false);
    EXPECT_EQ(b.left, -23);
    EXPECT_EQ(b.right, 22);
    EXPECT_EQ(b.top, -23);
    EXPECT_EQ(b.bottom, 22);
}

// Box-stage cases against the box 10..41 x 20..51.
TEST(CollisionBox, BoxStageTable)
{
    const tagTKRECT box{10, 20, 41, 51};
    float clipped[4];
    struct SCase
    {
        const char* what;
        bool result;
    } cases[] = {
        {"point on left edge", Collision_PointInBox(box, 10, 30)},
        {"point just inside right+1", Collision_PointInBox(box, 41.99f, 30)},
        {"!point on right+1", !Collision_PointInBox(box, 42, 30)},
        {"!point above top", !Collision_PointInBox(box, 20, 19.99f)},
        {"!rectangle min x at right+1", !Collision_RectangleMeetsBox(box, 42, 0, 60, 100)},
        {"rectangle max x at left", Collision_RectangleMeetsBox(box, 0, 30, 10, 40)},
        {"rectangle corners reversed", Collision_RectangleMeetsBox(box, 50, 60, 30, 40)},
        {"ellipse centre column crosses", Collision_EllipseMeetsBox(box, 20, 0, 30, 25)},
        {"ellipse centre row crosses", Collision_EllipseMeetsBox(box, -30, 25, 12, 45)},
        {"ellipse reaching a corner", Collision_EllipseMeetsBox(box, 0, 0, 20, 30)},
        {"!ellipse corner outside curve", !Collision_EllipseMeetsBox(box, 0, 0, 12, 22)},
        {"flat ellipse as rectangle", Collision_EllipseIsFlat(5, 30, 5.2f, 60)},
        {"line through middle", Collision_LineMeetsBox(box, 0, 35, 100, 35, clipped)},
        {"line through top-left corner", Collision_LineMeetsBox(box, 0, 10, 20, 30, clipped)},
        {"!line passing above the corner", !Collision_LineMeetsBox(box, 0, 0, 20, 8, clipped)},
        {"!line below", !Collision_LineMeetsBox(box, 0, 52, 100, 60, clipped)},
        {"boxes sharing one column", Collision_BoxesOverlap(box, {41, 0, 60, 20})},
        {"!boxes next to each other", !Collision_BoxesOverlap(box, {42, 20, 60, 51})},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(c.result) << c.what;
    // The clipped segment of the middle line spans the box columns.
    ASSERT_TRUE(Collision_LineMeetsBox(box, 0, 35, 100, 35, clipped));
    EXPECT_FLOAT_EQ(clipped[0], 10);
    EXPECT_FLOAT_EQ(clipped[2], 42);
}

// Each case is also moved as a whole, both boxes and the segments by the same offset: the answers stay.
TEST(CollisionBox, SeparatingAxisTable)
{
    const std::pair<float, float> offsets[] = {{0, 0}, {300, 200}, {-150, 75}};
    for (const auto& [dx, dy] : offsets)
    {
        SCOPED_TRACE(testing::Message() << "moved by " << dx << ", " << dy);
        const SOrientedBox a = Collision_OrientedBox(kMask32, 0, 0, dx, dy, 1, 1, 0); // 0..32 square
        struct SCase
        {
            const char* what;
            SOrientedBox b;
            bool overlap;
        } cases[] = {
            {"overlapping squares", Collision_OrientedBox(kMask32, 0, 0, dx + 16, dy + 16, 1, 1, 0), true},
            {"touching edges", Collision_OrientedBox(kMask32, 0, 0, dx + 32, dy, 1, 1, 0), false},
            {"touching corners", Collision_OrientedBox(kMask32, 0, 0, dx + 32, dy + 32, 1, 1, 0), false},
            // A diamond whose tip would reach the square's corner region only in its box.
            {"rotated near the corner", Collision_OrientedBox(kMask32, 16, 16, dx + 50, dy + 50, 1, 1, 45), false},
            {"rotated over the corner", Collision_OrientedBox(kMask32, 16, 16, dx + 40, dy + 40, 1, 1, 45), true},
            // Turned a third of a right angle, the box is kept off the corner by its own edges alone.
            {"turned near the corner", Collision_OrientedBox(kMask32, 16, 16, dx + 42, dy + 49, 1, 1, 30), false},
            {"turned over the corner", Collision_OrientedBox(kMask32, 16, 16, dx + 40, dy + 40, 1, 1, 30), true},
            {"same box", a, true},
        };
        for (const auto& c : cases)
        {
            EXPECT_EQ(OrientedBox_Overlap(a, c.b), c.overlap) << c.what;
            EXPECT_EQ(OrientedBox_Overlap(c.b, a), c.overlap) << c.what << " (swapped)";
        }
        const double through[2][2] = {{dx - 10, dy + 16}, {dx + 50, dy + 16}};
        const double alongEdge[2][2] = {{dx - 10, dy + 32}, {dx + 50, dy + 32}};
        const double diagonalMiss[2][2] = {{dx + 40, dy}, {dx + 80, dy + 40}};
        const double cornerCut[2][2] = {{dx + 20, dy - 5}, {dx + 40, dy + 15}};
        const double point[2][2] = {{dx + 16, dy + 16}, {dx + 16, dy + 16}};
        EXPECT_TRUE(OrientedBox_OverlapSegment(a, through));
        EXPECT_FALSE(OrientedBox_OverlapSegment(a, alongEdge));
        EXPECT_FALSE(OrientedBox_OverlapSegment(a, diagonalMiss));
        EXPECT_TRUE(OrientedBox_OverlapSegment(a, cornerCut));
        EXPECT_FALSE(OrientedBox_OverlapSegment(a, point)); // no axis of its own
    }
}

// The index's segment test must never drop a box that the instance's line test accepts.
TEST(CollisionBox, IndexSegmentTestAcceptsEveryBoxTheLineTestAccepts)
{
    using TTree = RTree<void*, int, float, 6, 2>;
    std::mt19937 rng(4242);
    std::uniform_real_distribution<float> coord(0.0f, 100.0f);
    std::uniform_int_distribution<int> pos(0, 100), size(0, 30);
    float clipped[4];
    for (int t = 0; t < 100000; ++t)
    {
        const int l = pos(rng), tp = pos(rng);
        const tagTKRECT box{l, tp, l + size(rng), tp + size(rng)};
        const float x1 = std::trunc(coord(rng)), y1 = std::trunc(coord(rng));
        const float x2 = std::trunc(coord(rng)), y2 = std::trunc(coord(rng));
        if (!Collision_LineMeetsBox(box, x1, y1, x2, y2, clipped)) continue;
        const bool firstIsLeft = x1 < x2;
        const float sx = firstIsLeft ? x1 : x2, sy = firstIsLeft ? y1 : y2;
        const float h = (firstIsLeft ? y2 : y1) - sy;
        ASSERT_TRUE(TTree::SegmentOverlap(sx, sy, std::fabs(x2 - x1), h, {box.left, box.top, box.right, box.bottom}))
            << t;
    }
}
