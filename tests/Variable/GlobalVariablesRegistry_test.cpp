// The global built-in variables as the game's code reaches them: by name through the built-in variable table, read
// and written with Variable_GetValue and Variable_SetValue.
#include "Code/ValueFixture.h"
#include "Object/ObjectFixture.h"

#include "Files/Base/ArrayOps.h"
#include "Files/Code/CodeExecute.h"
#include "Files/Code/ErrorStreamConsole.h"
#include "Files/Code/VMFrame.h"
#include "Files/Font/FontTable.h"
#include "Files/IO/InputState.h"
#include "Files/IO/WindowRecord.h"
#include "Files/Run/RunState.h"
#include "Files/Room/RoomDraw.h"
#include "Files/Support/Console.h"
#include "Files/Support/MemoryManager.h"
#include "Files/Variable/BuiltinVariables.h"
#include "Files/Variable/GlobalVariables.h"
#include "Files/Variable/VariableAccess.h"
#include "Files/Variable/WorkingDirectory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{
// The caller owns the string made here and has to release it. Set does that for a value handed to
// it, so Text can be passed to Set inline.
RValue Text(const char* text)
{
    RValue value;
    RValue_SetString(&value, text);
    return value;
}

// EXPECT_GE records a failure but does not stop, so an unknown name still returns its negative id
// and the caller goes on with it. The name in the message tells which lookup failed.
int Id(const char* name)
{
    const int id = Variable_BuiltIn_Find(name);
    EXPECT_GE(id, 0) << name;
    return id;
}

// Reads with no instance, which the global variables do not need. The caller takes the value over
// and must release it if it may hold a string. Leaving the index out reads the variable as written
// without brackets.
RValue Get(const char* name, int index = ARRAY_NO_INDEX)
{
    RValue out;
    EXPECT_TRUE(Variable_GetValue(nullptr, Id(name), index, &out)) << name;
    return out;
}

// The kind is checked before val is judged, because val means a number only for KIND_REAL. Nothing
// is released, since a real holds no reference.
double Real(const char* name, int index = ARRAY_NO_INDEX)
{
    RValue out = Get(name, index);
    EXPECT_EQ(out.Kind(), KIND_REAL) << name;
    return out.val;
}

// The text is copied into a std::string before the release, as the value's own text may be freed
// with its last reference.
std::string String(const char* name, int index = ARRAY_NO_INDEX)
{
    RValue out = Get(name, index);
    EXPECT_EQ(out.Kind(), KIND_STRING) << name;
    std::string text = TextOf(out);
    RValue_Release(&out);
    return text;
}

// Takes the value over (a string made for the call is released after it).
bool Set(const char* name, RValue value, int index = ARRAY_NO_INDEX)
{
    const bool result = Variable_SetValue(nullptr, Id(name), index, &value);
    RValue_Release(&value);
    return result;
}

// Numbers go through the RValue overload, whose release has nothing to give back for a real.
bool Set(const char* name, double value, int index = ARRAY_NO_INDEX)
{
    return Set(name, MakeReal(value), index);
}

// The table built as start-up builds it, over a room with a few instances.
class GlobalVariablesRegistryTest : public ObjectModelTest
{
protected:
    // The table has to exist before the first Id lookup. The resets drop game state and input that
    // an earlier test in the same process may have written, and RoomChangeCode starts at -1 so
    // that a code found later comes from the test's own write.
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        Variable_BuiltIn_Init();
        Variable_ResetGameState();
        IO_Clear();
        RoomChangeCode = -1;
    }
    // Also drops the working directory: a load keeps a directory that is already taken, so one
    // left here would decide what a later test reads. The base teardown runs last, after what was
    // built on top of it is gone.
    void TearDown() override
    {
        Variable_BuiltIn_Free();
        Variable_ResetGameState();
        Variable_FreeWorkingDirectory();
        IO_Clear();
        RoomChangeCode = -1;
        ObjectModelTest::TearDown();
    }
};

