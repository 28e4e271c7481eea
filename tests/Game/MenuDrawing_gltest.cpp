// What each menu screen of the game's own data draws: every Draw event of every object a screen places runs once on
// its instance, highlighted, from a drawing state no unit sets; each drawing call is compared with the screen's
// table with its arguments and the font, alignment, colour, alpha and filtering it was drawn in, and so is the state
// the event leaves for the next drawer.
#include "Game/DrawTrace.h"
#include "Game/ModeScreenFixture.h"
#include "Game/UnitLines.h"

#include <set>
#include <string>
#include <vector>

using namespace modescreens;

namespace
{
using drawtrace::STraces;

// Each test enters one room, traces the Draw events of the objects found there and hands the
// result to a table keyed by unit name. Control runs from ExpectDrawing through TracesOfRoom to
// the trace helpers; the room, its instances and the globals come from the fixture base. The
// members are protected because TEST_F derives a class from this one for each test. A global that
// changes what is drawn, such as is_spanish, has to be set before ExpectDrawing, since the room is
// entered inside it.
class MenuDrawing : public CModeScreenTest
{
protected:
    // The room entered from prevRoom, then every Draw event of the objects placed there (one instance of each; the
    // input manager and the menu controller, whose pointer follows the mouse, aside) traced on its instance with the
    // highlight on it.
    STraces TracesOfRoom(int room, int prevRoom)
    {
        // The room has to be entered before the walk below, because entering it is what puts the
        // screen's instances in place and gives them the values their texts are built from.
        EnterRoom(room, prevRoom, 0);
        // Instances are gathered first and traced afterwards, so no Draw event runs while the walk
        // over the instances is still open. Whatever an event does to the instances, it cannot
        // change which ones are picked.
        std::vector<CInstance*> placed;
        // Object indices that already have a representative. A screen may place one object several
        // times, as the save slots are, while the result has room for one trace per unit.
        std::set<int> objects;
        // The walk is not narrowed to one object. The choice is made in the body, so it has to
        // pass over the instances of the whole screen, and the order in which it meets them
        // decides which instance stands for its object.
        for (CUnitWith w(nullptr, nullptr, -3); w.Next();)
        {
            const int object = w.Self()->m_objectIndex;
            // These two are dropped before the insert, so their Draw events never run here and the
            // tables need no rows for them.
            if (object == Obj::obj_input_mode || object == Obj::obj_control) continue;
            // insert() reports true in second only when the index was not in the set yet, so the
            // first instance met wins and later ones are ignored. For obj_save_file that is the
            // slot at y 240 on the selection screen and the one at y 400 on the deletion screen. A
            // slot that draws something extra therefore needs a test of its own, as the fourth one
            // has.
            if (objects.insert(object).second) placed.push_back(w.Self());
        }
        STraces seen;
        for (CInstance* instance : placed)
        {
            // The list of events is looked up by object name, whereas the instance only carries an
            // index, so the index is turned into the name first.
            const std::string name = GameObjectNames().at(static_cast<size_t>(instance->m_objectIndex));
            // An object can have several events, each given as a unit name and the function to
            // run. An object without a Draw event adds nothing to the result, so it has no row in
            // the screen's table.
            for (const auto& [unit, function] : unitlines::EventsOf(name))
            {
                // Unit names end in the event and its number, as in
                // ovl_Object_obj_controls_Draw_0. Looking for the middle part keeps every Draw
                // event whatever its number, so obj_controls yields both Draw_0 and Draw_73, while
                // the object's other events are passed over.
                if (unit.find("_Draw_") == std::string::npos) continue;
                // Set again before each event rather than once per instance, so that an event
                // which changes the slot cannot alter what the next event of the same instance
                // draws. The highlight brings out calls such as sprite 21 beside the buttons.
                Unit_Slot(instance, Slot::selected) = CUnitValue(1.0);
                // The unit name is a sufficient key because each object is traced on one instance
                // only; with two instances the second trace would replace the first. The tables
                // show each event beginning in the same state, font -1, align 2,2, colour 4202512,
                // alpha 0.25 and filter 0, although other events leave different values behind.
                // The order in which instances are traced therefore does not show in the drawing
                // state.
                seen[unit] = drawtrace::Trace(function, instance);
            }
        }
        return seen;
    }
    // Takes the room, the room it is reached from, and the table of units with their expected
    // lines. The previous room is a parameter because entering needs one, and a test names the
    // screen the player would normally come from.
    void ExpectDrawing(int room, int prevRoom, const STraces& expected)
    {
        // The message stays attached until the function returns, and the room is entered and
        // traced inside that scope. A failed comparison, or a failed check on the way in,
        // therefore names the room number, which the shared helper's own line number would not
        // tell.
        SCOPED_TRACE(testing::Message() << "room " << room);
        drawtrace::ExpectTraces(TracesOfRoom(room, prevRoom), expected);
    }
};
} // namespace

