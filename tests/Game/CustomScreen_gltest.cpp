// The custom level screen in the game's own data: the value rings of the setting items, the counters of maps and
// guns passed, the start for one or two players, the music and announcement, the highlight ring and the labels.
#include "support/BuiltinSpy.h"
#include "Game/ModeScreenFixture.h"
#include "game/ResourceIds.h"

using namespace menus;
using namespace modescreens;

namespace
{
// Runs the custom level screen inside the game and checks it from outside. A test sets globals,
// enters the room, then either calls an item's event unit directly or raises a key flag, and reads
// back globals, instance variables, the current room or the calls recorded while drawing. Settings
// live in globals shared by the items, so SetUp puts the seven of them at known values, and cases
// that loop set again what an earlier case may have changed. Values the screen takes in on entry
// have to be set before EnterRoom.
class CustomScreen : public CModeScreenTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, so the setting values written below are the ones a test
        // starts with.
        CModeScreenTest::SetUp();
        // Location and weapon count from 0 and are shown one higher, so 0 appears as "(1/10)". The
        // enemy count and the players are shown as they are stored.
        for (const auto& [name, value] : std::initializer_list<std::pair<const char*, double>>{
                 {"location", 0}, {"weapon", 0}, {"enemy_count", 2}, {"players", 1}})
            SetGlobal(name, value);
        SetGlobal("hp_custom", "Normal");
        SetGlobal("speed_custom", "Normal");
        SetGlobal("zombies_custom", "Off");
    }
    CInstance* Item(int object) const { return m_driver.First(object); }
    std::string GlobalText(const char* name) const { return Unit_TextOf(Global(name)); }
};

using Unit = void (*)(CInstance*, CInstance*);
} // namespace

