// The resource built-ins: their missing-resource results and messages, the registration variants, and the path,
// time-line, object, script and room-definition operations.
#include "Font/FontFixture.h"
#include "Resource/ResourceFixture.h"
#include "support/ConsoleCapture.h"
#include "support/RefusedArguments.h"
#include "support/TempSaveArea.h"

#include "Files/Background/BackgroundTable.h"
#include "Files/Base/StringValue.h"
#include "Files/Base/ValueArray.h"
#include "Files/Code/Event.h"
#include "Files/Code/VMFrame.h"
#include "Files/Font/FontTable.h"
#include "Files/Object/Object.h"
#include "Files/Object/ObjectTable.h"
#include "Files/Path/Path.h"
#include "Files/Path/PathTable.h"
#include "Files/Room/RoomTable.h"
#include "Files/Room/Room_Class.h"
#include "Files/Runner/CompiledGameInfo.h"
#include "Files/Runner/GameFile.h"
#include "Files/Script/Script.h"
#include "Files/Sprite/SpriteTable.h"
#include "Files/TimeLine/TimeLine.h"
#include "Files/TimeLine/TimeLineTable.h"
#include "gamedata/ScriptWriter.h"

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <tuple>

namespace
{
using ResourceBuiltins = ResourceTest;

} // namespace

// Empties the sprite, background, path, time-line, object and room tables and then asks the
// built-ins about index 3. Each case also compares its number of arguments with the registered
// count, so a new case has to list the full arguments.
TEST_F(ResourceBuiltins, MissingResourceResults)
{
    Sprite_Init();
    Background_FreeAll();
    Path_FreeAll();
    TimeLine_FreeAll();
    Object_FreeAll();
    Room_FreeAll();
    struct SCase
    {
        const char* name;
        std::vector<double> args;
        double expected;
        const char* message; // reported through the error report, or null
    };
    // The answers are not uniform and have to stay as listed. The exists calls give 0 and many
    // getters -1, but font_get_size, path_get_closed and object_get_solid give 0. sprite_delete
    // gives -1 in silence, while background_delete gives 0 and reports a message.
    const SCase cases[] = {
        {"sprite_exists", {3}, 0, nullptr},
        {"sprite_get_number", {3}, -1, nullptr},
        {"sprite_get_width", {3}, -1, nullptr},
        {"sprite_get_height", {3}, -1, nullptr},
        {"sprite_get_transparent", {3}, -1, nullptr},
        {"sprite_get_smooth", {3}, -1, nullptr},
        {"sprite_get_preload", {3}, -1, nullptr},
        {"sprite_get_xoffset", {3}, -1, nullptr},
        {"sprite_get_yoffset", {3}, -1, nullptr},
        {"sprite_get_bbox_mode", {3}, -1, nullptr},
        {"sprite_get_bbox_left", {3}, -1, nullptr},
        {"sprite_get_bbox_right", {3}, -1, nullptr},
        {"sprite_get_bbox_top", {3}, -1, nullptr},
        {"sprite_get_precise", {3}, -1, nullptr},
        {"sprite_get_bbox_bottom", {3}, -1, nullptr},
        {"sprite_delete", {3}, -1, nullptr},
        {"sprite_duplicate", {3}, -1, nullptr},
        {"sprite_replace", {3, 0, 1, 0, 0, 0, 0}, -1, nullptr},
        {"sprite_prefetch", {3}, 0, nullptr},
        {"sprite_add_sprite", {3}, -1, nullptr},
        {"background_exists", {3}, 0, nullptr},
        {"background_get_width", {3}, -1, nullptr},
        {"background_get_height", {3}, -1, nullptr},
        {"background_get_transparent", {3}, -1, nullptr},
        {"background_get_preload", {3}, -1, nullptr},
        {"background_get_smooth", {3}, -1, nullptr},
        {"background_delete", {3}, 0, "Trying to delete non-existing background."},
        {"background_duplicate", {3}, -1, "Trying to duplicate non-existing background."},
        {"background_replace", {3, 0, 0, 0}, 0, "Trying to replace non-existing background."},
        {"font_exists", {3}, 0, nullptr},
        {"font_get_size", {3}, 0, nullptr},
        {"font_get_bold", {3}, 0, nullptr},
        {"font_get_italic", {3}, 0, nullptr},
        {"font_get_first", {3}, -1, nullptr},
        {"font_get_last", {3}, -1, nullptr},
        {"font_delete", {3}, 0, "Trying to delete non-existing font."},
        {"font_add_sprite", {3, 32, 1, 0}, -1, "Trying to create font from non-existing sprite."},
        {"font_replace_sprite", {3, 0, 32, 1, 0}, 0, "Trying to replace non-existing font."},
        {"sound_exists", {3}, 0, nullptr},
        {"sound_get_kind", {3}, -1, nullptr},
        {"sound_get_preload", {3}, 0, nullptr},
        {"sound_delete", {3}, 0, "Trying to delete non-existing sound."},
        {"path_exists", {3}, 0, nullptr},
        {"path_get_length", {3}, -1, nullptr},
        {"path_get_time", {3, 1}, -1, nullptr},
        {"path_get_closed", {3}, 0, nullptr},
        {"path_get_point_x", {3, 0}, -1, nullptr},
        {"path_duplicate", {3}, 0, "Trying to duplicate non-existing path."},
        {"path_delete", {3}, 0, "Trying to delete non-existing path."},
        {"script_exists", {3}, 0, nullptr},
        {"timeline_exists", {3}, 0, nullptr},
        {"timeline_size", {3}, -1, nullptr},
        {"timeline_max_moment", {3}, -1, nullptr},
        {"timeline_delete", {3}, 0, "Trying to delete non-existing timeline."},
        {"object_exists", {3}, 0, nullptr},
        {"object_get_sprite", {3}, -1, nullptr},
        {"object_get_mask", {3}, -1, nullptr},
        {"object_get_solid", {3}, 0, nullptr},
        {"object_get_persistent", {3}, 0, nullptr},
        {"object_get_physics", {3}, 0, nullptr},
        {"object_get_parent", {3}, -1, nullptr},
        {"object_get_depth", {3}, -1, nullptr},
        {"object_get_visible", {3}, 0, nullptr},
        {"object_is_ancestor", {3, 0}, 0, nullptr},
        {"object_delete", {3}, 0, "Trying to delete non-existing object."},
        {"room_exists", {3}, 0, nullptr},
        {"room_duplicate", {3}, -1, nullptr},
        {"room_instance_add", {3, 0, 0, 0}, -1, nullptr},
        {"room_tile_add", {3, 0, 0, 0, 8, 8, 0, 0, 0}, -1, nullptr},
    };
    for (const SCase& c : cases)
    {
        // Cleared for each case, so that a message from an earlier built-in cannot satisfy or
        // spoil this one.
        m_errors.Clear();
        std::vector<RValue> args;
        for (double v : c.args)
            args.push_back(R(v));
        // Starts at a count no built-in can have, so a lookup that leaves it alone fails the
        // comparison below.
        int count = -1;
        ASSERT_TRUE(Registered(c.name, &count)) << c.name;
        EXPECT_EQ(count, static_cast<int>(c.args.size())) << c.name;
        RValue result = CallWith(c.name, args);
        EXPECT_EQ(Value(result), c.expected) << c.name;
        // An expected message may be part of a longer report, but a case without one demands a
        // completely empty report.
        if (c.message != nullptr)
            EXPECT_TRUE(m_errors.Contains(c.message)) << c.name << ": " << m_errors.Text();
        else
            EXPECT_EQ(m_errors.Text(), "") << c.name;
    }
    // These answer the text "<undefined>" for a missing resource, whereas the font's face name and
    // the script's text further down are empty strings.
    for (const char* name : {"sprite_get_name", "background_name", "font_get_name", "sound_get_name", "path_name",
                             "script_get_name", "timeline_get_name", "object_get_name", "room_get_name"})
        EXPECT_EQ(Text(name, {R(3)}), "<undefined>") << name;
    EXPECT_EQ(Text("font_get_fontname", {R(3)}), "");
    EXPECT_EQ(Text("script_get_text", {R(3)}), "");
    EXPECT_EQ(Real("asset_get_type", {S("no_such_asset")}), -1);
    EXPECT_EQ(Real("asset_get_index", {S("no_such_asset")}), -1);
}

