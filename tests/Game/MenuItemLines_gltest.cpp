// The menu screens in the game's own data: a run-time error in any event of a screen's objects names that event and
// the line of the step it arose in, and each event asks for the user events of its item's actions. Every event of
// every object a screen places runs once on its instance, highlighted with confirm held, with the built-ins the
// screens call standing in (no room change, no dialog, no user event); the lines its record held at those calls and
// the user events it asked for are compared with the screen's tables.
#include "Game/ModeScreenFixture.h"
#include "Game/UnitLines.h"
#include "game/Units.h"
#include "Files/IO/PlatformTestSeams.h"

#include <unistd.h>

#include <set>
#include <string>
#include <vector>

using namespace modescreens;

namespace itemlines
{
using unitlines::SLines;

// What the screens' events call, directly or through the scripts and helpers they share: those that change what
// the test goes on with (a room change, a dialog, a user event, a removal) and the drawing stand in, the
// others run.
const std::vector<std::string> kStandIns = {
    "room_goto",
    "room_restart",
    "game_restart",
    "game_end",
    "event_user",
    "show_message_async",
    "show_question_async",
    "window_set_fullscreen",
    "instance_destroy",
    "draw_self",
    "draw_sprite",
    "draw_text",
    "draw_text_ext",
    "draw_text_ext_transformed",
    "draw_set_font",
    "draw_set_halign",
    "draw_set_valign",
    "draw_set_colour",
    "draw_set_alpha",
    "texture_set_interpolation",
    "draw_rectangle_colour",
};
// These built-ins run for real while they are watched, because events read their answers to choose
// a path: instance_exists, ds_map_find_value and file_exists, for example, return values a later
// step may test. Lines are taken at watched calls, so adding a name here or moving one between the
// two lists can change the rows of every screen whose events call it.
const std::vector<std::string> kRun = {
    "gamepad_is_supported",
    "gamepad_is_connected",
    "instance_exists",
    "instance_create",
    "string",
    "round",
    "clamp",
    "ini_open_from_string",
    "ini_read_real",
    "ini_write_string",
    "ini_close",
    "file_exists",
    "file_text_open_read",
    "file_text_open_write",
    "file_text_close",
    "file_text_readln",
    "base64_encode",
    "base64_decode",
    "ds_map_find_value",
    "window_get_fullscreen",
    "audio_is_playing",
    "device_mouse_check_button",
    "audio_play_sound",
    "shader_is_compiled",
};

// LinesOfRoom measures a screen and ExpectLines compares the result with two tables, one of lines
// and one of user events. A row's numbers are what the unit's line record held at its watched
// calls, so a step that makes no such call leaves no number. When the steps of an event are added,
// removed or reordered, its row has to follow in each test whose room places the object.
class MenuItemLines : public CModeScreenTest
{
protected:
    // Every event of every object placed in the room (the managers aside), run once with the built-ins standing in:
    // the unit -> the lines its record held at the built-in calls made while it ran (units that make none left out).
    // The user events each unit asks for itself go to userEvents.
    SLines LinesOfRoom(int room, int prevRoom, SLines* userEvents)
    {
        // The room is entered before anything is watched, so the instances already exist when the
        // loop below runs their events. A Create_0 row therefore comes from running the creation
        // on an instance that is already in the room. The previous room matters as well, since
        // some creations behave differently depending on where the player came from.
        EnterRoom(room, prevRoom, 0);
        std::vector<CInstance*> placed;
        std::set<int> objects;
        // The instances are gathered first and their events run afterwards. Events can create
        // instances, as instance_create is left running, and running them inside this walk could
        // pull those into the set under test.
        for (CUnitWith w(nullptr, nullptr, -3); w.Next();)
        {
            const int object = w.Self()->m_objectIndex;
            if (object == Obj::obj_control || object == Obj::obj_input_mode) continue;
            // insert().second is true only the first time an object index is seen, so of several
            // instances of one object only the first met is run. Running more would gain nothing,
            // as their rows share the unit names and each would overwrite the one before.
            if (objects.insert(object).second) placed.push_back(w.Self());
        }
        SLines seen;
        for (CInstance* instance : placed)
        {
            // at() throws for an index beyond the name list, and the cast turns a negative index
            // into a huge one, so that throws too instead of reading outside the list.
            const std::string name = GameObjectNames().at(static_cast<size_t>(instance->m_objectIndex));
            // Each event is called directly through its function pointer, whether or not the game
            // would fire it on this screen. That is why an alarm or a user event can have a row
            // even when no other unit in the tables asks for it.
            for (const auto& [unit, function] : unitlines::EventsOf(name))
            {
                // Highlighted with confirm held, so that a Step goes on to its item's action.
                Unit_Slot(instance, Slot::selected) = CUnitValue(1.0);
                // Both this and the highlight are set again before each event, so an event that
                // clears either does not change how the next one starts. Nothing else is put back
                // in this loop: other state an event leaves on the instance or in the globals is
                // there for the events after it, so a change in one event may show up in the row
                // of a later one.
                SetGlobal("button_pressed", 1.0);
                std::vector<SSpiedCall> calls;
                // The first list is replaced and the second is watched but still runs. The result
                // is a set, so a line held at several calls counts once: two draw calls in step 1
                // and one in step 2 give {1, 2}.
                const std::set<int> lines =
                    unitlines::LinesWhileRunning(unit, function, instance, kStandIns, kRun, &calls);
                // A unit without watched calls gets no row, so the tables need no empty entries.
                // It also means that a unit which falls silent loses its row, and one that starts
                // making a watched call gains one; both show up in the comparison.
                if (!lines.empty()) seen[unit] = lines;
                // Only requests made under this unit's own name count; one recorded under another
                // unit while this event runs is passed over. The first argument is the user
                // event's number, and in GameMaker user event 0 is Other_10, 1 is Other_11 and so
                // on. Because event_user stands in, the request is noted but not followed, and the
                // requested event gets its own turn in this loop. userEvents must not be null, and
                // rows are added to whatever it already holds.
                for (const SSpiedCall& call : calls)
                    if (call.name == "event_user" && call.unit == unit)
                        (*userEvents)[unit].insert(static_cast<int>(call.Real(0)));
            }
        }
        // Confirm is released again, so that whatever the test does next does not start with it
        // held.
        SetGlobal("button_pressed", 0.0);
        return seen;
    }

