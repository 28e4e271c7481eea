// Joint softness reaching the engine (springs of distance, wheel and weld joints) and the world of a room's play copy.
#include "tests/Physics/PhysicsFixture.h"

#include "Files/Physics/PhysicsJoint_Class.h"
#include "Files/Physics/PhysicsWorld_Class.h"

#include <box2d/box2d.h>

namespace softness
{
constexpr int kDampingRatio = 17;
constexpr int kFrequency = 18;

double IdOf(const CInstance* instance)
{
    return instance->m_id;
}

b2Joint* EngineJoint(double joint)
{
    return PhysicsJoint_Find(static_cast<int>(joint))->m_pJoint;
}

class PhysicsSoftness : public PhysicsTest
{
protected:
    CInstance* Body(float x, float y, float density)
    {
        CInstance* instance = Add(kObjPlain, x, y);
        Bind(density > 0 ? Circle(4, density) : Box(4, 4, 0), instance);
        return instance;
    }
    static void SetValue(double joint, int kind, double value)
    {
        Test_CallBuiltin("physics_joint_set_value", {joint, double(kind), value});
    }
};

// A distance joint with a frequency is a spring: any length from the engine's slop up, pulled to its rest length.
// Without one it is rigid again, held to its length both ways.
TEST_F(PhysicsSoftness, ADistanceSpringTakesAnyLengthAndARigidJointItsOwn)
{
    CInstance* fixed = Body(100, 100, 0);
    CInstance* ball = Body(200, 100, 1);
    const double joint =
        Test_CallBuiltin("physics_joint_distance_create", {IdOf(fixed), IdOf(ball), 100, 100, 200, 100, 0});
    ASSERT_GT(joint, 0);
    auto* distance = static_cast<b2DistanceJoint*>(EngineJoint(joint));
    EXPECT_FLOAT_EQ(distance->GetMinLength(), 10.0f);
    EXPECT_FLOAT_EQ(distance->GetMaxLength(), 10.0f);

    SetValue(joint, kDampingRatio, 0.5);
    SetValue(joint, kFrequency, 2);
    float stiffness = 0, damping = 0;
    b2LinearStiffness(stiffness, damping, 2.0f, 0.5f, distance->GetBodyA(), distance->GetBodyB());
    EXPECT_FLOAT_EQ(distance->GetMinLength(), b2_linearSlop);
    EXPECT_FLOAT_EQ(distance->GetMaxLength(), b2_maxFloat);
    EXPECT_FLOAT_EQ(distance->GetLength(), 10.0f);
    EXPECT_GT(stiffness, 0.0f);
    EXPECT_FLOAT_EQ(distance->GetStiffness(), stiffness);
    EXPECT_FLOAT_EQ(distance->GetDamping(), damping);

    SetValue(joint, kFrequency, 0);
    EXPECT_FLOAT_EQ(distance->GetMinLength(), 10.0f);
    EXPECT_FLOAT_EQ(distance->GetMaxLength(), 10.0f);
    EXPECT_EQ(distance->GetStiffness(), 0.0f);
    EXPECT_EQ(distance->GetDamping(), 0.0f);
}

// A wheel joint's suspension is a linear spring and a weld joint's an angular one; each new frequency or damping
// ratio reaches the engine joint.
TEST_F(PhysicsSoftness, WheelAndWeldSpringsReachTheEngine)
{
    CInstance* fixed = Body(100, 100, 0);
    CInstance* wheelBall = Body(200, 100, 1);
    CInstance* weldBall = Body(100, 150, 2);
    const double wheel = Test_CallBuiltin("physics_joint_wheel_create",
                                          {IdOf(fixed), IdOf(wheelBall), 200, 100, 0, 1, 1, 5, 3, 4, 0.5, 0});
    const double weld =
        Test_CallBuiltin("physics_joint_weld_create", {IdOf(fixed), IdOf(weldBall), 100, 150, 30, 2, 0.25, 0});
    ASSERT_GT(wheel, 0);
    ASSERT_GT(weld, 0);
    const struct
    {
        double frequency, ratio;
    } settings[] = {{3, 0.7}, {6, 0.1}};
    for (const auto& s : settings)
    {
        for (double joint : {wheel, weld})
        {
            SetValue(joint, kFrequency, s.frequency);
            SetValue(joint, kDampingRatio, s.ratio);
        }
        auto* w = static_cast<b2WheelJoint*>(EngineJoint(wheel));
        auto* d = static_cast<b2WeldJoint*>(EngineJoint(weld));
        float stiffness = 0, damping = 0;
        b2LinearStiffness(stiffness, damping, float(s.frequency), float(s.ratio), w->GetBodyA(), w->GetBodyB());
        EXPECT_GT(stiffness, 0.0f);
        EXPECT_FLOAT_EQ(w->GetStiffness(), stiffness) << s.frequency;
        EXPECT_FLOAT_EQ(w->GetDamping(), damping) << s.frequency;
        b2AngularStiffness(stiffness, damping, float(s.frequency), float(s.ratio), d->GetBodyA(), d->GetBodyB());
        EXPECT_GT(stiffness, 0.0f);
        EXPECT_FLOAT_EQ(d->GetStiffness(), stiffness) << s.frequency;
        EXPECT_FLOAT_EQ(d->GetDamping(), damping) << s.frequency;
    }
}

// The world of a room's play copy steps like the room's own: the same update speed, scale, iterations and gravity.
TEST_F(PhysicsSoftness, APlayCopysWorldKeepsTheRoomWorldsSettings)
{
    CPhysicsWorld* world = World();
    Test_CallBuiltin("physics_world_update_speed", {30.0});
    Test_CallBuiltin("physics_world_update_iterations", {3.0});
    Test_CallBuiltin("physics_world_gravity", {2.0, -4.0});
    const CPhysicsWorld copy(world);
    EXPECT_EQ(copy.m_updateSpeed, 30);
    EXPECT_EQ(copy.m_iterations, 3);
    EXPECT_FLOAT_EQ(copy.m_scale, world->m_scale);
    EXPECT_FLOAT_EQ(copy.m_pWorld->GetGravity().x, 2.0f);
    EXPECT_FLOAT_EQ(copy.m_pWorld->GetGravity().y, -4.0f);
    EXPECT_EQ(copy.m_pWorld->GetBodyCount(), 0);
}
} // namespace softness
