// Paths: node computation (straight and smooth), lengths and times, positions along the path, and the PATH chunk.
#include "Path/PathFixture.h"

#include "Files/Path/Path.h"
#include "Files/Runner/GameImage.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class PathTest : public ::testing::Test
{
protected:
    void TearDown() override { Path_FreeAll(); }
};

struct SPoint
{
    float x, y, speed;
};

SPoint At(const CPath& path, float t)
{
    SPoint p{};
    path.GetPosition(t, &p.x, &p.y, &p.speed);
    return p;
}
} // namespace

// A new path is closed: its length includes the way back to the first point until the flag is cleared.
TEST_F(PathTest, StraightPathLengthPositionAndTime)
{
    CPath path;
    EXPECT_EQ(path.GetLength(), 0.0f);
    const SPoint empty = At(path, 0.5f);
    EXPECT_EQ(empty.x, 0.0f);
    EXPECT_EQ(empty.speed, 100.0f);

    path.AddPoint(0, 0, 100);
    path.AddPoint(100, 0, 50);
    EXPECT_FLOAT_EQ(path.GetLength(), 200.0f);
    path.SetClosed(false);
    EXPECT_FLOAT_EQ(path.GetLength(), 100.0f);
    EXPECT_NEAR(path.GetTime(), 100.0f / 0.75f, 1e-3);

    struct SCase
    {
        float t, x, speed;
    } cases[] = {{0.5f, 50, 75}, {2, 100, 50}, {-1, 0, 100}, {0.25f, 25, 87.5f}, {1, 100, 50}};
    for (const SCase& c : cases)
    {
        const SPoint p = At(path, c.t);
        EXPECT_FLOAT_EQ(p.x, c.x) << c.t;
        EXPECT_FLOAT_EQ(p.y, 0.0f) << c.t;
        EXPECT_FLOAT_EQ(p.speed, c.speed) << c.t;
    }
    EXPECT_FLOAT_EQ(path.GetX(0.75f), 75.0f);

    // Two segments: the position walks to the segment the length fraction falls in.
    path.AddPoint(100, 50, 50);
    EXPECT_FLOAT_EQ(path.GetX(0.8f), 100.0f);
    EXPECT_FLOAT_EQ(path.GetY(0.8f), 20.0f);
}

TEST_F(PathTest, SmoothPathCurvesPastInteriorPoints)
{
    CPath path;
    path.SetClosed(false);
    path.AddPoint(0, 0, 100);
    path.AddPoint(100, 0, 100);
    path.AddPoint(100, 100, 100);
    path.SetKind(1);
    path.SetPrecision(0);
    ASSERT_EQ(path.GetNodeCount(), 2); // only the ends
    path.SetPrecision(1);
    ASSERT_EQ(path.GetNodeCount(), 3);
    // The midpoint of the curve from (50, 0) over (100, 0) to (100, 50).
    EXPECT_FLOAT_EQ(path.GetNode(1).x, 87.5f);
    EXPECT_FLOAT_EQ(path.GetNode(1).y, 12.5f);
    path.SetPrecision(4);
    EXPECT_EQ(path.GetNodeCount(), 2 + 15);
    EXPECT_FLOAT_EQ(path.GetX(1), 100.0f);
    EXPECT_FLOAT_EQ(path.GetY(1), 100.0f);
    EXPECT_LT(path.GetLength(), 200.0f); // cuts the corner

    // Closed: every point is the middle of a piece, and the first node is repeated at the end.
    path.SetClosed(true);
    EXPECT_EQ(path.GetNode(0).x, path.GetNode(path.GetNodeCount() - 1).x);
    path.SetPrecision(0);
    EXPECT_EQ(path.GetNodeCount(), 0);

    path.SetKind(2);
    EXPECT_EQ(path.GetKind(), 0);
    path.SetPrecision(12);
    EXPECT_EQ(path.GetPrecision(), 8);
    path.SetPrecision(-3);
    EXPECT_EQ(path.GetPrecision(), 0);
}

TEST_F(PathTest, LongSmoothPathsBuildEveryNode)
{
    // 1,000 points far apart at precision 8: every piece splits to the full depth, about 250,000 nodes in all (with
    // a fixed growth step alone, building them copies the list tens of thousands of times).
    std::vector<SPathPoint> points;
    for (int i = 0; i < 1000; ++i)
        points.push_back({static_cast<float>((i % 2) * 10000), static_cast<float>(i * 10000), 100});
    CPath path;
    path.Load(1, false, 8, points.data(), static_cast<int>(points.size()));
    EXPECT_EQ(path.GetNodeCount(), 2 + 998 * 255);
    EXPECT_FLOAT_EQ(path.GetNode(path.GetNodeCount() - 1).y, 999 * 10000.0f);
}