TEST_F(CustomScreen, ValueRings)
{
    EnterRoom(Room::rm_custom_level, Room::rm_main_menu, 0);
    struct SCase
    {
        // Object index of the item, used to find its instance both for the event call and for its
        // position on screen.
        int item;
        const char* global;
        CUnitValue before;
        Unit unit;
        CUnitValue after;
        const char* shown; // the value text drawn afterwards; nullptr: none
    };
    // Each row is one step of a ring, with the wrap at both ends: location 9 steps forward to 0,
    // and enemy count 5 goes to 1, since that ring runs from 1 to 5. Health compares its words
    // exactly, so "normal" matches no entry, stays as it is and draws no value. Zombies differs: a
    // word that is not "Off", such as "maybe", turns to "Off".
    const SCase cases[] = {
        {Obj::obj_location, "location", 9, ovl_Object_obj_location_Other_10, 0, "(1/10) Building"},
        {Obj::obj_location, "location", 0, ovl_Object_obj_location_Other_11, 9, "(10/10) Cave"},
        {Obj::obj_location, "location", 3, ovl_Object_obj_location_Other_10, 4, "(5/10) Desert"},
        {Obj::obj_location, "location", 0, ovl_Object_obj_location_Mouse_5, 1, "(2/10) Lab"},
        {Obj::obj_weapon, "weapon", 9, ovl_Object_obj_weapon_Other_10, 0, "(1/10) Pistol"},
        {Obj::obj_weapon, "weapon", 0, ovl_Object_obj_weapon_Other_11, 9, "(10/10) Flamethrower"},
        {Obj::obj_weapon, "weapon", 7, ovl_Object_obj_weapon_Mouse_4, 8, "(9/10) Three shot burst"},
        {Obj::obj_enemy_count, "enemy_count", 5, ovl_Object_obj_enemy_count_Other_10, 1, "1"},
        {Obj::obj_enemy_count, "enemy_count", 1, ovl_Object_obj_enemy_count_Other_11, 5, "5"},
        {Obj::obj_enemy_count, "enemy_count", 2, ovl_Object_obj_enemy_count_Other_10, 3, "3"},
        {Obj::obj_players, "players", 1, ovl_Object_obj_players_Other_10, 2, "2"},
        {Obj::obj_players, "players", 2, ovl_Object_obj_players_Mouse_4, 1, "1"},
        {Obj::obj_hp_custom, "hp_custom", "Normal", ovl_Object_obj_hp_custom_Other_10, "High", "High"},
        {Obj::obj_hp_custom, "hp_custom", "Very High", ovl_Object_obj_hp_custom_Other_10, "Low", "Low"},
        {Obj::obj_hp_custom, "hp_custom", "Low", ovl_Object_obj_hp_custom_Other_11, "Very High", "Very High"},
        {Obj::obj_hp_custom, "hp_custom", "High", ovl_Object_obj_hp_custom_Other_11, "Normal", "Normal"},
        {Obj::obj_hp_custom, "hp_custom", "normal", ovl_Object_obj_hp_custom_Other_10, "normal", nullptr},
        {Obj::obj_enemy_speed, "speed_custom", "Low", ovl_Object_obj_enemy_speed_Other_10, "Normal", "Normal"},
        {Obj::obj_enemy_speed, "speed_custom", "Normal", ovl_Object_obj_enemy_speed_Other_11, "Low", "Low"},
        {Obj::obj_enemy_speed, "speed_custom", "High", ovl_Object_obj_enemy_speed_Mouse_4, "Very High", "Very High"},
        {Obj::obj_zombies_custom, "zombies_custom", "Off", ovl_Object_obj_zombies_custom_Mouse_4, "On", "On"},
        {Obj::obj_zombies_custom, "zombies_custom", "On", ovl_Object_obj_zombies_custom_Mouse_5, "Off", "Off"},
        {Obj::obj_zombies_custom, "zombies_custom", "maybe", ovl_Object_obj_zombies_custom_Mouse_4, "Off", "Off"},
    };
    for (const SCase& c : cases)
    {
        // Prints the start value both as a number and as text, because the rows mix the two kinds.
        SCOPED_TRACE(testing::Message() << c.global << " " << Unit_Real(c.before) << Unit_TextOf(c.before));
        m_driver.SetGlobal(c.global, c.before);
        // Called directly rather than through a key or the mouse, so the item need not hold the
        // highlight.
        c.unit(Item(c.item), nullptr);
        // One comparison serves numbers and words alike; 0 means equal.
        EXPECT_EQ(Unit_Compare(Global(c.global), c.after), 0);
        // Drawn beside the label at x + 92; the map's preview follows the location.
        CBuiltinSpy recorder({"draw_text", "draw_sprite"});
        // The recorder exists only from after the event, so what it holds comes from this one
        // frame, drawn with the new value.
        m_game.RunFrames(1);
        if (c.shown != nullptr)
        {
            EXPECT_TRUE(recorder.Drew(c.shown));
        }
        // Taken from the item's own position, so the check follows the item if the layout moves.
        const double valueX = Unit_Real(m_driver.Variable(Item(c.item), "x")) + 92;
        const double valueY = Unit_Real(m_driver.Variable(Item(c.item), "y")) - 1;
        bool value = false;
        for (const SSpiedCall& d : recorder.Of("draw_text"))
            value = value || (d.numbers[0] == valueX && d.numbers[1] == valueY);
        // Looks for a text by place instead of by content. That also covers the row without a
        // value, where there is no text to search for and the place beside the label must stay
        // empty.
        EXPECT_EQ(value, c.shown != nullptr);
        if (c.item == Obj::obj_location)
        {
            // The second argument of draw_sprite is the subimage, which has to equal the new
            // location: after the wrap from 9 it is 0.
            bool preview = false;
            for (const SSpiedCall& d : recorder.Of("draw_sprite"))
                preview = preview || (d.numbers[0] == 30 && d.numbers[1] == Unit_Real(c.after));
            EXPECT_TRUE(preview);
        }
    }
    // The players item keeps the mode in step with the number of players every step.
    SetGlobal("players", 2);
    // The global is changed without an event here, so only the item's own step can bring the mode
    // along: two players give mode 3, one gives 2.
    m_game.RunFrames(1);
    EXPECT_DOUBLE_EQ(Real("mode"), 3);
    SetGlobal("players", 1);
    m_game.RunFrames(1);
    EXPECT_DOUBLE_EQ(Real("mode"), 2);
}

