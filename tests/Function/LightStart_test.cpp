// The light table a game starts with, before any light built-in ran: lighting off, a white ambient and eight dark,
// disabled directional lights. Checked in a process of its own, since every other test may have changed the table.
#include "Code/ValueFixture.h"

#include "Files/Code/Builtins.h"
#include "Files/Function/Function_Light.h"
#include "support/BuiltinCall.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace
{
bool Zero4(const float (&v)[4])
{
    return v[0] == 0.0f && v[1] == 0.0f && v[2] == 0.0f && v[3] == 0.0f;
}

// What the game reads of the table before any light was set: 0 when it is the start state.
int StartStateFaults()
{
    int id = -1;
    if (!Builtin_FindByName("draw_get_lighting", &id)) Light_RegisterNewFormatBuiltins();
    const SLightTable& table = Light_GetTable();
    int faults = 0;
    if (table.lighting != 0) faults |= 1;
    if (Test_CallBuiltin("draw_get_lighting") != 0.0) faults |= 2;
    if (table.ambient != 0xFFFFFFFFu || Test_CallBuiltin("draw_light_get_ambient") != 4294967295.0) faults |= 4;
    for (int i = 0; i < 8; ++i)
    {
        if (table.enabled[i] != 0.0f || table.type[i] != 0) faults |= 8;
        if (!Zero4(table.direction[i]) || !Zero4(table.positionRange[i]) || !Zero4(table.colour[i])) faults |= 16;
    }
    // Turning lighting on is what the game then reads.
    Test_CallBuiltin("draw_set_lighting", {1});
    if (table.lighting != 1 || Test_CallBuiltin("draw_get_lighting") != 1.0) faults |= 32;
    Test_CallBuiltin("draw_set_lighting", {0});
    if (table.lighting != 0 || Test_CallBuiltin("draw_get_lighting") != 0.0) faults |= 64;
    return faults;
}
} // namespace

TEST(LightStartDeathTest, AGameStartsWithLightingOffAWhiteAmbientAndNoLights)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The exit code is the set of faults found (0 for none).
    EXPECT_EXIT(std::_Exit(StartStateFaults()), ::testing::ExitedWithCode(0), "");
}