TEST_F(GlobalVariablesRegistryTest, NamesAreRegisteredAfterTheInstanceVariablesWithTheirWritability)
{
    // The color and colour spellings are separate table entries, so both are listed and looked up
    // on their own.
    const struct
    {
        const char* name;
        bool settable;
    } cases[] = {
        {"argument_relative", false},
        {"argument", true},
        {"argument0", true},
        {"argument15", true},
        {"argument_count", false},
        {"debug_mode", false},
        {"pointer_invalid", false},
        {"pointer_null", false},
        {"undefined", false},
        {"room", true},
        {"room_first", false},
        {"room_last", false},
        {"transition_kind", true},
        {"transition_steps", true},
        {"score", true},
        {"lives", true},
        {"health", true},
        {"game_id", false},
        {"game_guid", false},
        {"game_display_name", false},
        {"game_project_name", false},
        {"game_save_id", false},
        {"working_directory", false},
        {"temp_directory", false},
        {"program_directory", false},
        {"instance_count", false},
        {"instance_id", false},
        {"room_width", true},
        {"room_height", true},
        {"room_caption", true},
        {"room_speed", true},
        {"room_persistent", true},
        {"background_color", true},
        {"background_showcolor", true},
        {"background_colour", true},
        {"background_showcolour", true},
        {"background_visible", true},
        {"background_foreground", true},
        {"background_index", true},
        {"background_x", true},
        {"background_y", true},
        {"background_width", false},
        {"background_height", false},
        {"background_htiled", true},
        {"background_vtiled", true},
        {"background_xscale", true},
        {"background_yscale", true},
        {"background_hspeed", true},
        {"background_vspeed", true},
        {"background_blend", true},
        {"background_alpha", true},
        {"view_enabled", true},
        {"view_current", false},
        {"view_visible", true},
        {"view_xview", true},
        {"view_yview", true},
        {"view_wview", true},
        {"view_hview", true},
        {"view_xport", true},
        {"view_yport", true},
        {"view_wport", true},
        {"view_hport", true},
        {"view_angle", true},
        {"view_hborder", true},
        {"view_vborder", true},
        {"view_hspeed", true},
        {"view_vspeed", true},
        {"view_object", true},
        {"view_surface_id", true},
        {"view_camera", true},
        {"mouse_x", false},
        {"mouse_y", false},
        {"mouse_button", true},
        {"mouse_lastbutton", true},
        {"keyboard_key", true},
        {"keyboard_lastkey", true},
        {"keyboard_lastchar", true},
        {"keyboard_string", true},
        {"cursor_sprite", true},
        {"show_score", true},
        {"show_lives", true},
        {"show_health", true},
        {"caption_score", true},
        {"caption_lives", true},
        {"caption_health", true},
        {"fps", false},
        {"fps_real", false},
        {"current_time", false},
        {"current_year", false},
        {"current_month", false},
        {"current_day", false},
        {"current_weekday", false},
        {"current_hour", false},
        {"current_minute", false},
        {"current_second", false},
        {"event_type", false},
        {"event_number", false},
        {"event_object", false},
        {"event_action", false},
        {"secure_mode", false},
        {"error_occurred", true},
        {"error_last", true},
        {"application_surface", false},
        {"font_texture_page_size", true},
        {"os_type", false},
        {"os_device", false},
        {"os_version", false},
        {"os_browser", false},
        {"browser_width", false},
        {"browser_height", false},
    };
    for (const auto& c : cases)
    {
        // ASSERT rather than EXPECT, because the id indexes BuiltinVariables below and a negative
        // one would read outside the array. Going back from the id to the name catches a lookup
        // that lands on a different entry.
        const int id = Variable_BuiltIn_Find(c.name);
        ASSERT_GE(id, FirstGlobalBuiltinVariable) << c.name;
        EXPECT_STREQ(Variable_BuiltIn_GetName(id), c.name);
        EXPECT_EQ(BuiltinVariables[id].settable, c.settable ? 1 : 0) << c.name;
        // Every read answers (Get expects the read to succeed).
        RValue out = Get(c.name);
        // The list mixes numbers, strings and other kinds, so the value is released whatever it
        // turned out to be.
        RValue_Release(&out);
    }
}

// A write to a read-only variable answers false and changes nothing.
TEST_F(GlobalVariablesRegistryTest, ReadOnlyVariablesRefuseWrites)
{
    // One instance gives instance_count a value other than 0 to protect.
    Spawn(0, 100001);
    for (const char* name : {"instance_count", "room_first", "os_type", "argument_count", "view_current", "game_id"})
    {
        const double before = Real(name);
        EXPECT_FALSE(Set(name, 77)) << name;
        EXPECT_EQ(Real(name), before) << name;
    }
    // Set releases the string even though the write is refused, so the failing path leaks nothing.
    EXPECT_FALSE(Set("working_directory", Text("/elsewhere/")));
}

