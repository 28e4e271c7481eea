// The physics family in the built-in registry: names, argument counts and flag bytes in their order, and the
// built-ins without a result leaving compiled code's result undefined.
#include "tests/Physics/PhysicsFixture.h"

#include "Code/ValueFixture.h"
#include "Files/Code/Builtins.h"
#include "support/BuiltinCall.h"

#include <cstring>

namespace
{
// Checks the built-in registry against a fixed table, then calls a few of its entries. Each table
// row is looked up by name in g_pBuiltins, and the index found must lie as far from the first
// row's index as the row does from the top of the table. The second test uses the same lookup, but
// takes argument counts from the registry itself, and checks that the result slot still reads
// undefined after the call.
struct SRow
{
    // Serves as the lookup key and as the label printed when a check on this row fails.
    const char* name;
    int argCount;
    int flag;
};

// The whole family in registration order.
const SRow kRows[98] = {
    {"physics_world_create", 1, 1},
    {"physics_world_gravity", 2, 1},
    {"physics_world_update_speed", 1, 1},
    {"physics_world_update_iterations", 1, 1},
    {"physics_world_draw_debug", 1, 1},
    {"physics_pause_enable", 1, 1},
    {"physics_fixture_create", 0, 1},
    {"physics_fixture_set_kinematic", 1, 1},
    {"physics_fixture_set_awake", 2, 1},
    {"physics_fixture_set_density", 2, 1},
    {"physics_fixture_set_restitution", 2, 1},
    {"physics_fixture_set_friction", 2, 1},
    {"physics_fixture_set_collision_group", 2, 1},
    {"physics_fixture_set_sensor", 2, 1},
    {"physics_fixture_set_linear_damping", 2, 1},
    {"physics_fixture_set_angular_damping", 2, 1},
    {"physics_fixture_set_circle_shape", 2, 1},
    {"physics_fixture_set_box_shape", 3, 1},
    {"physics_fixture_set_edge_shape", 5, 1},
    {"physics_fixture_set_polygon_shape", 1, 1},
    {"physics_fixture_set_chain_shape", 2, 1},
    {"physics_fixture_add_point", 3, 1},
    {"physics_fixture_bind", 2, 1},
    {"physics_fixture_bind_ext", 4, 1},
    {"physics_fixture_delete", 1, 1},
    {"physics_apply_force", 4, 1},
    {"physics_apply_impulse", 4, 1},
    {"physics_apply_angular_impulse", 1, 1},
    {"physics_apply_local_force", 4, 1},
    {"physics_apply_local_impulse", 4, 1},
    {"physics_apply_torque", 1, 1},
    {"physics_mass_properties", 4, 1},
    {"physics_draw_debug", 0, 1},
    {"physics_test_overlap", 4, 1},
    {"physics_remove_fixture", 2, 1},
    {"physics_get_friction", 1, 1},
    {"physics_get_density", 1, 1},
    {"physics_get_restitution", 1, 1},
    {"physics_set_friction", 2, 1},
    {"physics_set_density", 2, 1},
    {"physics_set_restitution", 2, 1},
    {"physics_joint_distance_create", 7, 1},
    {"physics_joint_rope_create", 8, 1},
    {"physics_joint_revolute_create", 11, 1},
    {"physics_joint_prismatic_create", 13, 1},
    {"physics_joint_pulley_create", 12, 1},
    {"physics_joint_wheel_create", 12, 1},
    {"physics_joint_gear_create", 5, 1},
    {"physics_joint_weld_create", 8, 1},
    {"physics_joint_friction_create", 7, 0},
    {"physics_joint_enable_motor", 2, 1},
    {"physics_joint_get_value", 2, 1},
    {"physics_joint_set_value", 3, 1},
    {"physics_joint_delete", 1, 1},
    {"physics_particle_create", 8, 1},
    {"physics_particle_delete", 1, 1},
    {"physics_particle_delete_region_circle", 3, 0},
    {"physics_particle_delete_region_box", 4, 0},
    {"physics_particle_delete_region_poly", 1, 0},
    {"physics_particle_set_flags", 2, 0},
    {"physics_particle_set_category_flags", 2, 0},
    {"physics_particle_draw", 4, 1},
    {"physics_particle_draw_ext", 9, 1},
    {"physics_particle_count", 0, 1},
    {"physics_particle_get_data", 2, 1},
    {"physics_particle_get_data_particle", 2, 1},
    {"physics_particle_group_begin", 12, 1},
    {"physics_particle_group_circle", 2, 1},
    {"physics_particle_group_box", 3, 1},
    {"physics_particle_group_polygon", 1, 1},
    {"physics_particle_group_add_point", 3, 1},
    {"physics_particle_group_end", 0, 1},
    {"physics_particle_group_join", 2, 1},
    {"physics_particle_group_delete", 1, 1},
    {"physics_particle_group_count", 1, 1},
    {"physics_particle_group_get_data", 3, 1},
    {"physics_particle_group_get_mass", 1, 0},
    {"physics_particle_group_get_inertia", 1, 0},
    {"physics_particle_group_get_centre_x", 1, 0},
    {"physics_particle_group_get_centre_y", 1, 0},
    {"physics_particle_group_get_vel_x", 1, 0},
    {"physics_particle_group_get_vel_y", 1, 0},
    {"physics_particle_group_get_ang_vel", 1, 0},
    {"physics_particle_group_get_x", 1, 0},
    {"physics_particle_group_get_y", 1, 0},
    {"physics_particle_group_get_angle", 1, 0},
    {"physics_particle_set_group_flags", 2, 0},
    {"physics_particle_get_group_flags", 1, 0},
    {"physics_particle_get_max_count", 0, 0},
    {"physics_particle_get_radius", 0, 0},
    {"physics_particle_get_density", 0, 0},
    {"physics_particle_get_damping", 0, 0},
    {"physics_particle_get_gravity_scale", 0, 0},
    {"physics_particle_set_max_count", 1, 0},
    {"physics_particle_set_radius", 1, 0},
    {"physics_particle_set_density", 1, 0},
    {"physics_particle_set_damping", 1, 0},
    {"physics_particle_set_gravity_scale", 1, 0},
};

// Linear search by exact, case-sensitive name. If a name were registered twice, the lower index
// would be returned, so a second entry further on goes unnoticed here.
int IndexOf(const char* name)
{
    for (int i = 0; i < g_BuiltinCount; ++i)
        if (std::strcmp(g_pBuiltins[i].name, name) == 0) return i;
    // -1 is no valid subscript, so callers must check for it before they index g_pBuiltins.
    return -1;
}

TEST_F(PhysicsTest, RegistryHoldsTheFamilyInOrder)
{
    // The family may start anywhere in the registry; positions are measured from its first name,
    // so built-ins added before it do not disturb the test.
    const int first = IndexOf(kRows[0].name);
    ASSERT_GE(first, 0);
    // One below the start, so that the first row passes the ascending check as well.
    int previous = first - 1;
    for (int row = 0; row < 98; ++row)
    {
        const int index = IndexOf(kRows[row].name);
        // Stops the test here, because the index is used as a subscript below. The other checks in
        // the loop let it go on and report further rows.
        ASSERT_GE(index, 0) << kRows[row].name;
        // The family must be contiguous: if the first name sits at 500, physics_pause_enable in
        // row 5 must sit at 505. A foreign entry in the middle shifts every later row and fails
        // them all.
        EXPECT_EQ(index, first + row) << kRows[row].name;
        // Tells a shift from a swap: after an insertion the indices still rise and this passes,
        // while two exchanged entries make it fail.
        EXPECT_GT(index, previous) << kRows[row].name;
        previous = index;
        EXPECT_EQ(g_pBuiltins[index].argCount, kRows[row].argCount) << kRows[row].name;
        EXPECT_EQ(g_pBuiltins[index].flag, kRows[row].flag) << kRows[row].name;
    }
}

TEST_F(PhysicsTest, BuiltinsWithoutAResultLeaveItUndefined)
{
    ErrorCapture errors;
    CInstance* self = Add(kObjPlain, 10, 10);
    const char* names[] = {"physics_world_draw_debug", "physics_draw_debug", "physics_joint_enable_motor",
                           "physics_joint_set_value", "physics_joint_delete"};
    for (const char* name : names)
    {
        const int index = IndexOf(name);
        ASSERT_GE(index, 0) << name;
        // Sized from the registry, so each call gets the count it was registered with: three for
        // physics_joint_set_value, none for physics_draw_debug, where the vector is empty.
        std::vector<RValue> args(static_cast<size_t>(g_pBuiltins[index].argCount));
        for (RValue& v : args)
        {
            // Every argument is the real number 0, including the joint argument of the joint
            // built-ins.
            v.kind = KIND_REAL;
            v.flags = 0;
            v.val = 0;
        }
        RValue result;
        // The slot starts out undefined, so a built-in that wrote a real result, even 0, would
        // change the kind and be caught.
        result.kind = KIND_UNDEFINED;
        result.flags = 0;
        result.v64 = 0;
        // The result is judged only after the invocation itself has reported success. The same
        // instance stands in for both instance arguments.
        ASSERT_TRUE(Test_InvokeBuiltin(name, result, args.data(), static_cast<int>(args.size()), self, self)) << name;
        EXPECT_EQ(result.Kind(), KIND_UNDEFINED) << name;
    }
}
} // namespace
