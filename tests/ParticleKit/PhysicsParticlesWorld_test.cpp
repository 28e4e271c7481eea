// A physics world's particle state on its own, with leak checking: the group table, groups that destroy themselves
// while the table still names them, and the world's teardown with live groups.
#include "Files/Physics/PhysicsParticles.h"
#include "Files/Physics/PhysicsWorld_Class.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
int32_t BoxGroup(CPhysicsParticles* particles, float x)
{
    particles->m_pendingShape = ParticleShape_Box(0.3f, 0.3f);
    particles->m_pendingKind = CPhysicsParticles::PENDING_SHAPE;
    particles->m_groupDef.position = b2Vec2(x, 0.0f);
    return particles->EndGroup();
}

TEST(PhysicsParticlesWorld, AGroupThatDestroysItselfLeavesItsSlotEmpty)
{
    auto world = std::make_unique<CPhysicsWorld>(60, 0.1f);
    CPhysicsParticles* particles = world->m_pParticles;
    particles->m_system.SetRadius(0.1f);
    const int32_t a = BoxGroup(particles, 0.0f), b = BoxGroup(particles, 5.0f), c = BoxGroup(particles, 10.0f);
    ASSERT_EQ(a, 0);
    ASSERT_EQ(b, 1);
    ASSERT_EQ(c, 2);
    particles->m_system.DestroyParticlesInGroup(particles->Group(b));
    world->Update(60, false);
    EXPECT_EQ(particles->Group(b), nullptr);
    EXPECT_NE(particles->Group(a), nullptr);
    EXPECT_EQ(particles->m_system.GetGroupCount(), 2);
    EXPECT_EQ(BoxGroup(particles, 15.0f), 1);
    // The world goes with live groups and a joined one.
    particles->m_system.JoinParticleGroups(particles->Group(a), particles->Group(c));
    particles->ClearSlot(c);
    world.reset();
}

TEST(PhysicsParticlesWorld, PolygonsWeldAtTheParticleRadiusAndTheShapeStays)
{
    CPhysicsWorld world(60, 0.1f);
    CPhysicsParticles* particles = world.m_pParticles;
    particles->m_system.SetRadius(0.1f);
    particles->m_pendingKind = CPhysicsParticles::PENDING_POLYGON;
    const b2Vec2 points[] = {{0, 0}, {0.05f, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const b2Vec2& p : points)
        particles->m_pendingPoints[particles->m_pendingPointCount++] = p;
    const int32_t first = particles->EndGroup(), second = particles->EndGroup();
    ASSERT_GE(second, 0);
    EXPECT_GT(particles->Group(first)->GetParticleCount(), 0);
    EXPECT_EQ(particles->Group(first)->GetParticleCount(), particles->Group(second)->GetParticleCount());
    // Three points of which two weld: no particles.
    particles->m_pendingPointCount = 3;
    particles->m_pendingPoints[2] = b2Vec2(0.02f, 0.02f);
    EXPECT_EQ(particles->Group(particles->EndGroup())->GetParticleCount(), 0);
}
} // namespace
