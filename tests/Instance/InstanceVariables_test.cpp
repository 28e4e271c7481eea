// The instance built-in variables, reached through the built-in variable table as the variable access does: reads,
// the conventions of their writes and their side effects on the instance.
#include "tests/Object/ObjectFixture.h"

#include "Files/Room/Layer.h"
#include "Files/Base/ArrayOps.h"
#include "Files/Base/RValue.h"
#include "Files/Variable/BuiltinVariables.h"

#include <cmath>
#include <iterator>
#include <string>

namespace
{
class InstanceVariables : public ObjectModelTest
{
protected:
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        Variable_BuiltIn_Init();
        m_pInstance = Spawn(-1, 100001, 10, 20);
    }
    void TearDown() override
    {
        Variable_BuiltIn_Free();
        ObjectModelTest::TearDown();
    }

    const SBuiltinVariable& Entry(const char* name)
    {
        const int index = Variable_BuiltIn_Find(name);
        EXPECT_GE(index, 0) << name;
        EXPECT_LT(index, FirstGlobalBuiltinVariable) << name;
        return BuiltinVariables[index < 0 ? 0 : index];
    }
    RValue Get(const char* name, int arrayIndex = ARRAY_NO_INDEX)
    {
        RValue out;
        EXPECT_TRUE(Entry(name).getter(m_pInstance, arrayIndex, &out)) << name;
        return out;
    }
    double Read(const char* name, int arrayIndex = ARRAY_NO_INDEX)
    {
        const RValue out = Get(name, arrayIndex);
        EXPECT_EQ(out.Kind(), KIND_REAL) << name;
        return out.val;
    }
    bool Write(const char* name, double value, int arrayIndex = ARRAY_NO_INDEX)
    {
        const SBuiltinVariable& entry = Entry(name);
        if (entry.setter == nullptr) return false;
        RValue v;
        v.val = value;
        v.kind = KIND_REAL;
        return entry.setter(m_pInstance, arrayIndex, &v);
    }

    CInstance* m_pInstance = nullptr;
};
} // namespace

// Each write with its convention (single, single-rounded, nonzero, flag, clamp) and what it reads back as.
TEST_F(InstanceVariables, WritesReadBackByTheirConventions)
{
    struct SCase
    {
        const char* name;
        double written, read;
    } cases[] = {
        {"x", 12.25, 12.25},
        {"xprevious", 0.1, static_cast<double>(0.1f)},
        {"friction", -2.5, -2.5},
        {"gravity_direction", 90, 90},
        {"solid", 0.4, 0},
        {"solid", -1, 1},
        {"visible", 0.6, 1},
        {"persistent", 0, 0},
        {"timeline_running", 0.6, 1},
        {"timeline_running", -1, 0},
        {"timeline_loop", 0.5, 0},
        {"timeline_index", 2.5, 2},
        {"timeline_position", 7.5, 7.5},
        {"timeline_speed", -2, -2},
        {"path_endaction", 1.5, 2},
        {"path_position", -2, 0},
        {"path_positionprevious", 1.5, 1},
        {"path_speed", 3, 3},
        {"path_scale", 2, 2},
        {"path_orientation", 45, 45},
        {"image_index", 7.5, 7.5}, // no wrapping on write
        {"image_alpha", 0.5, 0.5},
        {"image_speed", 0.25, 0.25},
        {"image_blend", 4294967296.0 + 255, 255},
        {"image_blend", 4294967295.0, 4294967295.0}, // read back as an unsigned number
        {"mask_index", 3.5, 4},
    };
    for (const SCase& c : cases)
    {
        EXPECT_TRUE(Write(c.name, c.written)) << c.name;
        EXPECT_EQ(Read(c.name), c.read) << c.name << " := " << c.written;
    }
}

