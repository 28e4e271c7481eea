// The save selection screen, the slot deletion screen and the main menu: labels by language, the highlight on
// arrival, the down and up rings, activation by key and mouse, and where each item leads.
#include "Game/MenuGame.h"
#include "game/ResourceIds.h"

#include "Files/Code/Code.h"
#include "Files/Code/Event.h"
#include "Files/Object/Object.h"
#include "Files/Object/ObjectTable.h"
#include "support/BuiltinSpy.h"
#include "game/Units.h"
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace menus;

namespace
{
class Menus : public CMenuTest
{
protected:
    void SetUp() override
    {
        Boot();
        ASSERT_TRUE(ReachRoom(Room::rm_language, 3));
    }
    // Presses a direction and lets the highlight pass (the receiving alarm runs one step later); the highlighted
    // object afterwards.
    int Move(const char* flag)
    {
        Press(flag);
        m_game.RunFrames(1);
        return HighlightedObject();
    }
    bool GamepadsSupported() const
    {
        return Unit_True(Unit_CallScript(ovl_Script_gamepad_is_supported_2, m_driver.First(Obj::obj_control), nullptr));
    }
    void MarkSlotExisting(const char* id)
    {
        CInstance* item = SlotItem(id);
        ASSERT_NE(item, nullptr) << id;
        Unit_Slot(item, Slot::save_file_exists) = CUnitValue(1.0);
    }
};
} // namespace

TEST_F(Menus, SaveSelectionRingByKeyboard)
{
    EnterRoom(Room::rm_save_file_select, Room::rm_intro, 0);
    // Arriving from the intro highlights slot 1.
    EXPECT_EQ(HighlightedSlot(), "");
    // Down: slots 2, 3, 4, the delete item, language, credits, quit, slot 1.
    EXPECT_EQ(Move("select_down"), Obj::obj_save_file);
    EXPECT_EQ(HighlightedSlot(), "2");
    Move("select_down");
    EXPECT_EQ(HighlightedSlot(), "3");
    Move("select_down");
    EXPECT_EQ(HighlightedSlot(), "4");
    EXPECT_EQ(Move("select_down"), Obj::obj_delete_save_files);
    EXPECT_EQ(Move("select_down"), Obj::obj_language);
    EXPECT_EQ(Move("select_down"), Obj::obj_credits);
    if (!CanQuit())
    {
        // Without a quit item the ring closes from credits to slot 1 and back.
        EXPECT_EQ(m_driver.Count(Obj::obj_quit), 0);
        EXPECT_EQ(Move("select_down"), Obj::obj_save_file);
        EXPECT_EQ(HighlightedSlot(), "");
        EXPECT_EQ(Move("select_up"), Obj::obj_credits);
        return;
    }
    EXPECT_EQ(Move("select_down"), Obj::obj_quit);
    EXPECT_EQ(Move("select_down"), Obj::obj_save_file);
    EXPECT_EQ(HighlightedSlot(), "");
    // Up goes the other way round.
    EXPECT_EQ(Move("select_up"), Obj::obj_quit);
    EXPECT_EQ(Move("select_up"), Obj::obj_credits);
    EXPECT_EQ(Move("select_up"), Obj::obj_language);
    EXPECT_EQ(Move("select_up"), Obj::obj_delete_save_files);
    EXPECT_EQ(Move("select_up"), Obj::obj_save_file);
    EXPECT_EQ(HighlightedSlot(), "4");

    // With keyboard glyphs the quit item shows the back key's glyph and is passed over.
    SetGlobal("spr_gp_buttons_current", 25);
    m_game.RunFrames(1);
    EXPECT_TRUE(Unit_Equals(Unit_Slot(m_driver.First(Obj::obj_quit), Slot::show_kb_button), 1));
    Move("select_up");
    Move("select_up");
    Move("select_up");
    EXPECT_EQ(HighlightedSlot(), "");
    EXPECT_EQ(Move("select_up"), Obj::obj_credits);
    EXPECT_EQ(Move("select_down"), Obj::obj_save_file);
    EXPECT_EQ(HighlightedSlot(), "");
}