TEST_F(CustomScreen, KeysChangeTheHighlightedSetting)
{
    EnterRoom(Room::rm_custom_level, Room::rm_main_menu, 0);
    // Start holds the highlight on entry; the key presses below count from there.
    EXPECT_EQ(HighlightedObject(), Obj::obj_custom_start);
    // Up from Start is Zombies, down from Zombies is Start.
    Press("select_up");
    // A press that moves the highlight shows its result one frame later, while a changed setting
    // can be read straight after the press.
    m_game.RunFrames(1);
    EXPECT_EQ(HighlightedObject(), Obj::obj_zombies_custom);
    Press("select_left");
    // With two values in the ring, left and right lead to the same place: "Off" becomes "On".
    EXPECT_EQ(GlobalText("zombies_custom"), "On");
    Press("select_down");
    m_game.RunFrames(1);
    EXPECT_EQ(HighlightedObject(), Obj::obj_custom_start);
    // Down to Location: right steps forward, left back, confirm forward.
    Press("select_down");
    m_game.RunFrames(1);
    EXPECT_EQ(HighlightedObject(), Obj::obj_location);
    Press("select_left");
    // Location starts at 0, so one step back wraps to the last map.
    EXPECT_DOUBLE_EQ(Real("location"), 9);
    Press("select_right");
    Press("button_pressed");
    // Right took 9 round to 0 and confirm took 0 on to 1, so both presses are needed to reach this
    // value.
    EXPECT_DOUBLE_EQ(Real("location"), 1);
    // Players toggle on left as well.
    for (int k = 0; k < 3; ++k)
    {
        // Three steps down from Location pass Weapon and Enemy count and end on Players.
        Press("select_down");
        m_game.RunFrames(1);
    }
    EXPECT_EQ(HighlightedObject(), Obj::obj_players);
    Press("select_left");
    EXPECT_DOUBLE_EQ(Real("players"), 2);
    // A click on a setting that is not highlighted changes it and leaves the highlight.
    ovl_Object_obj_weapon_Mouse_4(Item(Obj::obj_weapon), nullptr);
    // The weapon goes from 0 to 1 although Players holds the highlight, so the mouse event does
    // not depend on it.
    EXPECT_DOUBLE_EQ(Real("weapon"), 1);
    EXPECT_EQ(HighlightedObject(), Obj::obj_players);
}

// Down walks the highlight round all eight items and up walks it back, one item a press: the highlighted item takes
// the press in its Step and its neighbour holds the highlight one step later, alone. Moving changes no setting.
TEST_F(CustomScreen, EveryItemPassesTheHighlightToItsNeighbours)
{
    EnterRoom(Room::rm_custom_level, Room::rm_main_menu, 0);
    // Listed in the order that down follows; the last entry leads back to the first. A new item
    // has to be entered at its place in that order.
    const int ring[] = {Obj::obj_custom_start, Obj::obj_location,  Obj::obj_weapon,      Obj::obj_enemy_count,
                        Obj::obj_players,      Obj::obj_hp_custom, Obj::obj_enemy_speed, Obj::obj_zombies_custom};
    constexpr int kItems = sizeof(ring) / sizeof(ring[0]);
    // The same values as in SetUp, so a setting that changed while the highlight moved shows up at
    // the end.
    const std::pair<const char*, CUnitValue> kSettings[] = {{"location", 0},          {"weapon", 0},
                                                            {"enemy_count", 2},       {"players", 1},
                                                            {"hp_custom", "Normal"},  {"speed_custom", "Normal"},
                                                            {"zombies_custom", "Off"}};
    ASSERT_EQ(HighlightedObject(), Obj::obj_custom_start);
    // Up is written as seven steps forward, which modulo 8 is one step back: from 0 to 7, then (7
    // + 7) % 8 = 6. This keeps the index from going negative.
    for (const int step : {1, kItems - 1})
    {
        const char* flag = step == 1 ? "select_down" : "select_up";
        // Eight presses lead back to the first entry, so the second direction can start from index
        // 0 again.
        for (int k = 0, at = 0; k < kItems; ++k, at = (at + step) % kItems)
        {
            SCOPED_TRACE(testing::Message() << flag << " from object " << ring[at]);
            Press(flag);
            // The press has been taken but the highlight must not have moved yet; a move in the
            // same step could let the neighbour take the same press too.
            EXPECT_EQ(HighlightedObject(), ring[at]);
            m_game.RunFrames(1);
            EXPECT_EQ(HighlightedObject(), ring[(at + step) % kItems]);
        }
    }
    // Down and up in one step: every item but Zombies tests down first, Zombies up.
    for (int k = 1; k <= kItems; ++k)
    {
        // Both flags are raised by hand because they must be seen in the same step.
        SetGlobal("select_down", 1);
        SetGlobal("select_up", 1);
        m_game.RunFrames(1);
        // Cleared before the second frame, otherwise the item that has just received the highlight
        // would act on them as well.
        SetGlobal("select_down", 0);
        SetGlobal("select_up", 0);
        m_game.RunFrames(1);
        // Presses 1 to 7 go down to entries 1 to 7, ending on Zombies. The eighth finds Zombies
        // testing up first and goes back to entry 6, the enemy speed, not on to Start.
        EXPECT_EQ(HighlightedObject(), ring[k < kItems ? k : kItems - 2]) << "press " << k;
    }
    for (const auto& [name, value] : kSettings)
        EXPECT_EQ(Unit_Compare(Global(name), value), 0) << name;
}

