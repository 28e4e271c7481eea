// The legacy tile built-ins field by field: what tile_add gives a new tile, every setter reaching its own fields and
// read back by its getters, and a missing tile reported by each of them.
#include "Draw/GraphicsBuiltins.h"

#include "Files/Background/BackgroundTable.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/RunState.h"

#include <map>

namespace
{
// Calls the tile built-ins by name against a room that belongs to the fixture, with two empty
// backgrounds to draw from. Fields reads one tile through all the getters into a map, so a test
// compares the whole tile at once and a write to a wrong field shows up. The calls find their
// tiles through the global g_CurrentRoom: SetUp points it at m_room, and a test that sets it to
// null must set it back before it expects tiles again.
class TileFields : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Background_FreeAll();
        m_background = Background_AddEmpty();
        // A second background gives tile_set_background an index that exists and differs from the
        // one the tile was made with.
        m_other = Background_AddEmpty();
        g_CurrentRoom = &m_room;
    }
    void TearDown() override
    {
        // m_room dies with the fixture, so the global must let go of it here or it would point at
        // a destroyed room.
        g_CurrentRoom = nullptr;
        Background_FreeAll();
    }
    // Every getter's answer for the tile, by getter name.
    static std::map<std::string, double> Fields(int tile)
    {
        std::map<std::string, double> fields;
        for (const char* getter : kGetters)
            fields[getter] = CallReal(getter, {double(tile)});
        return fields;
    }
    // Both the field test and the missing-tile test run over this list. A getter added here also
    // needs an entry in the expected map of the first test, since the maps are compared whole.
    static constexpr const char* kGetters[] = {
        "tile_get_x",      "tile_get_y",     "tile_get_left",       "tile_get_top",    "tile_get_width",
        "tile_get_height", "tile_get_depth", "tile_get_visible",    "tile_get_xscale", "tile_get_yscale",
        "tile_get_blend",  "tile_get_alpha", "tile_get_background",
    };
    CRoom m_room;
    int m_background = -1;
    int m_other = -1;
};
} // namespace

TEST_F(TileFields, AddGivesEveryFieldAndEachSetterChangesOnlyItsOwn)
{
    ErrorCapture errors;
    // tile_add(background, left, top, width, height, x, y, depth)
    const int tile = static_cast<int>(CallReal("tile_add", {double(m_background), 2, 3, 16, 24, 40, 50, 7}));
    // Stops the test on a refused tile, which answers -1 as the call without a room shows further
    // down.
    ASSERT_GE(tile, 0);
    // The numbers given to tile_add all differ, so two swapped arguments cannot pass: 2, 3 must
    // come back as left and top, 40, 50 as x and y. Visibility, scales, blend and alpha are no
    // arguments of tile_add and show its defaults.
    std::map<std::string, double> expected = {
        {"tile_get_x", 40},
        {"tile_get_y", 50},
        {"tile_get_left", 2},
        {"tile_get_top", 3},
        {"tile_get_width", 16},
        {"tile_get_height", 24},
        {"tile_get_depth", 7},
        {"tile_get_visible", 1},
        {"tile_get_xscale", 1},
        {"tile_get_yscale", 1},
        {"tile_get_blend", 0xFFFFFF},
        {"tile_get_alpha", 1},
        {"tile_get_background", double(m_background)},
    };
    EXPECT_EQ(Fields(tile), expected);

    const struct
    {
        const char* setter;
        // The values after the tile id, in the order the setter takes them.
        std::initializer_list<double> values;
        std::map<std::string, double> changes;
    } setters[] = {
        {"tile_set_position", {-5, 9}, {{"tile_get_x", -5}, {"tile_get_y", 9}}},
        {"tile_set_visible", {0}, {{"tile_get_visible", 0}}},
        {"tile_set_background", {double(m_other)}, {{"tile_get_background", double(m_other)}}},
        {"tile_set_region",
         {4, 5, 6, 8},
         {{"tile_get_left", 4}, {"tile_get_top", 5}, {"tile_get_width", 6}, {"tile_get_height", 8}}},
        {"tile_set_depth", {-3}, {{"tile_get_depth", -3}}},
        {"tile_set_scale", {2, 0.5}, {{"tile_get_xscale", 2}, {"tile_get_yscale", 0.5}}},
        {"tile_set_blend", {0x123456}, {{"tile_get_blend", 0x123456}}},
        {"tile_set_alpha", {0.25}, {{"tile_get_alpha", 0.25}}},
    };
    // The expected map carries over from row to row: after tile_set_region, x must still be the -5
    // that tile_set_position stored.
    for (const auto& s : setters)
    {
        std::vector<double> args = {double(tile)};
        // For tile_set_region this gives five arguments: the tile, then 4, 5, 6, 8.
        args.insert(args.end(), s.values.begin(), s.values.end());
        CCallResult r;
        std::vector<RValue> cells;
        for (double v : args)
            cells.push_back(RealArg(v));
        EXPECT_TRUE(Test_InvokeBuiltin(s.setter, r.m_value, cells.data(), static_cast<int>(cells.size())));
        for (const auto& [getter, value] : s.changes)
            expected[getter] = value;
        EXPECT_EQ(Fields(tile), expected) << s.setter;
    }
    EXPECT_EQ(errors.Text(), "");
}

