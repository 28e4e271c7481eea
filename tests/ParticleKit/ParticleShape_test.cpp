// The particle kit's own shapes: circles with their radius made positive, boxes, convex hulls of up to eight points
// (interior, collinear, welded, non-finite and surplus points dropped; too few or no area gives nothing), outward
// unit normals, point tests on the boundary and through a transform, and bounds.
#include "Kits/Particles/ParticleShape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
std::vector<b2Vec2> Points(const SParticleShape& s)
{
    return std::vector<b2Vec2>(s.points, s.points + s.count);
}

void ExpectPoints(const SParticleShape& s, const std::vector<b2Vec2>& want)
{
    ASSERT_EQ(s.count, static_cast<int>(want.size()));
    for (size_t i = 0; i < want.size(); ++i)
    {
        EXPECT_FLOAT_EQ(s.points[i].x, want[i].x) << i;
        EXPECT_FLOAT_EQ(s.points[i].y, want[i].y) << i;
    }
}

b2Transform Placed(float x, float y, float angle)
{
    b2Transform xf;
    xf.Set(b2Vec2(x, y), angle);
    return xf;
}

const float kQuarter = static_cast<float>(M_PI / 2);
} // namespace

TEST(ParticleShape, BoxCornersAndOutwardNormals)
{
    const SParticleShape box = ParticleShape_Box(-2, 1);
    EXPECT_EQ(box.kind, PARTICLE_SHAPE_POLYGON);
    EXPECT_FALSE(box.IsEmpty());
    ExpectPoints(box, {{-2, -1}, {2, -1}, {2, 1}, {-2, 1}});
    const b2Vec2 normals[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(box.normals[i].x, normals[i].x, 1e-6f) << i;
        EXPECT_NEAR(box.normals[i].y, normals[i].y, 1e-6f) << i;
    }
}