// Which built-ins exist, and how many arguments they take, depends on the two values given to
// Register. The first block checks what the fixture has registered, the other two what a new
// registration leaves. Register has to start afresh: sprite_save_strip is there at first and gone
// after the second registration.
TEST_F(ResourceBuiltins, RegistrationVariants)
{
    int count = 0;
    ASSERT_TRUE(Registered("sprite_add", &count));
    // This form of sprite_add takes 6 arguments; after Register(700, false) the same name takes 8.
    EXPECT_EQ(count, 6);
    EXPECT_FALSE(Registered("sprite_add_alpha"));
    EXPECT_TRUE(Registered("sprite_save_strip"));
    EXPECT_TRUE(Registered("sprite_add_from_surface", &count));
    // Two more than the 6 arguments that the older form is called with in the next test.
    EXPECT_EQ(count, 8);
    EXPECT_FALSE(Registered("sprite_set_speed"));
    EXPECT_TRUE(Registered("room_set_view"));
    EXPECT_TRUE(Registered("object_get_depth"));
    EXPECT_FALSE(Registered("room_get_camera"));

    Register(700, false);
    ASSERT_TRUE(Registered("sprite_add", &count));
    EXPECT_EQ(count, 8);
    EXPECT_TRUE(Registered("sprite_add_alpha"));
    EXPECT_FALSE(Registered("sprite_save_strip"));
    EXPECT_TRUE(Registered("sprite_add_from_screen", &count));
    EXPECT_EQ(count, 5);
    EXPECT_TRUE(Registered("background_create_colour", &count));
    EXPECT_EQ(count, 4);

    Register(800, true);
    EXPECT_FALSE(Registered("room_set_view"));
    // The object depth getter was present in the first block, so the new-format registration has
    // to withdraw it and not merely add the camera calls.
    EXPECT_FALSE(Registered("object_get_depth"));
    EXPECT_FALSE(Registered("object_set_depth"));
    EXPECT_TRUE(Registered("room_get_camera"));
    EXPECT_TRUE(Registered("sprite_set_speed"));
    // Being registered is not enough: the call also has to cope with a sprite that does not exist,
    // and answers -1.
    EXPECT_EQ(Real("sprite_get_speed", {R(4)}), -1);
}

// The older forms of adding a frame from the screen or a surface read no argument beyond their count.
TEST_F(ResourceBuiltins, OlderAddFromSurfaceReadsOnlyItsArguments)
{
    Register(700, false);
    Sprite_Init();
    const int sprite = Sprite_AddEmpty();
    // Six arguments are given, while the newer form is registered with 8. Reading a seventh or
    // eighth here would run past the end of the argument list.
    RValue result = Call("sprite_add_from_surface", {R(sprite), R(0), R(0), R(0), R(8), R(8)});
    EXPECT_EQ(result.val, -999); // result untouched
    result = Call("sprite_add_from_screen", {R(sprite), R(0), R(0), R(0), R(0)});
    EXPECT_EQ(result.val, -999);
    Sprite_Init();
}

// Takes one path, and later a copy of it, through a chain of edits. Each step starts from what the
// earlier ones left, so inserting or moving a step changes the numbers expected further down.
TEST_F(ResourceBuiltins, Paths)
{
    Path_FreeAll();
    const double path = Real("path_add");
    // A path without points has length 0 and time 0, unlike a missing path, which answers -1 to
    // both.
    EXPECT_EQ(Real("path_get_length", {R(path)}), 0);
    EXPECT_EQ(Real("path_get_time", {R(path), R(1)}), 0);
    // path_add makes a closed path, so it is opened first; closed, its length would include the
    // way back from the second point to the first.
    Real("path_set_closed", {R(path), R(0)});
    Real("path_add_point", {R(path), R(0), R(0), R(100)});
    Real("path_add_point", {R(path), R(100), R(0), R(50)});
    EXPECT_FLOAT_EQ(static_cast<float>(Real("path_get_length", {R(path)})), 100.0f);
    // The speeds 100 and 50 average 75 percent over the line, so 100 pixels at speed 1 take 100 /
    // 0.75, about 133.3 steps.
    EXPECT_NEAR(Real("path_get_time", {R(path), R(1)}), 100.0 / 0.75, 1e-3);
    // The path has points 0 and 1; an index past them gives the factor 1.
    EXPECT_EQ(Real("path_get_point_speed", {R(path), R(5)}), 1);
    EXPECT_EQ(Real("path_get_x", {R(path), R(0.5)}), 50);

    // Rotating by 90 degrees about the centre (50, 0) moves the right point above it.
    Real("path_rotate", {R(path), R(90)});
    EXPECT_NEAR(Real("path_get_point_x", {R(path), R(1)}), 50, 1e-3);
    // The right point lies 50 to the right of the centre before the turn and 50 above it
    // afterwards; y grows downwards, hence -50.
    EXPECT_NEAR(Real("path_get_point_y", {R(path), R(1)}), -50, 1e-3);

    // A path appended to itself doubles its points; reversing keeps the middle of five.
    const double copy = Real("path_duplicate", {R(path)});
    EXPECT_EQ(Real("path_get_number", {R(copy)}), 2);
    // The two points become 3 here, 6 once the path is appended to itself, and 5 when index 5, the
    // last, is deleted. An odd number is needed so that index 2 is the exact middle, which
    // reversing must not move.
    Real("path_insert_point", {R(copy), R(1), R(7), R(7), R(100)});
    Real("path_append", {R(copy), R(copy)});
    Real("path_delete_point", {R(copy), R(5)});
    EXPECT_EQ(Real("path_get_number", {R(copy)}), 5);
    const double middleX = Real("path_get_point_x", {R(copy), R(2)});
    Real("path_reverse", {R(copy)});
    EXPECT_EQ(Real("path_get_point_x", {R(copy), R(2)}), middleX);
    Real("path_set_kind", {R(copy), R(2)});
    // A kind of 2 is not stored: the path reads back as kind 0.
    EXPECT_EQ(Real("path_get_kind", {R(copy)}), 0);
    Real("path_set_precision", {R(copy), R(12)});
    // The setter limits 12 to 8. Loading from the game data has no such limit: the path table test
    // reads a precision of 40 back unchanged.
    EXPECT_EQ(Real("path_get_precision", {R(copy)}), 8);

    // A missing target reports only that.
    Real("path_append", {R(99), R(98)});
    EXPECT_TRUE(m_errors.Contains("Appending to non-existing path."));
    // Both indices are missing, but the target is checked first and ends the call, so the source
    // is not reported as well.
    EXPECT_FALSE(m_errors.Contains("Appending a non-existing path."));
    m_errors.Clear();
    Real("path_append", {R(path), R(98)});
    EXPECT_TRUE(m_errors.Contains("Appending a non-existing path."));
    // The refused append has left the target's two points as they were.
    EXPECT_EQ(Real("path_get_number", {R(path)}), 2);

    EXPECT_EQ(Real("path_delete", {R(copy)}), 1);
    EXPECT_EQ(Real("path_exists", {R(copy)}), 0);
    Path_FreeAll();
}