TEST_F(Menus, MainMenuRing)
{
    EnterRoom(Room::rm_main_menu, Room::rm_save_file_select, 0);
    EXPECT_EQ(HighlightedObject(), Obj::obj_survival);
    EXPECT_EQ(Move("select_down"), Obj::obj_zombie_menu);
    EXPECT_EQ(Move("select_down"), Obj::obj_custom);
    EXPECT_EQ(Move("select_down"), Obj::obj_settings);
    EXPECT_EQ(Move("select_down"), Obj::obj_survival);
    EXPECT_EQ(Move("select_up"), Obj::obj_settings);
    EXPECT_EQ(Move("select_up"), Obj::obj_custom);
    // With both flags in one step the settings item moves up, the others down.
    auto both = [&]
    {
        SetGlobal("select_up", 1);
        SetGlobal("select_down", 1);
        m_game.RunFrames(1);
        SetGlobal("select_up", 0);
        SetGlobal("select_down", 0);
        m_game.RunFrames(1);
        return HighlightedObject();
    };
    EXPECT_EQ(both(), Obj::obj_settings);
    EXPECT_EQ(both(), Obj::obj_custom);
}

TEST_F(Menus, HighlightOnArrivalByInputAndRoomLeft)
{
    struct SCase
    {
        int room, from, input, object;
    };
    // Gamepad input highlights only where gamepads are supported (kPad: survival then, else nothing).
    constexpr int kPad = -2;
    const SCase cases[] = {{5, 3, 0, Obj::obj_survival},
                           {5, 12, 1, kPad},
                           {5, 12, 3, -1},
                           {5, 11, 0, Obj::obj_zombie_menu},
                           {5, 10, 0, Obj::obj_custom},
                           {5, 8, 0, Obj::obj_settings},
                           {3, 9, 0, Obj::obj_credits},
                           {3, 4, 0, Obj::obj_delete_save_files},
                           {3, 5, 3, -1}};
    for (const SCase& c : cases)
    {
        EnterRoom(c.room, c.from, c.input);
        const int expected = c.object != kPad ? c.object : GamepadsSupported() ? Obj::obj_survival : -1;
        EXPECT_EQ(HighlightedObject(), expected) << c.room << " from " << c.from;
    }
}

// A mouse press activates an item whether it holds the highlight or not; the highlight stays where it was.
TEST_F(Menus, MouseActivatesEveryItem)
{
    struct SCase
    {
        int room, from, lit, object, mouse, expected;
    };
    const SCase cases[] = {{5, 3, Obj::obj_survival, Obj::obj_survival, 4, 12},
                           {5, 3, Obj::obj_survival, Obj::obj_zombie_menu, 5, 11},
                           {5, 3, Obj::obj_survival, Obj::obj_custom, 4, 10},
                           {5, 3, Obj::obj_survival, Obj::obj_settings, 5, 8},
                           {3, 9, Obj::obj_credits, Obj::obj_language, 4, 3},
                           {3, 9, Obj::obj_credits, Obj::obj_delete_save_files, 5, 4}};
    for (const SCase& c : cases)
    {
        EnterRoom(c.room, c.from, 0);
        ASSERT_EQ(HighlightedObject(), c.lit);
        CInstance* item = m_driver.First(c.object);
        ASSERT_NE(item, nullptr);
        // The item's mouse press unit, as the runner calls it for the instance under the pointer.
        CEvent* event = Object_Data(c.object)->GetEvent(6, c.mouse);
        ASSERT_NE(event, nullptr);
        reinterpret_cast<void (*)(CInstance*, CInstance*)>(event->m_pCode->m_pCompiledEntry->function)(item, nullptr);
        EXPECT_EQ(HighlightedObject(), c.lit);
        m_game.RunFrames(2);
        EXPECT_EQ(m_driver.Room(), c.expected) << c.object;
    }
}