TEST_F(CustomScreen, CountersOfMapsAndGunsPassed)
{
    struct SCase
    {
        // Stored entries, each as two names and a value.
        std::vector<std::tuple<const char*, const char*, double>> stored;
        const char *kills, *maps, *guns;
    };
    // A stored value counts once whatever its size or sign: 1, 2 and -4 make three maps passed,
    // where a sum would give -1. The guns' 1.4 and 0.6 likewise make two.
    const SCase cases[] = {
        {{}, "Total Kills#0", "Maps Passed#0/10", "Guns Passed#0/10"},
        {{{"TotalKills", "Custom", 7},
          {"Custom", "Map0", 1},
          {"Custom", "Map3", 2},
          {"Custom", "Map9", -4},
          {"Custom", "Gun9", 1.4},
          {"Custom", "Gun2", 0.6}},
         "Total Kills#7",
         "Maps Passed#3/10",
         "Guns Passed#2/10"},
    };
    for (const SCase& c : cases)
    {
        // Stored before the room is entered, because the texts are read right after entry with no
        // frame in between.
        Store(c.stored);
        EnterRoom(Room::rm_custom_level, Room::rm_main_menu, 0);
        EXPECT_EQ(Text(Obj::obj_custom_level, "str_total_kills"), c.kills);
        EXPECT_EQ(Text(Obj::obj_custom_level, "str_maps_passed"), c.maps);
        EXPECT_EQ(Text(Obj::obj_custom_level, "str_guns_passed"), c.guns);
    }
}

TEST_F(CustomScreen, StartForOneOrTwoPlayers)
{
    struct SCase
    {
        double players, location;
        bool byKey;
        int room;
        double mode;
    };
    // One player goes straight to the map, whose room is 13 plus the location: location 4 gives
    // 17. Two players go to the setup room first, whatever the location.
    const SCase cases[] = {{1, 4, false, 17, 2}, {1, 0, true, 13, 2}, {2, 9, false, Room::rm_mp_setup, 3}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "players " << c.players << " location " << c.location);
        SetGlobal("players", c.players);
        SetGlobal("location", c.location);
        SetGlobal("progressive", 1); // as a progressive game left it
        EnterRoom(Room::rm_custom_level, Room::rm_main_menu, c.byKey ? 0 : 3);
        m_game.RunFrames(1); // the players item puts the mode in step
        // Cleared so that the value after the start comes from the start itself: the key sets it
        // to 1, a click leaves it at 0.
        SetGlobal("no_touch_gui", 0);
        if (c.byKey)
            Confirm(Obj::obj_custom_start);
        else
            Click(ovl_Object_obj_custom_start_Mouse_4, Obj::obj_custom_start);
        EXPECT_EQ(m_driver.Room(), c.room);
        EXPECT_DOUBLE_EQ(Real("mode"), c.mode);
        EXPECT_DOUBLE_EQ(Real("progressive"), 0);
        EXPECT_DOUBLE_EQ(Real("no_touch_gui"), c.byKey ? 1 : 0);
    }
}

