// What start-up and the menus keep in the save files, across restarts of the game on one save area: the temporary
// save at first start, stored options read at start, the language choice, creating, choosing, loading and deleting
// slots; and the back key and the quit item through the device scripts. These tests read and write the files
// through the game's own save and input scripts, so they run once those scripts are built.
#include "Game/MenuGame.h"
#include "support/BuiltinSpy.h"
#include "game/ResourceIds.h"

#include "Files/IO/PlatformTestSeams.h"
#include "Files/Run/RunState.h"

#include <filesystem>
#include <map>
#include <set>

using namespace menus;

namespace
{
class MenuSaves : public CMenuTest
{
protected:
    void SetUp() override
    {
        Boot();
        if (!SavesBuilt()) GTEST_SKIP() << "the save scripts are not built yet";
    }
    // The save scripts remember the file they opened; their placeholders do not.
    bool SavesBuilt() const { return Global("current_file").Kind() == KIND_STRING; }

    CInstance* Self() const { return m_driver.First(Obj::obj_control); }
    // Writes numbers into a save file through the game's save scripts.
    void Store(const char* file, std::initializer_list<std::pair<const char*, double>> options,
               const char* section = "Options")
    {
        Menu_OpenSave(Self(), nullptr, file);
        for (const auto& o : options)
            Menu_WriteReal(Self(), nullptr, section, o.first, CUnitValue(o.second));
        Menu_CloseSave(Self(), nullptr, 1);
    }
    double Stored(const char* file, const char* section, const char* key, double fallback)
    {
        Menu_OpenSave(Self(), nullptr, file);
        const double value = Unit_Real(Call_ini_read_real(Self(), nullptr, section, key, fallback));
        Menu_CloseSave(Self(), nullptr, 0);
        return value;
    }
    std::string StoredText(const char* file, const char* section, const char* key)
    {
        Menu_OpenSave(Self(), nullptr, file);
        const std::string value = Unit_TextOf(Call_ini_read_string(Self(), nullptr, section, key, "none"));
        Menu_CloseSave(Self(), nullptr, 0);
        return value;
    }
    bool FileExists(const char* file) const { return std::filesystem::exists(m_save.SaveFolder() + "/" + file); }
};
} // namespace

TEST_F(MenuSaves, FirstStartWritesTheTemporarySave)
{
    ASSERT_TRUE(ReachRoom(Room::rm_language, 3));
    EXPECT_TRUE(Unit_TextEquals(Global("user"), "_Temp"));
    EXPECT_TRUE(Unit_TextEquals(Global("prev_user"), "_Temp"));
    EXPECT_TRUE(FileExists("Kestrova_Save_Temp"));
}

TEST_F(MenuSaves, StoredOptionsAtStart)
{
    struct SCase
    {
        const char* key;
        double stored;
        const char* global;
        double value;
        int room;
    };
    const SCase cases[] = {{"Music", 0.73, "music", 0.8, 1},  {"Sound", 7, "vol_sound", 1, 1},
                           {"Voice", -1, "voice", 0, 1},      {"Lang", 0.6, "is_spanish", 1, 2},
                           {"Lang", -3, "is_spanish", -1, 1}, {"Lang", 0.4, "is_spanish", 0, 2}};
    for (const SCase& c : cases)
    {
        Store(SAVE_TEMP, {{c.key, c.stored}});
        Restart();
        ASSERT_TRUE(ReachRoom(c.room, 3)) << c.key << " " << c.stored;
        EXPECT_NEAR(Real(c.global), c.value, 1e-12) << c.key << " " << c.stored;
        Store(SAVE_TEMP, {{"Lang", -1}, {"Music", 1}, {"Sound", 1}, {"Voice", 1}});
    }
}

// The language chosen on the first start is kept: the next start skips the language room and speaks Spanish.
TEST_F(MenuSaves, LanguageChoiceIsKept)
{
    ASSERT_TRUE(ReachRoom(Room::rm_language, 3));
    SetGlobal("input_mode", 0);
    Unit_CallScript(ovl_Script_scr_select_first_menu_item, Self(), nullptr);
    Press("select_down");
    m_game.RunFrames(1);
    Press("button_pressed");
    ASSERT_TRUE(ReachRoom(Room::rm_intro, 3));
    EXPECT_DOUBLE_EQ(Stored(SAVE_TEMP, "Options", "Lang", -1), 1);

    Restart();
    ASSERT_TRUE(ReachRoom(Room::rm_intro, 3));
    EXPECT_TRUE(Unit_Equals(Global("is_spanish"), 1));
    GoTo(Room::rm_save_file_select);
    EXPECT_TRUE(Unit_TextEquals(Unit_Slot(m_driver.First(Obj::obj_language), Slot::str_current_lang), "Español"));
    EXPECT_TRUE(Unit_TextEquals(Unit_Slot(SlotItem("2"), Slot::strNewSave), "Archivo#nuevo"));
    // Switching back stores English; only the phone build hands the language to its extension.
    CBuiltinSpy extension({"extension_stubfunc_real"});
    ovl_Object_obj_language_Mouse_4(m_driver.First(Obj::obj_language), nullptr);
    m_game.RunFrames(1);
    EXPECT_DOUBLE_EQ(Stored(SAVE_TEMP, "Options", "Lang", -1), 0);
    EXPECT_TRUE(extension.Calls().empty());
}