TEST_F(Menus, SettingsByKeyHidesTouchControlsByMouseNot)
{
    EnterRoom(Room::rm_main_menu, Room::rm_settings, 0);
    ASSERT_EQ(HighlightedObject(), Obj::obj_settings);
    SetGlobal("no_touch_gui", 0);
    Press("button_pressed");
    ASSERT_TRUE(ReachRoom(Room::rm_settings, 2));
    EXPECT_TRUE(Unit_Equals(Global("no_touch_gui"), 1));
    GoTo(Room::rm_main_menu);
    EXPECT_TRUE(Unit_Equals(Global("no_touch_gui"), 0));
    ovl_Object_obj_settings_Mouse_4(m_driver.First(Obj::obj_settings), nullptr);
    ASSERT_TRUE(ReachRoom(Room::rm_settings, 2));
    EXPECT_TRUE(Unit_Equals(Global("no_touch_gui"), 0));
}

TEST_F(Menus, SurvivalOpensItsScreenAndTheMainMenuResetsTheGame)
{
    SetGlobal("level", 7);
    SetGlobal("play_title", 0);
    EnterRoom(Room::rm_main_menu, Room::rm_save_file_select, 0);
    EXPECT_TRUE(Unit_Equals(Global("level"), 1));
    EXPECT_TRUE(Unit_Equals(Global("play_title"), 1));
    Press("button_pressed");
    ASSERT_TRUE(ReachRoom(Room::rm_survival, 2));
    EXPECT_TRUE(Unit_Equals(Global("play_title"), 1));
}

TEST_F(Menus, LabelsByLanguage)
{
    struct SCase
    {
        double spanish;
        const char* survival;
        const char* custom;
        const char* language;
        const char* current;
        const char* credits;
        const char* quit;
        const char* deleteLabel;
        const char* saveFile;
        const char* back;
    };
    const SCase cases[] = {{0, "Survival", "Custom Level", "Language/#Idioma", "English", "Credits/About", "Quit",
                            "Delete a#Save File", "Save File ", "Back"},
                           {1, "Supervivencia", "Nivel#personalizado", "Idioma/#Language", "Español", "Sobre", "Salir",
                            "Eliminar#un archivo", "Archivo ", "Volver"}};
    for (const SCase& c : cases)
    {
        SetGlobal("is_spanish", c.spanish);
        EnterRoom(Room::rm_main_menu, Room::rm_save_file_select, 3);
        EXPECT_TRUE(Unit_TextEquals(Unit_Slot(m_driver.First(Obj::obj_survival), Slot::str_label), c.survival));
        EXPECT_TRUE(Unit_TextEquals(Unit_Slot(m_driver.First(Obj::obj_custom), Slot::str_label), c.custom));
        EXPECT_TRUE(Unit_TextEquals(Unit_Slot(m_driver.First(Obj::obj_backmenu), Slot::str_label), c.back));
        GoTo(Room::rm_save_file_select);
        EXPECT_TRUE(Unit_TextEquals(Unit_Slot(m_driver.First(Obj::obj_language), Slot::str_label), c.language));
        EXPECT_TRUE(Unit_TextEquals(Unit_Slot(m_driver.First(Obj::obj_language), Slot::str_current_lang), c.current));
        EXPECT_TRUE(Unit_TextEquals(Unit_Slot(m_driver.First(Obj::obj_credits), Slot::strLabel), c.credits));
        if (CanQuit())
        {
            EXPECT_TRUE(Unit_TextEquals(Unit_Slot(m_driver.First(Obj::obj_quit), Slot::str_label), c.quit));
        }
        EXPECT_TRUE(
            Unit_TextEquals(Unit_Slot(m_driver.First(Obj::obj_delete_save_files), Slot::strLabel), c.deleteLabel));
        EXPECT_TRUE(Unit_TextEquals(Unit_Slot(SlotItem("2"), Slot::strSaveFile), c.saveFile));
    }
}

