// The game-control family registers every name once, theme by theme, and instance_create only for old-format data.
#include "Collision/GameBuiltinsFixture.h"

#include "Files/Runner/HeaderChunk.h"

#include <set>
#include <string>
#include <vector>

namespace
{
// Rebuilds the built-in table from empty and returns its names in registration order. The strings
// are copies, so an earlier list stays valid when the next call empties the table.
std::vector<std::string> RegisterGameFamily(bool newFormat)
{
    Builtin_Free();
    // The format is read while the family registers, so it must be set before InitGameFunctions;
    // it goes back to false straight after so that later code does not inherit it.
    g_bNewFormatData = newFormat;
    InitGameFunctions();
    g_bNewFormatData = false;
    std::vector<std::string> names;
    for (int k = 0; k < g_BuiltinCount; ++k)
        names.emplace_back(g_pBuiltins[k].name);
    return names;
}

long IndexOf(const std::vector<std::string>& names, const std::string& name)
{
    for (size_t k = 0; k < names.size(); ++k)
        if (names[k] == name) return static_cast<long>(k);
    return -1;
}
} // namespace

TEST(GameRegistration, EveryNameOnceInThemeOrder)
{
    const std::vector<std::string> names = RegisterGameFamily(false);
    // The set drops repeats, so the two sizes agree only if no name was registered twice.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    EXPECT_EQ(names.size(), 102u);
    const char* inOrder[] = {"instance_create",
                             "instance_destroy",
                             "instance_deactivate_all",
                             "move_random",
                             "path_end",
                             "collision_point",
                             "position_meeting",
                             "mp_linear_step",
                             "mp_grid_to_ds_grid",
                             "room_goto",
                             "game_restart",
                             "game_save",
                             "sleep",
                             "point_in_rectangle",
                             "rectangle_in_circle"};
    // Starting at -1 lets index 0 pass, while a missing name, also -1, can never be greater than
    // previous and fails.
    long previous = -1;
    for (const char* name : inOrder)
    {
        const long at = IndexOf(names, name);
        EXPECT_GT(at, previous) << name;
        previous = at;
    }

    const std::vector<std::string> newer = RegisterGameFamily(true);
    EXPECT_EQ(IndexOf(newer, "instance_create"), -1);
    EXPECT_GE(IndexOf(newer, "instance_create_depth"), 0);
    // One fewer than the 102 above: instance_create is gone.
    EXPECT_EQ(newer.size(), 101u);
    // Leaves the table holding the old-format set.
    RegisterGameFamily(false);
}