TEST_F(InstanceVariables, MotionWritesKeepBothFormsInStep)
{
    Write("direction", -90);
    Write("speed", 4);
    EXPECT_EQ(Read("direction"), 270);
    EXPECT_EQ(Read("hspeed"), 0);
    EXPECT_EQ(Read("vspeed"), 4);
    Write("hspeed", 3);
    Write("vspeed", -4);
    EXPECT_EQ(Read("speed"), 5);
    EXPECT_NEAR(Read("direction"), 53.1301, 1e-3);
    Write("y", 7);
    EXPECT_EQ(m_pInstance->m_x, 10.0f);
    EXPECT_EQ(m_pInstance->m_y, 7.0f);
}

TEST_F(InstanceVariables, AlarmsAndReadOnlyVariables)
{
    EXPECT_TRUE(Write("alarm", 2.6, 3));
    EXPECT_EQ(m_pInstance->GetAlarm(3), 3);
    // An index outside 0..11, and the whole variable, address alarm 0.
    Write("alarm", 5, 12);
    EXPECT_EQ(m_pInstance->GetAlarm(0), 5);
    Write("alarm", 6, -1);
    EXPECT_EQ(Read("alarm", 0), 6);
    EXPECT_EQ(Read("alarm", ARRAY_NO_INDEX), 6);
    EXPECT_EQ(Read("alarm", 11), -1);

    for (const char* name : {"id", "object_index", "path_index", "image_number", "bbox_left", "sprite_width",
                             "async_load", "delta_time", "phy_mass"})
        EXPECT_EQ(Entry(name).settable, 0) << name;
    EXPECT_EQ(Read("id"), 100001);
    EXPECT_FALSE(Write("id", 5));
    EXPECT_EQ(Read("path_index"), -1);
    EXPECT_EQ(Read("async_load"), -1);
    EXPECT_EQ(Read("event_data"), -1);
    EXPECT_EQ(Read("display_aa"), 0);
    EXPECT_EQ(Read("webgl_enabled"), 1);
    // The instance variables come first, in their fixed order.
    EXPECT_EQ(Variable_BuiltIn_Find("x"), 0);
    EXPECT_EQ(Variable_BuiltIn_Find("y"), 1);
    EXPECT_LT(Variable_BuiltIn_Find("layer"), FirstGlobalBuiltinVariable);
}

TEST_F(InstanceVariables, ImageSingleAndSprite)
{
    m_pInstance->m_imageIndex = 2;
    EXPECT_EQ(Read("image_single"), -1); // animating
    Write("image_single", -3);
    EXPECT_EQ(m_pInstance->m_imageSpeed, 1.0f);
    EXPECT_EQ(m_pInstance->m_imageIndex, 2.0f);
    Write("image_single", 4);
    EXPECT_EQ(m_pInstance->m_imageSpeed, 0.0f);
    EXPECT_EQ(Read("image_single"), 4);

    // A sprite that does not exist: no frames, no size, and a frame of 0.5 goes back to 0 but -1.5 stays.
    m_pInstance->m_imageIndex = 0.5f;
    Write("sprite_index", 42);
    EXPECT_EQ(Read("sprite_index"), 42);
    EXPECT_EQ(m_pInstance->m_imageIndex, 0.0f);
    m_pInstance->m_imageIndex = -1.5f;
    Write("sprite_index", 43);
    EXPECT_EQ(m_pInstance->m_imageIndex, -1.5f);
    EXPECT_EQ(Read("image_number"), 0);
    EXPECT_EQ(Read("sprite_width"), 0);
    EXPECT_EQ(Read("sprite_yoffset"), 0);
}

// Writes that move, scale or re-mask the instance mark its box for recomputation; reading a side recomputes it.
TEST_F(InstanceVariables, BoxFollowsItsInputs)
{
    struct SCase
    {
        const char* name;
        double value;
        bool dirty;
    } cases[] = {
        {"x", 11, true},           {"x", 11, false},        {"image_xscale", 2, true}, {"image_xscale", 2, false},
        {"image_angle", 30, true}, {"mask_index", 5, true}, {"mask_index", 5, false},  {"image_alpha", 0.5, false},
        {"hspeed", 2, true},
    };
    for (const SCase& c : cases)
    {
        m_pInstance->m_bboxDirty = false;
        Write(c.name, c.value);
        EXPECT_EQ(m_pInstance->m_bboxDirty, c.dirty) << c.name << " := " << c.value;
    }
    m_pInstance->m_bboxDirty = true;
    Read("bbox_bottom");
    EXPECT_FALSE(m_pInstance->m_bboxDirty);
}