// The language item switches the language and rebuilds the room, highlighting itself again.
TEST_F(Menus, LanguageSwitchRestartsTheRoom)
{
    SetGlobal("is_spanish", 0);
    EnterRoom(Room::rm_save_file_select, Room::rm_intro, 0);
    for (double expected : {1.0, 0.0})
    {
        Unit_Slot(m_driver.First(Obj::obj_language), Slot::selected) = CUnitValue(1.0);
        // Left or right act like the confirm flag on this item.
        Press(expected > 0.5 ? "select_left" : "select_right");
        m_game.RunFrames(1);
        EXPECT_EQ(m_driver.Room(), Room::rm_save_file_select);
        EXPECT_TRUE(Unit_Equals(Global("is_spanish"), expected));
        EXPECT_EQ(HighlightedObject(), Obj::obj_language);
        EXPECT_TRUE(Unit_TextEquals(Unit_Slot(m_driver.First(Obj::obj_language), Slot::str_current_lang),
                                    expected > 0.5 ? "Español" : "English"));
    }
}

// The first key after mouse use gives the highlight to the screen's first item, clearing every other.
TEST_F(Menus, FirstItemTakesTheHighlightWhenKeysTakeOver)
{
    EnterRoom(Room::rm_save_file_select, Room::rm_credits, 0);
    ASSERT_EQ(HighlightedObject(), Obj::obj_credits);
    Unit_CallScript(ovl_Script_scr_select_first_menu_item, m_driver.First(Obj::obj_control), nullptr);
    EXPECT_EQ(HighlightedSlot(), "");
    GoTo(Room::rm_main_menu);
    for (CUnitWith w(nullptr, nullptr, Obj::obj_menu_item); w.Next();)
        Unit_Slot(w.Self(), Slot::selected) = CUnitValue(0.0);
    Unit_Slot(m_driver.First(Obj::obj_settings), Slot::selected) = CUnitValue(1.0);
    Unit_CallScript(ovl_Script_scr_select_first_menu_item, m_driver.First(Obj::obj_control), nullptr);
    EXPECT_EQ(HighlightedObject(), Obj::obj_survival);
}

TEST_F(Menus, SlotLabelsAndTheDeletionRing)
{
    EnterRoom(Room::rm_save_file_select, Room::rm_intro, 3);
    MarkSlotExisting("2");
    EXPECT_TRUE(Unit_TextEquals(Unit_Slot(SlotItem("2"), Slot::strNewSave), "New#Save"));
    EXPECT_TRUE(Unit_TextEquals(Unit_Slot(SlotItem("2"), Slot::strEmpty), "Empty"));

    // Room 4 with slots 2 and 4 existing: the ring visits only those two.
    SetGlobal("input_mode", 0);
    Call_room_goto(m_driver.First(Obj::obj_control), nullptr, Room::rm_save_file_delete);
    m_game.RunFrames(1);
    ASSERT_EQ(m_driver.Room(), Room::rm_save_file_delete);
    // The markers are read at Room Start from the files; set them as existing slots would and highlight again.
    MarkSlotExisting("2");
    MarkSlotExisting("4");
    for (CUnitWith w(nullptr, nullptr, Obj::obj_save_file); w.Next();)
        Unit_Slot(w.Self(), Slot::selected) = CUnitValue(0.0);
    Unit_Slot(SlotItem("2"), Slot::selected) = CUnitValue(1.0);
    Move("select_down");
    EXPECT_EQ(HighlightedSlot(), "4");
    Move("select_down");
    EXPECT_EQ(HighlightedSlot(), "2");
    Move("select_up");
    EXPECT_EQ(HighlightedSlot(), "4");

    // With no slot existing a pass keeps the highlight where it is.
    Unit_Slot(SlotItem("2"), Slot::save_file_exists) = CUnitValue(0.0);
    Unit_Slot(SlotItem("4"), Slot::save_file_exists) = CUnitValue(0.0);
    Move("select_down");
    EXPECT_EQ(HighlightedSlot(), "4");

    // Activating a slot in room 4 deletes its file and returns to the selection screen, `user` unchanged.
    SetGlobal("user", "3");
    ovl_Object_obj_save_file_Mouse_4(SlotItem("4"), nullptr);
    ASSERT_TRUE(ReachRoom(Room::rm_save_file_select, 2));
    EXPECT_TRUE(Unit_TextEquals(Global("user"), "3"));
    // Coming back from the deletion screen highlights the delete item.
    EXPECT_EQ(HighlightedObject(), Obj::obj_delete_save_files);
}

