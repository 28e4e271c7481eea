// The physics world built-ins: without a room, or in a room with no world, each reports what is missing and changes
// nothing; creating the world twice keeps the one world and gives it the new scale; a fixture bound at an offset that
// is not finite is refused.
#include "Code/ValueFixture.h"

#include "Files/Code/Builtins.h"
#include "Files/Function/Function_Physics.h"
#include "Files/Physics/PhysicsWorld_Class.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/RunState.h"
#include "support/BuiltinCall.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace
{
// Calls the physics built-ins by name against a global room that the test itself puts in place,
// then looks at the error text they raised or at the fields of the room's world. A test starts
// with no room; one that needs it assigns a new CRoom to g_CurrentRoom and leaves it there, since
// TearDown deletes it. The world has to be created before a call that is expected to change it.
class PhysicsWorldCalls : public ::testing::Test
{
protected:
    void SetUp() override
    {
        int id = -1;
        if (!Builtin_FindByName("physics_world_create", &id)) Physics_RegisterBuiltins();
        m_savedRoom = g_CurrentRoom;
        g_CurrentRoom = nullptr;
    }
    void TearDown() override
    {
        // Deletes the test's room, or nothing when it is still null. It has to come before the
        // saved pointer goes back, or the saved room would be deleted instead.
        delete g_CurrentRoom;
        g_CurrentRoom = m_savedRoom;
    }
    static double Call(const char* name, std::initializer_list<double> args = {})
    {
        return Test_CallBuiltin(name, args);
    }

    CRoom* m_savedRoom = nullptr;
    ErrorCapture m_errors;
};

constexpr const char* kNoRoom = "No room is available to create a physics world for";
constexpr const char* kNoWorld = "The current room does not have a physics world representation";
} // namespace

TEST_F(PhysicsWorldCalls, WithoutARoomOrAWorldEachCallSaysWhatIsMissing)
{
    for (const char* name : {"physics_world_create", "physics_world_gravity", "physics_world_update_speed",
                             "physics_world_update_iterations"})
    {
        m_errors.Clear();
        Call(name, {1, 1});
        EXPECT_TRUE(m_errors.Contains(kNoRoom)) << name << ": " << m_errors.Text();
    }

    g_CurrentRoom = new CRoom();
    const double fixture = Call("physics_fixture_create");
    // physics_world_create is left out here: with a room present it would make a world, and the
    // later calls would no longer lack one.
    for (const char* name : {"physics_world_gravity", "physics_world_update_speed", "physics_world_update_iterations"})
    {
        m_errors.Clear();
        Call(name, {1, 1});
        EXPECT_TRUE(m_errors.Contains(kNoWorld)) << name << ": " << m_errors.Text();
        EXPECT_FALSE(m_errors.Contains(kNoRoom)) << name;
    }
    for (const char* name : {"physics_fixture_set_box_shape", "physics_fixture_set_circle_shape"})
    {
        m_errors.Clear();
        Call(name, {fixture, 2, 2});
        EXPECT_TRUE(m_errors.Contains(kNoWorld)) << name << ": " << m_errors.Text();
    }
    m_errors.Clear();
    Call("physics_pause_enable", {1});
    EXPECT_TRUE(m_errors.Contains("physics_pause_enable() " + std::string(kNoWorld))) << m_errors.Text();
    EXPECT_EQ(g_CurrentRoom->m_pPhysicsWorld, nullptr);
    Call("physics_fixture_delete", {fixture});
}

TEST_F(PhysicsWorldCalls, ASecondCreateKeepsTheWorldWithTheNewScale)
{
    g_CurrentRoom = new CRoom();
    Call("physics_world_create", {0.5});
    CPhysicsWorld* world = g_CurrentRoom->m_pPhysicsWorld;
    ASSERT_NE(world, nullptr);
    EXPECT_FLOAT_EQ(world->m_scale, 0.5f);
    // A value put in by hand, so that the check below shows the second create writing the field
    // again.
    world->m_updateSpeed = 7;
    Call("physics_world_create", {0.25});
    EXPECT_EQ(g_CurrentRoom->m_pPhysicsWorld, world);
    EXPECT_FLOAT_EQ(world->m_scale, 0.25f);
    EXPECT_EQ(world->m_updateSpeed, Physics_StepRate(g_CurrentRoom)) << "the room's step rate again";

    // NaN compares false with everything, so a plain test for zero or less would let it through.
    for (double bad : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()})
    {
        m_errors.Clear();
        Call("physics_world_create", {bad});
        EXPECT_FLOAT_EQ(world->m_scale, 0.25f) << bad;
    }
    Call("physics_world_update_speed", {30});
    EXPECT_EQ(world->m_updateSpeed, 30);
    Call("physics_world_update_iterations", {12});
    EXPECT_EQ(world->m_iterations, 12);
    // The last Clear came before the NaN create, so this covers that call and the two updates.
    EXPECT_FALSE(m_errors.Contains(kNoWorld));
}

TEST_F(PhysicsWorldCalls, ANonFiniteBindingOffsetIsRefused)
{
    g_CurrentRoom = new CRoom();
    Call("physics_world_create", {0.1});
    const double fixture = Call("physics_fixture_create");
    const double inf = std::numeric_limits<double>::infinity();
    // One offset at a time is not finite while the other is 0, so x and y are tested separately.
    EXPECT_EQ(Call("physics_fixture_bind_ext", {fixture, -1, inf, 0}), -1);
    EXPECT_EQ(Call("physics_fixture_bind_ext", {fixture, -1, 0, std::nan("")}), -1);
    Call("physics_fixture_delete", {fixture});
}