TEST_F(GlobalVariablesRegistryTest, RoomWriteRequestsTheChangeAndRefusesAMissingRoom)
{
    // Two rooms make 0 and 1 the valid numbers: 1 is a target that exists and 7 is one that does
    // not.
    Room_Add();
    Room_Add();
    g_CurrentRoomIndex = 0;
    EXPECT_EQ(Real("room"), 0);

    // Starts from a kind other than 0, so that the 0 expected after the write is known to come
    // from the write.
    g_TransitionKind = 3;
    // 1.4 is rounded to room 1. The write only leaves the request in RoomChangeCode, and the
    // current room index stays at 0.
    EXPECT_TRUE(Set("room", 1.4));
    EXPECT_EQ(RoomChangeCode, 1);
    EXPECT_EQ(g_TransitionKind, 0);
    EXPECT_EQ(Real("room"), 0); // the room changes at the end of the step

    ErrorCapture errors;
    // The write answers true even for a missing room. The failure shows in the error text, in the
    // abort flag and in the code -400, so a caller cannot tell it from the result.
    EXPECT_TRUE(Set("room", 7));
    EXPECT_EQ(RoomChangeCode, -400);
    EXPECT_TRUE(errors.Contains("Unexisting room number: 7"));
    EXPECT_TRUE(g_bErrorAbort);

    // A string is converted like any other number, never read as a payload.
    errors.Clear();
    // Back to -1, so that the 1 expected below cannot be left over from the first write.
    RoomChangeCode = -1;
    Set("room", Text("1"));
    EXPECT_EQ(RoomChangeCode, 1);
}

TEST_F(GlobalVariablesRegistryTest, RoomFields)
{
    // Sizes are rounded with ties to even: 2.5 gives 2 and 3.5 gives 4. Both ties are needed,
    // because rounding half up would turn the first into 3 and truncation would turn the second
    // into 3.
    EXPECT_TRUE(Set("room_width", 2.5));
    EXPECT_TRUE(Set("room_height", 3.5));
    EXPECT_EQ(g_CurrentRoom->m_width, 2);
    EXPECT_EQ(g_CurrentRoom->m_height, 4);
    // Flags are rounded before they are tested: 0.6 becomes 1 and turns the flag on, while 0.4
    // further down becomes 0 and turns it off.
    EXPECT_TRUE(Set("room_persistent", 0.6));
    EXPECT_EQ(Real("room_persistent"), 1);
    // Both spellings reach the same room field, so what is written through one must be read
    // through the other.
    EXPECT_TRUE(Set("background_colour", 0xFF00));
    EXPECT_EQ(Real("background_color"), 0xFF00);
    EXPECT_TRUE(Set("background_showcolor", 0.4));
    EXPECT_EQ(Real("background_showcolour"), 0);

    EXPECT_TRUE(Set("room_caption", Text("Hall")));
    EXPECT_EQ(String("room_caption"), "Hall");
    // A number is not converted to text here. It drops the caption, and the null pointer that
    // remains still reads as the empty string.
    EXPECT_TRUE(Set("room_caption", 5));
    EXPECT_EQ(g_CurrentRoom->m_pCaption, nullptr);
    EXPECT_EQ(String("room_caption"), "");
}