TEST_F(Menus, ChoosingASlotMakesItCurrentAndOpensTheMainMenu)
{
    EnterRoom(Room::rm_save_file_select, Room::rm_intro, 0);
    Move("select_down");
    ASSERT_EQ(HighlightedSlot(), "2");
    Press("button_pressed");
    ASSERT_TRUE(ReachRoom(Room::rm_main_menu, 2));
    EXPECT_TRUE(Unit_TextEquals(Global("user"), "2"));
    EXPECT_TRUE(Unit_TextEquals(Global("prev_user"), "2"));
    // Back in the selection screen the slot in use takes the highlight.
    GoTo(Room::rm_save_file_select);
    EXPECT_EQ(HighlightedSlot(), "2");
}

// The screen texts of the save selection, the slot deletion and the main menu: left and top aligned, the title font,
// the title at the top and the prompt below it (wrapped at 640) on the selection screen, the heading at half size in
// red on the deletion screen, "Main Menu" and the slot's name on the main menu. A run-time error there names the
// step: the settings 1 and each room's texts 2, 3, 4, the slot's name 5.
TEST_F(Menus, ScreenTextsOfTheSlotScreensAndTheMainMenu)
{
    SetGlobal("is_spanish", 0.0);
    SetGlobal("over_scan_adjust", 0.0);
    struct SText
    {
        double y;
        std::string text;
        double separation, width, colour;
        bool operator==(const SText&) const = default;
    };
    struct SCase
    {
        int room, from;
        const char* drawn; // the built-in drawing the texts
        std::vector<SText> texts;
        std::set<int> lines;
    };
    const SCase cases[] = {
        {Room::rm_save_file_select,
         Room::rm_intro,
         "draw_text_ext",
         {{0, "Kestrova", 0, 10000, 65535}, {110, "Select a save file or create a new one.", 17, 640, 33023}},
         {2}},
        {Room::rm_save_file_delete,
         Room::rm_save_file_select,
         "draw_text_ext_transformed",
         {{10, "Delete a Save File", 69, 10000, 255}},
         {3}},
        {Room::rm_main_menu, Room::rm_save_file_select, "draw_text_ext", {{10, "Main Menu", 0, 10000, 65535}}, {4}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.room);
        EnterRoom(c.room, c.from, 0);
        CInstance* menu = m_driver.First(Obj::obj_menu);
        ASSERT_NE(menu, nullptr);
        CBuiltinSpy spy({"texture_set_interpolation", "draw_set_halign", "draw_set_valign", "draw_set_font",
                         "draw_set_colour", "draw_text_ext", "draw_text_ext_transformed"},
                        CBuiltinSpy::EMode::StandIn);
        ovl_Object_obj_menu_Draw_0(menu, nullptr);
        ASSERT_FALSE(spy.Of("draw_set_halign").empty());
        EXPECT_EQ(spy.Of("draw_set_halign").front().numbers, (std::vector<double>{0}));
        EXPECT_EQ(spy.Of("draw_set_valign").front().numbers, (std::vector<double>{0}));
        EXPECT_EQ(spy.Of("draw_set_font").front().numbers, (std::vector<double>{2}));
        EXPECT_EQ(spy.Of("texture_set_interpolation").front().numbers, (std::vector<double>{1}));
        // Each text's last draw, on top of its shadow, stands at the left margin in the text's colour.
        std::vector<SText> texts;
        double colour = -1;
        for (const SSpiedCall& call : spy.Calls())
        {
            if (call.name == "draw_set_colour") colour = call.Real(0);
            if (call.name == c.drawn && call.Real(0) == 10 && !call.callers.empty() &&
                call.callers[0].first == "ovl_Object_obj_menu_Draw_0")
                texts.push_back({call.Real(1), call.Text(2), call.Real(3), call.Real(4), colour});
        }
        EXPECT_EQ(texts, c.texts);
        if (c.room == Room::rm_save_file_delete)
            for (const SSpiedCall& call : spy.Of(c.drawn))
            {
                EXPECT_EQ(call.Real(5), 0.5);
                EXPECT_EQ(call.Real(6), 0.5);
            }
        const std::map<std::string, std::set<int>> lines = spy.LinesIn("ovl_Object_obj_menu_Draw_0");
        // The slot's name sets its own alignment in step 5.
        EXPECT_EQ(lines.at("draw_set_valign"),
                  c.room == Room::rm_main_menu ? (std::set<int>{1, 5}) : (std::set<int>{1}));
        EXPECT_EQ(lines.at(c.drawn), c.lines);
        EXPECT_EQ(lines.count("draw_text_ext_transformed") != 0,
                  c.room == Room::rm_save_file_delete || c.room == Room::rm_main_menu);
        if (c.room == Room::rm_main_menu)
        {
            EXPECT_EQ(lines.at("draw_text_ext_transformed"), (std::set<int>{5}));
        }
    }
}

