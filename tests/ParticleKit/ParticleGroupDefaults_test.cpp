// A particle group made from a definition left as it is: water particles without colour or user data, in a group
// that is neither solid nor rigid, of strength 1, placed at the origin unturned, and gone once it is emptied; and the
// moment of inertia of a group.
#include "Kits/Particles/ParticleGroup.h"
#include "Kits/Particles/ParticleShape.h"
#include "Kits/Particles/ParticleSystem.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <memory>

TEST(ParticleGroupDefaults, ADefaultDefinitionMakesAPlainWaterGroup)
{
    auto world = std::make_unique<b2World>(b2Vec2(0.0f, 0.0f));
    auto system = std::make_unique<CParticleSystem>(world.get());
    const SParticleShape circle = ParticleShape_Circle(b2Vec2(0, 0), 4 * system->GetRadius());
    SParticleGroupDef def;
    def.shape = &circle;
    CParticleGroup* group = system->CreateParticleGroup(def);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetGroupFlags(), 0u);
    EXPECT_EQ(group->GetStrength(), 1.0f);
    EXPECT_EQ(group->GetUserData(), 0);
    EXPECT_EQ(group->GetPosition().x, 0.0f);
    EXPECT_EQ(group->GetPosition().y, 0.0f);
    EXPECT_EQ(group->GetAngle(), 0.0f);
    ASSERT_GT(group->GetParticleCount(), 1);
    for (int32_t i = group->GetBufferIndex(); i < group->GetBufferIndex() + group->GetParticleCount(); ++i)
    {
        EXPECT_EQ(system->GetFlagsBuffer()[i], PARTICLE_WATER) << i;
        EXPECT_EQ(system->GetUserDataBuffer()[i], 0) << i;
        EXPECT_EQ(system->GetColourBuffer()[i].a, 0) << i;
        EXPECT_EQ(system->GetVelocityBuffer()[i].x, 0.0f) << i;
    }
    system->DestroyParticlesInGroup(group);
    system->Solve(1.0f / 60.0f);
    EXPECT_EQ(system->GetGroupCount(), 0);
}

// A group's moment of inertia about its centre: the particle mass times the squared distances of its particles from
// the centre, added up.
TEST(ParticleGroupDefaults, InertiaAddsEveryParticlesSquaredDistance)
{
    auto world = std::make_unique<b2World>(b2Vec2(0.0f, 0.0f));
    auto system = std::make_unique<CParticleSystem>(world.get());
    const SParticleShape box = ParticleShape_Box(6 * system->GetRadius(), 2 * system->GetRadius());
    SParticleGroupDef def;
    def.shape = &box;
    def.position = b2Vec2(3, -2);
    CParticleGroup* group = system->CreateParticleGroup(def);
    ASSERT_NE(group, nullptr);
    ASSERT_GT(group->GetParticleCount(), 4);
    const b2Vec2 c = group->GetCenter();
    double sum = 0;
    for (int32_t i = group->GetBufferIndex(); i < group->GetBufferIndex() + group->GetParticleCount(); ++i)
        sum += b2DistanceSquared(system->GetPositionBuffer()[i], c);
    ASSERT_GT(sum, 0);
    EXPECT_NEAR(group->GetInertia(), system->GetParticleMass() * sum, 1e-4 * system->GetParticleMass() * sum);
}
