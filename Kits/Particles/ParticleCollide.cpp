// Particles against the world's fixtures. A particle is a point: its move from where it is to where the step takes
// it is cast against every solid fixture near it; at the first crossing it stops just outside the surface, loses the
// inward part of its velocity and of the rest of its move, and continues along the surface. A particle found inside
// a fixture (a body moved onto it, or it was made there) leaves by the nearest side.
#include "Kits/Particles/ParticleSystem.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kMaxBounces = 4;

class CFixtureQuery : public b2QueryCallback
{
public:
    explicit CFixtureQuery(std::vector<b2Fixture*>* out) : m_pOut(out) {}
    bool ReportFixture(b2Fixture* fixture) override
    {
        if (!fixture->IsSensor()) m_pOut->push_back(fixture);
        return true;
    }

private:
    std::vector<b2Fixture*>* m_pOut;
};

// The first crossing of the ray with any child of the fixture. Chain links are cast from both sides.
bool RayCastFixture(const b2Fixture* fixture, const b2RayCastInput& input, b2RayCastOutput* best)
{
    const b2Shape* shape = fixture->GetShape();
    const b2Transform& xf = fixture->GetBody()->GetTransform();
    bool hit = false;
    for (int32 child = 0; child < shape->GetChildCount(); ++child)
    {
        b2RayCastOutput out{b2Vec2(0.0f, 0.0f), 0.0f};
        bool crossed;
        if (shape->GetType() == b2Shape::e_chain)
        {
            b2EdgeShape edge;
            static_cast<const b2ChainShape*>(shape)->GetChildEdge(&edge, child);
            edge.m_oneSided = false;
            crossed = edge.RayCast(&out, input, xf, 0);
        }
        else
            crossed = shape->RayCast(&out, input, xf, child);
        if (crossed && (!hit || out.fraction < best->fraction))
        {
            *best = out;
            hit = true;
        }
    }
    return hit;
}

// The nearest surface point and outward normal of a circle or polygon fixture that holds p.
bool NearestExit(const b2Fixture* fixture, const b2Vec2& p, b2Vec2* surface, b2Vec2* normal)
{
    const b2Transform& xf = fixture->GetBody()->GetTransform();
    const b2Shape* shape = fixture->GetShape();
    if (shape->GetType() == b2Shape::e_circle)
    {
        const auto* circle = static_cast<const b2CircleShape*>(shape);
        const b2Vec2 c = b2Mul(xf, circle->m_p);
        b2Vec2 d = p - c;
        const float length = d.Length();
        *normal = length > 1e-12f ? (1.0f / length) * d : b2Vec2(0.0f, -1.0f);
        *surface = c + circle->m_radius * *normal;
        return true;
    }
    if (shape->GetType() != b2Shape::e_polygon) return false;
    const auto* polygon = static_cast<const b2PolygonShape*>(shape);
    const b2Vec2 local = b2MulT(xf, p);
    int32 best = 0;
    float separation = -b2_maxFloat;
    for (int32 i = 0; i < polygon->m_count; ++i)
    {
        const float s = b2Dot(polygon->m_normals[i], local - polygon->m_vertices[i]);
        if (s > separation)
        {
            separation = s;
            best = i;
        }
    }
    *surface = b2Mul(xf, local - separation * polygon->m_normals[best]);
    *normal = b2Mul(xf.q, polygon->m_normals[best]);
    return true;
}

void RemoveInward(b2Vec2* v, const b2Vec2& normal)
{
    const float vn = b2Dot(*v, normal);
    if (vn < 0.0f) *v -= vn * normal;
}
// Moves p out of every listed fixture that holds it, by the nearest side, keeping the side's normal in met; true
// when it moved.
bool LeaveFixtures(const std::vector<b2Fixture*>& fixtures, b2Vec2* p, b2Vec2* v, float margin, b2Vec2* met)
{
    bool moved = false;
    for (const b2Fixture* fixture : fixtures)
    {
        b2Vec2 surface, normal;
        if (fixture->TestPoint(*p) && NearestExit(fixture, *p, &surface, &normal))
        {
            *p = surface + margin * normal;
            RemoveInward(v, normal);
            *met = normal;
            moved = true;
        }
    }
    return moved;
}
} // namespace

void CParticleSystem::QueryFixtures(const b2Vec2& a, const b2Vec2& b, float margin)
{
    m_fixtures.clear();
    b2AABB box;
    box.lowerBound = b2Min(a, b) - b2Vec2(margin, margin);
    box.upperBound = b2Max(a, b) + b2Vec2(margin, margin);
    CFixtureQuery query(&m_fixtures);
    m_pWorld->QueryAABB(&query, box);
}

void CParticleSystem::Collide(b2Vec2* position, b2Vec2* velocity, b2Vec2 target, b2Vec2* surface)
{
    const float margin = std::max(1e-4f, 0.02f * m_radius);
    b2Vec2 met(0.0f, 0.0f);
    if (surface != nullptr) *surface = met;
    if (!target.IsValid())
    {
        // A move past the range of numbers: the particle stays where it is.
        velocity->SetZero();
        return;
    }
    b2Vec2 p = *position, v = *velocity;
    QueryFixtures(p, target, margin);
    if (m_fixtures.empty())
    {
        *position = target;
        return;
    }

    const b2Vec2 start = p;
    if (LeaveFixtures(m_fixtures, &p, &v, margin, &met))
    {
        target += p - start;
        QueryFixtures(p, target, margin);
    }

    for (int bounce = 0; bounce < kMaxBounces; ++bounce)
    {
        const b2Vec2 move = target - p;
        const float length = move.Length();
        if (!(length > 0.0f)) break;
        const b2RayCastInput input{p, target, 1.0f};
        // b2Vec2's constructor leaves its fields unset: give them values.
        b2RayCastOutput first{b2Vec2(0.0f, 0.0f), 0.0f};
        bool hit = false;
        for (const b2Fixture* fixture : m_fixtures)
        {
            b2RayCastOutput out{b2Vec2(0.0f, 0.0f), 0.0f};
            if (RayCastFixture(fixture, input, &out) && (!hit || out.fraction < first.fraction))
            {
                first = out;
                hit = true;
            }
        }
        if (!hit)
        {
            p = target;
            break;
        }
        // Stop short of the surface by the margin (measured along its normal; a grazing move stays where it is),
        // then slide: the rest of the move keeps only its part along the surface.
        const float approach = -b2Dot(move, first.normal) / length;
        const float travel = approach > 1e-3f ? std::max(0.0f, first.fraction * length - margin / approach) : 0.0f;
        p += (travel / length) * move;
        met = first.normal;
        b2Vec2 rest = target - p;
        RemoveInward(&rest, first.normal);
        RemoveInward(&v, first.normal);
        target = p + rest;
    }
    // A move that keeps meeting surfaces ends at the last safe point; a point left on a surface goes out.
    LeaveFixtures(m_fixtures, &p, &v, margin, &met);
    *position = p;
    *velocity = v;
    if (surface != nullptr) *surface = met;
}