// A new depth re-sorts the instance once however often it is set in a step; the current depth does nothing.
TEST_F(InstanceVariables, DepthQueuesTheInstanceOnce)
{
    const int before = Run_DepthListCount();
    Write("depth", m_pInstance->m_depth);
    EXPECT_EQ(Run_DepthListCount(), before);
    Write("depth", -20);
    Write("depth", -30);
    EXPECT_EQ(Run_DepthListCount(), before + 1);
    EXPECT_EQ(Read("depth"), -30);
}

TEST_F(InstanceVariables, LayerOfAnInstanceOnNone)
{
    EXPECT_EQ(Read("layer"), -1);
    Write("layer", 77.9); // no such layer: the id is kept, the instance stays on none
    EXPECT_EQ(m_pInstance->m_layerId, 77);
    EXPECT_EQ(Read("layer"), -1);
}

// On a layer the room made by name, layer reads that layer's id; on one made automatically for a depth it reads as
// none. A write moves the instance to the layer of that id, or off every layer when there is none.
TEST_F(InstanceVariables, LayerOfAnInstanceOnARoomLayer)
{
    CLayer* named = Layer_Create(g_CurrentRoom, 100, "Things");
    CLayer* automatic = Layer_CreateAuto(g_CurrentRoom, 200);
    ASSERT_NE(named, nullptr);
    ASSERT_NE(automatic, nullptr);
    Write("layer", named->m_id);
    EXPECT_TRUE(m_pInstance->m_onLayer);
    EXPECT_EQ(m_pInstance->m_layerId, named->m_id);
    EXPECT_EQ(Read("layer"), named->m_id);
    Write("layer", automatic->m_id);
    EXPECT_TRUE(m_pInstance->m_onLayer);
    EXPECT_EQ(m_pInstance->m_depth, 200);
    EXPECT_EQ(Read("layer"), -1);
    Write("layer", named->m_id + automatic->m_id + 50);
    EXPECT_FALSE(m_pInstance->m_onLayer);
    EXPECT_EQ(Read("layer"), -1);
}

// Without a body the physics reads are undefined and the writes are run-time errors.
TEST_F(InstanceVariables, PhysicsWithoutABody)
{
    for (const char* name : {"phy_mass", "phy_rotation", "phy_position_x", "phy_speed", "phy_collision_points",
                             "phy_collision_x", "phy_bullet"})
        EXPECT_EQ(Get(name, 0).Kind(), KIND_UNDEFINED) << name;
    EXPECT_EXIT(Write("phy_rotation", 10), testing::ExitedWithCode(1), "");
    EXPECT_EXIT(Write("phy_position_x", 10), testing::ExitedWithCode(1), "");
}

