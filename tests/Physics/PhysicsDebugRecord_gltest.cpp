// The debugger's instance record of an instance with a physics body: each body value in its place, switches as words
// and the rest as floats, read through the same variables game code reads.
#include "tests/Physics/PhysicsFixture.h"

#include "Files/Buffer/IBuffer.h"
#include "Files/Debug/Debug_Encode.h"
#include "tests/Debug/DebugBytes.h"

namespace
{

// Bytes of the record before its physics block: the fixed fields up to and including the sprite size.
constexpr size_t kPhysicsAt = 224;

TEST_F(PhysicsTest, DebugRecordCarriesEveryBodyValueInItsPlace)
{
    CInstance* ball = Add(kObjBall, 40, 60);
    ASSERT_GE(Bind(Box(4, 2, 0.5f), ball), 0);
    ASSERT_TRUE(Write(ball, "phy_linear_velocity_x", 30));
    ASSERT_TRUE(Write(ball, "phy_linear_velocity_y", -20));
    ASSERT_TRUE(Write(ball, "phy_rotation", 33));
    ASSERT_TRUE(Write(ball, "phy_bullet", 1));
    ASSERT_TRUE(Write(ball, "phy_fixed_rotation", 1)); // stops the turning: the spin is set after it
    ASSERT_TRUE(Write(ball, "phy_angular_velocity", 45));

    const struct
    {
        const char* name;
        bool word;
    } items[] = {
        {"phy_active", true},
        {"phy_fixed_rotation", true},
        {"phy_angular_velocity", false},
        {"phy_linear_velocity_x", false},
        {"phy_linear_velocity_y", false},
        {"phy_speed_x", false},
        {"phy_speed_y", false},
        {"phy_position_x", false},
        {"phy_position_y", false},
        {"phy_rotation", false},
        {"phy_bullet", true},
        {"phy_com_x", false},
        {"phy_com_y", false},
        {"phy_dynamic", true},
        {"phy_kinematic", true},
        {"phy_inertia", false},
        {"phy_mass", false},
        {"phy_sleeping", true},
    };
    Buffer_Standard buffer(16, BUFFER_GROW, 1);
    VM_DebugWriteInstance(&buffer, ball);
    CByteReader r(Written(buffer), kPhysicsAt);
    for (const auto& item : items)
    {
        const double value = Real(ball, item.name);
        if (item.word)
            EXPECT_EQ(r.Get<uint32_t>(), value != 0.0 ? 1u : 0u) << item.name;
        else
            EXPECT_EQ(r.Get<float>(), static_cast<float>(value)) << item.name;
    }
    // The values themselves tell the items apart: the switches set are on, and the moving body's values differ.
    EXPECT_EQ(Real(ball, "phy_bullet"), 1);
    EXPECT_EQ(Real(ball, "phy_dynamic"), 1);
    EXPECT_NE(Real(ball, "phy_speed_x"), Real(ball, "phy_linear_velocity_x"));
    EXPECT_NE(Real(ball, "phy_speed_y"), Real(ball, "phy_linear_velocity_y"));
    EXPECT_NE(Real(ball, "phy_angular_velocity"), 0);
    EXPECT_NE(Real(ball, "phy_mass"), Real(ball, "phy_inertia"));
}

} // namespace