    // The screen entered from prevRoom: the lines of each unit and the user events it asks for.
    void ExpectLines(int room, int prevRoom, const SLines& expected, const SLines& expectedUserEvents = {})
    {
        // The trace lasts to the end of the function and the second one below stacks on it. A
        // mismatch in the lines reports the room alone, and one in the requests reports the room
        // and "user events".
        SCOPED_TRACE(testing::Message() << "room " << room);
        SLines userEvents;
        // This call also fills userEvents, as the argument is evaluated before the comparison, so
        // it has to come before the second comparison.
        unitlines::ExpectTable(LinesOfRoom(room, prevRoom, &userEvents), expected);
        SCOPED_TRACE("user events");
        // The requests are compared even when a test passes no second table. The default is an
        // empty table, which means no unit of the screen may ask for a user event, not that
        // requests go unchecked; Language, Intro and Credits rely on this.
        unitlines::ExpectTable(userEvents, expectedUserEvents);
    }
};
} // namespace itemlines

using itemlines::MenuItemLines;

TEST_F(MenuItemLines, Language)
{
    // The room is given as its own previous room. Other_10 of obj_a_language has a row although no
    // unit on this screen asks for user event 0, because the loop runs every event of the object
    // on its own.
    ExpectLines(Room::rm_language, Room::rm_language,
                {
                    {"ovl_Object_obj_a_language_Alarm_0", {3, 4}},
                    {"ovl_Object_obj_a_language_Draw_0", {1}},
                    {"ovl_Object_obj_a_language_Other_10", {1}},
                    {"ovl_Object_obj_controls_Draw_0", {1, 2}},
                    {"ovl_Object_obj_controls_Draw_73", {1}},
                    {"ovl_Object_obj_controls_Step_0", {1}},
                });
}

// The Create_0 row holds 3 alone, so no watched call is made while the record holds 1 or 2. A new
// watched call in an earlier step would add its number here.
TEST_F(MenuItemLines, Intro)
{
    ExpectLines(Room::rm_intro, Room::rm_language,
                {
                    {"ovl_Object_obj_intro_Alarm_0", {1}},
                    {"ovl_Object_obj_intro_Alarm_3", {1}},
                    {"ovl_Object_obj_intro_Create_0", {3}},
                    {"ovl_Object_obj_intro_Draw_0", {1}},
                });
}

// obj_quit, obj_language and obj_credits give the same numbers for drawing (7), clicks (5) and
// Step (3), but only the first two ask for user event 0. The credits item has no row in the second
// table, so the two tables together tell such items apart.
TEST_F(MenuItemLines, SaveSlotSelection)
{
    ExpectLines(Room::rm_save_file_select, Room::rm_intro,
                {
                    {"ovl_Object_obj_credits_Alarm_0", {4}},
                    {"ovl_Object_obj_credits_Draw_0", {7}},
                    {"ovl_Object_obj_credits_Mouse_4", {5}},
                    {"ovl_Object_obj_credits_Mouse_5", {5}},
                    {"ovl_Object_obj_credits_Step_0", {3}},
                    {"ovl_Object_obj_delete_save_files_Draw_0", {1}},
                    {"ovl_Object_obj_delete_save_files_Mouse_4", {1}},
                    {"ovl_Object_obj_delete_save_files_Mouse_5", {1}},
                    {"ovl_Object_obj_delete_save_files_Other_10", {1}},
                    {"ovl_Object_obj_delete_save_files_Other_11", {1}},
                    {"ovl_Object_obj_delete_save_files_Step_0", {1}},
                    {"ovl_Object_obj_language_Draw_0", {7}},
                    {"ovl_Object_obj_language_Mouse_4", {5}},
                    {"ovl_Object_obj_language_Mouse_5", {5}},
                    {"ovl_Object_obj_language_Other_10", {3, 4}},
                    {"ovl_Object_obj_language_Step_0", {3}},
                    {"ovl_Object_obj_menu_Draw_0", {1, 2}},
                    {"ovl_Object_obj_menu_Other_4", {1}},
                    {"ovl_Object_obj_menu_Other_5", {2}},
                    {"ovl_Object_obj_quit_Draw_0", {7}},
                    {"ovl_Object_obj_quit_Mouse_4", {5}},
                    {"ovl_Object_obj_quit_Mouse_5", {5}},
                    {"ovl_Object_obj_quit_Other_10", {6}},
                    {"ovl_Object_obj_quit_Step_0", {3}},
                    {"ovl_Object_obj_save_file_Alarm_0", {1}},
                    {"ovl_Object_obj_save_file_Alarm_1", {1}},
                    {"ovl_Object_obj_save_file_Draw_0", {2, 3, 4, 6, 7}},
                    {"ovl_Object_obj_save_file_Mouse_4", {1}},
                    {"ovl_Object_obj_save_file_Mouse_5", {1}},
                    {"ovl_Object_obj_save_file_Other_10", {1}},
                    {"ovl_Object_obj_save_file_Other_11", {2, 4, 5}},
                    {"ovl_Object_obj_save_file_Other_12", {1}},
                    {"ovl_Object_obj_save_file_Other_4", {1, 2, 3, 4}},
                    {"ovl_Object_obj_save_file_Step_0", {1}},
                },
                {
                    {"ovl_Object_obj_delete_save_files_Mouse_4", {1}},
                    {"ovl_Object_obj_delete_save_files_Mouse_5", {1}},
                    {"ovl_Object_obj_delete_save_files_Step_0", {1}},
                    {"ovl_Object_obj_language_Mouse_4", {0}},
                    {"ovl_Object_obj_language_Mouse_5", {0}},
                    {"ovl_Object_obj_language_Step_0", {0}},
                    {"ovl_Object_obj_quit_Mouse_4", {0}},
                    {"ovl_Object_obj_quit_Mouse_5", {0}},
                    {"ovl_Object_obj_quit_Step_0", {0}},
                    {"ovl_Object_obj_save_file_Alarm_0", {3}},
                    {"ovl_Object_obj_save_file_Alarm_1", {2}},
                    {"ovl_Object_obj_save_file_Mouse_4", {1}},
                    {"ovl_Object_obj_save_file_Mouse_5", {1}},
                    {"ovl_Object_obj_save_file_Other_4", {0}},
                    {"ovl_Object_obj_save_file_Step_0", {1}},
                });
}

