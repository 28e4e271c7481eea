// Particles meeting the world's fixtures: a particle found inside a box or a circle leaves it by the nearest side,
// a chain stops particles from both of its sides, and a move past the range of numbers leaves the particle at rest.
#include "Kits/Particles/ParticleSystem.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>

namespace
{
constexpr float kCollideStep = 1.0f / 60.0f;
constexpr float kCollideRadius = 0.05f;
// The distance a particle keeps from a surface it left or stopped at: 2 % of the radius, at least 0.1 mm.
constexpr float kCollideMargin = 0.001f;

class ParticleFixtures : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Also called again by tables of cases, each with a world of its own.
        m_system.reset();
        m_world = std::make_unique<b2World>(b2Vec2(0.0f, 10.0f));
        m_system = std::make_unique<CParticleSystem>(m_world.get());
        m_system->SetRadius(kCollideRadius);
        m_system->SetGravityScale(0.0f);
    }

    void Step()
    {
        m_world->Step(kCollideStep, 8, 3);
        m_system->Solve(kCollideStep);
    }

    b2Body* StaticBody(b2Vec2 at, float angle)
    {
        b2BodyDef def;
        def.position = at;
        def.angle = angle;
        return m_world->CreateBody(&def);
    }

    int32_t Particle(b2Vec2 at, b2Vec2 velocity = b2Vec2(0, 0))
    {
        SParticleDef def;
        def.position = at;
        def.velocity = velocity;
        return m_system->CreateParticle(def);
    }

    b2Vec2 Position(int32_t i) const { return m_system->GetPositionBuffer()[i]; }
    b2Vec2 Velocity(int32_t i) const { return m_system->GetVelocityBuffer()[i]; }

    std::unique_ptr<b2World> m_world;
    std::unique_ptr<CParticleSystem> m_system;
};