// The first table also shows how lines read. Before the bar stand the call and its arguments, with
// the word shadowed when the text has a shadow; after it stands the state at that moment. The last
// line, left, is the state after the event. The button has y 400: its label is at y 399, one
// above, and sprite 21 sits at 152,400. A draw_self() line has no arguments, so the position is
// only visible through the other calls.
TEST_F(MenuDrawing, Language)
{
    // The room is given as its own predecessor, unlike on the other screens. The prompt of
    // obj_controls is printed with its first 40 characters and three dots, so a change further on
    // in that text is not noticed here. Its Draw_73 event draws the rectangle with colours passed
    // as arguments, and the state colour stays at the starting 4202512.
    ExpectDrawing(
        Room::rm_language, Room::rm_language,
        {
            {"ovl_Object_obj_a_language_Draw_0",
             {"draw_self() | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "draw_text(74,399,'Español') | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "draw_sprite(21,0,152,400) | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "left: font 0 align 1,1 colour 65535 alpha 0.25 filter 0"}},
            {"ovl_Object_obj_background_Draw_0",
             {"draw_background(12,160,0) | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "left: font -1 align 2,2 colour 4202512 alpha 0.25 filter 0"}},
            {"ovl_Object_obj_controls_Draw_0",
             {"draw_text(10,90,'Text Language / Idioma de texto (El audi...') shadowed | font 0 align 0,0 colour 33023 "
              "alpha 0.25 filter 0",
              "left: font 0 align 0,0 colour 33023 alpha 0.25 filter 0"}},
            {"ovl_Object_obj_controls_Draw_73",
             {"draw_rectangle_colour(-2,-2,3000,482,0,0,0,0,0) | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "left: font -1 align 2,2 colour 4202512 alpha 0.25 filter 0"}},
        });
}

// English is what the screens show when is_spanish is left alone, so this test sets no global. Its
// Spanish counterpart further down uses the same room and predecessor and can be compared with it
// row by row.
TEST_F(MenuDrawing, SaveSlotSelection)
{
    // Labels in two parts, joined by '#', sit higher than single ones: 'Delete a#Save File' is at
    // y 401 for a button at 406, while 'Credits/About' is at 159 for 160. For obj_quit the state
    // changes between label and sprite from align 1,1 and colour 65535 to align 0,1 and colour
    // 33023 with no call in between, and the sprite's line is what reveals it. The save slot
    // raises alpha to 1 before sprite 21 and leaves it there, which the left line pins down for
    // the next drawer.
    ExpectDrawing(
        Room::rm_save_file_select, Room::rm_intro,
        {
            {"ovl_Object_obj_background_Draw_0",
             {"draw_background(12,160,0) | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "left: font -1 align 2,2 colour 4202512 alpha 0.25 filter 0"}},
            {"ovl_Object_obj_credits_Draw_0",
             {"draw_self() | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "draw_text(74,159,'Credits/About') | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "draw_sprite(21,0,152,160) | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "left: font 0 align 1,1 colour 65535 alpha 0.25 filter 0"}},
            {"ovl_Object_obj_delete_save_files_Draw_0",
             {"draw_self() | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "draw_text_ext(74,401,'Delete a#Save File',14,480) | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "draw_sprite(21,0,152,406) | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "left: font 0 align 1,1 colour 65535 alpha 0.25 filter 0"}},
            {"ovl_Object_obj_language_Draw_0",
             {"draw_self() | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "draw_text_ext(74,441,'Language/#Idioma',14,10000) | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "draw_text(166,445,'English') shadowed | font 0 align 0,1 colour 33023 alpha 0.25 filter 0",
              "draw_sprite(21,0,152,446) | font 0 align 0,1 colour 33023 alpha 0.25 filter 0",
              "left: font 0 align 0,1 colour 33023 alpha 0.25 filter 0"}},
            {"ovl_Object_obj_menu_Draw_0",
             {"draw_text_ext(10,0,'Kestrova',0,10000) shadowed | font 2 align 0,0 colour 65535 alpha 0.25 filter 1",
              "draw_text_ext(10,110,'Select a save file or create a new one.',17,640) shadowed | font 0 align 0,0 "
              "colour 33023 alpha 0.25 filter 1",
              "left: font 0 align 0,0 colour 33023 alpha 0.25 filter 1"}},
            {"ovl_Object_obj_quit_Draw_0",
             {"draw_self() | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "draw_text(74,199,'Quit') | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "draw_sprite(21,0,152,200) | font 0 align 0,1 colour 33023 alpha 0.25 filter 0",
              "left: font 0 align 0,1 colour 33023 alpha 0.25 filter 0"}},
            {"ovl_Object_obj_save_file_Draw_0",
             {"draw_sprite(31,0,74,240) | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "draw_text_ext(74,234,'New#Save',14,480) | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "draw_sprite(21,0,152,240) | font 0 align 1,1 colour 65535 alpha 1 filter 0",
              "left: font 0 align 1,1 colour 65535 alpha 1 filter 0"}},
        });
}

// The fourth slot of the selection closes the list with a faint white rule across the slot's width.
TEST_F(MenuDrawing, TheFourthSaveSlotDrawsARuleUnderTheList)
{
    // ExpectDrawing is of no use here, since it keeps one instance per object and on this screen
    // that is the slot at y 240. The room is entered directly and the wanted slot is picked by
    // hand.
    EnterRoom(Room::rm_save_file_select, Room::rm_intro, 0);
    CInstance* last = SlotItem("4");
    // The assertion ends the test when the slot is not found. Without that stop, the next line
    // would write the highlight through a null pointer.
    ASSERT_NE(last, nullptr);
    // Has to come before the trace, as in TracesOfRoom; the expected call of sprite 21 at 152,360
    // belongs to the highlighted slot.
    Unit_Slot(last, Slot::selected) = CUnitValue(1.0);
    STraces seen;
    // The same filter as in TracesOfRoom, but run on the chosen slot and for this object only, so
    // the result holds the units of obj_save_file and nothing else of the screen.
    for (const auto& [unit, function] : unitlines::EventsOf("obj_save_file"))
        if (unit.find("_Draw_") != std::string::npos) seen[unit] = drawtrace::Trace(function, last);
    // Compared with the slot at y 240 in the table above, the other coordinates are 120 lower and
    // one call is added. The rule runs from y 382.75 to 383.25, half a unit thick around 383,
    // which is 23 below the slot's y of 360, and from x 0 to 148, evenly around the slot's x of
    // 74. It is drawn at alpha 0.4, and alpha is then raised to 1 for sprite 21, so the faint
    // value does not leak to the next drawer.
    drawtrace::ExpectTraces(
        seen, {{"ovl_Object_obj_save_file_Draw_0",
                {"draw_sprite(31,0,74,360) | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
                 "draw_text_ext(74,354,'New#Save',14,480) | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
                 "draw_rectangle_colour(0,382.75,148,383.25,16777215,16777215,16777215,16777215,0) | font 0 align "
                 "1,1 colour 65535 alpha 0.4 filter 0",
                 "draw_sprite(21,0,152,360) | font 0 align 1,1 colour 65535 alpha 1 filter 0",
                 "left: font 0 align 1,1 colour 65535 alpha 1 filter 0"}}});
}

// Covers objects that also appear on the selection screen but behave differently here: obj_menu
// shows another heading and obj_save_file shows another label. The same unit therefore has a
// different row in each table, and a change to one of these objects has to be checked against
// both.
TEST_F(MenuDrawing, SaveSlotDeletion)
{
    // The slot says 'Empty' and sets alpha 0.6 by itself before its first call, where the
    // selection screen's 'New#Save' slot draws in the alpha it inherits. It still ends at alpha 1.
    // The heading is drawn at half scale and in colour 255 rather than 65535, by a single call,
    // and leaves filtering on. The label is at y 395 for a slot at 400, five above it.
    ExpectDrawing(Room::rm_save_file_delete, Room::rm_save_file_select,
                  {
                      {"ovl_Object_obj_background_Draw_0",
                       {"draw_background(12,160,0) | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
                        "left: font -1 align 2,2 colour 4202512 alpha 0.25 filter 0"}},
                      {"ovl_Object_obj_backmenu_Draw_0",
                       {"draw_self() | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
                        "draw_text(74,449,'Back') | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
                        "draw_sprite(21,1,152,450) | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
                        "left: font 0 align 1,1 colour 65535 alpha 0.25 filter 0"}},
                      {"ovl_Object_obj_menu_Draw_0",
                       {"draw_text_ext_transformed(10,10,'Delete a Save File',69,10000,0.5,0.5,0) shadowed | font 2 "
                        "align 0,0 colour 255 alpha 0.25 filter 1",
                        "left: font 2 align 0,0 colour 255 alpha 0.25 filter 1"}},
                      {"ovl_Object_obj_save_file_Draw_0",
                       {"draw_sprite(31,0,74,400) | font -1 align 2,2 colour 4202512 alpha 0.6 filter 0",
                        "draw_text_ext(74,395,'Empty',14,480) | font 0 align 1,1 colour 65535 alpha 0.6 filter 0",
                        "draw_sprite(21,0,152,400) | font 0 align 1,1 colour 65535 alpha 1 filter 0",
                        "left: font 0 align 1,1 colour 65535 alpha 1 filter 0"}},
                  });
}

// The third screen that uses obj_menu, again with its own heading, this time with the name of the
// save file in the opposite corner. The buttons stand 40 apart, from Survival at y 280 to Settings
// at y 400, with Back lower down at 450.
TEST_F(MenuDrawing, MainMenu)
{
    // Rows are in order of unit name, not of place on the screen. obj_custom and obj_zombie_menu
    // draw sprite 26 explicitly at their position, while the other buttons use draw_self(), so the
    // trace keeps the two ways apart even where they might look alike. Sprite 21 has subimage 1
    // beside Back and 0 beside the others. The left line of obj_menu is that of its last text,
    // align 2,2 and colour 33023, with filter 1 still set.
    ExpectDrawing(
        Room::rm_main_menu, Room::rm_save_file_select,
        {
            {"ovl_Object_obj_background_Draw_0",
             {"draw_background(12,160,0) | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "left: font -1 align 2,2 colour 4202512 alpha 0.25 filter 0"}},
            {"ovl_Object_obj_backmenu_Draw_0",
             {"draw_self() | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "draw_text(74,449,'Back') | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "draw_sprite(21,1,152,450) | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "left: font 0 align 1,1 colour 65535 alpha 0.25 filter 0"}},
            {"ovl_Object_obj_custom_Draw_0",
             {"draw_sprite(26,0,74,360) | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "draw_text(74,359,'Custom Level') | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "draw_sprite(21,0,152,360) | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "left: font 0 align 1,1 colour 65535 alpha 0.25 filter 0"}},
            {"ovl_Object_obj_menu_Draw_0",
             {"draw_text_ext(10,10,'Main Menu',0,10000) shadowed | font 2 align 0,0 colour 65535 alpha 0.25 filter 1",
              "draw_text_ext_transformed(630,450,'Save File 1',0,10000,1,1,0) shadowed | font 0 align 2,2 colour 33023 "
              "alpha 0.25 filter 1",
              "left: font 0 align 2,2 colour 33023 alpha 0.25 filter 1"}},
            {"ovl_Object_obj_settings_Draw_0",
             {"draw_self() | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "draw_text(74,399,'Settings') | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "draw_sprite(21,0,152,400) | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "left: font 0 align 1,1 colour 65535 alpha 0.25 filter 0"}},
            {"ovl_Object_obj_survival_Draw_0",
             {"draw_self() | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "draw_text(74,279,'Survival') | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "draw_sprite(21,0,152,280) | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "left: font 0 align 1,1 colour 65535 alpha 0.25 filter 0"}},
            {"ovl_Object_obj_zombie_menu_Draw_0",
             {"draw_sprite(26,0,74,320) | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "draw_text(74,319,'Zombies') | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "draw_sprite(21,0,152,320) | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "left: font 0 align 1,1 colour 65535 alpha 0.25 filter 0"}},
        });
}

// Uses obj_controls as the language screen does, with a different question in the same place. The
// two Draw events of that object are both traced, and its Draw_73 row is identical in the two
// tables; only the text of Draw_0 differs.
TEST_F(MenuDrawing, ControlsQuestion)
{
    // obj_touch_setting shows the pattern of a button with a value: the label at x 74 with align
    // 1,1 and colour 65535, then the value at x 166 with align 0,1 and colour 33023. Sprite 21 is
    // drawn last, so it and the left line carry the value's state. obj_continue has no value, and
    // its sprite keeps the label's state. The question is cut after 40 characters in the trace.
    ExpectDrawing(
        Room::rm_controls, Room::rm_main_menu,
        {
            {"ovl_Object_obj_background_Draw_0",
             {"draw_background(12,160,0) | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "left: font -1 align 2,2 colour 4202512 alpha 0.25 filter 0"}},
            {"ovl_Object_obj_continue_Draw_0",
             {"draw_self() | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "draw_text(74,399,'Continue') | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "draw_sprite(21,0,152,400) | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "left: font 0 align 1,1 colour 65535 alpha 0.25 filter 0"}},
            {"ovl_Object_obj_controls_Draw_0",
             {"draw_text(10,90,'Do you want to play with touchscreen or ...') shadowed | font 0 align 0,0 colour 33023 "
              "alpha 0.25 filter 0",
              "left: font 0 align 0,0 colour 33023 alpha 0.25 filter 0"}},
            {"ovl_Object_obj_controls_Draw_73",
             {"draw_rectangle_colour(-2,-2,3000,482,0,0,0,0,0) | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "left: font -1 align 2,2 colour 4202512 alpha 0.25 filter 0"}},
            {"ovl_Object_obj_touch_setting_Draw_0",
             {"draw_self() | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "draw_text(74,359,'Controls') | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "draw_text(166,359,'Keyboard+Mouse and/or Gamepads') shadowed | font 0 align 0,1 colour 33023 alpha 0.25 "
              "filter 0",
              "draw_sprite(21,0,152,360) | font 0 align 0,1 colour 33023 alpha 0.25 filter 0",
              "left: font 0 align 0,1 colour 33023 alpha 0.25 filter 0"}},
        });
}

// The screen as it stands on entry, before a player has joined. The state line of obj_mp_setup and
// the message beside Start both depend on that, so this table covers only the not-ready case.
TEST_F(MenuDrawing, TwoPlayerSetUp)
{
    // The heading leaves filtering at 0, unlike the headings of the main menu and the settings.
    // The four sprite calls of obj_mp_setup come after the font has been set to 0 but before the
    // colour changes from 65535 to 33023, and their state columns hold that order fixed.
    // obj_mp_start draws its button and label at alpha 0.6 and goes to alpha 1 for the message,
    // and that 1 is what it leaves. The apostrophe in 'Players aren't ready.' is printed as it is,
    // since the trace does not escape quotes.
    ExpectDrawing(
        Room::rm_mp_setup, Room::rm_main_menu,
        {
            {"ovl_Object_obj_background_Draw_0",
             {"draw_background(12,160,0) | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "left: font -1 align 2,2 colour 4202512 alpha 0.25 filter 0"}},
            {"ovl_Object_obj_backmenu_Draw_0",
             {"draw_self() | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "draw_text(74,449,'Back') | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "draw_sprite(21,1,152,450) | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "left: font 0 align 1,1 colour 65535 alpha 0.25 filter 0"}},
            {"ovl_Object_obj_mp_setup_Draw_0",
             {"draw_text_ext_transformed(10,20,'Players Setup',0,10000,0.5,0.5,0) shadowed | font 2 align 0,0 colour "
              "65535 alpha 0.25 filter 0",
              "draw_sprite(24,2,75,159) | font 0 align 0,0 colour 65535 alpha 0.25 filter 0",
              "draw_sprite(24,3,123,159) | font 0 align 0,0 colour 65535 alpha 0.25 filter 0",
              "draw_sprite(21,2,75,134) | font 0 align 0,0 colour 65535 alpha 0.25 filter 0",
              "draw_sprite(21,3,75,228) | font 0 align 0,0 colour 65535 alpha 0.25 filter 0",
              "draw_text(10,100,'Player 1: Not Ready#Press      to play w...') shadowed | font 0 align 0,0 colour "
              "33023 alpha 0.25 filter 0",
              "draw_text_ext_transformed(630,450,'Save File 1',0,10000,1,1,0) shadowed | font 0 align 2,2 colour 33023 "
              "alpha 0.25 filter 0",
              "left: font 0 align 2,2 colour 33023 alpha 0.25 filter 0"}},
            {"ovl_Object_obj_mp_start_Draw_0",
             {"draw_sprite(26,0,74,400) | font -1 align 2,2 colour 4202512 alpha 0.6 filter 0",
              "draw_text(74,399,'Start') | font 0 align 1,1 colour 65535 alpha 0.6 filter 0",
              "draw_text(166,399,'Players aren't ready.') shadowed | font 0 align 0,1 colour 33023 alpha 1 filter 0",
              "draw_sprite(21,0,152,400) | font 0 align 0,1 colour 33023 alpha 1 filter 0",
              "left: font 0 align 0,1 colour 33023 alpha 1 filter 0"}},
        });
}

// Two kinds of setting are pinned down here: those that show their value as text, and the three
// volumes that show it as a sprite. The expected values, 'On' and subimage 5, are those the
// settings hold when the fixture enters the room, so a change of a default shows up in this table.
TEST_F(MenuDrawing, Settings)
{
    // The volume rows draw sprite 20 at x 166 and 16 above the button's y: 224 for Sound at 240,
    // 264 for Voice at 280, 304 for Music at 320. A sprite needs no text state, so these rows
    // leave the label's align 1,1 and colour 65535, whereas Blood and Fullscreen leave align 0,1
    // and colour 33023. Fullscreen's label goes through draw_text_ext and sits five above its
    // button instead of one.
    ExpectDrawing(
        Room::rm_settings, Room::rm_main_menu,
        {
            {"ovl_Object_obj_background_Draw_0",
             {"draw_background(12,160,0) | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "left: font -1 align 2,2 colour 4202512 alpha 0.25 filter 0"}},
            {"ovl_Object_obj_backmenu_Draw_0",
             {"draw_self() | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "draw_text(74,449,'Back') | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "draw_sprite(21,1,152,450) | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "left: font 0 align 1,1 colour 65535 alpha 0.25 filter 0"}},
            {"ovl_Object_obj_blood_setting_Draw_0",
             {"draw_self() | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "draw_text(74,399,'Blood') | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "draw_text(166,399,'On') shadowed | font 0 align 0,1 colour 33023 alpha 0.25 filter 0",
              "draw_sprite(21,0,152,400) | font 0 align 0,1 colour 33023 alpha 0.25 filter 0",
              "left: font 0 align 0,1 colour 33023 alpha 0.25 filter 0"}},
            {"ovl_Object_obj_fullscreen_setting_Draw_0",
             {"draw_self() | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "draw_text_ext(74,355,'Fullscreen',14,1000) | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "draw_text(166,359,'On') shadowed | font 0 align 0,1 colour 33023 alpha 0.25 filter 0",
              "draw_sprite(21,0,152,360) | font 0 align 0,1 colour 33023 alpha 0.25 filter 0",
              "left: font 0 align 0,1 colour 33023 alpha 0.25 filter 0"}},
            {"ovl_Object_obj_music_Draw_0",
             {"draw_self() | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "draw_text(74,319,'Music') | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "draw_sprite(20,5,166,304) | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "draw_sprite(21,0,152,320) | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "left: font 0 align 1,1 colour 65535 alpha 0.25 filter 0"}},
            {"ovl_Object_obj_settings_start_Draw_0",
             {"draw_text(10,10,'Settings') shadowed | font 2 align 0,0 colour 65535 alpha 0.25 filter 1",
              "draw_text_ext_transformed(630,450,'Save File 1',0,10000,1,1,0) shadowed | font 0 align 2,2 colour 33023 "
              "alpha 0.25 filter 1",
              "left: font 0 align 2,2 colour 33023 alpha 0.25 filter 1"}},
            {"ovl_Object_obj_sound_Draw_0",
             {"draw_self() | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "draw_text(74,239,'Sound') | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "draw_sprite(20,5,166,224) | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "draw_sprite(21,0,152,240) | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "left: font 0 align 1,1 colour 65535 alpha 0.25 filter 0"}},
            {"ovl_Object_obj_voice_vol_Draw_0",
             {"draw_self() | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "draw_text(74,279,'Voice') | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "draw_sprite(20,5,166,264) | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "draw_sprite(21,0,152,280) | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "left: font 0 align 1,1 colour 65535 alpha 0.25 filter 0"}},
        });
}

// A screen with nothing but a background, the way back and the text. The whole text is one call,
// so a single row stands for it, and only its first 40 characters are compared.
TEST_F(MenuDrawing, Credits)
{
    // The wrapping width 857.1428571 belongs to the scale beside it: 857.1428571 times 0.7 gives
    // 600 units on the screen. Changing the scale without the width would change where the lines
    // break. Fractions are printed with ten significant digits, and an expected value has to be
    // written the same way. The text is at y 630, below the Back button at 450, because that is
    // where it stands when the room has just been entered.
    ExpectDrawing(Room::rm_credits, Room::rm_save_file_select,
                  {
                      {"ovl_Object_obj_background_Draw_0",
                       {"draw_background(12,160,0) | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
                        "left: font -1 align 2,2 colour 4202512 alpha 0.25 filter 0"}},
                      {"ovl_Object_obj_backmenu_Draw_0",
                       {"draw_self() | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
                        "draw_text(74,449,'Back') | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
                        "draw_sprite(21,1,152,450) | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
                        "left: font 0 align 1,1 colour 65535 alpha 0.25 filter 0"}},
                      {"ovl_Object_obj_credits_start_Draw_0",
                       {"draw_text_ext_transformed(10,10,'Credits/About',0,10000,0.85,0.85,0) shadowed | font 2 align "
                        "0,0 colour 65535 alpha 0.25 filter 0",
                        "draw_text_ext_transformed(10,630,'KESTROVA#A top-down shooter for one or "
                        "t...',18,857.1428571,0.7,0.7,0) shadowed | font 0 align 0,0 colour 33023 alpha 0.25 filter 0",
                        "left: font 0 align 0,0 colour 33023 alpha 0.25 filter 0"}},
                  });
}

// The screen with the most rows, since each option is an object of its own. The option buttons
// stand 40 apart, from Start at y 120 to Zombies at y 400, and Back is at 450 as on the other
// screens that have it.
TEST_F(MenuDrawing, CustomLevel)
{
    // The values are the ones on entry: first location and first weapon of ten, two enemies, one
    // player, zombies off, and counters at 0. obj_location makes one call more than its
    // neighbours, sprite 30 at y 144, which is 16 above its button, and it comes after sprite 21.
    // The three counters hang from x 630 with align 2,0 at y 10, 50 and 90, and the save file's
    // name uses align 2,2 at y 450. Changing a starting value changes rows here and in the Spanish
    // table.
    ExpectDrawing(
        Room::rm_custom_level, Room::rm_main_menu,
        {
            {"ovl_Object_obj_background_Draw_0",
             {"draw_background(12,160,0) | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "left: font -1 align 2,2 colour 4202512 alpha 0.25 filter 0"}},
            {"ovl_Object_obj_backmenu_Draw_0",
             {"draw_self() | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "draw_text(74,449,'Back') | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "draw_sprite(21,1,152,450) | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "left: font 0 align 1,1 colour 65535 alpha 0.25 filter 0"}},
            {"ovl_Object_obj_custom_level_Draw_0",
             {"draw_text_ext_transformed(10,10,'Custom Level',0,2000,0.85,0.85,0) shadowed | font 2 align 0,0 colour "
              "65535 alpha 0.25 filter 1",
              "draw_text_ext(630,10,'Total Kills#0',17,300) shadowed | font 0 align 2,0 colour 33023 alpha 0.25 filter "
              "1",
              "draw_text_ext(630,50,'Maps Passed#0/10',17,300) shadowed | font 0 align 2,0 colour 33023 alpha 0.25 "
              "filter 1",
              "draw_text_ext(630,90,'Guns Passed#0/10',17,300) shadowed | font 0 align 2,0 colour 33023 alpha 0.25 "
              "filter 1",
              "draw_text_ext_transformed(630,450,'Save File 1',0,10000,1,1,0) shadowed | font 0 align 2,2 colour 33023 "
              "alpha 0.25 filter 1",
              "left: font 0 align 2,2 colour 33023 alpha 0.25 filter 1"}},
            {"ovl_Object_obj_custom_start_Draw_0",
             {"draw_self() | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "draw_text(74,119,'Start') | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "draw_sprite(21,0,152,120) | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "left: font 0 align 1,1 colour 65535 alpha 0.25 filter 0"}},
            {"ovl_Object_obj_enemy_count_Draw_0",
             {"draw_self() | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "draw_text(74,239,'Enemies') | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "draw_text(166,239,'2') shadowed | font 0 align 0,1 colour 33023 alpha 0.25 filter 0",
              "draw_sprite(21,0,152,240) | font 0 align 0,1 colour 33023 alpha 0.25 filter 0",
              "left: font 0 align 0,1 colour 33023 alpha 0.25 filter 0"}},
            {"ovl_Object_obj_enemy_speed_Draw_0",
             {"draw_self() | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "draw_text_ext(74,355,'Enemy Speed',14,1000) | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "draw_text(166,359,'Normal') shadowed | font 0 align 0,1 colour 33023 alpha 0.25 filter 0",
              "draw_sprite(21,0,152,360) | font 0 align 0,1 colour 33023 alpha 0.25 filter 0",
              "left: font 0 align 0,1 colour 33023 alpha 0.25 filter 0"}},
            {"ovl_Object_obj_hp_custom_Draw_0",
             {"draw_self() | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "draw_text(74,319,'Hit Points') | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "draw_text(166,319,'Normal') shadowed | font 0 align 0,1 colour 33023 alpha 0.25 filter 0",
              "draw_sprite(21,0,152,320) | font 0 align 0,1 colour 33023 alpha 0.25 filter 0",
              "left: font 0 align 0,1 colour 33023 alpha 0.25 filter 0"}},
            {"ovl_Object_obj_location_Draw_0",
             {"draw_self() | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "draw_text(74,159,'Location') | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "draw_text(166,159,'(1/10) Building') shadowed | font 0 align 0,1 colour 33023 alpha 0.25 filter 0",
              "draw_sprite(21,0,152,160) | font 0 align 0,1 colour 33023 alpha 0.25 filter 0",
              "draw_sprite(30,0,454,144) | font 0 align 0,1 colour 33023 alpha 0.25 filter 0",
              "left: font 0 align 0,1 colour 33023 alpha 0.25 filter 0"}},
            {"ovl_Object_obj_players_Draw_0",
             {"draw_self() | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "draw_text(74,279,'Players') | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "draw_text(166,279,'1') shadowed | font 0 align 0,1 colour 33023 alpha 0.25 filter 0",
              "draw_sprite(21,0,152,280) | font 0 align 0,1 colour 33023 alpha 0.25 filter 0",
              "left: font 0 align 0,1 colour 33023 alpha 0.25 filter 0"}},
            {"ovl_Object_obj_weapon_Draw_0",
             {"draw_self() | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "draw_text(74,199,'Weapon') | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "draw_text(166,199,'(1/10) Pistol') shadowed | font 0 align 0,1 colour 33023 alpha 0.25 filter 0",
              "draw_sprite(21,0,152,200) | font 0 align 0,1 colour 33023 alpha 0.25 filter 0",
              "left: font 0 align 0,1 colour 33023 alpha 0.25 filter 0"}},
            {"ovl_Object_obj_zombies_custom_Draw_0",
             {"draw_self() | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "draw_text(74,399,'Zombies') | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "draw_text(166,399,'Off') shadowed | font 0 align 0,1 colour 33023 alpha 0.25 filter 0",
              "draw_sprite(21,0,152,400) | font 0 align 0,1 colour 33023 alpha 0.25 filter 0",
              "left: font 0 align 0,1 colour 33023 alpha 0.25 filter 0"}},
        });
}

// The same kind of screen as Survival but with its own look, which reaches into the shared
// objects: Back and the background are the same units as elsewhere, yet their rows differ. A
// change to either of them has to be checked against this table too.
TEST_F(MenuDrawing, Zombies)
{
    // The background is number 13 at x 0 instead of 12 at x 160, the heading uses font 3 instead
    // of 2, and texts are in colour 255, values included, so a label and its value differ here
    // only in alignment and place. Two-player buttons write two labels around their y: for 320,
    // 'Two Player' in font 5 at 327 and 'Progressive' in font 0 at 312. The single-player button
    // uses draw_text_ext with its label six above, at 274 for 280, unlike its Survival
    // counterpart.
    ExpectDrawing(
        Room::rm_zombie, Room::rm_main_menu,
        {
            {"ovl_Object_obj_background_Draw_0",
             {"draw_background(13,0,0) | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "left: font -1 align 2,2 colour 4202512 alpha 0.25 filter 0"}},
            {"ovl_Object_obj_backmenu_Draw_0",
             {"draw_self() | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "draw_text(74,449,'Back') | font 0 align 1,1 colour 255 alpha 0.25 filter 0",
              "draw_sprite(21,1,152,450) | font 0 align 1,1 colour 255 alpha 0.25 filter 0",
              "left: font 0 align 1,1 colour 255 alpha 0.25 filter 0"}},
            {"ovl_Object_obj_progressive_zmp_Draw_0",
             {"draw_self() | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "draw_text(74,327,'Two Player') | font 5 align 1,1 colour 255 alpha 0.25 filter 0",
              "draw_text(74,312,'Progressive') | font 0 align 1,1 colour 255 alpha 0.25 filter 0",
              "draw_text(166,319,'Current Level: 1') shadowed | font 0 align 0,1 colour 255 alpha 0.25 filter 0",
              "draw_sprite(21,0,152,320) | font 0 align 0,1 colour 255 alpha 0.25 filter 0",
              "left: font 0 align 0,1 colour 255 alpha 0.25 filter 0"}},
            {"ovl_Object_obj_progressive_zsp_Draw_0",
             {"draw_self() | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "draw_text_ext(74,274,'Progressive',15,400) | font 0 align 1,1 colour 255 alpha 0.25 filter 0",
              "draw_text(166,279,'Current Level: 1') shadowed | font 0 align 0,1 colour 255 alpha 0.25 filter 0",
              "draw_sprite(21,0,152,280) | font 0 align 0,1 colour 255 alpha 0.25 filter 0",
              "left: font 0 align 0,1 colour 255 alpha 0.25 filter 0"}},
            {"ovl_Object_obj_zombie_start_Draw_0",
             {"draw_text_ext(10,10,'Zombies',0,10000) shadowed | font 3 align 0,0 colour 255 alpha 0.25 filter 1",
              "draw_text_ext(10,90,'Your gun changes each level.#Zombies get...',17,640) shadowed | font 0 align 0,0 "
              "colour 255 alpha 0.25 filter 1",
              "draw_text_ext(630,10,'Total Kills#0',17,300) shadowed | font 0 align 2,0 colour 255 alpha 0.25 filter 1",
              "draw_text_ext(630,50,'SP Complete#0/50',17,300) shadowed | font 0 align 2,0 colour 255 alpha 0.25 "
              "filter 1",
              "draw_text_ext(630,90,'MP Complete#0/50',17,300) shadowed | font 0 align 2,0 colour 255 alpha 0.25 "
              "filter 1",
              "draw_text_ext_transformed(630,450,'Save File 1',0,10000,1,1,0) shadowed | font 0 align 2,2 colour 255 "
              "alpha 0.25 filter 1",
              "left: font 0 align 2,2 colour 255 alpha 0.25 filter 1"}},
            {"ovl_Object_obj_zombies_mp_Draw_0",
             {"draw_self() | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "draw_text(74,407,'Two Player') | font 5 align 1,1 colour 255 alpha 0.25 filter 0",
              "draw_text(74,392,'Arcade') | font 0 align 1,1 colour 255 alpha 0.25 filter 0",
              "draw_text(166,399,'Best level: 0') shadowed | font 0 align 0,1 colour 255 alpha 0.25 filter 0",
              "draw_sprite(21,0,152,400) | font 0 align 0,1 colour 255 alpha 0.25 filter 0",
              "left: font 0 align 0,1 colour 255 alpha 0.25 filter 0"}},
            {"ovl_Object_obj_zombies_sp_Draw_0",
             {"draw_self() | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "draw_text(74,359,'Arcade') | font 0 align 1,1 colour 255 alpha 0.25 filter 0",
              "draw_text(166,359,'Best level: 0') shadowed | font 0 align 0,1 colour 255 alpha 0.25 filter 0",
              "draw_sprite(21,0,152,360) | font 0 align 0,1 colour 255 alpha 0.25 filter 0",
              "left: font 0 align 0,1 colour 255 alpha 0.25 filter 0"}},
        });
}

// Mirrors the zombie screen, with the same four modes at the same heights, but through different
// objects. The two sets of units are separate, so a correction made in one of them does not carry
// over to the other and both tables have to be looked at.
TEST_F(MenuDrawing, Survival)
{
    // The heading is the exception in the state column. draw_text_transformed_colour takes its
    // four colours and its alpha as arguments, 65535 and 1, so the state still shows the starting
    // colour 4202512 and alpha 0.25 while font, alignment and filtering have already been set. The
    // texts after it use the state colour, which is 33023 by then. The single-player label
    // 'Progressive' is a plain draw_text at y 279 for a button at 280.
    ExpectDrawing(
        Room::rm_survival, Room::rm_main_menu,
        {
            {"ovl_Object_obj_background_Draw_0",
             {"draw_background(12,160,0) | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "left: font -1 align 2,2 colour 4202512 alpha 0.25 filter 0"}},
            {"ovl_Object_obj_backmenu_Draw_0",
             {"draw_self() | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "draw_text(74,449,'Back') | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "draw_sprite(21,1,152,450) | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "left: font 0 align 1,1 colour 65535 alpha 0.25 filter 0"}},
            {"ovl_Object_obj_multiplayer_Draw_0",
             {"draw_self() | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "draw_text(74,407,'Two Player') | font 5 align 1,1 colour 65535 alpha 0.25 filter 0",
              "draw_text(74,392,'Arcade') | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "draw_text(166,399,'Best level: 0') shadowed | font 0 align 0,1 colour 33023 alpha 0.25 filter 0",
              "draw_sprite(21,0,152,400) | font 0 align 0,1 colour 33023 alpha 0.25 filter 0",
              "left: font 0 align 0,1 colour 33023 alpha 0.25 filter 0"}},
            {"ovl_Object_obj_progressive_mp_Draw_0",
             {"draw_self() | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "draw_text(74,327,'Two Player') | font 5 align 1,1 colour 65535 alpha 0.25 filter 0",
              "draw_text(74,312,'Progressive') | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "draw_text(166,319,'Current Level: 1') shadowed | font 0 align 0,1 colour 33023 alpha 0.25 filter 0",
              "draw_sprite(21,0,152,320) | font 0 align 0,1 colour 33023 alpha 0.25 filter 0",
              "left: font 0 align 0,1 colour 33023 alpha 0.25 filter 0"}},
            {"ovl_Object_obj_progressive_sp_Draw_0",
             {"draw_self() | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "draw_text(74,279,'Progressive') | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "draw_text(166,279,'Current Level: 1') shadowed | font 0 align 0,1 colour 33023 alpha 0.25 filter 0",
              "draw_sprite(21,0,152,280) | font 0 align 0,1 colour 33023 alpha 0.25 filter 0",
              "left: font 0 align 0,1 colour 33023 alpha 0.25 filter 0"}},
            {"ovl_Object_obj_singleplayer_Draw_0",
             {"draw_self() | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "draw_text(74,359,'Arcade') | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "draw_text(166,359,'Best level: 0') shadowed | font 0 align 0,1 colour 33023 alpha 0.25 filter 0",
              "draw_sprite(21,0,152,360) | font 0 align 0,1 colour 33023 alpha 0.25 filter 0",
              "left: font 0 align 0,1 colour 33023 alpha 0.25 filter 0"}},
            {"ovl_Object_obj_survival_start_Draw_0",
             {"draw_text_transformed_colour(10,10,'Survival',1,1,0,65535,65535,65535,65535,1) | font 2 align 0,0 "
              "colour 4202512 alpha 0.25 filter 1",
              "draw_text_ext(10,90,'Your gun changes each level.#Enemies inc...',17,640) shadowed | font 0 align 0,0 "
              "colour 33023 alpha 0.25 filter 1",
              "draw_text_ext(630,10,'Total Kills#0',17,300) shadowed | font 0 align 2,0 colour 33023 alpha 0.25 filter "
              "1",
              "draw_text_ext(630,50,'SP Complete#0/50',17,300) shadowed | font 0 align 2,0 colour 33023 alpha 0.25 "
              "filter 1",
              "draw_text_ext(630,90,'MP Complete#0/50',17,300) shadowed | font 0 align 2,0 colour 33023 alpha 0.25 "
              "filter 1",
              "draw_text_ext_transformed(630,450,'Save File 1',0,10000,1,1,0) shadowed | font 0 align 2,2 colour 33023 "
              "alpha 0.25 filter 1",
              "left: font 0 align 2,2 colour 33023 alpha 0.25 filter 1"}},
        });
}

// The Spanish labels and the screens that shift or scale their texts for them.
TEST_F(MenuDrawing, SaveSlotSelectionInSpanish)
{
    // Set before the room is entered, so that texts prepared on entry and texts chosen while
    // drawing both see it. Setting it after ExpectDrawing would have no effect on the comparison.
    SetGlobal("is_spanish", 1);
    // Besides the words, two labels move: 'Eliminar#un archivo' is at y 400 where the English one
    // is at 401, and 'Idioma/#Language' at 440 instead of 441. The buttons and sprite 21 stay
    // where they were. The title is the same in both languages. The prompt under it has 48
    // characters and is printed whole, so the trace cuts only texts longer than that.
    ExpectDrawing(
        Room::rm_save_file_select, Room::rm_intro,
        {
            {"ovl_Object_obj_background_Draw_0",
             {"draw_background(12,160,0) | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "left: font -1 align 2,2 colour 4202512 alpha 0.25 filter 0"}},
            {"ovl_Object_obj_credits_Draw_0",
             {"draw_self() | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "draw_text(74,159,'Sobre') | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "draw_sprite(21,0,152,160) | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "left: font 0 align 1,1 colour 65535 alpha 0.25 filter 0"}},
            {"ovl_Object_obj_delete_save_files_Draw_0",
             {"draw_self() | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "draw_text_ext(74,400,'Eliminar#un archivo',14,480) | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "draw_sprite(21,0,152,406) | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "left: font 0 align 1,1 colour 65535 alpha 0.25 filter 0"}},
            {"ovl_Object_obj_language_Draw_0",
             {"draw_self() | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "draw_text_ext(74,440,'Idioma/#Language',14,10000) | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "draw_text(166,445,'Español') shadowed | font 0 align 0,1 colour 33023 alpha 0.25 filter 0",
              "draw_sprite(21,0,152,446) | font 0 align 0,1 colour 33023 alpha 0.25 filter 0",
              "left: font 0 align 0,1 colour 33023 alpha 0.25 filter 0"}},
            {"ovl_Object_obj_menu_Draw_0",
             {"draw_text_ext(10,0,'Kestrova',0,10000) shadowed | font 2 align 0,0 colour 65535 alpha 0.25 filter 1",
              "draw_text_ext(10,110,'Seleccione un archivo guardado o crea uno nuevo.',17,640) shadowed | font 0 align "
              "0,0 colour 33023 alpha 0.25 filter 1",
              "left: font 0 align 0,0 colour 33023 alpha 0.25 filter 1"}},
            {"ovl_Object_obj_quit_Draw_0",
             {"draw_self() | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "draw_text(74,199,'Salir') | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "draw_sprite(21,0,152,200) | font 0 align 0,1 colour 33023 alpha 0.25 filter 0",
              "left: font 0 align 0,1 colour 33023 alpha 0.25 filter 0"}},
            {"ovl_Object_obj_save_file_Draw_0",
             {"draw_sprite(31,0,74,240) | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "draw_text_ext(74,234,'Archivo#nuevo',14,480) | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "draw_sprite(21,0,152,240) | font 0 align 1,1 colour 65535 alpha 1 filter 0",
              "left: font 0 align 1,1 colour 65535 alpha 1 filter 0"}},
        });
}

// The Spanish text is wider in some places and narrower in others, so this screen moves sprites as
// well as changing words. It is the case in which a translation alters coordinates of calls that
// draw no text.
TEST_F(MenuDrawing, TwoPlayerSetUpInSpanish)
{
    // The language has to be chosen before ExpectDrawing enters the room, as in the other Spanish
    // tests.
    SetGlobal("is_spanish", 1);
    // Sprite 24 moves from x 75 to 74 and from 123 to 114, and sprite 21 from 75 to 73, while
    // their y values stay at 159, 134 and 228. The heading keeps its scale of 0.5, which English
    // already uses. The order of calls and the alpha steps of obj_mp_start, 0.6 and then 1, are
    // the same as in English, so a difference there would point at the drawing and not at the
    // translation.
    ExpectDrawing(Room::rm_mp_setup, Room::rm_main_menu,
                  {
                      {"ovl_Object_obj_background_Draw_0",
                       {"draw_background(12,160,0) | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
                        "left: font -1 align 2,2 colour 4202512 alpha 0.25 filter 0"}},
                      {"ovl_Object_obj_backmenu_Draw_0",
                       {"draw_self() | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
                        "draw_text(74,449,'Volver') | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
                        "draw_sprite(21,1,152,450) | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
                        "left: font 0 align 1,1 colour 65535 alpha 0.25 filter 0"}},
                      {"ovl_Object_obj_mp_setup_Draw_0",
                       {"draw_text_ext_transformed(10,20,'Configuración de jugadores',0,10000,0.5,0.5,0) shadowed | "
                        "font 2 align 0,0 colour 65535 alpha 0.25 filter 0",
                        "draw_sprite(24,2,74,159) | font 0 align 0,0 colour 65535 alpha 0.25 filter 0",
                        "draw_sprite(24,3,114,159) | font 0 align 0,0 colour 65535 alpha 0.25 filter 0",
                        "draw_sprite(21,2,73,134) | font 0 align 0,0 colour 65535 alpha 0.25 filter 0",
                        "draw_sprite(21,3,73,228) | font 0 align 0,0 colour 65535 alpha 0.25 filter 0",
                        "draw_text(10,100,'Jugador 1: No Listo#Pulsa      para juga...') shadowed | font 0 align 0,0 "
                        "colour 33023 alpha 0.25 filter 0",
                        "draw_text_ext_transformed(630,450,'Archivo guardado 1',0,10000,1,1,0) shadowed | font 0 align "
                        "2,2 colour 33023 alpha 0.25 filter 0",
                        "left: font 0 align 2,2 colour 33023 alpha 0.25 filter 0"}},
                      {"ovl_Object_obj_mp_start_Draw_0",
                       {"draw_sprite(26,0,74,400) | font -1 align 2,2 colour 4202512 alpha 0.6 filter 0",
                        "draw_text(74,399,'Empezar') | font 0 align 1,1 colour 65535 alpha 0.6 filter 0",
                        "draw_text(166,399,'Los jugadores no están listos.') shadowed | font 0 align 0,1 colour 33023 "
                        "alpha 1 filter 0",
                        "draw_sprite(21,0,152,400) | font 0 align 0,1 colour 33023 alpha 1 filter 0",
                        "left: font 0 align 0,1 colour 33023 alpha 1 filter 0"}},
                  });
}

// Checks that names chosen from lists are translated along with the fixed labels: 'Building'
// becomes 'Edificio' and 'Pistol' becomes 'Pistola', while their position in the list, 1/10, stays
// the same.
TEST_F(MenuDrawing, CustomLevelInSpanish)
{
    // Comes first for the same reason as in the other Spanish tests: the room is entered inside
    // ExpectDrawing.
    SetGlobal("is_spanish", 1);
    // The heading is scaled down to 0.5 where English uses 0.85, with the same position, spacing
    // and width. 'Velocidad de#los enemigos' has two parts and sits at y 354, one higher than the
    // single 'Enemy Speed'. 'Normal' reads the same in both languages, so those value lines do not
    // change. The remaining buttons keep their English coordinates, including sprite 30 of
    // obj_location.
    ExpectDrawing(
        Room::rm_custom_level, Room::rm_main_menu,
        {
            {"ovl_Object_obj_background_Draw_0",
             {"draw_background(12,160,0) | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "left: font -1 align 2,2 colour 4202512 alpha 0.25 filter 0"}},
            {"ovl_Object_obj_backmenu_Draw_0",
             {"draw_self() | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "draw_text(74,449,'Volver') | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "draw_sprite(21,1,152,450) | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "left: font 0 align 1,1 colour 65535 alpha 0.25 filter 0"}},
            {"ovl_Object_obj_custom_level_Draw_0",
             {"draw_text_ext_transformed(10,10,'Nivel personalizado',0,2000,0.5,0.5,0) shadowed | font 2 align 0,0 "
              "colour 65535 alpha 0.25 filter 1",
              "draw_text_ext(630,10,'Muertes de enemigos#0',17,300) shadowed | font 0 align 2,0 colour 33023 alpha "
              "0.25 filter 1",
              "draw_text_ext(630,50,'Mapas completados#0/10',17,300) shadowed | font 0 align 2,0 colour 33023 alpha "
              "0.25 filter 1",
              "draw_text_ext(630,90,'Armas completadas#0/10',17,300) shadowed | font 0 align 2,0 colour 33023 alpha "
              "0.25 filter 1",
              "draw_text_ext_transformed(630,450,'Archivo guardado 1',0,10000,1,1,0) shadowed | font 0 align 2,2 "
              "colour 33023 alpha 0.25 filter 1",
              "left: font 0 align 2,2 colour 33023 alpha 0.25 filter 1"}},
            {"ovl_Object_obj_custom_start_Draw_0",
             {"draw_self() | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "draw_text(74,119,'Empezar') | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "draw_sprite(21,0,152,120) | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "left: font 0 align 1,1 colour 65535 alpha 0.25 filter 0"}},
            {"ovl_Object_obj_enemy_count_Draw_0",
             {"draw_self() | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "draw_text(74,239,'Enemigos') | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "draw_text(166,239,'2') shadowed | font 0 align 0,1 colour 33023 alpha 0.25 filter 0",
              "draw_sprite(21,0,152,240) | font 0 align 0,1 colour 33023 alpha 0.25 filter 0",
              "left: font 0 align 0,1 colour 33023 alpha 0.25 filter 0"}},
            {"ovl_Object_obj_enemy_speed_Draw_0",
             {"draw_self() | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "draw_text_ext(74,354,'Velocidad de#los enemigos',14,1000) | font 0 align 1,1 colour 65535 alpha 0.25 "
              "filter 0",
              "draw_text(166,359,'Normal') shadowed | font 0 align 0,1 colour 33023 alpha 0.25 filter 0",
              "draw_sprite(21,0,152,360) | font 0 align 0,1 colour 33023 alpha 0.25 filter 0",
              "left: font 0 align 0,1 colour 33023 alpha 0.25 filter 0"}},
            {"ovl_Object_obj_hp_custom_Draw_0",
             {"draw_self() | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "draw_text(74,319,'Salud') | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "draw_text(166,319,'Normal') shadowed | font 0 align 0,1 colour 33023 alpha 0.25 filter 0",
              "draw_sprite(21,0,152,320) | font 0 align 0,1 colour 33023 alpha 0.25 filter 0",
              "left: font 0 align 0,1 colour 33023 alpha 0.25 filter 0"}},
            {"ovl_Object_obj_location_Draw_0",
             {"draw_self() | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "draw_text(74,159,'Ubicación') | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "draw_text(166,159,'(1/10) Edificio') shadowed | font 0 align 0,1 colour 33023 alpha 0.25 filter 0",
              "draw_sprite(21,0,152,160) | font 0 align 0,1 colour 33023 alpha 0.25 filter 0",
              "draw_sprite(30,0,454,144) | font 0 align 0,1 colour 33023 alpha 0.25 filter 0",
              "left: font 0 align 0,1 colour 33023 alpha 0.25 filter 0"}},
            {"ovl_Object_obj_players_Draw_0",
             {"draw_self() | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "draw_text(74,279,'Jugadores') | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "draw_text(166,279,'1') shadowed | font 0 align 0,1 colour 33023 alpha 0.25 filter 0",
              "draw_sprite(21,0,152,280) | font 0 align 0,1 colour 33023 alpha 0.25 filter 0",
              "left: font 0 align 0,1 colour 33023 alpha 0.25 filter 0"}},
            {"ovl_Object_obj_weapon_Draw_0",
             {"draw_self() | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "draw_text(74,199,'Arma') | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "draw_text(166,199,'(1/10) Pistola') shadowed | font 0 align 0,1 colour 33023 alpha 0.25 filter 0",
              "draw_sprite(21,0,152,200) | font 0 align 0,1 colour 33023 alpha 0.25 filter 0",
              "left: font 0 align 0,1 colour 33023 alpha 0.25 filter 0"}},
            {"ovl_Object_obj_zombies_custom_Draw_0",
             {"draw_self() | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "draw_text(74,399,'Zombis') | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "draw_text(166,399,'Apagado') shadowed | font 0 align 0,1 colour 33023 alpha 0.25 filter 0",
              "draw_sprite(21,0,152,400) | font 0 align 0,1 colour 33023 alpha 0.25 filter 0",
              "left: font 0 align 0,1 colour 33023 alpha 0.25 filter 0"}},
        });
}

// Completes the Spanish set with a heading that is scaled by a fraction. Two-player buttons again
// carry two labels, and both of them are translated.
TEST_F(MenuDrawing, SurvivalInSpanish)
{
    // As above, the global has to be in place before the room is entered.
    SetGlobal("is_spanish", 1);
    // The heading's scale goes from 1 to 0.7874015748, written with the ten significant digits the
    // trace prints; a shorter or longer form would not be the same text. It still passes its
    // colours as arguments, so the state colour remains 4202512 on that line. Labels, values and
    // sprites keep the English coordinates, and the counters change only in their words, such as
    // '1J completo#0/50' for 'SP Complete#0/50'. The long description is again compared by its
    // first 40 characters.
    ExpectDrawing(
        Room::rm_survival, Room::rm_main_menu,
        {
            {"ovl_Object_obj_background_Draw_0",
             {"draw_background(12,160,0) | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "left: font -1 align 2,2 colour 4202512 alpha 0.25 filter 0"}},
            {"ovl_Object_obj_backmenu_Draw_0",
             {"draw_self() | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "draw_text(74,449,'Volver') | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "draw_sprite(21,1,152,450) | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "left: font 0 align 1,1 colour 65535 alpha 0.25 filter 0"}},
            {"ovl_Object_obj_multiplayer_Draw_0",
             {"draw_self() | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "draw_text(74,407,'Dos jugadores') | font 5 align 1,1 colour 65535 alpha 0.25 filter 0",
              "draw_text(74,392,'Duro') | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "draw_text(166,399,'Mejor nivel: 0') shadowed | font 0 align 0,1 colour 33023 alpha 0.25 filter 0",
              "draw_sprite(21,0,152,400) | font 0 align 0,1 colour 33023 alpha 0.25 filter 0",
              "left: font 0 align 0,1 colour 33023 alpha 0.25 filter 0"}},
            {"ovl_Object_obj_progressive_mp_Draw_0",
             {"draw_self() | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "draw_text(74,327,'Dos jugadores') | font 5 align 1,1 colour 65535 alpha 0.25 filter 0",
              "draw_text(74,312,'Progresivo') | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "draw_text(166,319,'Nivel actual: 1') shadowed | font 0 align 0,1 colour 33023 alpha 0.25 filter 0",
              "draw_sprite(21,0,152,320) | font 0 align 0,1 colour 33023 alpha 0.25 filter 0",
              "left: font 0 align 0,1 colour 33023 alpha 0.25 filter 0"}},
            {"ovl_Object_obj_progressive_sp_Draw_0",
             {"draw_self() | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "draw_text(74,279,'Progresivo') | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "draw_text(166,279,'Nivel actual: 1') shadowed | font 0 align 0,1 colour 33023 alpha 0.25 filter 0",
              "draw_sprite(21,0,152,280) | font 0 align 0,1 colour 33023 alpha 0.25 filter 0",
              "left: font 0 align 0,1 colour 33023 alpha 0.25 filter 0"}},
            {"ovl_Object_obj_singleplayer_Draw_0",
             {"draw_self() | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "draw_text(74,359,'Duro') | font 0 align 1,1 colour 65535 alpha 0.25 filter 0",
              "draw_text(166,359,'Mejor nivel: 0') shadowed | font 0 align 0,1 colour 33023 alpha 0.25 filter 0",
              "draw_sprite(21,0,152,360) | font 0 align 0,1 colour 33023 alpha 0.25 filter 0",
              "left: font 0 align 0,1 colour 33023 alpha 0.25 filter 0"}},
            {"ovl_Object_obj_survival_start_Draw_0",
             {"draw_text_transformed_colour(10,10,'Supervivencia',0.7874015748,0.7874015748,0,65535,65535,65535,65535,"
              "1) | font 2 align 0,0 colour 4202512 alpha 0.25 filter 1",
              "draw_text_ext(10,90,'Tu arma cambia cada nivel.#Los enemigos ...',17,640) shadowed | font 0 align 0,0 "
              "colour 33023 alpha 0.25 filter 1",
              "draw_text_ext(630,10,'Muertes de enemigos#0',17,300) shadowed | font 0 align 2,0 colour 33023 alpha "
              "0.25 filter 1",
              "draw_text_ext(630,50,'1J completo#0/50',17,300) shadowed | font 0 align 2,0 colour 33023 alpha 0.25 "
              "filter 1",
              "draw_text_ext(630,90,'2J completo#0/50',17,300) shadowed | font 0 align 2,0 colour 33023 alpha 0.25 "
              "filter 1",
              "draw_text_ext_transformed(630,450,'Archivo guardado 1',0,10000,1,1,0) shadowed | font 0 align 2,2 "
              "colour 33023 alpha 0.25 filter 1",
              "left: font 0 align 2,2 colour 33023 alpha 0.25 filter 1"}},
        });
}