// Each edit of a path's points, applied to the same three points, leaves exactly the points it says: the
// transformations work about the centre of the points' bounding box (20, 15).
TEST_F(ResourceBuiltins, PathEditsLeaveExactlyThePointsTheySay)
{
    Path_FreeAll();
    const double source = Real("path_add");
    // Uneven points with three different speeds, so a swapped coordinate, a wrong order or a speed
    // left with the wrong point shows up in the results.
    for (auto [x, y, speed] : {std::tuple{0, 0, 100}, {40, 10, 50}, {20, 30, 75}})
        Real("path_add_point", {R(source), R(x), R(y), R(speed)});
    using TPoints = std::vector<std::array<double, 3>>;
    // Worked from the centre (20, 15): mirroring turns x into 40 - x and flipping turns y into 30
    // - y. A turn by 90 takes an offset (dx, dy) to (dy, -dx), so (0, 0) with offset (-20, -15)
    // lands on (5, 35). Rescaling by 2 and 0.5 makes that offset (-40, -7.5), which gives (-20,
    // 7.5).
    const struct
    {
        const char* edit;
        std::vector<double> args; // after the path
        // Expected x, y and speed of each point. An index outside the points leaves them
        // unchanged: change and delete accept 0 to 2, while insert also accepts 3, which puts the
        // new point at the end.
        TPoints points;
    } cases[] = {
        {"path_change_point", {1, 5, 6, 70}, {{0, 0, 100}, {5, 6, 70}, {20, 30, 75}}},
        {"path_change_point", {3, 5, 6, 70}, {{0, 0, 100}, {40, 10, 50}, {20, 30, 75}}},
        {"path_change_point", {-1, 5, 6, 70}, {{0, 0, 100}, {40, 10, 50}, {20, 30, 75}}},
        {"path_shift", {3, -4}, {{3, -4, 100}, {43, 6, 50}, {23, 26, 75}}},
        {"path_mirror", {}, {{40, 0, 100}, {0, 10, 50}, {20, 30, 75}}},
        {"path_flip", {}, {{0, 30, 100}, {40, 20, 50}, {20, 0, 75}}},
        {"path_rotate", {90}, {{5, 35, 100}, {15, -5, 50}, {35, 15, 75}}},
        {"path_rescale", {2, 0.5}, {{-20, 7.5, 100}, {60, 12.5, 50}, {20, 22.5, 75}}},
        {"path_reverse", {}, {{20, 30, 75}, {40, 10, 50}, {0, 0, 100}}},
        {"path_insert_point", {0, 9, 8, 10}, {{9, 8, 10}, {0, 0, 100}, {40, 10, 50}, {20, 30, 75}}},
        {"path_insert_point", {3, 9, 8, 10}, {{0, 0, 100}, {40, 10, 50}, {20, 30, 75}, {9, 8, 10}}},
        {"path_insert_point", {4, 9, 8, 10}, {{0, 0, 100}, {40, 10, 50}, {20, 30, 75}}},
        {"path_delete_point", {0}, {{40, 10, 50}, {20, 30, 75}}},
        {"path_delete_point", {3}, {{0, 0, 100}, {40, 10, 50}, {20, 30, 75}}},
        {"path_clear_points", {}, {}},
    };
    for (const auto& c : cases)
    {
        // Adds the first argument to the name, because several cases use the same edit with
        // different indices.
        SCOPED_TRACE(testing::Message() << c.edit << " " << (c.args.empty() ? 0 : c.args[0]));
        // Each case edits a fresh copy, so the edits do not add up and the source is still
        // untouched for the comparison after the loop.
        const double path = Real("path_duplicate", {R(source)});
        std::vector<RValue> args = {R(path)};
        for (double a : c.args)
            args.push_back(R(a));
        RValue result = CallWith(c.edit, args);
        RValue_Release(&result);
        // Stops at a wrong number of points, since the loop below would otherwise ask for points
        // that are not there.
        ASSERT_EQ(Real("path_get_number", {R(path)}), static_cast<double>(c.points.size()));
        for (size_t i = 0; i < c.points.size(); ++i)
        {
            const double n = static_cast<double>(i);
            EXPECT_NEAR(Real("path_get_point_x", {R(path), R(n)}), c.points[i][0], 1e-4) << i;
            EXPECT_NEAR(Real("path_get_point_y", {R(path), R(n)}), c.points[i][1], 1e-4) << i;
            EXPECT_NEAR(Real("path_get_point_speed", {R(path), R(n)}), c.points[i][2], 1e-4) << i;
        }
        Real("path_delete", {R(path)});
    }
    // The nodes follow each edit: shifting moves every position along the path.
    const double shifted = Real("path_duplicate", {R(source)});
    // The points alone could be right while the positions computed from them are still the old
    // ones. path_get_x and path_get_y are therefore compared with the unshifted source at the same
    // place along the path.
    Real("path_shift", {R(shifted), R(100), R(50)});
    for (double t : {0.0, 0.3, 0.7})
    {
        EXPECT_NEAR(Real("path_get_x", {R(shifted), R(t)}), Real("path_get_x", {R(source), R(t)}) + 100, 1e-3);
        EXPECT_NEAR(Real("path_get_y", {R(shifted), R(t)}), Real("path_get_y", {R(source), R(t)}) + 50, 1e-3);
    }
    Path_FreeAll();
}

// Adds scripts to moments out of time order and checks that the time line keeps its moments sorted
// and takes the added scripts along when a moment goes.
TEST_F(ResourceBuiltins, TimeLinesAddAndClearMoments)
{
    TimeLine_FreeAll();
    const double t = Real("timeline_add");
    EXPECT_EQ(Real("timeline_size", {R(t)}), 0);
    // An existing time line without moments answers 0 here, a missing one -1.
    EXPECT_EQ(Real("timeline_max_moment", {R(t)}), 0);
    Real("timeline_moment_add_script", {R(t), R(30), R(4)});
    Real("timeline_moment_add_script", {R(t), R(10), R(5)});
    Real("timeline_moment_add_script", {R(t), R(30), R(6)});
    // Three scripts were added but at two times, 30 and 10; the size counts moments, not scripts.
    EXPECT_EQ(Real("timeline_size", {R(t)}), 2);
    EXPECT_EQ(Real("timeline_max_moment", {R(t)}), 30);
    // This pointer is used across the clearing calls below and for the last time before
    // timeline_delete.
    const CTimeLine* data = TimeLine_Data(static_cast<int>(t));
    EXPECT_EQ(data->GetTime(0), 10);
    // The first script given for time 30 is the moment's own event; the second one, 6, goes into
    // the list of added scripts. Index 1 is time 30, because time 10 was sorted in front of it.
    EXPECT_EQ(CTimeLine::ScriptOfEntry(data->GetEvent(1)), 4);
    EXPECT_EQ(data->GetAddedScripts(1), std::vector<int>{6});
    Real("timeline_moment_clear", {R(t), R(10)});
    EXPECT_EQ(Real("timeline_size", {R(t)}), 1);
    // With time 10 gone, time 30 has moved from index 1 to 0, and its added script has to move
    // with it.
    EXPECT_EQ(data->GetAddedScripts(0), std::vector<int>{6});
    Real("timeline_clear", {R(t)});
    EXPECT_EQ(Real("timeline_size", {R(t)}), 0);
    // Cleared so that the check below covers just the deletion and the lookup after it.
    m_errors.Clear();
    EXPECT_EQ(Real("timeline_delete", {R(t)}), 1);
    EXPECT_EQ(Real("timeline_exists", {R(t)}), 0);
    EXPECT_EQ(m_errors.Text(), "");
    TimeLine_FreeAll();
}