// Each room field reads the playing room and takes a write; while no room plays every field reads 0 (the caption
// nothing) and a write is taken and changes no room.
TEST_F(GlobalVariablesRegistryTest, RoomFieldsWithAndWithoutARoom)
{
    // instance_count is in the list for its reads alone: it is read-only, so both loops skip its
    // write. It reads 0 with the room too, because this test spawns nothing.
    const struct
    {
        const char* name;
        double written, read;
    } cases[] = {
        {"room_width", 640, 640},  {"room_height", 480, 480},      {"room_speed", 30, 30},
        {"room_persistent", 1, 1}, {"background_color", 255, 255}, {"background_showcolor", 1, 1},
        {"instance_count", 0, 0},
    };
    for (const auto& c : cases)
    {
        if (std::string(c.name) != "instance_count")
        {
            EXPECT_TRUE(Set(c.name, c.written)) << c.name;
        }
        EXPECT_EQ(Real(c.name), c.read) << c.name;
    }
    EXPECT_TRUE(Set("room_caption", Text("Hall")));
    // The room is only set aside, not destroyed, so its fields can be compared after the writes
    // made without it.
    CRoom* room = g_CurrentRoom;
    g_CurrentRoom = nullptr;
    for (const auto& c : cases)
    {
        EXPECT_EQ(Real(c.name), 0) << c.name;
        if (std::string(c.name) != "instance_count")
        {
            // 7 differs from the sizes, the speed and the colour written before, so a write that
            // still reached the room would show in the checks at the end.
            EXPECT_TRUE(Set(c.name, 7)) << c.name;
        }
    }
    EXPECT_EQ(String("room_caption"), "");
    EXPECT_TRUE(Set("room_caption", Text("Elsewhere")));
    // With no room there is no instance list, so slot 0 answers -4, the same as an index past the
    // end of a list.
    EXPECT_EQ(Real("instance_id", 0), -4);
    g_CurrentRoom = room;
    EXPECT_EQ(room->m_width, 640);
    EXPECT_EQ(room->m_height, 480);
    EXPECT_EQ(room->m_speed, 30);
    EXPECT_TRUE(room->m_persistent);
    EXPECT_EQ(room->m_colour, 255);
    EXPECT_TRUE(room->m_showColour);
    EXPECT_EQ(String("room_caption"), "Hall");
}

TEST_F(GlobalVariablesRegistryTest, RoomSpeedRefusesBelowOneAfterRounding)
{
    // A known speed, to show that the refused write leaves it alone.
    g_CurrentRoom->m_speed = 30;
    ErrorCapture errors;
    // 0.4 rounds to 0 and is refused. Unlike a missing room number, this answers false and does
    // not raise the abort flag, so the game goes on with the old speed.
    EXPECT_FALSE(Set("room_speed", 0.4));
    EXPECT_TRUE(errors.Contains("Trying to set the room speed to a value <= 0."));
    EXPECT_FALSE(g_bErrorAbort);
    EXPECT_EQ(g_CurrentRoom->m_speed, 30);
    // 0.6 rounds to 1 and passes; the room keeps the number truncated.
    EXPECT_TRUE(Set("room_speed", 0.6));
    EXPECT_EQ(Real("room_speed"), 0);
    EXPECT_TRUE(Set("room_speed", 1e12)); // beyond the int range: the range's end
    EXPECT_EQ(Real("room_speed"), INT32_MAX);
    EXPECT_TRUE(Set("room_speed", 45.9));
    EXPECT_EQ(Real("room_speed"), 45);

    // New-format games keep the number unrounded in the game speed timer.
    const SFrameTimer savedTimer = g_GameSpeedTimer;
    // With this flag set, 45.5 reads back unchanged from the timer while the room's integer speed
    // gets 45. The timer and the flag are both globals, so they are put back by hand afterwards.
    g_bNewFormatData = true;
    EXPECT_TRUE(Set("room_speed", 45.5));
    EXPECT_EQ(Real("room_speed"), 45.5);
    EXPECT_EQ(g_CurrentRoom->m_speed, 45);
    g_GameSpeedTimer = savedTimer;
    g_bNewFormatData = false;
}

TEST_F(GlobalVariablesRegistryTest, InstancesOfTheRoomInListOrder)
{
    // The ids are deliberately not in ascending order: slot 0 reading 100007 shows that the order
    // of the list decides, not the size of the id.
    Spawn(0, 100007);
    Spawn(0, 100003);
    Spawn(0, 100005);
    EXPECT_EQ(Real("instance_count"), 3);
    EXPECT_EQ(Real("instance_id", 0), 100007);
    EXPECT_EQ(Real("instance_id", 2), 100005);
    // Three instances fill slots 0 to 2. An index outside them answers -4 and does not fall back
    // to slot 0, as the background and view slots do.
    EXPECT_EQ(Real("instance_id", 3), -4);
    EXPECT_EQ(Real("instance_id", -1), -4);
}