TEST(ParticleShape, HullsDropWhatIsNotACorner)
{
    // Interior and collinear points go; the hull runs counter-clockwise from the lowest leftmost point.
    const b2Vec2 square[] = {{4, 4}, {0, 0}, {2, 0}, {4, 0}, {2, 2}, {0, 4}};
    ExpectPoints(ParticleShape_Polygon(square, 6, 0), {{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    // A triangle's normals are unit length and point away from it.
    const SParticleShape t = ParticleShape_Polygon(square + 1, 3, 0);
    EXPECT_TRUE(t.IsEmpty()) << "three points on a line hold nothing";
    const b2Vec2 triangle[] = {{0, 0}, {4, 0}, {0, 4}};
    const SParticleShape tri = ParticleShape_Polygon(triangle, 3, 0);
    ASSERT_EQ(tri.count, 3);
    EXPECT_NEAR(tri.normals[1].x, std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(tri.normals[1].y, std::sqrt(0.5f), 1e-6f);

    // Points nearer than the weld distance are one; equal points always are.
    const b2Vec2 close[] = {{0, 0}, {0.05f, -0.05f}, {4, 0}, {0, 4}};
    EXPECT_EQ(ParticleShape_Polygon(close, 4, 0.1f).count, 3);
    EXPECT_EQ(ParticleShape_Polygon(close, 4, 0.01f).count, 4);
    const b2Vec2 same[] = {{0, 0}, {0, 0}, {4, 0}, {0, 4}};
    EXPECT_EQ(ParticleShape_Polygon(same, 4, 0).count, 3);

    // Points that are not finite are left out.
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const b2Vec2 odd[] = {{0, 0}, {nan, 1}, {4, 0}, {inf, 0}, {0, inf}, {0, 4}};
    ExpectPoints(ParticleShape_Polygon(odd, 6, 0), {{0, 0}, {4, 0}, {0, 4}});

    // Only the first eight points count.
    const b2Vec2 many[] = {{0, 0}, {1, 0}, {2, 0.5f}, {3, 1.5f}, {3, 3}, {2, 4}, {1, 4}, {0, 3}, {-50, 2}};
    const SParticleShape eight = ParticleShape_Polygon(many, 9, 0);
    EXPECT_EQ(eight.count, 8);
    for (const b2Vec2& p : Points(eight))
        EXPECT_GE(p.x, 0.0f);

    // Too few points, or none, give a polygon that holds nothing.
    EXPECT_TRUE(ParticleShape_Polygon(triangle, 2, 0).IsEmpty());
    EXPECT_TRUE(ParticleShape_Polygon(triangle, -1, 0).IsEmpty());
    EXPECT_EQ(ParticleShape_Polygon(triangle, 2, 0).kind, PARTICLE_SHAPE_POLYGON);
    EXPECT_TRUE(SParticleShape{}.IsEmpty());
}

TEST(ParticleShape, PointTestsIncludeTheBoundaryAndFollowTheTransform)
{
    const SParticleShape circle = ParticleShape_Circle(b2Vec2(1, 2), -3);
    EXPECT_EQ(circle.kind, PARTICLE_SHAPE_CIRCLE);
    EXPECT_EQ(circle.radius, 3.0f);
    const b2Transform identity = Placed(0, 0, 0);
    EXPECT_TRUE(circle.TestPoint(identity, b2Vec2(4, 2)));
    EXPECT_TRUE(circle.TestPoint(identity, b2Vec2(1, 2)));
    EXPECT_FALSE(circle.TestPoint(identity, b2Vec2(4.01f, 2)));
    EXPECT_TRUE(circle.TestPoint(Placed(5, 0, 0), b2Vec2(9, 2)));
    EXPECT_FALSE(circle.TestPoint(Placed(5, 0, 0), b2Vec2(2, 2)));

    // A 4 x 2 box turned a quarter about (10, 0): it now stands 2 wide and 4 tall.
    const SParticleShape box = ParticleShape_Box(2, 1);
    const b2Transform turned = Placed(10, 0, kQuarter);
    EXPECT_TRUE(box.TestPoint(turned, b2Vec2(10, 1.5f)));
    EXPECT_TRUE(box.TestPoint(turned, b2Vec2(10.9f, -1.9f)));
    EXPECT_FALSE(box.TestPoint(turned, b2Vec2(11.5f, 0)));
    EXPECT_FALSE(box.TestPoint(turned, b2Vec2(10, 2.1f)));
    EXPECT_TRUE(box.TestPoint(identity, b2Vec2(2, 1))) << "a corner is inside";
    EXPECT_FALSE(box.TestPoint(identity, b2Vec2(2.001f, 0)));
    EXPECT_FALSE(SParticleShape{}.TestPoint(identity, b2Vec2(0, 0)));
    EXPECT_FALSE(ParticleShape_Polygon(nullptr, 0, 0).TestPoint(identity, b2Vec2(0, 0)));
}

TEST(ParticleShape, BoundsThroughTheTransform)
{
    b2AABB box{};
    ASSERT_TRUE(ParticleShape_Circle(b2Vec2(1, 2), 3).ComputeAABB(Placed(5, 0, 0), &box));
    EXPECT_FLOAT_EQ(box.lowerBound.x, 3);
    EXPECT_FLOAT_EQ(box.lowerBound.y, -1);
    EXPECT_FLOAT_EQ(box.upperBound.x, 9);
    EXPECT_FLOAT_EQ(box.upperBound.y, 5);

    ASSERT_TRUE(ParticleShape_Box(2, 1).ComputeAABB(Placed(10, 0, kQuarter), &box));
    EXPECT_NEAR(box.lowerBound.x, 9, 1e-5f);
    EXPECT_NEAR(box.lowerBound.y, -2, 1e-5f);
    EXPECT_NEAR(box.upperBound.x, 11, 1e-5f);
    EXPECT_NEAR(box.upperBound.y, 2, 1e-5f);

    const b2Vec2 triangle[] = {{0, 0}, {4, 1}, {1, 5}};
    ASSERT_TRUE(ParticleShape_Polygon(triangle, 3, 0).ComputeAABB(Placed(0, 0, 0), &box));
    EXPECT_FLOAT_EQ(box.lowerBound.x, 0);
    EXPECT_FLOAT_EQ(box.lowerBound.y, 0);
    EXPECT_FLOAT_EQ(box.upperBound.x, 4);
    EXPECT_FLOAT_EQ(box.upperBound.y, 5);

    EXPECT_FALSE(SParticleShape{}.ComputeAABB(Placed(0, 0, 0), &box));
    EXPECT_FALSE(ParticleShape_Polygon(triangle, 2, 0).ComputeAABB(Placed(0, 0, 0), &box));
}