// Builds the chain a, b, c, where b is a child of a and c a child of b, then tries to close it
// into a ring. Code that follows parents upwards relies on reaching an end, so the setter has to
// refuse that.
TEST_F(ResourceBuiltins, ObjectParentsRefuseCycles)
{
    Object_FreeAll();
    const double a = Real("object_add"), b = Real("object_add"), c = Real("object_add");
    Real("object_set_parent", {R(b), R(a)});
    Real("object_set_parent", {R(c), R(b)});
    EXPECT_EQ(Real("object_get_parent", {R(c)}), b);
    // The relation reaches over b to the grandparent, but does not hold in the other direction.
    EXPECT_EQ(Real("object_is_ancestor", {R(c), R(a)}), 1);
    EXPECT_EQ(Real("object_is_ancestor", {R(a), R(c)}), 0);

    // c already leads to a through b, so a under c would give a, c, b, a without end. The call is
    // refused and a keeps its -1.
    Real("object_set_parent", {R(a), R(c)});
    EXPECT_TRUE(m_errors.Contains("Creating a cycle in the parent relation."));
    EXPECT_EQ(Real("object_get_parent", {R(a)}), -1);
    m_errors.Clear();
    // Index 42 names no object, so this is reported, unlike in the cycle case, as a parent that
    // does not exist.
    Real("object_set_parent", {R(a), R(42)});
    EXPECT_TRUE(m_errors.Contains("Setting a non-existing parent."));
    // A negative parent detaches the object, and -5 reads back as -1.
    Real("object_set_parent", {R(c), R(-5)});
    EXPECT_EQ(Real("object_get_parent", {R(c)}), -1);
    EXPECT_EQ(Real("object_is_ancestor", {R(c), R(b)}), 0); // the old parent no longer counts
    // The parent is held as an index and as a pointer; detaching has to reset both, or the
    // ancestor check and the index would disagree.
    EXPECT_EQ(Object_Data(static_cast<int>(c))->m_pParent, nullptr);

    Real("object_set_solid", {R(a), R(1)});
    Real("object_set_collisions", {R(a), R(1)});
    EXPECT_EQ(Real("object_get_solid", {R(a)}), 1);
    // 0x11 is two separate bits, 0x10 and 0x01. Both have to be set once the solid and the
    // collision setters have run, so neither may overwrite the other's bit.
    EXPECT_EQ(Object_Data(static_cast<int>(a))->m_flags & 0x11u, 0x11u);
    Real("object_set_solid", {R(a), R(0)});
    EXPECT_EQ(Real("object_get_solid", {R(a)}), 0);
    // By now b is nobody's parent: c was detached and a never got one.
    EXPECT_EQ(Real("object_delete", {R(b)}), 1);
    EXPECT_EQ(Real("object_exists", {R(b)}), 0);
    Object_FreeAll();
}

// Changes a room's definition through the built-ins and reads the effect straight from the room's
// data, in particular the colour word that tile alpha ends up in.
TEST_F(ResourceBuiltins, RoomDefinitions)
{
    Room_FreeAll();
    Background_FreeAll();
    // room_tile_add checks its background, so a real one is needed here; an empty one is enough.
    const int background = Background_AddEmpty();
    const double room = Real("room_add");
    Real("room_set_width", {R(room), R(1234)});
    Real("room_set_height", {R(room), R(567)});
    Real("room_set_caption", {R(room), S("Hello")});
    // After the room come the slot, visible, foreground, background, x, y, the two tiling flags,
    // the two speeds and alpha.
    Real("room_set_background",
         {R(room), R(2), R(1), R(0), R(background), R(3), R(4), R(0), R(1), R(0.5), R(0), R(0.25)});
    CRoom* data = Room_Data(static_cast<int>(room));
    EXPECT_EQ(data->m_width, 1234);
    EXPECT_EQ(data->m_height, 567);
    EXPECT_STREQ(data->m_pCaption, "Hello");
    EXPECT_TRUE(data->m_pBackgrounds[2]->visible);
    EXPECT_EQ(data->m_pBackgrounds[2]->index, background);
    EXPECT_FLOAT_EQ(data->m_pBackgrounds[2]->alpha, 0.25f);
    for (bool show : {false, true})
    {
        // The colour has to be stored in both passes, even when the flag says not to show it.
        Real("room_set_background_colour", {R(room), R(0x123456), R(show ? 1 : 0)});
        EXPECT_EQ(data->m_colour, 0x123456) << show;
        EXPECT_EQ(data->m_showColour, show);
    }

    // Tile alpha clamped to 0..1 in the colour word.
    struct SCase
    {
        double alpha;
        uint32_t colour;
    };
    // Alpha sits in the top byte above a white 0xFFFFFF. 2 is limited to 1 and gives 0xFF, and -1
    // is limited to 0. 0.5 gives 127.5, cut to 127 or 0x7F. NaN passes no ordinary comparison and
    // has to come out as 0, not as an arbitrary byte.
    for (const SCase c :
         {SCase{2, 0xFFFFFFFFu}, SCase{-1, 0x00FFFFFFu}, SCase{0.5, 0x7FFFFFFFu}, SCase{NAN, 0x00FFFFFFu}})
    {
        const double id = Real("room_tile_add_ext", {R(room), R(background), R(0), R(0), R(8), R(8), R(10), R(20), R(5),
                                                     R(2), R(3), R(c.alpha)});
        ASSERT_GE(id, 0);
        // New tiles go to the end of the list, so the last record is the one just added.
        const int32_t last = data->m_pEntryTiles->count - 1;
        const auto record = RoomEntry_Read<SRoomTileRecord>(data->m_pEntryTiles->Records()[last]);
        // The number handed to the game has to be the id in the record, as it is what the game
        // later knows the tile by.
        EXPECT_EQ(record.id, static_cast<int32_t>(id));
        EXPECT_EQ(record.colour, c.colour) << c.alpha;
        EXPECT_FLOAT_EQ(record.xscale, 2.0f);
    }
    // No background 77 exists, so no tile is made: the call answers -1 and reports the reason.
    EXPECT_EQ(Real("room_tile_add", {R(room), R(77), R(0), R(0), R(8), R(8), R(0), R(0), R(0)}), -1);
    EXPECT_TRUE(m_errors.Contains("Background does not exist."));
    Real("room_tile_clear", {R(room)});
    EXPECT_EQ(data->m_pEntryTiles->count, 0);

    // The answer is the new instance's id. Here it just has to be above 0, while a missing room
    // gives -1.
    EXPECT_GT(Real("room_instance_add", {R(room), R(1), R(2), R(0)}), 0);
    EXPECT_EQ(data->m_pEntryInstances->count, 1);
    Real("room_instance_clear", {R(room)});
    EXPECT_EQ(data->m_pEntryInstances->count, 0);
    Room_FreeAll();
    Background_FreeAll();
}

