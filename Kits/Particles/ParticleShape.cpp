/*
 * Builds circles and convex polygons for the particle code and answers point and bounds queries on
 * them. The box builder goes through the polygon builder, which drops unusable points, makes a
 * counter-clockwise hull and stores an outward normal for each edge. TestPoint relies on that
 * winding and on those normals, so polygon data should come from the builder.
 */
#include "Kits/Particles/ParticleShape.h"

#include <algorithm>
#include <cmath>

bool SParticleShape::TestPoint(const b2Transform& xf, const b2Vec2& p) const
{
    // The inverse transform: the translation is undone first, then the rotation.
    const b2Vec2 local = b2MulT(xf.q, p - xf.p);
    if (kind == PARTICLE_SHAPE_CIRCLE) return b2DistanceSquared(local, centre) <= radius * radius;
    if (kind != PARTICLE_SHAPE_POLYGON || count < 3) return false;
    // Inside means behind each edge's line; a point exactly on an edge gives 0 and counts as
    // inside.
    for (int i = 0; i < count; ++i)
        if (b2Dot(normals[i], local - points[i]) > 0.0f) return false;
    return true;
}

bool SParticleShape::ComputeAABB(const b2Transform& xf, b2AABB* out) const
{
    if (IsEmpty()) return false;
    if (kind == PARTICLE_SHAPE_CIRCLE)
    {
        const b2Vec2 c = b2Mul(xf, centre);
        out->lowerBound = c - b2Vec2(radius, radius);
        out->upperBound = c + b2Vec2(radius, radius);
        return true;
    }
    // A convex polygon's extremes lie at its corners, so bounding the transformed corners is
    // enough.
    b2Vec2 lower = b2Mul(xf, points[0]), upper = lower;
    for (int i = 1; i < count; ++i)
    {
        const b2Vec2 v = b2Mul(xf, points[i]);
        lower = b2Min(lower, v);
        upper = b2Max(upper, v);
    }
    out->lowerBound = lower;
    out->upperBound = upper;
    return true;
}

SParticleShape ParticleShape_Circle(b2Vec2 centre, float radius)
{
    SParticleShape shape;
    shape.kind = PARTICLE_SHAPE_CIRCLE;
    shape.centre = centre;
    shape.radius = std::fabs(radius);
    return shape;
}

SParticleShape ParticleShape_Box(float halfWidth, float halfHeight)
{
    const float hw = std::fabs(halfWidth), hh = std::fabs(halfHeight);
    const b2Vec2 corners[4] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
    // With a weld of 0 only identical corners merge, so a box of zero width or height falls to two
    // points or fewer and holds nothing.
    return ParticleShape_Polygon(corners, 4, 0.0f);
}

SParticleShape ParticleShape_Polygon(const b2Vec2* points, int count, float weld)
{
    SParticleShape shape;
    shape.kind = PARTICLE_SHAPE_POLYGON;
    count = std::min(std::max(count, 0), PARTICLE_SHAPE_MAX_POINTS);
    b2Vec2 unique[PARTICLE_SHAPE_MAX_POINTS];
    int n = 0;
    for (int i = 0; i < count; ++i)
    {
        const b2Vec2 p = points[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        bool near = false;
        // Each point is compared with those already kept, so the earliest of a close cluster
        // survives.
        for (int j = 0; j < n && !near; ++j)
            near = b2DistanceSquared(p, unique[j]) < weld * weld || (p.x == unique[j].x && p.y == unique[j].y);
        if (!near) unique[n++] = p;
    }
    if (n < 3) return shape;

    // Monotone chain: counter-clockwise hull without collinear points, over the points sorted by x then y (an
    // insertion sort: there are at most PARTICLE_SHAPE_MAX_POINTS).
    const auto before = [](const b2Vec2& a, const b2Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); };
    for (int i = 1; i < n; ++i)
    {
        const b2Vec2 p = unique[i];
        int j = i;
        for (; j > 0 && before(p, unique[j - 1]); --j)
            unique[j] = unique[j - 1];
        unique[j] = p;
    }
    b2Vec2 hull[2 * PARTICLE_SHAPE_MAX_POINTS];
    int k = 0;
    for (int i = 0; i < n; ++i)
    {
        // A cross product of zero or less is a clockwise or straight turn, so the middle point is
        // dropped.
        while (k >= 2 && b2Cross(hull[k - 1] - hull[k - 2], unique[i] - hull[k - 2]) <= 0.0f)
            --k;
        hull[k++] = unique[i];
    }
    // The way back starts at n - 2 because the last sorted point is already on the hull; the bound
    // lower stops it from popping the finished lower chain.
    for (int i = n - 2, lower = k + 1; i >= 0; --i)
    {
        while (k >= lower && b2Cross(hull[k - 1] - hull[k - 2], unique[i] - hull[k - 2]) <= 0.0f)
            --k;
        hull[k++] = unique[i];
    }
    const int m = k - 1; // the last point repeats the first
    if (m < 3) return shape;
    float area = 0.0f;
    for (int i = 0; i < m; ++i)
        area += b2Cross(hull[i], hull[(i + 1) % m]);
    // The sum is twice the area, and the negated test also turns away NaN.
    if (!(area > 1e-12f)) return shape;
    for (int i = 0; i < m; ++i)
    {
        const b2Vec2 edge = hull[(i + 1) % m] - hull[i];
        // For a counter-clockwise hull this points outwards: a bottom edge (1,0) gives (0,-1).
        b2Vec2 normal(edge.y, -edge.x);
        normal.Normalize();
        shape.points[i] = hull[i];
        shape.normals[i] = normal;
    }
    shape.count = m;
    return shape;
}