TEST_F(MenuSaves, NewSlotIsCreatedChosenAndLoaded)
{
    ASSERT_TRUE(ReachRoom(Room::rm_language, 3));
    SetGlobal("music", 0.6);
    EnterRoom(Room::rm_save_file_select, Room::rm_intro, 0);
    ovl_Object_obj_save_file_Mouse_4(SlotItem("2"), nullptr);
    ASSERT_TRUE(ReachRoom(Room::rm_main_menu, 2));
    EXPECT_TRUE(Unit_TextEquals(Global("user"), "2"));
    EXPECT_DOUBLE_EQ(Stored("Kestrova_Save2", "Info", "Brenwick.Kestrova", 0), 1);
    EXPECT_DOUBLE_EQ(Stored("Kestrova_Save2", "Options", "Music", -1), 0.6);
    EXPECT_EQ(StoredText(SAVE_TEMP, "Temp", "LastUsedSave"), "2");

    // A restart keeps the slot; its stored options are loaded when it is chosen again, volumes in fifths.
    Restart();
    ASSERT_TRUE(ReachRoom(Room::rm_language, 3));
    EXPECT_TRUE(Unit_TextEquals(Global("user"), "2"));
    Store("Kestrova_Save2", {{"Music", 0.33}, {"Sound", 2}});
    EnterRoom(Room::rm_save_file_select, Room::rm_intro, 0);
    CInstance* slot = SlotItem("2");
    EXPECT_TRUE(Unit_Equals(Unit_Slot(slot, Slot::save_file_exists), 1));
    ovl_Object_obj_save_file_Mouse_5(slot, nullptr);
    ASSERT_TRUE(ReachRoom(Room::rm_main_menu, 2));
    EXPECT_NEAR(Real("music"), 0.4, 1e-12);
    EXPECT_NEAR(Real("vol_sound"), 1, 1e-12);

    // The deletion screen highlights the first existing slot; activating it deletes the file and returns to room 3.
    EnterRoom(Room::rm_save_file_delete, Room::rm_save_file_select, 0);
    EXPECT_EQ(Highlighted(Obj::obj_save_file).size(), 1u);
    EXPECT_EQ(Highlighted(Obj::obj_save_file)[0], SlotItem("2"));
    Press("button_pressed");
    ASSERT_TRUE(ReachRoom(Room::rm_save_file_select, 2));
    // The file went; room 3 opened it again as an empty save, so the slot is new again.
    EXPECT_TRUE(Unit_Equals(Unit_Slot(SlotItem("2"), Slot::save_file_exists), 0));
    EXPECT_DOUBLE_EQ(Stored("Kestrova_Save2", "Info", "Brenwick.Kestrova", 0), 0);
    EXPECT_TRUE(Unit_TextEquals(Global("user"), "2"));
}

// The back key arms the controller's back action; one step later it leaves the menu room, or ends the game in the
// save selection screen.
TEST_F(MenuSaves, BackKey)
{
    if (!CanQuit()) GTEST_SKIP() << "the device scripts are not built yet";
    ASSERT_TRUE(ReachRoom(Room::rm_language, 3));
    EnterRoom(Room::rm_main_menu, Room::rm_save_file_select, 0);
    constexpr int kEscape = 27;
    // The tap runs the step of the press; the next step goes back.
    m_driver.KeyTap(kEscape);
    EXPECT_EQ(m_driver.Room(), Room::rm_main_menu);
    m_game.RunFrames(1);
    EXPECT_EQ(m_driver.Room(), Room::rm_save_file_select);
    m_driver.KeyTap(kEscape);
    m_game.RunFrames(2);
    EXPECT_EQ(RoomChangeCode == ROOM_CHANGE_END_GAME || !g_bRunning, true);
}