TEST_F(ParticleFixtures, AParticleInsideABoxLeavesByTheNearestSide)
{
    // A box 2 x 1 m (half sizes 1 and 0.5) about its body's origin.
    const struct
    {
        const char* what;
        b2Vec2 centre;
        float angle;
        b2Vec2 start, end;
    } cases[] = {
        {"near the top", {0, 0}, 0, {0.3f, -0.4f}, {0.3f, -0.5f - kCollideMargin}},
        {"near the bottom", {0, 0}, 0, {-0.2f, 0.45f}, {-0.2f, 0.5f + kCollideMargin}},
        {"near the left", {0, 0}, 0, {-0.9f, 0.1f}, {-1.0f - kCollideMargin, 0.1f}},
        {"near the right", {0, 0}, 0, {0.95f, -0.1f}, {1.0f + kCollideMargin, -0.1f}},
        // Turned a quarter: 1 m wide and 2 m tall, so the sides left and right are the near ones.
        {"turned, near the right", {5, 2}, b2_pi / 2, {5.4f, 2.0f}, {5.5f + kCollideMargin, 2.0f}},
        {"turned, near the bottom", {5, 2}, b2_pi / 2, {5.0f, 2.95f}, {5.0f, 3.0f + kCollideMargin}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        SetUp();
        b2PolygonShape box;
        box.SetAsBox(1.0f, 0.5f);
        StaticBody(c.centre, c.angle)->CreateFixture(&box, 0.0f);
        const int32_t i = Particle(c.start);
        Step();
        EXPECT_NEAR(Position(i).x, c.end.x, 1e-4f);
        EXPECT_NEAR(Position(i).y, c.end.y, 1e-4f);
    }
}

TEST_F(ParticleFixtures, LeavingABoxTakesAwayOnlyTheInwardVelocity)
{
    b2PolygonShape box;
    box.SetAsBox(1.0f, 0.5f);
    StaticBody(b2Vec2(0, 0), 0)->CreateFixture(&box, 0.0f);
    // Near the top side, moving right and down into the box: it comes out on top and slides on along it.
    const int32_t i = Particle(b2Vec2(0.3f, -0.4f), b2Vec2(1.5f, 2.0f));
    Step();
    EXPECT_NEAR(Position(i).x, 0.3f + 1.5f * kCollideStep, 1e-4f);
    EXPECT_NEAR(Position(i).y, -0.5f - kCollideMargin, 1e-4f);
    EXPECT_NEAR(Velocity(i).x, 1.5f, 1e-4f);
    EXPECT_NEAR(Velocity(i).y, 0.0f, 1e-4f);
}

TEST_F(ParticleFixtures, AParticleInsideACircleLeavesAlongTheRadius)
{
    const struct
    {
        const char* what;
        b2Vec2 bodyAt;
        float angle;
        b2Vec2 offset; // the circle's centre on its body
        b2Vec2 start;
        b2Vec2 centre; // the circle's centre in the world
    } cases[] = {
        {"off centre", {2, 0}, 0, {0, 0}, {2.2f, 0.1f}, {2, 0}},
        {"on a turned body", {2, 0}, b2_pi / 2, {0.5f, 0}, {2.0f, 0.2f}, {2, 0.5f}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        SetUp();
        b2CircleShape circle;
        circle.m_p = c.offset;
        circle.m_radius = 0.5f;
        StaticBody(c.bodyAt, c.angle)->CreateFixture(&circle, 0.0f);
        const int32_t i = Particle(c.start);
        Step();
        b2Vec2 out = c.start - c.centre;
        out.Normalize();
        const b2Vec2 end = c.centre + (0.5f + kCollideMargin) * out;
        EXPECT_NEAR(Position(i).x, end.x, 1e-4f);
        EXPECT_NEAR(Position(i).y, end.y, 1e-4f);
    }

    // At the very centre there is no nearest side: it leaves upwards.
    SetUp();
    b2CircleShape circle;
    circle.m_radius = 0.5f;
    StaticBody(b2Vec2(-3, 1), 0)->CreateFixture(&circle, 0.0f);
    const int32_t i = Particle(b2Vec2(-3, 1));
    Step();
    EXPECT_NEAR(Position(i).x, -3.0f, 1e-4f);
    EXPECT_NEAR(Position(i).y, 1.0f - 0.5f - kCollideMargin, 1e-4f);
}

TEST_F(ParticleFixtures, AChainStopsParticlesFromBothSides)
{
    // Two links along y = 0 from x = -2 to x = 2.
    const b2Vec2 points[3] = {{-2, 0}, {0, 0}, {2, 0}};
    b2ChainShape chain;
    chain.CreateChain(points, 3, b2Vec2(-3, 0), b2Vec2(3, 0));
    StaticBody(b2Vec2(0, 0), 0)->CreateFixture(&chain, 0.0f);
    // Each moves 0.2 m in the step, across the chain: from above, from below, on the first link and on the second.
    const int32_t above = Particle(b2Vec2(-1, -0.1f), b2Vec2(0, 12));
    const int32_t below = Particle(b2Vec2(1, 0.1f), b2Vec2(0, -12));
    const int32_t slanting = Particle(b2Vec2(0.5f, -0.1f), b2Vec2(6, 12));
    Step();
    EXPECT_NEAR(Position(above).y, -kCollideMargin, 1e-4f);
    EXPECT_NEAR(Position(below).y, kCollideMargin, 1e-4f);
    EXPECT_NEAR(Position(slanting).y, -kCollideMargin, 1e-4f);
    // The slanting one slides on along the link with its part of the move along it.
    EXPECT_NEAR(Position(slanting).x, 0.6f, 1e-4f);
    EXPECT_NEAR(Velocity(above).y, 0.0f, 1e-4f);
    EXPECT_NEAR(Velocity(below).y, 0.0f, 1e-4f);
    EXPECT_NEAR(Velocity(slanting).x, 6.0f, 1e-4f);
    EXPECT_NEAR(Velocity(slanting).y, 0.0f, 1e-4f);
}

TEST_F(ParticleFixtures, AMovePastTheRangeOfNumbersLeavesTheParticleAtRest)
{
    const int32_t far = Particle(b2Vec2(FLT_MAX, 1), b2Vec2(FLT_MAX, 0));
    const int32_t near = Particle(b2Vec2(0, 0), b2Vec2(6, 0));
    Step();
    EXPECT_EQ(Position(far).x, FLT_MAX);
    EXPECT_EQ(Position(far).y, 1.0f);
    EXPECT_EQ(Velocity(far).x, 0.0f);
    EXPECT_EQ(Velocity(far).y, 0.0f);
    // The other particle moves on as usual.
    EXPECT_NEAR(Position(near).x, 0.1f, 1e-5f);
    EXPECT_EQ(Velocity(near).x, 6.0f);
}
} // namespace