// room_set_background and room_set_view fill every field of their slot from its own argument; the other room
// setters and the object setters each store their own value.
TEST_F(ResourceBuiltins, RoomAndObjectSettersFillEveryField)
{
    Room_FreeAll();
    Object_FreeAll();
    const double room = Real("room_add");
    CRoom* data = Room_Data(static_cast<int>(room));
    ASSERT_NE(data, nullptr);
    // Runs twice with the flags reversed, and within a pass neighbouring flags get opposite
    // values. A setter that ignores a flag, or takes it from the place next to it, fails in at
    // least one pass.
    for (const bool on : {true, false})
    {
        SCOPED_TRACE(on);
        const double flag = on ? 1 : 0;
        Real("room_set_background",
             {R(room), R(3), R(flag), R(1 - flag), R(7), R(11), R(12), R(1 - flag), R(flag), R(1.5), R(2.5), R(0.75)});
        const SRoomBackground& b = *data->m_pBackgrounds[3];
        EXPECT_EQ(b.visible, on);
        EXPECT_EQ(b.foreground, !on);
        EXPECT_EQ(b.index, 7);
        EXPECT_FLOAT_EQ(b.x, 11);
        EXPECT_FLOAT_EQ(b.y, 12);
        EXPECT_EQ(b.htiled, !on);
        EXPECT_EQ(b.vtiled, on);
        EXPECT_FLOAT_EQ(b.hspeed, 1.5f);
        EXPECT_FLOAT_EQ(b.vspeed, 2.5f);
        EXPECT_FLOAT_EQ(b.alpha, 0.75f);
        // No argument carries a scale, so the slot has to keep the scale of 1 in both directions.
        EXPECT_FLOAT_EQ(b.xscale, 1);
        EXPECT_FLOAT_EQ(b.yscale, 1);

        // The values 21 to 33 run in argument order, so a field filled from the wrong place shows
        // in its number which argument it took.
        Real("room_set_view", {R(room), R(6), R(flag), R(21), R(22), R(23), R(24), R(25), R(26), R(27), R(28), R(29),
                               R(30), R(31), R(32), R(33)});
        const SRoomView& v = *data->m_pViews[6];
        EXPECT_EQ(v.visible, on);
        // The view rectangle is held as floats, the port, borders, speeds and object below as
        // integers; the tuples have to use the same types to compare.
        EXPECT_EQ(std::make_tuple(v.xview, v.yview, v.wview, v.hview), std::make_tuple(21.0f, 22.0f, 23.0f, 24.0f));
        EXPECT_EQ(std::make_tuple(v.xport, v.yport, v.wport, v.hport), std::make_tuple(25, 26, 27, 28));
        EXPECT_EQ(std::make_tuple(v.hborder, v.vborder, v.hspeed, v.vspeed, v.object),
                  std::make_tuple(29, 30, 31, 32, 33));

        Real("room_set_persistent", {R(room), R(flag)});
        EXPECT_EQ(data->m_persistent, on);
        Real("room_set_view_enabled", {R(room), R(flag)});
        EXPECT_EQ(data->m_enableViews, on);
    }
    // A slot outside the room's changes nothing.
    Real("room_set_background", {R(room), R(8), R(1), R(1), R(9), R(0), R(0), R(0), R(0), R(0), R(0), R(1)});
    Real("room_set_view",
         {R(room), R(8), R(1), R(0), R(0), R(0), R(0), R(0), R(0), R(0), R(0), R(0), R(0), R(0), R(0), R(0)});
    // The code is just kept as text at this point; nothing in the test runs it.
    Real("room_set_code", {R(room), S("x = 1")});
    EXPECT_STREQ(data->m_pCreationCodeText, "x = 1");
    EXPECT_EQ(Text("room_name", {R(room)}), Room_GetName(static_cast<int>(room)));

    const double object = Real("object_add");
    Real("object_set_sprite", {R(object), R(4)});
    Real("object_set_mask", {R(object), R(5)});
    EXPECT_EQ(Real("object_get_sprite", {R(object)}), 4);
    EXPECT_EQ(Real("object_get_mask", {R(object)}), 5);
    for (const bool on : {true, false})
    {
        Real("object_set_visible", {R(object), R(on ? 1 : 0)});
        EXPECT_EQ(Real("object_get_visible", {R(object)}), on ? 1 : 0);
        // Persistent gets the opposite of visible in the same pass, so a setter writing to the
        // other flag is noticed.
        Real("object_set_persistent", {R(object), R(on ? 0 : 1)});
        EXPECT_EQ(Real("object_get_persistent", {R(object)}), on ? 0 : 1);
    }
    EXPECT_EQ(Real("object_get_physics", {R(object)}), 0);
    // Set directly in the object's data, as the point is that the getter follows this field.
    Object_Data(static_cast<int>(object))->m_bUsesPhysics = true;
    EXPECT_EQ(Real("object_get_physics", {R(object)}), 1);
    // Covers the whole test, including the two calls on slot 8: those are ignored without a
    // report.
    EXPECT_EQ(m_errors.Text(), "");
    Object_FreeAll();
    Room_FreeAll();
}

TEST_F(ResourceBuiltins, RoomCamerasOfEachView)
{
    // The camera built-ins are missing from the fixture's own registration and come with this one.
    Register(800, true);
    Room_FreeAll();
    const double room = Real("room_add");
    Real("room_set_camera", {R(room), R(2), R(17)});
    Real("room_set_camera", {R(room), R(8), R(18)}); // no such view
    EXPECT_EQ(Real("room_get_camera", {R(room), R(2)}), 17);
    // A view without a camera, a view outside the room's and a missing room all answer -1, so a
    // caller cannot tell them apart.
    EXPECT_EQ(Real("room_get_camera", {R(room), R(3)}), -1);
    EXPECT_EQ(Real("room_get_camera", {R(room), R(8)}), -1);
    EXPECT_EQ(Real("room_get_camera", {R(99), R(2)}), -1);
    Room_FreeAll();
}

// room_get_viewport packs its answer into an array, which the caller has to release. The cells
// repeat the setter's arguments after the room and the view.
TEST_F(ResourceBuiltins, ViewportsAsArrays)
{
    Register(800, true);
    Room_FreeAll();
    const double room = Real("room_add");
    Real("room_set_viewport", {R(room), R(1), R(1), R(10), R(20), R(30), R(40)});
    RValue viewport = Call("room_get_viewport", {R(room), R(1)});
    ASSERT_EQ(viewport.Kind(), KIND_ARRAY);
    // Five cells: the visible flag at 0, then 10, 20, 30 and 40 at 1 to 4.
    ASSERT_EQ(viewport.pArray->m_pRows[0].m_Length, 5);
    const RValue* cells = viewport.pArray->m_pRows[0].m_pCells;
    EXPECT_EQ(cells[0].val, 1);
    EXPECT_EQ(cells[1].val, 10);
    EXPECT_EQ(cells[4].val, 40);
    RValue_Release(&viewport);
    RValue missing = Call("room_get_viewport", {R(99), R(1)});
    ASSERT_EQ(missing.Kind(), KIND_ARRAY);
    // A missing room still gives an array with a 0 in the cell read here, so a game that indexes
    // the answer does not meet a plain number.
    EXPECT_EQ(missing.pArray->m_pRows[0].m_pCells[3].val, 0);
    RValue_Release(&missing);
    Room_FreeAll();
}

namespace
{
// Script_Count is called through a plain function pointer and cannot capture anything, so it
// leaves what it saw in these variables. -1 stands for "not called", which an argument count of 0
// could not.
int g_SeenArgc = -1;
int g_Calls = 0;
int g_SeenCurrentCount = -1;
double g_SeenLast = 0;

// Stands in for a compiled script: notes how it was called and answers a string, so the test can
// follow the result back to the caller.
RValue& Script_Count(CInstance*, CInstance*, RValue& result, int argc, RValue** args)
{
    ++g_Calls;
    g_SeenArgc = argc;
    // The count is passed twice, as a parameter and in this global; the test expects both to
    // agree.
    g_SeenCurrentCount = CurrentArgCount;
    // With no arguments there is no last one, and args[argc - 1] would read in front of the list.
    g_SeenLast = argc > 0 ? args[argc - 1]->val : 0;
    RValue_SetString(&result, "done");
    return result;
}
} // namespace