// Slots 0..7 address the room's backgrounds and views; any other index addresses slot 0.
TEST_F(GlobalVariablesRegistryTest, BackgroundAndViewSlots)
{
    // The rows differ in how the field stores its number. background_index rounds 3.5 to 4,
    // background_blend 255.5 to 256 and view_xport 2.5 to 2, all ties to even; background_htiled
    // rounds 0.5 to 0 and stays off. background_alpha and view_xview are held as float, so 0.3
    // comes back as double(0.3f) and not as 0.3.
    const struct
    {
        const char* name;
        int index;
        double written, read;
    } cases[] = {
        {"background_x", 9, 12.25, 12.25},
        {"background_x", -1, 3.5, 3.5},
        {"background_visible", 3, 0.6, 1},
        {"background_htiled", 2, 0.5, 0},
        {"background_index", 2, 3.5, 4},
        {"background_alpha", 1, 0.3, double(0.3f)},
        {"background_blend", 7, 255.5, 256},
        {"view_xview", 1, 10.1, double(10.1f)},
        {"view_xport", 2, 2.5, 2},
        {"view_angle", 4, 90, 90},
        {"view_object", 5, 6.6, 7},
        {"view_camera", 7, 3, 3},
        {"view_visible", ARRAY_NO_INDEX, 1, 1},
        {"view_surface_id", 6, -1, -1},
    };
    for (const auto& c : cases)
    {
        EXPECT_TRUE(Set(c.name, c.written, c.index)) << c.name;
        EXPECT_EQ(Real(c.name, c.index), c.read) << c.name << "[" << c.index << "]";
    }
    // Indices 9 and -1 both landed in slot 0, so the later 3.5 has replaced the 12.25.
    EXPECT_EQ(g_CurrentRoom->m_pBackgrounds[0]->x, 3.5f);
    EXPECT_TRUE(g_CurrentRoom->m_pBackgrounds[3]->visible);
    EXPECT_EQ(g_CurrentRoom->m_pViews[2]->xport, 2);
    // The row without an index wrote view 0 as well.
    EXPECT_TRUE(g_CurrentRoom->m_pViews[0]->visible);
    EXPECT_EQ(Real("background_width", 2), 0); // slot 2 shows background 4, which does not exist

    EXPECT_TRUE(Set("view_enabled", 1));
    EXPECT_TRUE(g_CurrentRoom->m_enableViews);
}

TEST_F(GlobalVariablesRegistryTest, MouseAndKeyboardKeepOnlyValidValues)
{
    // A value out of range is dropped, yet the write still answers true, so only the read that
    // follows shows it: mouse_button keeps 2 after the 0, mouse_lastbutton keeps 3 (from 3.4)
    // after the 4, and keyboard_key keeps 65 after the 300.
    EXPECT_TRUE(Set("mouse_button", 2));
    EXPECT_TRUE(Set("mouse_button", 0));
    EXPECT_EQ(Real("mouse_button"), 2);
    EXPECT_TRUE(Set("mouse_lastbutton", 3.4));
    EXPECT_TRUE(Set("mouse_lastbutton", 4));
    EXPECT_EQ(Real("mouse_lastbutton"), 3);
    EXPECT_TRUE(Set("keyboard_key", 65));
    EXPECT_TRUE(Set("keyboard_key", 300));
    EXPECT_EQ(Real("keyboard_key"), 65);
    // keyboard_lastkey does not share the limit of keyboard_key: the same 300 is stored.
    EXPECT_TRUE(Set("keyboard_lastkey", 300));
    EXPECT_EQ(Real("keyboard_lastkey"), 300);

    // Only the first character is kept. A number is ignored and not taken as a character code, so
    // 66 leaves the "A" in place.
    EXPECT_TRUE(Set("keyboard_lastchar", Text("Ab")));
    EXPECT_EQ(String("keyboard_lastchar"), "A");
    EXPECT_TRUE(Set("keyboard_lastchar", 66));
    EXPECT_EQ(String("keyboard_lastchar"), "A");

    EXPECT_TRUE(Set("keyboard_string", Text("hello")));
    EXPECT_EQ(String("keyboard_string"), "hello");
    // Longer text is cut and not refused: of the 1100 characters written, 1024 are read back.
    EXPECT_TRUE(Set("keyboard_string", Text(std::string(1100, 'x').c_str())));
    EXPECT_EQ(String("keyboard_string").size(), 1024u);
    // A number empties keyboard_string, whereas keyboard_lastchar keeps its old text when given
    // one.
    EXPECT_TRUE(Set("keyboard_string", 5));
    EXPECT_EQ(String("keyboard_string"), "");
}

