// The shapes particle groups are filled from and particles are destroyed inside: a circle or a convex polygon of up
// to eight points. The kit keeps its own shapes so that no input can reach the engine's asserting shape setters.
#pragma once

#include <box2d/b2_collision.h>
#include <box2d/b2_math.h>

#include <cstdint>

constexpr int PARTICLE_SHAPE_MAX_POINTS = 8;

enum EParticleShapeKind : int32_t
{
    PARTICLE_SHAPE_NONE = 0,
    PARTICLE_SHAPE_CIRCLE = 1,
    PARTICLE_SHAPE_POLYGON = 2,
};

struct SParticleShape
{
    EParticleShapeKind kind = PARTICLE_SHAPE_NONE;
    b2Vec2 centre{0.0f, 0.0f}; // circle
    float radius = 0.0f;       // circle
    int32_t count = 0;         // polygon: counter-clockwise convex hull (y up), outward normals
    b2Vec2 points[PARTICLE_SHAPE_MAX_POINTS];
    b2Vec2 normals[PARTICLE_SHAPE_MAX_POINTS];

    // Inside or on the boundary, for a point in world space placed by the transform.
    bool TestPoint(const b2Transform& xf, const b2Vec2& p) const;
    // Bounds in world space; false for a shape that holds nothing.
    bool ComputeAABB(const b2Transform& xf, b2AABB* out) const;
    bool IsEmpty() const { return kind == PARTICLE_SHAPE_NONE || (kind == PARTICLE_SHAPE_POLYGON && count < 3); }
};

SParticleShape ParticleShape_Circle(b2Vec2 centre, float radius);
// A box centred on the origin.
SParticleShape ParticleShape_Box(float halfWidth, float halfHeight);
// The convex hull of the points after welding those closer than weld; fewer than 3 usable points (or no area)
// give a polygon that holds nothing. Points past the eighth are ignored.
SParticleShape ParticleShape_Polygon(const b2Vec2* points, int count, float weld);