// One compiled script, scr_count, loaded as script 0.
class ResourceScripts : public ResourceTest
{
protected:
    // Puts a one-script game in place of the global game file. The code table and the image view
    // are set before Script_Load and Script_Prepare run, and the previous values are kept for
    // TearDown.
    void SetUp() override
    {
        ResourceTest::SetUp();
        m_info.codes = m_codes;
        m_info.codeCount = 1;
        m_savedInfo = g_GameFile.compiled;
        m_savedView = g_GameFile.view;
        g_GameFile.compiled = &m_info;
        g_bCompiledCodeLinked = true; // the script is compiled code
        CGameDataWriter writer;
        GD_WriteScripts(writer, {SGDScript{"scr_count", 0}});
        // Kept in a member because the view set below points into its memory, which has to last
        // until TearDown has put the old view back.
        m_image = writer.Build();
        g_GameFile.view = {m_image.data(), m_image.size()};
        // Script_Load gets the start of the chunk's data, the number of bytes from there to the
        // end of the image, and the start of the image itself. The size is therefore an upper
        // limit and not the length of the chunk.
        const uint32_t offset = writer.ChunkDataOffset("SCPT");
        ASSERT_TRUE(
            Script_Load(m_image.data() + offset, static_cast<uint32_t>(m_image.size()) - offset, m_image.data()));
        ASSERT_TRUE(Script_Prepare());
        // Reset for each test, because the counter is a global that the earlier tests have raised.
        g_Calls = 0;
    }
    // The scripts are freed while the image and the code table are still in place; then the global
    // game file goes back to what it was, and the base class cleans up last.
    void TearDown() override
    {
        Script_Free();
        g_GameFile.compiled = m_savedInfo;
        g_bCompiledCodeLinked = false;
        g_GameFile.view = m_savedView;
        ResourceTest::TearDown();
    }

    // Entry 0, which the script record names by that index. The function is stored under a general
    // pointer type and has to be cast back to its real signature before a call.
    SCodeEntry m_codes[1] = {{"ovl_Script_scr_count", reinterpret_cast<void (*)()>(&Script_Count)}};
    SCompiledGameInfo m_info = {};
    SCompiledGameInfo* m_savedInfo = nullptr;
    SGameImage m_savedView;
    std::vector<uint8_t> m_image;
};

// script_execute passes at most 15 arguments after the script index and gives the script's result.
TEST_F(ResourceScripts, ScriptExecutePassesFifteenArguments)
{
    // The script's index comes first, then 1 to 20, each argument equal to its position. A last
    // value of 15 therefore shows that the first 15 arrived and 16 to 20 were dropped.
    std::vector<RValue> args = {R(0)};
    for (int i = 1; i <= 20; ++i)
        args.push_back(R(i));
    RValue done = CallWith("script_execute", args);
    // The string set inside the script comes back as the result of script_execute and belongs to
    // this caller, who releases it.
    EXPECT_EQ(TextOf(done), "done");
    RValue_Release(&done);
    EXPECT_EQ(g_SeenArgc, 15);
    EXPECT_EQ(g_SeenCurrentCount, 15);
    EXPECT_EQ(g_SeenLast, 15);
    EXPECT_EQ(m_errors.Text(), "");
    Real("script_execute", {R(4)});
    EXPECT_TRUE(m_errors.Contains("Trying to execute non-existing script."));
    m_errors.Clear();
    // An empty argument list has no script index to read and has to end in the same report as an
    // unknown script.
    Real("script_execute", {});
    EXPECT_TRUE(m_errors.Contains("Trying to execute non-existing script.")) << "no script given";
    EXPECT_EQ(Real("asset_get_type", {S("scr_count")}), 6);
    EXPECT_EQ(Real("asset_get_index", {S("scr_count")}), 0);
}

// A script added to an existing moment runs after the moment's own script.
TEST_F(ResourceScripts, AddedMomentScriptsRun)
{
    TimeLine_FreeAll();
    const double t = Real("timeline_add");
    // The first call makes the moment and its own script; the second finds time 5 taken and adds
    // to it. Both name script 0, so the count alone shows whether both ran.
    Real("timeline_moment_add_script", {R(t), R(5), R(0)});
    Real("timeline_moment_add_script", {R(t), R(5), R(0)});
    // The last argument is the position of the moment in the time line, not its time: 0 for the
    // moment at time 5. No instance is needed, as Script_Count does not use any.
    Event_PerformMoment(nullptr, nullptr, static_cast<int>(t), 0);
    EXPECT_EQ(g_Calls, 2);
    TimeLine_FreeAll();
}

// Creation into a new empty resource gives that resource even when nothing could be read into it; the font
// settings keep what was set.
TEST_F(ResourceBuiltins, CreationGivesOneNewResource)
{
    Sprite_Init();
    Background_FreeAll();
    // A new resource goes to the end of the table, so the count beforehand is the index to expect.
    const int sprites = Sprite_Count();
    // An empty rectangle yields no picture.
    const double sprite = Real("sprite_create_from_screen", {R(0), R(0), R(0), R(0), R(1), R(0), R(0), R(0)});
    EXPECT_EQ(sprite, sprites);
    // Exactly one more: the failed read may neither take back the new sprite nor make a second
    // one.
    EXPECT_EQ(Sprite_Count(), sprites + 1);
    EXPECT_EQ(Real("sprite_exists", {R(sprite)}), 1);

    const int backgrounds = Background_Count();
    const double gradient = Real("background_create_gradient", {R(16), R(16), R(0xFF), R(0xFF00), R(0)});
    EXPECT_EQ(gradient, backgrounds);
    EXPECT_EQ(Background_Count(), backgrounds + 1);
    EXPECT_EQ(Real("background_exists", {R(gradient)}), 1);
    // Compared with the background's own data and not with 16, so the test holds whether or not a
    // picture could be made.
    EXPECT_EQ(Real("background_get_width", {R(gradient)}), Background_Data(static_cast<int>(gradient))->GetWidth());

    EXPECT_EQ(Real("font_add_get_enable_aa"), 1);
    Real("font_add_enable_aa", {R(0)});
    EXPECT_EQ(Real("font_add_get_enable_aa"), 0);
    // The two font settings are put back to the values found at the start, 1 here and 1024 below,
    // so that other tests meet them unchanged.
    Real("font_add_enable_aa", {R(1)});
    EXPECT_EQ(Real("font_get_dynamic_texture_size"), 1024);
    Real("font_set_dynamic_texture_size", {R(512)});
    EXPECT_EQ(Real("font_get_dynamic_texture_size"), 512);
    Real("font_set_dynamic_texture_size", {R(1024)});
    Sprite_Init();
    Background_FreeAll();
}