// Where pads are not supported two players need a touchscreen: with one the start begins the two-player custom game
// at once and the players item switches to one player; without one both only ask for the notice that pads are
// needed, which fades from the frame it was asked for.
TEST_F(CustomScreen, WithoutPadsTwoPlayersNeedATouchscreen)
{
    using Event = void (*)(CInstance*, CInstance*);
    struct SCase
    {
        const char* name;
        Event click;
        int item;
        bool touch;
        int room;
        double players, mode;
        bool notice;
    };
    // With a touchscreen the start skips the setup room and opens the map itself, 13 + 9 for
    // location 9. Without one the room, the players and the mode stay as they were.
    const SCase cases[] = {
        {"start", &ovl_Object_obj_custom_start_Mouse_4, Obj::obj_custom_start, true, 13 + 9, 2, 3, false},
        {"start", &ovl_Object_obj_custom_start_Mouse_4, Obj::obj_custom_start, false, Room::rm_custom_level, 2, 3,
         true},
        {"players", &ovl_Object_obj_players_Mouse_4, Obj::obj_players, true, Room::rm_custom_level, 1, 2, false},
        {"players", &ovl_Object_obj_players_Mouse_4, Obj::obj_players, false, Room::rm_custom_level, 2, 3, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.name << (c.touch ? " touch screen" : " no touch screen"));
        // Set anew for each case, since the third one leaves a single player behind.
        SetGlobal("players", 2);
        SetGlobal("location", 9);
        EnterRoom(Room::rm_custom_level, Room::rm_main_menu, 3);
        m_game.RunFrames(1); // the players item puts the mode in step
        // The mode must already be that of two players, or the click would try something else than
        // the case describes.
        ASSERT_DOUBLE_EQ(Real("mode"), 3);
        CInstance* control = m_driver.First(Obj::obj_control);
        // Emptied first, so a notice found afterwards was asked for by this click.
        Unit_Slot(control, Slot::gprequired) = CUnitValue(0.0);
        {
            // Takes the place of the built-in instead of only recording it. The braces limit it to
            // the click, so the real one is back for the checks.
            CBuiltinSpy noPads({"gamepad_is_supported"}, CBuiltinSpy::EMode::StandIn);
            SetGlobal("touchscreen_is_connected", c.touch ? 1 : 0);
            Click(c.click, c.item);
        }
        EXPECT_EQ(m_driver.Room(), c.room);
        EXPECT_DOUBLE_EQ(Real("players"), c.players);
        EXPECT_DOUBLE_EQ(Real("mode"), c.mode);
        const double notice = Unit_Real(Unit_Slot(control, Slot::gprequired));
        if (c.notice)
            EXPECT_DOUBLE_EQ(notice, 59);
        else
            EXPECT_LE(notice, 0);
        SetGlobal("touchscreen_is_connected", 0);
    }
}

TEST_F(CustomScreen, ALossAfterAProgressiveGameReturnsToTheScreen)
{
    // A progressive zombie game was played before: `progressive` is still 1.
    SetGlobal("progressive", 1);
    // Left over like `progressive`; the start for one player has to replace both before the game
    // is lost.
    SetGlobal("mode", 4);
    EnterRoom(Room::rm_custom_level, Room::rm_main_menu, 3);
    Click(ovl_Object_obj_custom_start_Mouse_4, Obj::obj_custom_start);
    // SetUp chose location 0, which is this map. The rest makes no sense in another room, hence
    // the assertion that stops the test.
    ASSERT_EQ(m_driver.Room(), Room::rm_map_building);
    // The player need not exist as soon as the room does, so up to 80 steps are allowed for it to
    // appear.
    ASSERT_TRUE(m_driver.RunUntil([&] { return m_driver.Count(Obj::obj_player) == 1; }, 80));
    // Health is set to zero directly, which brings about the loss without any enemies having to do
    // it.
    m_driver.SetVariable(m_driver.First(Obj::obj_player), "hp", CUnitValue(0.0));
    EXPECT_TRUE(m_driver.RunUntil([&] { return m_driver.Room() != Room::rm_map_building; }, 400));
    EXPECT_EQ(m_driver.Room(), Room::rm_custom_level);
}