// Every instance variable is registered below the global ones, under its name, with a setter exactly when it may be
// written, and its getter answers for an instance; nothing else is registered there.
TEST_F(InstanceVariables, EveryNameIsRegisteredWithItsWritability)
{
    const struct
    {
        const char* name;
        bool settable;
    } cases[] = {
        {"x", true},
        {"y", true},
        {"xprevious", true},
        {"yprevious", true},
        {"xstart", true},
        {"ystart", true},
        {"hspeed", true},
        {"vspeed", true},
        {"direction", true},
        {"speed", true},
        {"friction", true},
        {"gravity", true},
        {"gravity_direction", true},
        {"object_index", false},
        {"id", false},
        {"alarm", true},
        {"solid", true},
        {"visible", true},
        {"persistent", true},
        {"depth", true},
        {"bbox_left", false},
        {"bbox_right", false},
        {"bbox_top", false},
        {"bbox_bottom", false},
        {"sprite_index", true},
        {"image_index", true},
        {"image_single", true},
        {"image_number", false},
        {"sprite_width", false},
        {"sprite_height", false},
        {"sprite_xoffset", false},
        {"sprite_yoffset", false},
        {"image_xscale", true},
        {"image_yscale", true},
        {"image_angle", true},
        {"image_alpha", true},
        {"image_blend", true},
        {"image_speed", true},
        {"mask_index", true},
        {"path_index", false},
        {"path_position", true},
        {"path_positionprevious", true},
        {"path_speed", true},
        {"path_scale", true},
        {"path_orientation", true},
        {"path_endaction", true},
        {"timeline_index", true},
        {"timeline_position", true},
        {"timeline_speed", true},
        {"timeline_running", true},
        {"timeline_loop", true},
        {"async_load", false},
        {"event_data", false},
        {"phy_rotation", true},
        {"phy_position_x", true},
        {"phy_position_y", true},
        {"phy_angular_velocity", true},
        {"phy_linear_velocity_x", true},
        {"phy_linear_velocity_y", true},
        {"phy_speed_x", true},
        {"phy_speed_y", true},
        {"phy_angular_damping", true},
        {"phy_linear_damping", true},
        {"phy_bullet", true},
        {"phy_fixed_rotation", true},
        {"phy_active", true},
        {"phy_mass", false},
        {"phy_inertia", false},
        {"phy_com_x", false},
        {"phy_com_y", false},
        {"phy_speed", false},
        {"phy_dynamic", false},
        {"phy_kinematic", false},
        {"phy_sleeping", false},
        {"phy_position_xprevious", false},
        {"phy_position_yprevious", false},
        {"phy_collision_points", false},
        {"phy_collision_x", false},
        {"phy_collision_y", false},
        {"phy_col_normal_x", false},
        {"phy_col_normal_y", false},
        {"display_aa", false},
        {"delta_time", false},
        {"webgl_enabled", false},
        {"layer", true},
    };
    for (const auto& c : cases)
    {
        const SBuiltinVariable& entry = Entry(c.name);
        EXPECT_STREQ(entry.name, c.name);
        EXPECT_EQ(entry.setter != nullptr, c.settable) << c.name;
        EXPECT_EQ(entry.settable, c.settable ? 1 : 0) << c.name;
        ASSERT_NE(entry.getter, nullptr) << c.name;
        RValue out;
        EXPECT_TRUE(entry.getter(m_pInstance, c.name == std::string("alarm") ? 0 : ARRAY_NO_INDEX, &out)) << c.name;
        RValue_Release(&out);
    }
    EXPECT_EQ(FirstGlobalBuiltinVariable, static_cast<int>(std::size(cases)));
}

// The plain fields read back what the instance holds, each under its own name.
TEST_F(InstanceVariables, FieldsReadUnderTheirOwnNames)
{
    CInstance* i = m_pInstance;
    i->m_xprevious = 1;
    i->m_yprevious = 2;
    i->m_xstart = 3;
    i->m_ystart = 4;
    i->m_friction = 5;
    i->m_gravity = 6;
    i->m_gravityDirection = 7;
    const struct
    {
        const char* name;
        double value;
    } cases[] = {
        {"x", 10},     {"y", 20},       {"xprevious", 1}, {"yprevious", 2},         {"xstart", 3},
        {"ystart", 4}, {"friction", 5}, {"gravity", 6},   {"gravity_direction", 7}, {"id", 100001},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Read(c.name), c.value) << c.name;
    // Each writable one stores into its own field.
    for (const auto& c : cases)
        if (Entry(c.name).setter != nullptr)
        {
            EXPECT_TRUE(Write(c.name, c.value + 100)) << c.name;
        }
    for (const auto& c : cases)
        EXPECT_EQ(Read(c.name), c.value + (Entry(c.name).setter != nullptr ? 100 : 0)) << c.name;
}