TEST_F(PathTest, ChunkRoundTrip)
{
    SGDPath first = StraightPath("path_patrol", {{0, 0, 100}, {30, 40, 100}});
    SGDPath absent;
    absent.present = false;
    SGDPath odd = StraightPath("path_odd", {{0, 0, 100}, {10, 0, 100}}, true);
    odd.kind = 7;
    odd.precision = 12;
    ASSERT_TRUE(LoadPaths({first, absent, odd}));

    ASSERT_NE(Path_Get(0), nullptr);
    EXPECT_EQ(Path_Get(1), nullptr);
    EXPECT_EQ(Path_Get(3), nullptr);
    EXPECT_EQ(Path_Get(-1), nullptr);
    EXPECT_FLOAT_EQ(Path_Get(0)->GetLength(), 50.0f);
    EXPECT_FALSE(Path_Get(0)->GetClosed());
    EXPECT_EQ(Path_Find("path_odd"), 2);
    EXPECT_EQ(Path_Find("path_Odd"), -1);
    EXPECT_EQ(Path_Find("missing"), -1);
    // Kind 7 computes as straight and the stored precision is kept; the closed flag adds the way back.
    const CPath* path = Path_Get(2);
    EXPECT_EQ(path->GetKind(), 7);
    EXPECT_EQ(path->GetPrecision(), 12);
    EXPECT_FLOAT_EQ(path->GetLength(), 20.0f);

    Path_Clear();
    EXPECT_EQ(Path_Get(0), nullptr);
}

// Every point of every record keeps its own x, y and speed, and each record its kind, closed flag and precision.
TEST_F(PathTest, ChunkPointsAndSettingsComeBackEach)
{
    SGDPath a = StraightPath("path_a", {{1.5f, -2.5f, 30}, {10.25f, 20.75f, 45}, {-7, 8, 60}}, true);
    a.kind = 1;
    a.precision = 3;
    SGDPath b = StraightPath("path_b", {{100, 200, 75}, {300, 400, 90}});
    b.kind = 0;
    b.precision = 6;
    ASSERT_TRUE(LoadPaths({a, b}));
    for (int index = 0; index < 2; ++index)
    {
        SCOPED_TRACE(index);
        const SGDPath& written = index == 0 ? a : b;
        const CPath* path = Path_Get(index);
        ASSERT_NE(path, nullptr);
        EXPECT_EQ(path->GetKind(), static_cast<int>(written.kind));
        EXPECT_EQ(path->GetClosed(), written.closed);
        EXPECT_EQ(path->GetPrecision(), static_cast<int>(written.precision));
        ASSERT_EQ(path->GetNumber(), static_cast<int>(written.points.size()));
        for (int i = 0; i < path->GetNumber(); ++i)
        {
            const SPathPoint p = path->GetPoint(i);
            EXPECT_EQ(p.x, written.points[i].x) << i;
            EXPECT_EQ(p.y, written.points[i].y) << i;
            EXPECT_EQ(p.speed, written.points[i].speed) << i;
        }
    }
}

TEST_F(PathTest, RecordsOutsideTheImageAreRejected)
{
    const SPathImage image = BuildPathImage({StraightPath("p", {{0, 0, 100}, {10, 0, 100}})});
    EXPECT_TRUE(image.Load());
    // The points run past an image cut short.
    const uint32_t record = GameImage_U32(image.bytes.data() + image.chunk + 4);
    const size_t recordEnd = record + 20 + 2 * 12;
    EXPECT_TRUE(image.Load(image.bytes.size() - recordEnd));
    EXPECT_FALSE(image.Load(image.bytes.size() - recordEnd + 4));
    SPathImage damaged = image;
    GameImage_PutU32(damaged.bytes.data() + record + 16, 0x40000000u); // a huge point count
    EXPECT_FALSE(damaged.Load());
    damaged = image;
    GameImage_PutU32(damaged.bytes.data() + damaged.chunk + 4, 0xFFFFFFF0u); // record offset past the end
    EXPECT_FALSE(damaged.Load());
    damaged = image;
    GameImage_PutU32(damaged.bytes.data() + damaged.chunk, 1000000); // more offsets than the chunk holds
    EXPECT_FALSE(damaged.Load());
}

// A smooth path of one point, open or closed, stays on that point: every position along it is the point with its
// speed.
TEST_F(PathTest, SmoothPathOfOnePointStaysOnIt)
{
    for (bool closed : {false, true})
    {
        SCOPED_TRACE(closed);
        CPath path;
        path.SetClosed(closed);
        path.SetPrecision(4);
        path.AddPoint(30, 40, 70);
        path.SetKind(1);
        EXPECT_EQ(path.GetNodeCount(), 2);
        EXPECT_EQ(path.GetLength(), 0.0f);
        for (float t : {0.0f, 0.5f, 1.0f})
        {
            const SPoint p = At(path, t);
            EXPECT_EQ(p.x, 30.0f) << t;
            EXPECT_EQ(p.y, 40.0f) << t;
            EXPECT_EQ(p.speed, 70.0f) << t;
        }
    }
}