TEST_F(GlobalVariablesRegistryTest, ScriptArguments)
{
    // Plays the part of a running script's arguments. The globals point straight at this array, so
    // writes through the variables can be checked in args. The old pointer and count have to be
    // put back before the array goes out of scope.
    RValue args[2] = {MakeReal(11), Text("two")};
    RValue* savedArgs = CurrentArgs;
    const int savedCount = CurrentArgCount;
    CurrentArgs = args;
    CurrentArgCount = 2;

    EXPECT_EQ(Real("argument_count"), 2);
    EXPECT_EQ(Real("argument0"), 11);
    EXPECT_EQ(String("argument", 1), "two");
    // Two arguments were given, so number 2 has no cell and reads as undefined.
    EXPECT_EQ(Get("argument2").Kind(), KIND_UNDEFINED);

    // argument[i] outside 0..15 writes argument 0; argumentN stores an element like any variable.
    EXPECT_TRUE(Set("argument", 5, 20));
    // Index 20 lies outside 0..15, so the 5 has replaced the 11 in argument 0.
    EXPECT_EQ(args[0].val, 5);
    // Here the index selects an element inside argument 1, not an argument. The string "two" gives
    // way to an array with 8 at element 2.
    EXPECT_TRUE(Set("argument1", 8, 2));
    EXPECT_EQ(args[1].Kind(), KIND_ARRAY);
    EXPECT_EQ(Real("argument1", 2), 8);
    // Past the given arguments there is no cell: the write is ignored.
    EXPECT_TRUE(Set("argument5", 1));
    EXPECT_TRUE(Set("argument", 1, 3));

    {
        ErrorCapture errors;
        // Starts as a real, so that the undefined kind found afterwards must have been set by the
        // read.
        RValue out = MakeReal(1);
        // Answers true although argument 2 was not given; the failure is told by the error text
        // and the abort flag.
        EXPECT_TRUE(Variable_GetValue(nullptr, Id("argument"), 2, &out));
        EXPECT_EQ(out.Kind(), KIND_UNDEFINED);
        EXPECT_TRUE(errors.Contains("illegal access of argument, argument is not provided to script"));
        EXPECT_TRUE(g_bErrorAbort);
    }

    g_bActionRelative = true;
    EXPECT_EQ(Real("argument_relative"), 1);
    g_bActionRelative = false;
    // CurrentArgs must stop pointing at args before the values are released.
    CurrentArgs = savedArgs;
    CurrentArgCount = savedCount;
    RValue_Release(&args[0]);
    // By now this is the array made by the element write, not the string the test began with.
    RValue_Release(&args[1]);
}

TEST_F(GlobalVariablesRegistryTest, WorkingDirectoryIsTakenOnceFromTheGamePath)
{
    // Catches what the loads trace, so that the text can be searched below. TraceConsole has to be
    // put back before this local console is destroyed.
    TErrStreamConsole trace;
    tagIConsole* savedTrace = TraceConsole;
    TraceConsole = &trace;

    // The path is cut after its last '/', and a '\' counts only when there is no '/' at all. That
    // is why a/b\game.ios gives "a/", although a backslash comes later in it.
    const struct
    {
        const char* gamePath;
        const char* read;
    } cases[] = {{"/a/b/game.ios", "/a/b/"},
                 {"C:\\games\\game.ios", "C:\\games\\"},
                 {"a\\b/c/game.ios", "a\\b/c/"},
                 {"a/b\\game.ios", "a/"},
                 {"game.ios", "/"}};
    for (const auto& c : cases)
    {
        // Freed before each load, because a load keeps a directory already taken and the later
        // rows would read the first row's folder.
        Variable_FreeWorkingDirectory();
        Variable_InitWorkingDirectory(c.gamePath);
        EXPECT_EQ(String("working_directory"), c.read) << c.gamePath;
    }
    // The last row, game.ios, has no separator, so the stored text is empty. The "/" it read as is
    // added when the value is made.
    EXPECT_STREQ(WorkingDirectory, "");
    // Without a game path nothing is taken.
    Variable_FreeWorkingDirectory();
    Variable_InitWorkingDirectory(nullptr);
    EXPECT_EQ(WorkingDirectory, nullptr);
    // The console gathers the output of all the loads, so the line traced for the first row can
    // still be found here.
    EXPECT_NE(std::string(trace.m_pText).find("####!!!!$$$$$$ pwd - /a/b/\n"), std::string::npos);

    // Later loads keep the first result until the game ends.
    Variable_FreeWorkingDirectory();
    Variable_InitWorkingDirectory("/first/game.ios");
    Variable_InitWorkingDirectory("/second/game.ios");
    EXPECT_EQ(String("working_directory"), "/first/");

    // Each game's end gives back the text its load took: a folder too long for the small-block pools shows in the
    // heap's block count.
    const std::string folder = "/" + std::string(300, 'd') + "/";
    const std::string game = folder + "game.ios";
    Variable_FreeWorkingDirectory();
    // Counted while no directory is held: one load must raise the count by exactly one, and the
    // free must bring it back to this number.
    const int blocks = MemoryManager::HeapBlockCount();
    for (int load = 0; load < 3; load++)
    {
        Variable_InitWorkingDirectory(game.c_str());
        EXPECT_EQ(MemoryManager::HeapBlockCount(), blocks + 1);
        // String releases the value it read, so that a long text made for the read is gone before
        // the count is taken again.
        EXPECT_EQ(String("working_directory"), folder);
        Variable_FreeWorkingDirectory();
        EXPECT_EQ(WorkingDirectory, nullptr);
        EXPECT_EQ(MemoryManager::HeapBlockCount(), blocks) << "load " << load;
    }
    TraceConsole = savedTrace;
}