// The same obj_save_file and obj_menu take other paths here than on the selection screen. Other_11
// of the save file gives {6} instead of {2, 4, 5}, Other_12 gives {2} instead of {1}, and the menu
// draws at {1, 3} instead of {1, 2}. A change to either object has to be checked against both
// tests.
TEST_F(MenuItemLines, SaveSlotDeletion)
{
    // Other_12 asks for user event 2, which is its own number. With event_user standing in, the
    // request is recorded and does not run the event again. Other_4 makes no request here, while
    // on the selection screen it asks for event 0.
    ExpectLines(Room::rm_save_file_delete, Room::rm_save_file_select,
                {
                    {"ovl_Object_obj_backmenu_Alarm_0", {4}},
                    {"ovl_Object_obj_backmenu_Draw_0", {5}},
                    {"ovl_Object_obj_menu_Draw_0", {1, 3}},
                    {"ovl_Object_obj_menu_Other_4", {1}},
                    {"ovl_Object_obj_menu_Other_5", {2}},
                    {"ovl_Object_obj_save_file_Alarm_0", {1}},
                    {"ovl_Object_obj_save_file_Alarm_1", {1}},
                    {"ovl_Object_obj_save_file_Draw_0", {1, 2, 3, 4, 6, 7}},
                    {"ovl_Object_obj_save_file_Mouse_4", {1}},
                    {"ovl_Object_obj_save_file_Mouse_5", {1}},
                    {"ovl_Object_obj_save_file_Other_10", {1}},
                    {"ovl_Object_obj_save_file_Other_11", {6}},
                    {"ovl_Object_obj_save_file_Other_12", {2}},
                    {"ovl_Object_obj_save_file_Other_13", {1, 2}},
                    {"ovl_Object_obj_save_file_Other_4", {1, 2, 3}},
                    {"ovl_Object_obj_save_file_Step_0", {1}},
                },
                {
                    {"ovl_Object_obj_save_file_Alarm_0", {3}},
                    {"ovl_Object_obj_save_file_Alarm_1", {2}},
                    {"ovl_Object_obj_save_file_Mouse_4", {1}},
                    {"ovl_Object_obj_save_file_Mouse_5", {1}},
                    {"ovl_Object_obj_save_file_Other_12", {2}},
                    {"ovl_Object_obj_save_file_Other_13", {3}},
                    {"ovl_Object_obj_save_file_Step_0", {1}},
                });
}

// Create_0 has a row for obj_survival only. The creations of the zombie, custom and settings items
// make no watched call when the previous room is the save slot screen; the next test covers them
// with their own screens as the previous room.
TEST_F(MenuItemLines, MainMenu)
{
    ExpectLines(Room::rm_main_menu, Room::rm_save_file_select,
                {
                    {"ovl_Object_obj_backmenu_Alarm_0", {4}},    {"ovl_Object_obj_backmenu_Draw_0", {5}},
                    {"ovl_Object_obj_custom_Draw_0", {7}},       {"ovl_Object_obj_custom_Mouse_4", {5}},
                    {"ovl_Object_obj_custom_Mouse_5", {5}},      {"ovl_Object_obj_custom_Step_0", {3}},
                    {"ovl_Object_obj_menu_Draw_0", {1, 4, 5}},   {"ovl_Object_obj_menu_Other_4", {1, 2, 4, 6, 8}},
                    {"ovl_Object_obj_menu_Other_5", {2}},        {"ovl_Object_obj_settings_Alarm_1", {4}},
                    {"ovl_Object_obj_settings_Draw_0", {7}},     {"ovl_Object_obj_settings_Mouse_4", {5}},
                    {"ovl_Object_obj_settings_Mouse_5", {5}},    {"ovl_Object_obj_settings_Step_0", {3}},
                    {"ovl_Object_obj_survival_Alarm_1", {4}},    {"ovl_Object_obj_survival_Create_0", {2}},
                    {"ovl_Object_obj_survival_Draw_0", {7}},     {"ovl_Object_obj_survival_Mouse_4", {5}},
                    {"ovl_Object_obj_survival_Mouse_5", {5}},    {"ovl_Object_obj_survival_Other_10", {2}},
                    {"ovl_Object_obj_survival_Step_0", {3}},     {"ovl_Object_obj_zombie_menu_Draw_0", {7}},
                    {"ovl_Object_obj_zombie_menu_Mouse_4", {5}}, {"ovl_Object_obj_zombie_menu_Mouse_5", {5}},
                    {"ovl_Object_obj_zombie_menu_Step_0", {3}},
                },
                {
                    {"ovl_Object_obj_survival_Create_0", {0}},
                });
}