TEST_F(TileFields, AMissingTileIsReportedByEveryGetterAndSetter)
{
    ErrorCapture errors;
    for (const char* getter : kGetters)
    {
        errors.Clear();
        EXPECT_EQ(CallReal(getter, {12345}), 0) << getter;
        EXPECT_TRUE(errors.Contains("Tile does not exist.")) << getter;
    }
    for (const char* setter : {"tile_set_position", "tile_set_visible", "tile_set_background", "tile_set_region",
                               "tile_set_depth", "tile_set_scale", "tile_set_blend", "tile_set_alpha", "tile_delete"})
    {
        errors.Clear();
        // Five values are enough for tile_set_region, the longest of these calls; 12345 stands
        // first, where the tile id is read.
        CallReal(setter, {12345, 1, 1, 1, 1});
        EXPECT_TRUE(errors.Contains("Tile does not exist.")) << setter;
    }
    // Without a room there is no tile either.
    const int tile = static_cast<int>(CallReal("tile_add", {double(m_background), 0, 0, 1, 1, 0, 0, 0}));
    // The tile was made while the room was set, so the failures below come from the missing room
    // alone.
    g_CurrentRoom = nullptr;
    errors.Clear();
    EXPECT_EQ(CallReal("tile_get_width", {double(tile)}), 0);
    EXPECT_TRUE(errors.Contains("Tile does not exist."));
    EXPECT_EQ(CallReal("tile_exists", {double(tile)}), 0);
    EXPECT_EQ(CallReal("tile_get_count"), 0);
    EXPECT_EQ(CallReal("tile_add", {double(m_background), 0, 0, 1, 1, 0, 0, 0}), -1);
    g_CurrentRoom = &m_room;
    // Only the pointer was cleared; the tile stayed in m_room and is found again.
    EXPECT_EQ(CallReal("tile_exists", {double(tile)}), 1);
}

// The layer built-ins act on the tiles of their depth alone: showing, moving to another depth and deleting.
TEST_F(TileFields, LayerShowDepthAndDeleteActOnTheirLayerOnly)
{
    ErrorCapture errors;
    const double near = CallReal("tile_add", {double(m_background), 0, 0, 8, 8, 0, 0, 100});
    const double far = CallReal("tile_add", {double(m_background), 0, 0, 8, 8, 0, 0, 200});
    // New tiles start visible, so both depths are hidden first; otherwise the far tile would
    // answer 1 whatever tile_layer_show did.
    CallReal("tile_layer_hide", {100});
    CallReal("tile_layer_hide", {200});
    CallReal("tile_layer_show", {100});
    EXPECT_EQ(CallReal("tile_get_visible", {near}), 1);
    EXPECT_EQ(CallReal("tile_get_visible", {far}), 0);

    CallReal("tile_layer_depth", {100, 300});
    EXPECT_EQ(CallReal("tile_get_depth", {near}), 300);
    EXPECT_EQ(CallReal("tile_get_depth", {far}), 200);

    // The near tile is at 300 since the move, so deleting that depth takes it and leaves the one
    // at 200.
    CallReal("tile_layer_delete", {300});
    EXPECT_EQ(CallReal("tile_exists", {near}), 0);
    EXPECT_EQ(CallReal("tile_exists", {far}), 1);
    EXPECT_EQ(CallReal("tile_get_count"), 1);

    // Without a room they do nothing.
    g_CurrentRoom = nullptr;
    for (const char* name : {"tile_layer_show", "tile_layer_delete", "tile_layer_depth"})
        CallReal(name, {200, 400});
    g_CurrentRoom = &m_room;
    // Still 200 and not 400, nor the 0 that a deleted tile would answer.
    EXPECT_EQ(CallReal("tile_get_depth", {far}), 200);
    EXPECT_EQ(errors.Text(), "");

    // tile_get_ids takes no argument.
    CCallResult ids;
    CallGraphics(ids, "tile_get_ids", {RealArg(1)});
    EXPECT_EQ(ids.Kind(), KIND_UNDEFINED);
    EXPECT_TRUE(errors.Contains("Incorrect argument count"));
}