// The quit item shows keyboard glyphs in keyboard mode with one of the two keyboard sheets: highlighted it draws the
// confirm glyph, else the back key's glyph, which quits on this screen; otherwise only the highlighted item's glyph.
TEST_F(Menus, TheQuitItemShowsTheBackKeysGlyphWithKeyboardGlyphs)
{
    EnterRoom(Room::rm_save_file_select, Room::rm_intro, 0);
    CInstance* quit = m_driver.First(Obj::obj_quit);
    if (quit == nullptr) GTEST_SKIP() << "the game cannot quit here";
    const struct
    {
        double mode, sheet, selected;
        bool keyGlyphs;
        int frame; // of the glyph drawn, -1 none
    } cases[] = {{0, 25, 0, true, 1},   {0, 24, 0, true, 1}, {0, 23, 0, false, -1},
                 {1, 25, 0, false, -1}, {0, 25, 1, true, 0}, {1, 23, 1, false, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " sheet " << c.sheet << " selected " << c.selected);
        SetGlobal("input_mode", c.mode);
        SetGlobal("spr_gp_buttons_current", c.sheet);
        Unit_Slot(quit, Slot::selected) = CUnitValue(c.selected);
        ovl_Object_obj_quit_Step_2(quit, nullptr);
        EXPECT_TRUE(Unit_Equals(Unit_Slot(quit, Slot::show_kb_button), c.keyGlyphs ? 1 : 0));
        CBuiltinSpy spy({"draw_sprite", "draw_self", "draw_text"}, CBuiltinSpy::EMode::StandIn);
        ovl_Object_obj_quit_Draw_0(quit, nullptr);
        const std::vector<SSpiedCall> glyphs = spy.Of("draw_sprite");
        if (c.frame < 0)
        {
            EXPECT_TRUE(glyphs.empty());
            continue;
        }
        ASSERT_EQ(glyphs.size(), 1u);
        const double x = Unit_Real(m_driver.Variable(quit, "x")), y = Unit_Real(m_driver.Variable(quit, "y"));
        EXPECT_EQ(glyphs[0].numbers, (std::vector<double>{c.sheet, double(c.frame), x + 78, y}));
    }
}