// Back on the main menu from the zombie, custom or settings screen (keys in use), that screen's item takes the
// highlight at its creation; a run-time error in the highlight rule there reports the creation's step 2. From
// elsewhere it stays unlit.
TEST_F(MenuItemLines, BackFromItsScreenAMainMenuItemTakesTheHighlight)
{
    using Event = void (*)(CInstance*, CInstance*);
    // The creations are called directly, without LinesOfRoom, because the previous room has to
    // change between calls. obj_survival is left out: its creation asks for user event 0 even when
    // the menu is entered from the save slot screen, as the MainMenu tables show.
    const struct
    {
        // This must be the name of the very function in create, because the recorded lines are
        // looked up by it; a mismatched pair would look in the wrong unit.
        const char* unit;
        Event create;
        // item is the object whose instance is taken from the room, and screen is the previous
        // room from which that item should light up.
        int item, screen;
    } items[] = {
        {"ovl_Object_obj_zombie_menu_Create_0", &ovl_Object_obj_zombie_menu_Create_0, Obj::obj_zombie_menu,
         Room::rm_zombie},
        {"ovl_Object_obj_custom_Create_0", &ovl_Object_obj_custom_Create_0, Obj::obj_custom, Room::rm_custom_level},
        {"ovl_Object_obj_settings_Create_0", &ovl_Object_obj_settings_Create_0, Obj::obj_settings, Room::rm_settings},
    };
    // The room is entered only once. Each pass then sets prev_room by hand and runs the creation
    // again on the instance already there.
    EnterRoom(Room::rm_main_menu, Room::rm_save_file_select, 0);
    for (const auto& i : items)
    {
        SCOPED_TRACE(i.unit);
        // The order makes the second pass stronger. After the first, the item is left highlighted,
        // so the pass from elsewhere succeeds only if the creation itself turns the highlight off;
        // with the order reversed, an item that never cleared it could go unnoticed.
        for (const bool back : {true, false})
        {
            // The room the main menu was entered from.
            SetGlobal("prev_room", back ? i.screen : Room::rm_save_file_select);
            CInstance* item = m_driver.First(i.item);
            // The item is handed to its creation and read afterwards, so a missing one ends the
            // whole test here instead of being dereferenced.
            ASSERT_NE(item, nullptr);
            // The spy is made anew on each pass, so the lines checked below come from this
            // creation alone. gamepad_is_supported stands in here, whereas LinesOfRoom lets it
            // run, and with event_user standing in no user event can alter the highlight before it
            // is checked.
            CBuiltinSpy spy({"gamepad_is_supported", "event_user"}, CBuiltinSpy::EMode::StandIn);
            i.create(item, nullptr);
            // back is the expected answer itself: with rm_zombie as the previous room the zombie
            // item must be lit, and with rm_save_file_select it must not.
            EXPECT_EQ(Menu_Selected(item), back);
            if (back)
            {
                // The set must be exactly {2}: the call is made with the record at step 2 and at
                // no other step. This is checked only on the way back from the item's screen; the
                // other pass checks the highlight alone.
                EXPECT_EQ(spy.LinesIn(i.unit)["gamepad_is_supported"], (std::set<int>{2}));
            }
        }
    }
}

// obj_controls is also on the language screen, where its Draw_0, Draw_73 and Step_0 have the same
// rows. Create_0 has a row only here, so its creation takes a different path on the two screens.
TEST_F(MenuItemLines, ControlsQuestion)
{
    ExpectLines(Room::rm_controls, Room::rm_main_menu,
                {
                    {"ovl_Object_obj_continue_Alarm_0", {1}},
                    {"ovl_Object_obj_continue_Draw_0", {1}},
                    {"ovl_Object_obj_controls_Create_0", {1}},
                    {"ovl_Object_obj_controls_Draw_0", {1, 2}},
                    {"ovl_Object_obj_controls_Draw_73", {1}},
                    {"ovl_Object_obj_controls_Step_0", {1}},
                    {"ovl_Object_obj_touch_setting_Create_0", {1}},
                    {"ovl_Object_obj_touch_setting_Draw_0", {7}},
                    {"ovl_Object_obj_touch_setting_Mouse_4", {5}},
                    {"ovl_Object_obj_touch_setting_Mouse_5", {5}},
                    {"ovl_Object_obj_touch_setting_Other_10", {6}},
                    {"ovl_Object_obj_touch_setting_Other_11", {1}},
                    {"ovl_Object_obj_touch_setting_Step_0", {3}},
                },
                {
                    {"ovl_Object_obj_touch_setting_Mouse_4", {0}},
                    {"ovl_Object_obj_touch_setting_Mouse_5", {0}},
                    {"ovl_Object_obj_touch_setting_Step_0", {0}},
                });
}