// A full-screen switch through the window is saved in the slot file in the menu rooms, not in rooms 0 to 2.
TEST_F(MenuSaves, FullScreenSwitchIsSavedInMenuRoomsOnly)
{
    ASSERT_TRUE(ReachRoom(Room::rm_language, 3));
    if (!Unit_True(Unit_CallScript(ovl_Script_device_windowed, Self(), nullptr))) GTEST_SKIP() << "no window to switch";
    GoTo(Room::rm_intro);
    const double before = Unit_Real(Call_window_get_fullscreen(Self(), nullptr));
    Call_window_set_fullscreen(Self(), nullptr, before > 0.5 ? 0 : 1);
    m_game.RunFrames(1);
    const double after = Unit_Real(Call_window_get_fullscreen(Self(), nullptr));
    if (after == before) GTEST_SKIP() << "the window does not switch here";
    EXPECT_DOUBLE_EQ(Stored(SAVE_TEMP, "Options", "Fullscreen", -5), -5);
    EnterRoom(Room::rm_main_menu, Room::rm_save_file_select, 0);
    m_game.RunFrames(1);
    EXPECT_DOUBLE_EQ(Stored(SAVE_TEMP, "Options", "Fullscreen", -5), after);
    EXPECT_TRUE(Unit_Equals(Global("is_fullscreen"), after));
    // Written once, at the switch: the steps after it leave the file alone.
    Store(SAVE_TEMP, {{"Fullscreen", -7}});
    m_game.RunFrames(3);
    EXPECT_DOUBLE_EQ(Stored(SAVE_TEMP, "Options", "Fullscreen", -5), -7);
}

TEST_F(MenuSaves, QuitItemEndsTheGame)
{
    if (!CanQuit()) GTEST_SKIP() << "the device scripts are not built yet";
    ASSERT_TRUE(ReachRoom(Room::rm_language, 3));
    EnterRoom(Room::rm_save_file_select, Room::rm_intro, 0);
    CInstance* quit = m_driver.First(Obj::obj_quit);
    ASSERT_NE(quit, nullptr);
    ovl_Object_obj_quit_Mouse_4(quit, nullptr);
    m_game.RunFrames(2);
    EXPECT_EQ(RoomChangeCode == ROOM_CHANGE_END_GAME || !g_bRunning, true);
}

// Where the game cannot quit the quit item removes itself and every other item of the slot screen moves 40 down.
TEST_F(MenuSaves, WhereTheGameCannotQuitTheQuitItemGoesAndTheMenuMovesDown)
{
    ASSERT_TRUE(ReachRoom(Room::rm_language, 3));
    // Each item's places by object.
    using SPlaces = std::map<int, std::multiset<double>>;
    auto places = [&]
    {
        SPlaces out;
        for (CUnitWith w(nullptr, nullptr, Obj::obj_menu_item); w.Next();)
            if (w.Self()->m_objectIndex != Obj::obj_quit)
                out[w.Self()->m_objectIndex].insert(Unit_Real(m_driver.Variable(w.Self(), "y")));
        return out;
    };
    EnterRoom(Room::rm_save_file_select, Room::rm_intro, 0);
    ASSERT_EQ(m_driver.Count(Obj::obj_quit), 1);
    const SPlaces before = places();
    ASSERT_FALSE(before.empty());
    struct SOsGuard
    {
        ~SOsGuard() { PlatformTest_ClearOsType(); }
    } guard;
    PlatformTest_SetOsType(3);
    EnterRoom(Room::rm_save_file_select, Room::rm_intro, 0);
    EXPECT_EQ(m_driver.Count(Obj::obj_quit), 0);
    SPlaces moved;
    for (const auto& [object, ys] : before)
        for (const double y : ys)
            moved[object].insert(y + 40);
    EXPECT_EQ(places(), moved);
}

// The language item draws its label over two lines 14 apart, centred 5 above its middle in English and 6 in Spanish,
// and the language in use beside it, 92 to the right and 1 above the middle.
TEST_F(MenuSaves, TheLanguageItemDrawsItsLabelAndTheLanguageInUse)
{
    ASSERT_TRUE(ReachRoom(Room::rm_language, 3));
    EnterRoom(Room::rm_save_file_select, Room::rm_intro, 0);
    CInstance* item = m_driver.First(Obj::obj_language);
    ASSERT_NE(item, nullptr);
    const double x = Menu_X(item), y = Menu_Y(item);
    for (const double spanish : {0.0, 1.0})
    {
        SCOPED_TRACE(spanish);
        SetGlobal("is_spanish", spanish);
        CBuiltinSpy spy({"draw_text_ext", "draw_text"}, CBuiltinSpy::EMode::StandIn);
        ovl_Object_obj_language_Draw_0(item, nullptr);
        const std::vector<SSpiedCall> labels = spy.Of("draw_text_ext");
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_EQ(labels[0].numbers[0], x);
        EXPECT_EQ(labels[0].numbers[1], y - (spanish > 0 ? 6 : 5));
        EXPECT_EQ(labels[0].numbers[3], 14);
        const std::vector<SSpiedCall> texts = spy.Of("draw_text");
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.back().numbers[0], x + 92);
        EXPECT_EQ(texts.back().numbers[1], y - 1);
    }
}