// What the prefetch and flush calls, the playback speed of layered data and the unsupported calls print on the debug
// console, and their results.
TEST_F(ResourceBuiltins, ConsoleTextsAndResults)
{
    Register(800, true);
    Sprite_Init();
    Background_FreeAll();
    // The first sprite after Sprite_Init gets index 0. The cases rely on it, as they pass R(0) for
    // the vector sprite and expect "sprite id 0" in the text.
    const int vector = Sprite_AddEmpty();
    Sprite_Data(vector)->m_kind = SPRITE_KIND_VECTOR;
    const double plain = Sprite_AddEmpty();
    const double background = Background_AddEmpty();
    struct SCase
    {
        const char* name;
        // A function instead of a finished list, so that arrays are made when their case runs and
        // the ids above can be captured.
        std::function<std::vector<RValue>()> args;
        double expected; // -999: the result is left untouched
        const char* console;
    };
    // For the _multi calls 0 means the walk reached the end, even if single entries were reported
    // on the way. -1 means that the argument was unusable or that a vector sprite stopped the
    // walk.
    const SCase cases[] = {
        {"sprite_prefetch", [] { return Cells({R(99)}); }, 0, "sprite_prefetch: Sprite id 99 not found\n"},
        {"sprite_flush", [] { return Cells({R(99)}); }, 0, "sprite_flush: Sprite id 99 not found\n"},
        {"sprite_flush", [] { return Cells({R(0)}); }, -1,
         "sprite_flush: not supported for vector sprites (sprite id 0)\n"},
        {"sprite_prefetch", [&] { return Cells({R(plain)}); }, 0, ""},
        {"background_prefetch", [] { return Cells({R(9)}); }, 0, "background_prefetch: Background id 9 not found\n"},
        {"background_flush", [] { return Cells({R(9)}); }, 0, "background_flush: Background id 9 not found\n"},
        {"background_flush", [&] { return Cells({R(background)}); }, 0, ""},
        {"sprite_prefetch_multi", [] { return Cells({R(5)}); }, -1,
         "sprite_prefetch_multi: parameter should be array of sprite indices\n"},
        {"sprite_flush_multi", [] { return Cells({ArrayOf({R(1)}, 1)}); }, -1,
         "sprite_flush_multi: array parameter invalid\n"},
        // A wrong element and a missing sprite are reported and the walk goes on.
        {"sprite_prefetch_multi",
         [&] {
             return Cells({ArrayOf({S("x"), R(99), R(plain)})});
         },
         0, "sprite_prefetch_multi: array entry 0 has wrong type\nsprite_prefetch_multi: Sprite id 99 not found\n"},
        // A vector sprite ends the walk: 98 is never reached.
        {"sprite_flush_multi",
         [] {
             return Cells({ArrayOf({R(99), R(0), R(98)})});
         },
         -1,
         "sprite_flush_multi: Sprite id 99 not found\n"
         "sprite_flush_multi: not supported for vector sprites (sprite id 0)\n"},
        {"background_prefetch_multi", [] { return Cells({S("x")}); }, -1,
         "background_prefetch_multi: parameter should be array of sprite indices\n"},
        {"background_prefetch_multi", [] { return Cells({ArrayOf({R(0)}, 2)}); }, -1,
         "background_prefetch_multi: array parameter invalid\n"},
        {"background_flush_multi",
         [&] {
             // The existing background at entry 0 prints nothing, so the text starts with entry 1,
             // the string, and ends with the missing background 7.
             return Cells({ArrayOf({R(background), S("x"), R(7)})});
         },
         0,
         "background_flush_multi: array entry 1 has wrong type\nbackground_flush_multi: Background id 7 not found\n"},
        {"sprite_set_speed",
         [] {
             // The setter prints the same text as the getters below it, but leaves the result
             // alone where they answer -1.
             return Cells({R(99), R(2), R(1)});
         },
         -999, "Sprite id 99 not found\n"},
        {"sprite_get_speed", [] { return Cells({R(99)}); }, -1, "Sprite id 99 not found\n"},
        {"sprite_get_speed_type", [] { return Cells({R(99)}); }, -1, "Sprite id 99 not found\n"},
        {"sprite_add_sprite", [] { return Cells({R(0)}); }, -1, "unsupported function"},
        {"sprite_replace_sprite",
         [] {
             return Cells({R(0), R(1)});
         },
         -1, "unsupported function"},
        {"background_add_background", [] { return Cells({R(0)}); }, -1, "unsupported function"},
        {"background_replace_background",
         [] {
             return Cells({R(0), R(1)});
         },
         -1, "unsupported function"},
        // The retired built-ins say so and leave the result alone.
        {"object_event_add",
         [] {
             return Cells({R(0), R(3), R(0), R(0)});
         },
         -999, "object_event_add :: deprecated function\n"},
        {"timeline_moment_add",
         [] {
             return Cells({R(0), R(10), S("x")});
         },
         -999, "timeline_moment_add :: deprecated function\n"},
    };
    for (const SCase& c : cases)
    {
        // A new capture for each case, so the text compared below is what this one call printed,
        // down to the last line break.
        CDebugConsoleCapture console;
        std::vector<RValue> args = c.args();
        RValue result = CallWith(c.name, args);
        EXPECT_EQ(Value(result), c.expected) << c.name << " " << c.console;
        EXPECT_EQ(console.m_Text, c.console) << c.name;
    }
    // These complaints go to the debug console alone; none of the cases may reach the error
    // report.
    EXPECT_EQ(m_errors.Text(), "");

    // 15 is the speed and 1 its type; they differ so that each getter shows it reads its own
    // field.
    Real("sprite_set_speed", {R(plain), R(15), R(1)});
    EXPECT_EQ(Real("sprite_get_speed", {R(plain)}), 15);
    EXPECT_EQ(Real("sprite_get_speed_type", {R(plain)}), 1);
    Sprite_Init();
    Background_FreeAll();
}

// background_save refuses a missing background and a missing or empty file name; one without a bitmap prints.
TEST_F(ResourceBuiltins, BackgroundSaveChecks)
{
    Background_FreeAll();
    const int empty = Background_AddEmpty();
    // The background exists here and the empty name is the fault, yet the message is the one for a
    // missing bitmap, the same as for background 5 below.
    Real("background_save", {R(empty), S("")});
    EXPECT_TRUE(m_errors.Contains("Trying to save non-existing background bitmap."));
    m_errors.Clear();
    Real("background_save", {R(5), S("bg.png")});
    EXPECT_TRUE(m_errors.Contains("Trying to save non-existing background bitmap."));
    m_errors.Clear();
    // Set up only now, as the two refusals above go to the error report.
    CDebugConsoleCapture console;
    // Background and name both pass the checks, so the call gets as far as looking for the bitmap.
    // That an empty background has none is printed on the console and is not an error.
    Real("background_save", {R(empty), S("bg.png")});
    EXPECT_EQ(m_errors.Text(), "");
    EXPECT_EQ(console.m_Text, "background_save() failed - no bitmap data available\n");
    Background_FreeAll();
}