// This is the one screen in these tests where obj_backmenu has no Alarm_0 row; on the others that
// alarm gives {4}. Its absence is part of the expectation, and a row turning up here would fail
// the test.
TEST_F(MenuItemLines, TwoPlayerSetUp)
{
    // obj_mp_start asks for user event 0 at its creation and for 1 on clicks and Step. Only
    // Other_10 has a row in the first table: a request is checked by its number, whether or not
    // the requested event makes watched calls of its own.
    ExpectLines(Room::rm_mp_setup, Room::rm_main_menu,
                {
                    {"ovl_Object_obj_backmenu_Draw_0", {5}},
                    {"ovl_Object_obj_mp_setup_Create_0", {2, 4}},
                    {"ovl_Object_obj_mp_setup_Draw_0", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
                    {"ovl_Object_obj_mp_setup_Other_4", {1}},
                    {"ovl_Object_obj_mp_setup_Other_5", {1}},
                    {"ovl_Object_obj_mp_setup_Step_0", {5}},
                    {"ovl_Object_obj_mp_start_Alarm_0", {1}},
                    {"ovl_Object_obj_mp_start_Create_0", {1}},
                    {"ovl_Object_obj_mp_start_Draw_0", {1, 2, 3}},
                    {"ovl_Object_obj_mp_start_Mouse_4", {1}},
                    {"ovl_Object_obj_mp_start_Mouse_5", {1}},
                    {"ovl_Object_obj_mp_start_Other_10", {1}},
                    {"ovl_Object_obj_mp_start_Step_0", {1}},
                },
                {
                    {"ovl_Object_obj_mp_start_Create_0", {0}},
                    {"ovl_Object_obj_mp_start_Mouse_4", {1}},
                    {"ovl_Object_obj_mp_start_Mouse_5", {1}},
                    {"ovl_Object_obj_mp_start_Step_0", {1}},
                });
}

// The OS type is left alone here and no obj_rumble row is expected; the next test sets the type
// and checks those rows. As window_set_fullscreen stands in, running the fullscreen item's events
// does not switch the window of the machine running the tests.
TEST_F(MenuItemLines, Settings)
{
    // Other_10 and Other_11 of obj_music include -1: the record held that value at a watched call,
    // and it belongs to the expected set like any other number. The items do not share one scheme
    // of requests: a click on obj_sound asks for event 1, its creation asks for 0, and clicks on
    // obj_music and obj_voice_vol ask for 0.
    ExpectLines(Room::rm_settings, Room::rm_main_menu,
                {
                    {"ovl_Object_obj_backmenu_Alarm_0", {4}},
                    {"ovl_Object_obj_backmenu_Draw_0", {5}},
                    {"ovl_Object_obj_blood_setting_Alarm_0", {4}},
                    {"ovl_Object_obj_blood_setting_Draw_0", {7}},
                    {"ovl_Object_obj_blood_setting_Mouse_4", {5}},
                    {"ovl_Object_obj_blood_setting_Mouse_5", {5}},
                    {"ovl_Object_obj_blood_setting_Other_10", {6}},
                    {"ovl_Object_obj_blood_setting_Step_0", {3}},
                    {"ovl_Object_obj_fullscreen_setting_Alarm_0", {4}},
                    {"ovl_Object_obj_fullscreen_setting_Alarm_1", {4}},
                    {"ovl_Object_obj_fullscreen_setting_Draw_0", {7}},
                    {"ovl_Object_obj_fullscreen_setting_Mouse_4", {5}},
                    {"ovl_Object_obj_fullscreen_setting_Mouse_5", {5}},
                    {"ovl_Object_obj_fullscreen_setting_Other_10", {6}},
                    {"ovl_Object_obj_fullscreen_setting_Step_0", {3}},
                    {"ovl_Object_obj_music_Alarm_0", {1}},
                    {"ovl_Object_obj_music_Draw_0", {1}},
                    {"ovl_Object_obj_music_Mouse_4", {1}},
                    {"ovl_Object_obj_music_Mouse_5", {1}},
                    {"ovl_Object_obj_music_Other_10", {-1, 2}},
                    {"ovl_Object_obj_music_Other_11", {-1, 2}},
                    {"ovl_Object_obj_music_Step_0", {1}},
                    {"ovl_Object_obj_settings_start_Alarm_0", {2}},
                    {"ovl_Object_obj_settings_start_Draw_0", {1, 2, 3}},
                    {"ovl_Object_obj_settings_start_Other_4", {1}},
                    {"ovl_Object_obj_settings_start_Other_5", {1}},
                    {"ovl_Object_obj_sound_Alarm_1", {1}},
                    {"ovl_Object_obj_sound_Create_0", {1}},
                    {"ovl_Object_obj_sound_Draw_0", {1}},
                    {"ovl_Object_obj_sound_Mouse_4", {1}},
                    {"ovl_Object_obj_sound_Mouse_5", {1}},
                    {"ovl_Object_obj_sound_Other_10", {1}},
                    {"ovl_Object_obj_sound_Other_11", {2, 3}},
                    {"ovl_Object_obj_sound_Other_12", {2, 3}},
                    {"ovl_Object_obj_sound_Step_0", {1}},
                    {"ovl_Object_obj_voice_vol_Draw_0", {1}},
                    {"ovl_Object_obj_voice_vol_Mouse_4", {1}},
                    {"ovl_Object_obj_voice_vol_Mouse_5", {1}},
                    {"ovl_Object_obj_voice_vol_Other_10", {2, 3}},
                    {"ovl_Object_obj_voice_vol_Other_11", {2, 3}},
                    {"ovl_Object_obj_voice_vol_Step_0", {1}},
                },
                {
                    {"ovl_Object_obj_blood_setting_Mouse_4", {0}},
                    {"ovl_Object_obj_blood_setting_Mouse_5", {0}},
                    {"ovl_Object_obj_blood_setting_Step_0", {0}},
                    {"ovl_Object_obj_fullscreen_setting_Mouse_4", {0}},
                    {"ovl_Object_obj_fullscreen_setting_Mouse_5", {0}},
                    {"ovl_Object_obj_fullscreen_setting_Step_0", {0}},
                    {"ovl_Object_obj_music_Mouse_4", {0}},
                    {"ovl_Object_obj_music_Mouse_5", {0}},
                    {"ovl_Object_obj_music_Step_0", {0}},
                    {"ovl_Object_obj_sound_Create_0", {0}},
                    {"ovl_Object_obj_sound_Mouse_4", {1}},
                    {"ovl_Object_obj_sound_Mouse_5", {1}},
                    {"ovl_Object_obj_sound_Step_0", {1}},
                    {"ovl_Object_obj_voice_vol_Mouse_4", {0}},
                    {"ovl_Object_obj_voice_vol_Mouse_5", {0}},
                    {"ovl_Object_obj_voice_vol_Step_0", {0}},
                });
}

// Where the pads rumble the rumble item stays on the settings screen: its steps, passes, clicks, changes and drawing
// name their lines too.
TEST_F(MenuItemLines, RumbleWhereThePadsRumble)
{
    // The OS type is set for the life of this object, which must be made before LinesOfRoom enters
    // the room, as the rumble item has to be there when the instances are gathered. The destructor
    // clears the setting however the test ends, so later tests do not inherit it.
    struct SOsType
    {
        SOsType() { PlatformTest_SetOsType(0); }
        ~SOsType() { PlatformTest_ClearOsType(); }
    } windows;
    unitlines::SLines userEvents;
    // LinesOfRoom is called directly, not through ExpectLines, because only the rumble rows matter
    // here; the rest of the settings screen has its tables in the test above.
    const unitlines::SLines seen = LinesOfRoom(Room::rm_settings, Room::rm_main_menu, &userEvents);
    // Both results hold rows for the whole screen, so the same filter is applied to each and gives
    // a new table with the rumble rows only.
    auto rumble = [](const unitlines::SLines& all)
    {
        unitlines::SLines out;
        // rfind with position 0 can match only at the start, so this is a prefix test:
        // "ovl_Object_obj_music_Draw_0" gives npos and is dropped. The underscore at the end of
        // the prefix keeps out an object whose name merely begins with obj_rumble.
        for (const auto& [unit, lines] : all)
            if (unit.rfind("ovl_Object_obj_rumble_", 0) == 0) out[unit] = lines;
        return out;
    };
    // Were the item not in the room, the filter would return an empty table and this comparison
    // would fail, so the test also proves that the item stays with this OS type.
    unitlines::ExpectTable(rumble(seen), {
                                             {"ovl_Object_obj_rumble_Alarm_0", {1}},
                                             {"ovl_Object_obj_rumble_Draw_0", {1}},
                                             {"ovl_Object_obj_rumble_Mouse_4", {1}},
                                             {"ovl_Object_obj_rumble_Mouse_5", {1}},
                                             {"ovl_Object_obj_rumble_Other_10", {2}},
                                             {"ovl_Object_obj_rumble_Other_11", {2}},
                                             {"ovl_Object_obj_rumble_Step_0", {1}},
                                         });
    SCOPED_TRACE("user events");
    // The clicks and the Step ask for user event 0 only. Other_11 is still covered by the line
    // table above, as it is run directly.
    unitlines::ExpectTable(rumble(userEvents), {
                                                   {"ovl_Object_obj_rumble_Mouse_4", {0}},
                                                   {"ovl_Object_obj_rumble_Mouse_5", {0}},
                                                   {"ovl_Object_obj_rumble_Step_0", {0}},
                                               });
}

TEST_F(MenuItemLines, Credits)
{
    ExpectLines(Room::rm_credits, Room::rm_save_file_select,
                {
                    {"ovl_Object_obj_backmenu_Alarm_0", {4}},
                    {"ovl_Object_obj_backmenu_Draw_0", {5}},
                    {"ovl_Object_obj_credits_start_Draw_0", {1, 2, 3, 4}},
                    {"ovl_Object_obj_credits_start_Other_4", {1, 2}},
                    {"ovl_Object_obj_credits_start_Other_5", {1, 2}},
                    {"ovl_Object_obj_credits_start_Step_0", {1, 5, 6}},
                });
}

TEST_F(MenuItemLines, CustomLevel)
{
    ExpectLines(Room::rm_custom_level, Room::rm_main_menu,
                {
                    {"ovl_Object_obj_backmenu_Alarm_0", {4}},
                    {"ovl_Object_obj_backmenu_Draw_0", {5}},
                    {"ovl_Object_obj_custom_level_Draw_0", {1, 2, 3, 4}},
                    {"ovl_Object_obj_custom_level_Other_4", {1, 4, 6, 7}},
                    {"ovl_Object_obj_custom_level_Other_5", {1}},
                    {"ovl_Object_obj_custom_start_Create_0", {2}},
                    {"ovl_Object_obj_custom_start_Draw_0", {1}},
                    {"ovl_Object_obj_custom_start_Mouse_4", {1}},
                    {"ovl_Object_obj_custom_start_Mouse_5", {1}},
                    {"ovl_Object_obj_custom_start_Other_10", {1}},
                    {"ovl_Object_obj_custom_start_Other_11", {2}},
                    {"ovl_Object_obj_custom_start_Step_0", {1}},
                    {"ovl_Object_obj_enemy_count_Draw_0", {1}},
                    {"ovl_Object_obj_enemy_count_Mouse_4", {1}},
                    {"ovl_Object_obj_enemy_count_Mouse_5", {1}},
                    {"ovl_Object_obj_enemy_count_Step_0", {1}},
                    {"ovl_Object_obj_enemy_speed_Draw_0", {1}},
                    {"ovl_Object_obj_enemy_speed_Mouse_4", {1}},
                    {"ovl_Object_obj_enemy_speed_Mouse_5", {1}},
                    {"ovl_Object_obj_enemy_speed_Step_0", {1}},
                    {"ovl_Object_obj_hp_custom_Draw_0", {1}},
                    {"ovl_Object_obj_hp_custom_Mouse_4", {1}},
                    {"ovl_Object_obj_hp_custom_Mouse_5", {1}},
                    {"ovl_Object_obj_hp_custom_Step_0", {1}},
                    {"ovl_Object_obj_location_Draw_0", {1}},
                    {"ovl_Object_obj_location_Mouse_4", {1}},
                    {"ovl_Object_obj_location_Mouse_5", {1}},
                    {"ovl_Object_obj_location_Step_0", {1}},
                    {"ovl_Object_obj_players_Draw_0", {1}},
                    {"ovl_Object_obj_players_Mouse_4", {1}},
                    {"ovl_Object_obj_players_Mouse_5", {1}},
                    {"ovl_Object_obj_players_Other_10", {1}},
                    {"ovl_Object_obj_players_Step_0", {2}},
                    {"ovl_Object_obj_weapon_Draw_0", {1}},
                    {"ovl_Object_obj_weapon_Mouse_4", {1}},
                    {"ovl_Object_obj_weapon_Mouse_5", {1}},
                    {"ovl_Object_obj_weapon_Step_0", {1}},
                    {"ovl_Object_obj_zombies_custom_Draw_0", {1}},
                },
                {
                    {"ovl_Object_obj_custom_start_Create_0", {0}}, {"ovl_Object_obj_custom_start_Mouse_4", {1}},
                    {"ovl_Object_obj_custom_start_Mouse_5", {1}},  {"ovl_Object_obj_custom_start_Step_0", {1}},
                    {"ovl_Object_obj_enemy_count_Mouse_4", {0}},   {"ovl_Object_obj_enemy_count_Mouse_5", {0}},
                    {"ovl_Object_obj_enemy_count_Step_0", {0}},    {"ovl_Object_obj_enemy_speed_Mouse_4", {0}},
                    {"ovl_Object_obj_enemy_speed_Mouse_5", {0}},   {"ovl_Object_obj_enemy_speed_Step_0", {0}},
                    {"ovl_Object_obj_hp_custom_Mouse_4", {0}},     {"ovl_Object_obj_hp_custom_Mouse_5", {0}},
                    {"ovl_Object_obj_hp_custom_Step_0", {0}},      {"ovl_Object_obj_location_Mouse_4", {0}},
                    {"ovl_Object_obj_location_Mouse_5", {0}},      {"ovl_Object_obj_location_Step_0", {0}},
                    {"ovl_Object_obj_players_Mouse_4", {0}},       {"ovl_Object_obj_players_Mouse_5", {0}},
                    {"ovl_Object_obj_players_Step_0", {0}},        {"ovl_Object_obj_weapon_Mouse_4", {0}},
                    {"ovl_Object_obj_weapon_Mouse_5", {0}},        {"ovl_Object_obj_weapon_Step_0", {0}},
                });
}

TEST_F(MenuItemLines, Zombies)
{
    ExpectLines(Room::rm_zombie, Room::rm_main_menu,
                {
                    {"ovl_Object_obj_backmenu_Alarm_0", {4}},
                    {"ovl_Object_obj_backmenu_Draw_0", {5}},
                    {"ovl_Object_obj_progressive_zmp_Create_0", {1}},
                    {"ovl_Object_obj_progressive_zmp_Draw_0", {1}},
                    {"ovl_Object_obj_progressive_zmp_Mouse_4", {1}},
                    {"ovl_Object_obj_progressive_zmp_Mouse_5", {1}},
                    {"ovl_Object_obj_progressive_zmp_Other_11", {1}},
                    {"ovl_Object_obj_progressive_zmp_Step_0", {1}},
                    {"ovl_Object_obj_progressive_zsp_Create_0", {1}},
                    {"ovl_Object_obj_progressive_zsp_Draw_0", {1}},
                    {"ovl_Object_obj_progressive_zsp_Mouse_4", {1}},
                    {"ovl_Object_obj_progressive_zsp_Mouse_5", {1}},
                    {"ovl_Object_obj_progressive_zsp_Other_10", {1}},
                    {"ovl_Object_obj_progressive_zsp_Other_11", {1}},
                    {"ovl_Object_obj_progressive_zsp_Step_0", {1}},
                    {"ovl_Object_obj_zombie_start_Draw_0", {1, 2, 3, 4, 5}},
                    {"ovl_Object_obj_zombie_start_Other_4", {1, 4, 6, 7}},
                    {"ovl_Object_obj_zombie_start_Other_5", {1}},
                    {"ovl_Object_obj_zombies_mp_Create_0", {1}},
                    {"ovl_Object_obj_zombies_mp_Draw_0", {1}},
                    {"ovl_Object_obj_zombies_mp_Mouse_4", {1}},
                    {"ovl_Object_obj_zombies_mp_Mouse_5", {1}},
                    {"ovl_Object_obj_zombies_mp_Other_10", {1}},
                    {"ovl_Object_obj_zombies_mp_Step_0", {3}},
                    {"ovl_Object_obj_zombies_sp_Draw_0", {1}},
                    {"ovl_Object_obj_zombies_sp_Mouse_4", {1}},
                    {"ovl_Object_obj_zombies_sp_Mouse_5", {1}},
                    {"ovl_Object_obj_zombies_sp_Other_4", {1}},
                    {"ovl_Object_obj_zombies_sp_Step_0", {1}},
                },
                {
                    {"ovl_Object_obj_progressive_zmp_Mouse_4", {1}},
                    {"ovl_Object_obj_progressive_zmp_Mouse_5", {1}},
                    {"ovl_Object_obj_progressive_zmp_Step_0", {1}},
                    {"ovl_Object_obj_progressive_zsp_Create_0", {0}},
                    {"ovl_Object_obj_progressive_zsp_Mouse_4", {1}},
                    {"ovl_Object_obj_progressive_zsp_Mouse_5", {1}},
                    {"ovl_Object_obj_progressive_zsp_Step_0", {1}},
                    {"ovl_Object_obj_zombies_mp_Mouse_4", {0}},
                    {"ovl_Object_obj_zombies_mp_Mouse_5", {0}},
                    {"ovl_Object_obj_zombies_mp_Step_0", {0}},
                });
}

// The progressive pair follows the zombie screen, with only the sp item asking for event 0 at its
// creation. The plain pair does not: obj_singleplayer asks for user event 1 on clicks and Step,
// where obj_zombies_sp asks for none, so rows cannot simply be copied from one screen to the
// other.
TEST_F(MenuItemLines, Survival)
{
    ExpectLines(Room::rm_survival, Room::rm_main_menu,
                {
                    {"ovl_Object_obj_backmenu_Alarm_0", {4}},
                    {"ovl_Object_obj_backmenu_Draw_0", {5}},
                    {"ovl_Object_obj_multiplayer_Create_0", {1}},
                    {"ovl_Object_obj_multiplayer_Draw_0", {1}},
                    {"ovl_Object_obj_multiplayer_Mouse_4", {1}},
                    {"ovl_Object_obj_multiplayer_Mouse_5", {1}},
                    {"ovl_Object_obj_multiplayer_Other_10", {1}},
                    {"ovl_Object_obj_multiplayer_Step_0", {1}},
                    {"ovl_Object_obj_progressive_mp_Create_0", {1}},
                    {"ovl_Object_obj_progressive_mp_Draw_0", {1}},
                    {"ovl_Object_obj_progressive_mp_Mouse_4", {1}},
                    {"ovl_Object_obj_progressive_mp_Mouse_5", {1}},
                    {"ovl_Object_obj_progressive_mp_Other_11", {1}},
                    {"ovl_Object_obj_progressive_mp_Step_0", {1}},
                    {"ovl_Object_obj_progressive_sp_Create_0", {1}},
                    {"ovl_Object_obj_progressive_sp_Draw_0", {1}},
                    {"ovl_Object_obj_progressive_sp_Mouse_4", {1}},
                    {"ovl_Object_obj_progressive_sp_Mouse_5", {1}},
                    {"ovl_Object_obj_progressive_sp_Other_10", {1}},
                    {"ovl_Object_obj_progressive_sp_Other_11", {1}},
                    {"ovl_Object_obj_progressive_sp_Step_0", {1}},
                    {"ovl_Object_obj_singleplayer_Draw_0", {1}},
                    {"ovl_Object_obj_singleplayer_Mouse_4", {1}},
                    {"ovl_Object_obj_singleplayer_Mouse_5", {1}},
                    {"ovl_Object_obj_singleplayer_Other_11", {1}},
                    {"ovl_Object_obj_singleplayer_Other_4", {1}},
                    {"ovl_Object_obj_singleplayer_Step_0", {1}},
                    {"ovl_Object_obj_survival_start_Draw_0", {1, 3, 4, 5}},
                    {"ovl_Object_obj_survival_start_Other_4", {2, 4, 6, 8}},
                    {"ovl_Object_obj_survival_start_Other_5", {1}},
                },
                {
                    {"ovl_Object_obj_multiplayer_Mouse_4", {0}},
                    {"ovl_Object_obj_multiplayer_Mouse_5", {0}},
                    {"ovl_Object_obj_multiplayer_Step_0", {0}},
                    {"ovl_Object_obj_progressive_mp_Mouse_4", {1}},
                    {"ovl_Object_obj_progressive_mp_Mouse_5", {1}},
                    {"ovl_Object_obj_progressive_mp_Step_0", {1}},
                    {"ovl_Object_obj_progressive_sp_Create_0", {0}},
                    {"ovl_Object_obj_progressive_sp_Mouse_4", {1}},
                    {"ovl_Object_obj_progressive_sp_Mouse_5", {1}},
                    {"ovl_Object_obj_progressive_sp_Step_0", {1}},
                    {"ovl_Object_obj_singleplayer_Mouse_4", {1}},
                    {"ovl_Object_obj_singleplayer_Mouse_5", {1}},
                    {"ovl_Object_obj_singleplayer_Step_0", {1}},
                });
}

// An item's label is chosen by the language flag in the first step of its creation: a flag that holds no value is a
// run-time error that names that step. Each case ends the process with the error's report.
TEST_F(MenuItemLines, ALabelWithoutALanguageNamesTheFirstStep)
{
    // In this style GoogleTest starts the test program afresh for each death check and runs this
    // test again up to that check, instead of going on from a fork of the current process. The
    // room entry and lookups below are therefore repeated in each child and have to give the same
    // result there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EnterRoom(Room::rm_main_menu, Room::rm_save_file_select, 0);
    struct SCase
    {
        int object;
        void (*create)(CInstance*, CInstance*);
        const char* unit;
    };
    // All four main menu items are here, obj_survival included, since each is expected to read the
    // language flag in step 1 whatever the previous room was.
    const SCase cases[] = {
        {Obj::obj_survival, ovl_Object_obj_survival_Create_0, "ovl_Object_obj_survival_Create_0"},
        {Obj::obj_zombie_menu, ovl_Object_obj_zombie_menu_Create_0, "ovl_Object_obj_zombie_menu_Create_0"},
        {Obj::obj_custom, ovl_Object_obj_custom_Create_0, "ovl_Object_obj_custom_Create_0"},
        {Obj::obj_settings, ovl_Object_obj_settings_Create_0, "ovl_Object_obj_settings_Create_0"},
    };
    for (const SCase& c : cases)
    {
        CInstance* item = m_driver.First(c.object);
        // A null item passed to the creation could end the child for another reason than the unset
        // flag, so the lookup is checked first and the failure names the unit.
        ASSERT_NE(item, nullptr) << c.unit;
        EXPECT_EXIT(
            {
                // The runner's console writes to standard output; the death test reads standard error.
                dup2(STDERR_FILENO, STDOUT_FILENO);
                Unit_Global(Slot::is_spanish) = RValue();
                c.create(item, nullptr);
            },
            testing::ExitedWithCode(1), std::string("REAL argument is unset(.|\n)*") + c.unit + " \\(line 1\\)");
    }
}