TEST_F(CustomScreen, MusicAndTitleAnnouncement)
{
    EnterRoom(Room::rm_custom_level, Room::rm_main_menu, 0);
    EXPECT_FALSE(Playing(Snd::snd_music));
    EXPECT_TRUE(Playing(Snd::snd_custom));
    EXPECT_TRUE(Playing(Snd::snd_vc_custom));
    EXPECT_DOUBLE_EQ(Real("play_title"), 0);
    // Kept as a lower bound: music that went on playing cannot be behind this position after the
    // two room changes.
    const double position = Test_CallBuiltin("audio_sound_get_track_position", {Snd::snd_custom});
    // Silenced by hand, so that if it plays after the return it must have been started again.
    Test_CallBuiltin("audio_stop_sound", {Snd::snd_vc_custom});
    GoTo(Room::rm_mp_setup);
    GoTo(Room::rm_custom_level);
    EXPECT_TRUE(Playing(Snd::snd_custom));
    EXPECT_FALSE(Playing(Snd::snd_vc_custom));
    // Not restarted.
    EXPECT_GE(Test_CallBuiltin("audio_sound_get_track_position", {Snd::snd_custom}), position);
}

TEST_F(CustomScreen, TitleScaleByViewWidthAndLanguage)
{
    EnterRoom(Room::rm_custom_level, Room::rm_main_menu, 0);
    CInstance* controller = m_driver.First(Obj::obj_custom_level);
    struct SCase
    {
        double width, spanish, scale;
    };
    // The widths lie on both sides of the limit at 740, which itself belongs to the wider group.
    // Spanish uses smaller scales and has a further step somewhere above 740, up to 900.
    const SCase cases[] = {{739, 0, 0.85}, {740, 0, 1}, {840, 0, 1}, {739, 1, 0.5}, {740, 1, 0.58}, {900, 1, 0.7}};
    for (const SCase& c : cases)
    {
        SetGlobal("is_spanish", c.spanish);
        // The width is set and the Draw unit called with no frame between them, so nothing can
        // change the width before it is used.
        Unit_Set(controller, BuiltinVar::view_wview, CUnitValue(c.width), 0);
        CBuiltinSpy recorder({"draw_text_ext_transformed"});
        ovl_Object_obj_custom_level_Draw_0(controller, nullptr);
        const std::vector<SSpiedCall> calls = recorder.Of("draw_text_ext_transformed");
        ASSERT_FALSE(calls.empty());
        // The fifth draw is the title itself (after its four shadows).
        ASSERT_GE(calls.size(), 5u);
        // Arguments are counted from 0 and the text takes a place too, so after x, y, text, line
        // separation and width, number 5 is the horizontal scale.
        EXPECT_NEAR(calls[4].numbers[5], c.scale, 1e-9) << c.width << " " << c.spanish;
    }
}

TEST_F(CustomScreen, SpanishLabels)
{
    // Set ahead of the entry, because the labels are compared right after it.
    SetGlobal("is_spanish", 1.0);
    EnterRoom(Room::rm_custom_level, Room::rm_main_menu, 0);
    struct SCase
    {
        int object;
        const char *variable, *text;
    };
    // The counters carry their numbers inside the translated text. The value words are variables
    // of the items, while SetUp still stores the English words in the globals.
    const SCase cases[] = {
        {Obj::obj_custom_level, "str_title", "Nivel personalizado"},
        {Obj::obj_custom_level, "str_maps_passed", "Mapas completados#0/10"},
        {Obj::obj_custom_level, "str_guns_passed", "Armas completadas#0/10"},
        {Obj::obj_custom_start, "str_label", "Empezar"},
        {Obj::obj_location, "str_label", "Ubicación"},
        {Obj::obj_weapon, "str_label", "Arma"},
        {Obj::obj_enemy_count, "str_label", "Enemigos"},
        {Obj::obj_players, "str_label", "Jugadores"},
        {Obj::obj_hp_custom, "str_label", "Salud"},
        {Obj::obj_hp_custom, "str_very_high", "Muy alto"},
        {Obj::obj_enemy_speed, "str_label", "Velocidad de#los enemigos"},
        {Obj::obj_zombies_custom, "str_label", "Zombis"},
        {Obj::obj_zombies_custom, "str_off", "Apagado"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(Text(c.object, c.variable), c.text) << c.object << " " << c.variable;
    CBuiltinSpy recorder({"draw_text"});
    // Location and weapon are both 0 from SetUp, so this frame has to draw the first name of each
    // list in Spanish.
    m_game.RunFrames(1);
    EXPECT_TRUE(recorder.Drew("(1/10) Edificio"));
    EXPECT_TRUE(recorder.Drew("(1/10) Pistola"));
}
