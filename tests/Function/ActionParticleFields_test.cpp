// The particle actions write their arguments into the slot's type or emitter, each argument into its own field: the
// old and new type creation, the colour of both kinds, the speed with its friction, the gravity, and the stream and
// destruction of an emitter.
#include "Collision/GameBuiltinsFixture.h"

#include "Files/Function/Function_Action.h"
#include "Files/Function/Function_ActionFamily.h"
#include "Files/Particle/Effects.h"
#include "Files/Particle/Particle.h"
#include "Files/Particle/ParticleSystem.h"
#include "Files/Particle/ParticleType.h"

namespace
{
class ActionParticleFields : public GameBuiltinsTest
{
protected:
    void SetUp() override
    {
        GameBuiltinsTest::SetUp();
        int id = -1;
        if (!Builtin_FindByName("action_move", &id)) InitActionFunctions();
        Particle_ResetAll();
        Action_ResetParticleSlots();
    }
    void TearDown() override
    {
        Particle_ResetAll();
        Action_ResetParticleSlots();
        GameBuiltinsTest::TearDown();
    }

    // The type of slot 2, made by its first action.
    const SParticleType* SlotType()
    {
        EXPECT_EQ(ParticleType_Count(), 1);
        return ParticleType_Get(0);
    }
};
} // namespace

TEST_F(ActionParticleFields, TypeActionsFillTheirFields)
{
    Call("action_parttype_create_old", nullptr, {2, 3, 0.5, 1.5, 0xFF, 0xFF00});
    const SParticleType* type = SlotType();
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->shape, 3);
    EXPECT_FLOAT_EQ(type->size_min, 0.5f);
    EXPECT_FLOAT_EQ(type->size_max, 1.5f);
    EXPECT_FLOAT_EQ(type->size_incr, 0.0f);
    EXPECT_EQ(type->colour_mode, 1);
    EXPECT_EQ(type->colour[0], 0xFF);
    EXPECT_EQ(type->colour[1], 0xFF00);

    Call("action_parttype_create", nullptr, {2, 4, static_cast<double>(m_sprite), 0.25, 0.75, 0.125});
    type = SlotType();
    EXPECT_EQ(type->shape, 4);
    EXPECT_EQ(type->sprite, m_sprite);
    EXPECT_TRUE(type->animate);
    EXPECT_FALSE(type->stretch);
    EXPECT_FALSE(type->random);
    EXPECT_FLOAT_EQ(type->size_min, 0.25f);
    EXPECT_FLOAT_EQ(type->size_max, 0.75f);
    EXPECT_FLOAT_EQ(type->size_incr, 0.125f);

    // Kind 0 mixes the two colours, any other kind changes from one to the other.
    Call("action_parttype_color", nullptr, {2, 0, 0x11, 0x22, 0.25, 0.75});
    EXPECT_EQ(type->colour_mode, 5);
    EXPECT_EQ(type->colour[0], 0x11);
    EXPECT_EQ(type->colour[1], 0x22);
    EXPECT_FLOAT_EQ(type->alpha1, 0.25f);
    EXPECT_FLOAT_EQ(type->alpha2, 0.5f);
    EXPECT_FLOAT_EQ(type->alpha3, 0.75f);
    Call("action_parttype_color", nullptr, {2, 1, 0x33, 0x44, 1, 0});
    EXPECT_EQ(type->colour_mode, 1);
    EXPECT_EQ(type->colour[0], 0x33);
    EXPECT_EQ(type->colour[1], 0x44);
    EXPECT_FLOAT_EQ(type->alpha1, 1.0f);
    EXPECT_FLOAT_EQ(type->alpha3, 0.0f);

    // The friction slows: it becomes a negative increase of the speed.
    Call("action_parttype_speed", nullptr, {2, 1, 3, 10, 80, 0.5});
    EXPECT_FLOAT_EQ(type->speed_min, 1.0f);
    EXPECT_FLOAT_EQ(type->speed_max, 3.0f);
    EXPECT_FLOAT_EQ(type->speed_incr, -0.5f);
    EXPECT_FLOAT_EQ(type->dir_min, 10.0f);
    EXPECT_FLOAT_EQ(type->dir_max, 80.0f);

    Call("action_parttype_gravity", nullptr, {2, 0.2, 270});
    EXPECT_FLOAT_EQ(type->grav_amount, 0.2f);
    EXPECT_FLOAT_EQ(type->grav_dir, 270.0f);
    EXPECT_EQ(ParticleType_Count(), 1) << "every action worked on the one type of the slot";
}

TEST_F(ActionParticleFields, EmitterStreamAndDestroy)
{
    Call("action_parttype_life", nullptr, {1, 10, 20});
    Call("action_partemit_create", nullptr, {3, 1, 10, 20, 30, 40});
    SParticleSystem* system = ParticleSystem_Get(0);
    ASSERT_NE(system, nullptr);
    ASSERT_EQ(system->emitters.size(), 1u);
    const SParticleEmitter& emitter = system->emitters[0];
    EXPECT_EQ(emitter.shape, 1);
    EXPECT_FLOAT_EQ(emitter.xmin, 10.0f);
    EXPECT_FLOAT_EQ(emitter.xmax, 20.0f);
    EXPECT_FLOAT_EQ(emitter.ymin, 30.0f);
    EXPECT_FLOAT_EQ(emitter.ymax, 40.0f);

    Call("action_partemit_stream", nullptr, {3, 1, 4});
    EXPECT_EQ(system->emitters[0].stream_number, 4);
    EXPECT_EQ(system->emitters[0].stream_type, ParticleType_Count() - 1);
    EXPECT_TRUE(ParticleEmitter_Exists(0, 0));
    Call("action_partemit_destroy", nullptr, {3});
    EXPECT_FALSE(ParticleEmitter_Exists(0, 0));
    // A slot with no emitter destroys nothing.
    Call("action_partemit_destroy", nullptr, {4});
    EXPECT_EQ(ParticleSystem_Get(0)->emitters.size(), 1u);
}

// action_effect makes the effect of its kind and size, above the instances or, with its last argument, below them.
TEST_F(ActionParticleFields, EffectsGoAboveOrBelow)
{
    Test_CallBuiltin("action_effect", {3, 10, 10, 2, 0xFF, 0});
    const int above = Effect_AboveSystem(), below = Effect_BelowSystem();
    ASSERT_TRUE(ParticleSystem_Exists(above));
    ASSERT_TRUE(ParticleSystem_Exists(below));
    EXPECT_EQ(ParticleSystem_ParticleCount(above), 250);
    EXPECT_EQ(ParticleSystem_ParticleCount(below), 0);
    Test_CallBuiltin("action_effect", {3, 10, 10, 0, 0xFF, 1});
    EXPECT_EQ(ParticleSystem_ParticleCount(above), 250);
    const int small = ParticleSystem_ParticleCount(below);
    EXPECT_GT(small, 0);
    EXPECT_LT(small, 250);
}