// font_add makes a font from a font file; the sprite forms check the sprite, replacing checks the font first.
TEST_F(ResourceBuiltins, FontsFromFilesAndSprites)
{
    CTempSaveArea area;
    std::filesystem::create_directories(area.SaveFolder());
    // font_add is given just "sans.ttf", so the file has to lie in the save folder before the
    // call.
    CTempSaveArea::Write(area.InSave("sans.ttf"), CTempSaveArea::Read(kDejaVuSans));
    Font_Init();
    Sprite_Init();
    // After the file come size 18, bold, not italic, and the characters 32 to 127; the getters
    // below read these back.
    const double font = Real("font_add", {S("sans.ttf"), R(18), R(1), R(0), R(32), R(127)});
    EXPECT_EQ(font, 0);
    EXPECT_EQ(Real("font_get_size", {R(font)}), 18);
    EXPECT_EQ(Real("font_get_bold", {R(font)}), 1);
    EXPECT_EQ(Real("font_get_last", {R(font)}), 127);
    EXPECT_FALSE(Font_Data(0)->m_fontFile.empty()); // the face was read
    // Fonts made at run time get a name built from their index, here 0.
    EXPECT_EQ(Text("font_get_name", {R(font)}), "__newfont0");

    struct SCase
    {
        const char* name;
        std::function<std::vector<RValue>()> args;
        double expected;
        const char* message;
    };
    // Sprite 4 is missing in each case. Making a font then answers -1, replacing one answers 0.
    const SCase cases[] = {
        {"font_add_sprite_ext",
         [] {
             return Cells({R(4), S("abc"), R(1), R(0)});
         },
         -1, "Trying to create font from non-existing sprite."},
        {"font_replace_sprite",
         [] {
             return Cells({R(0), R(4), R(32), R(1), R(0)});
         },
         0, "Trying to replace font from non-existing sprite."},
        {"font_replace_sprite_ext",
         [] {
             return Cells({R(0), R(4), S("abc"), R(1), R(0)});
         },
         0, "Trying to replace font from non-existing sprite."},
        {"font_replace_sprite_ext",
         [] {
             // Font 3 and sprite 4 are both missing, and the message is about the font, which
             // shows that it is checked first.
             return Cells({R(3), R(4), S("abc"), R(1), R(0)});
         },
         0, "Trying to replace non-existing font."},
    };
    for (const SCase& c : cases)
    {
        m_errors.Clear();
        std::vector<RValue> args = c.args();
        RValue result = CallWith(c.name, args);
        EXPECT_EQ(Value(result), c.expected) << c.name;
        EXPECT_TRUE(m_errors.Contains(c.message)) << c.name << ": " << m_errors.Text();
    }
    // The refused font_add_sprite_ext may not leave an empty font behind, or the next font would
    // get index 2 instead of 1.
    EXPECT_EQ(Font_Count(), 1);
    EXPECT_EQ(Real("font_get_size", {R(font)}), 18); // the refused replacements left the font alone

    // A sprite's frames stand for the characters of the map, in order.
    m_errors.Clear();
    const int sprite = Sprite_AddEmpty();
    // Two frames for the two characters of "ab". The number is set directly because the sprite has
    // no pictures.
    Sprite_Data(sprite)->m_numFrames = 2;
    const double mapped = Real("font_add_sprite_ext", {R(sprite), S("ab"), R(1), R(1)});
    ASSERT_EQ(mapped, 1);
    EXPECT_NE(Font_Data(1)->GetGlyph('b'), nullptr);
    EXPECT_EQ(Font_Data(1)->GetGlyph('c'), nullptr);
    // Replacing keeps index 1 but builds the characters anew: 'd' is there afterwards and 'a' is
    // gone, so the old map is not merged with the new one.
    EXPECT_EQ(Real("font_replace_sprite_ext", {R(mapped), R(sprite), S("cd"), R(0), R(0)}), 1);
    EXPECT_NE(Font_Data(1)->GetGlyph('d'), nullptr);
    EXPECT_EQ(Font_Data(1)->GetGlyph('a'), nullptr);
    // Another font from the file keeps every field of its own.
    const double other = Real("font_add", {S("sans.ttf"), R(12), R(0), R(1), R(40), R(90)});
    ASSERT_EQ(other, 2);
    // Each value differs from the first font's 18, 1, 0, 32 and 127, so settings shared between
    // fonts would show here or in the checks on font 0 below.
    const std::pair<const char*, double> fields[] = {
        {"font_get_size", 12},  {"font_get_bold", 0},  {"font_get_italic", 1},
        {"font_get_first", 40}, {"font_get_last", 90},
    };
    for (const auto& [name, want] : fields)
        EXPECT_EQ(Real(name, {R(other)}), want) << name;
    EXPECT_EQ(Real("font_get_italic", {R(font)}), 0);
    EXPECT_EQ(Real("font_get_first", {R(font)}), 32);
    EXPECT_EQ(Text("font_get_fontname", {R(font)}), Font_Data(0)->GetFaceName());
    // A missing font answers an empty name, so the comparison above would prove little if this
    // name were empty too.
    EXPECT_NE(Text("font_get_fontname", {R(font)}), "");
    EXPECT_EQ(Text("font_get_fontname", {R(7)}), "") << "no font 7";
    EXPECT_EQ(m_errors.Text(), "");
    Font_FreeAll();
    Sprite_Init();
}

// The object, room, path and background built-ins read each argument from their own place: object, room, path (of
// two points) and background 0 in every place.
TEST_F(ResourceBuiltins, EachArgumentIsReadFromItsPlace)
{
    Background_FreeAll();
    // The checks below pass 0 in every place, so index 0 has to name something real for each kind;
    // the assertions stop the test if a table did not start empty.
    ASSERT_EQ(Background_AddEmpty(), 0);
    Room_FreeAll();
    Object_FreeAll();
    Path_FreeAll();
    ASSERT_EQ(Real("room_add"), 0);
    ASSERT_EQ(Real("object_add"), 0);
    ASSERT_EQ(Real("path_add"), 0);
    // Two points, so the path has a length and its point built-ins find a point 0 to work on.
    Real("path_add_point", {R(0), R(0), R(0), R(100)});
    Real("path_add_point", {R(0), R(100), R(0), R(50)});
    // Each built-in with its full number of arguments. A wrong number here changes both the list
    // passed in and the answer expected for it.
    const std::pair<const char*, int> builtins[] = {
        {"object_exists", 1},
        {"object_get_name", 1},
        {"object_get_sprite", 1},
        {"object_get_mask", 1},
        {"object_get_parent", 1},
        {"object_get_depth", 1},
        {"object_get_solid", 1},
        {"object_get_visible", 1},
        {"object_get_persistent", 1},
        {"object_get_physics", 1},
        {"object_is_ancestor", 2},
        {"object_set_sprite", 2},
        {"object_set_mask", 2},
        {"object_set_depth", 2},
        {"object_set_solid", 2},
        {"object_set_visible", 2},
        {"object_set_persistent", 2},
        {"object_set_collisions", 2},
        {"room_exists", 1},
        {"room_get_name", 1},
        {"room_set_width", 2},
        {"room_set_height", 2},
        {"room_set_caption", 2},
        {"room_set_persistent", 2},
        {"room_set_code", 2},
        {"room_set_background_colour", 3},
        {"room_set_background", 12},
        {"room_set_view", 16},

        {"room_set_view_enabled", 2},

        {"room_instance_add", 4},
        {"room_tile_add", 9},
        {"room_tile_add_ext", 12},
        {"path_exists", 1},
        {"path_get_name", 1},
        {"path_get_length", 1},
        {"path_get_time", 2},
        {"path_get_kind", 1},
        {"path_get_closed", 1},
        {"path_get_precision", 1},
        {"path_get_number", 1},
        {"path_get_point_x", 2},
        {"path_get_point_y", 2},
        {"path_get_point_speed", 2},
        {"path_get_x", 2},
        {"path_get_y", 2},
        {"path_get_speed", 2},
        {"path_set_kind", 2},
        {"path_set_closed", 2},
        {"path_set_precision", 2},
        {"path_add_point", 4},
        {"path_insert_point", 5},
        {"path_change_point", 5},
        {"path_delete_point", 2},
        {"path_rotate", 2},
        {"path_rescale", 3},
        {"path_shift", 3},
    };
    // Builds a list of that many zeros for each name and compares what the helper finds with the
    // pattern for the count. A place that is skipped or read twice makes the two differ.
    for (const auto& [name, count] : builtins)
        EXPECT_EQ(Test_RefusedArguments(name, std::vector<TTestArg>(static_cast<size_t>(count), 0.0)),
                  Test_EachInItsPlace(count))
            << name;
    // The viewport and camera built-ins of new-format games.
    Register(800, true);
    // Kept apart from the table above because room_get_camera is unknown until the new-format
    // registration has run.
    for (const auto& [name, count] : {std::pair<const char*, int>{"room_set_viewport", 7},
                                      {"room_get_viewport", 2},
                                      {"room_get_camera", 2},
                                      {"room_set_camera", 3}})
        EXPECT_EQ(Test_RefusedArguments(name, std::vector<TTestArg>(static_cast<size_t>(count), 0.0)),
                  Test_EachInItsPlace(count))
            << name;
    // The reports raised while arguments were being refused are not part of this test and are
    // dropped.
    m_errors.Clear();
    Path_FreeAll();
    Object_FreeAll();
    Room_FreeAll();
    Background_FreeAll();
}