TEST_F(GlobalVariablesRegistryTest, DisplayValues)
{
    // The 32-bit pattern is read as a signed number. Its top bit is set, so the expected value is
    // negative, and leaving out the cast would compare against a large positive one.
    EXPECT_EQ(Real("application_surface"), double(static_cast<int32_t>(0xFEEEDEAD)));
    // The variable refuses writes by name, so the test sets the global behind it.
    view_current = 3;
    EXPECT_EQ(Real("view_current"), 3);
    // Truncated, unlike the rounded stores: 2048.7 is kept as 2048, where rounding would give
    // 2049.
    EXPECT_TRUE(Set("font_texture_page_size", 2048.7));
    EXPECT_EQ(FontTexturePageSize, 2048);
    // Cleared by hand, so that the size does not carry over into later tests.
    FontTexturePageSize = 0;
}
// Every built-in of the table reads for an instance of an object without physics, and every writable one takes back
// what it read and then reads the same; only the physics writes are refused (the room has no world and the instance
// no body), with their error. The room write asks for the room read (none is playing) and script arguments are read
// outside a script: both report that.
TEST_F(GlobalVariablesRegistryTest, EveryBuiltinReadsAndTakesBackWhatItRead)
{
    // The loop below also covers the instance variables, so a real instance is passed where Get
    // and Set pass nullptr.
    CInstance* self = Spawn(Object_Add(), 100001);
    for (int id = 0; id < BuiltinVariableCount; ++id)
    {
        const std::string name = BuiltinVariables[id].name;
        // Adds the variable's name to failures in this pass, since most of the checks below do not
        // print it.
        SCOPED_TRACE(name);
        // A search that starts at position 0 can match only there, so this tests for the prefix.
        const bool physics = name.rfind("phy_", 0) == 0;
        // A new capture for each variable, so that an error is charged to the variable that caused
        // it.
        ErrorCapture errors;
        RValue read;
        ASSERT_TRUE(Variable_GetValue(self, id, ARRAY_NO_INDEX, &read));
        if (BuiltinVariables[id].settable)
        {
            // The value goes back exactly as it was read, so a refusal cannot be blamed on its
            // kind. Only physics variables may answer false.
            EXPECT_EQ(Variable_SetValue(self, id, ARRAY_NO_INDEX, &read), !physics);
            RValue again;
            EXPECT_TRUE(Variable_GetValue(self, id, ARRAY_NO_INDEX, &again));
            // Other kinds, such as undefined, are compared by kind alone; reals and strings are
            // also compared by content below.
            EXPECT_EQ(again.Kind(), read.Kind());
            if (read.Kind() == KIND_REAL)
            {
                EXPECT_EQ(again.val, read.val);
            }
            if (read.Kind() == KIND_STRING)
            {
                EXPECT_EQ(TextOf(again), TextOf(read));
            }
            RValue_Release(&again);
        }
        if (physics && BuiltinVariables[id].settable)
        {
            EXPECT_TRUE(errors.Contains("Can not set ")) << errors.Text();
        }
        else if (name != "room" && name != "argument")
        {
            // Read-only physics variables come through here as well: reading them must not report
            // anything, even without a body.
            EXPECT_EQ(errors.Text(), "");
        }
        RValue_Release(&read);
    }
}
} // namespace
