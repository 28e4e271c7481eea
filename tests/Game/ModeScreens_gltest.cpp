// The survival and zombie mode screens in the game's own data: the counters and stored levels from the slot file, the
// starts of the four items, the music and the title announcement, the highlight on arrival and the ring, the labels
// by language and the red drawing of the zombie screen. The menu flags are driven by the test.
#include "support/BuiltinSpy.h"
#include "Game/ModeScreenFixture.h"
#include "game/ResourceIds.h"

using namespace menus;
using namespace modescreens;

namespace
{
// Adds nothing to the shared fixture; it gives the suite its name inside this file's unnamed
// namespace. GoogleTest builds a new fixture object for each test, so SetUp boots the game and
// resets the menu globals before every one, and no test may count on globals set by another.
class ModeScreens : public modescreens::CModeScreenTest
{
};
} // namespace

// Each case writes the slot file, enters a screen from the main menu and reads the strings its
// controller and progressive items hold. Nothing is drawn or clicked; the text variables are the
// result being checked.
TEST_F(ModeScreens, CountersAndStoredLevelsFromTheSlotFile)
{
    struct SCase
    {
        // The room also picks the objects to read: rm_survival selects the survival controller and
        // items, and any other value selects the zombie ones.
        int room;
        // Section, key and value, as Store passes them on. An empty list still opens and closes
        // the file but writes no key, so the first case shows the defaults.
        std::vector<std::tuple<const char*, const char*, double>> stored;
        const char *kills, *sp, *mp, *level, *levelMp;
    };
    // Expected counts are rounded and held in range: 12.6 kills read 13 and -5 reads 0. The
    // completed count is one below the stored level and stays within 0 to 50, so 7.4 gives 6, 60
    // gives 50 and 0 gives 0. Current levels stay within 1 to 50, so 73 gives 50 and 0 gives 1.
    const SCase cases[] = {
        {Room::rm_survival,
         {},
         "Total Kills#0",
         "SP Complete#0/50",
         "MP Complete#0/50",
         "Current Level: 1",
         "Current Level: 1"},
        {Room::rm_survival,
         {{"TotalKills", "Survival", 12.6},
          {"Survival", "SP_Complete", 60},
          {"Survival", "MP_Complete", 0},
          {"Progressive", "SP", 12},
          {"Progressive", "MP", 73}},
         "Total Kills#13",
         "SP Complete#50/50",
         "MP Complete#0/50",
         "Current Level: 12",
         "Current Level: 50"},
        {Room::rm_zombie,
         {{"TotalKills", "Zombies", -5},
          {"Zombies", "SP_Complete", 7.4},
          {"Progressive", "ZSP", 0},
          {"Progressive", "ZMP", 20}},
         "Total Kills#0",
         "SP Complete#6/50",
         "MP Complete#0/50",
         "Current Level: 1",
         "Current Level: 20"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "room " << c.room << " " << c.kills);
        // Stored values stay in the file from case to case. The empty case therefore comes first,
        // and the zombie case uses keys that the survival case before it did not write.
        Store(c.stored);
        // Entered after Store, since the strings checked below must come from the values just
        // written.
        EnterRoom(c.room, Room::rm_main_menu, 0);
        const bool survival = c.room == Room::rm_survival;
        const int controller = survival ? Obj::obj_survival_start : Obj::obj_zombie_start;
        EXPECT_EQ(Text(controller, "str_kills"), c.kills);
        EXPECT_EQ(Text(controller, "str_sp_complete"), c.sp);
        EXPECT_EQ(Text(controller, "str_mp_complete"), c.mp);
        EXPECT_EQ(Text(survival ? Obj::obj_progressive_sp : Obj::obj_progressive_zsp, "str_current_level"), c.level);
        EXPECT_EQ(Text(survival ? Obj::obj_progressive_mp : Obj::obj_progressive_zmp, "str_current_level"), c.levelMp);
    }
    // The screen writes nothing: the file keeps what was stored.
    CInstance* caller = m_driver.First(Obj::obj_control);
    Unit_CallScript(ovl_Script_open_savefile, caller, nullptr, "Kestrova_Save");
    // The default of 99 tells a missing key from a stored one. Reading -5 also shows that the 0 on
    // the zombie screen was a limit on the display and was not written back.
    EXPECT_DOUBLE_EQ(Unit_Real(Call_ini_read_real(caller, nullptr, "TotalKills", "Zombies", 99)), -5);
    Unit_CallScript(ovl_Script_close_savefile, caller, nullptr, 0);
}

TEST_F(ModeScreens, BestLevelLines)
{
    struct SCase
    {
        double best;
        int spanish;
        const char* line;
    };
    // The wording changes between 50 and 51: a best level of 50 is still printed as a number,
    // while 51 means that all 50 are done. The Spanish rows check one value on each side of that
    // limit.
    const SCase cases[] = {{50, 0, "Best level: 50"},
                           {51, 0, "Best level: All 50 Complete"},
                           {7, 1, "Mejor nivel: 7"},
                           {60, 1, "Mejor nivel: Los 50 completados"}};
    for (const SCase& c : cases)
    {
        // Set before the rooms are entered, so that both screens build their lines in the language
        // of the case.
        SetGlobal("is_spanish", c.spanish);
        // The main menu loads the best levels of the slot.
        GoTo(Room::rm_main_menu);
        // Has to follow the visit to the main menu, which would replace the value with the one
        // from the slot. The two screens are then visited directly, with no main menu between them
        // to load it again.
        SetGlobal("best_level", c.best);
        SetGlobal("best_level_mp_z", c.best);
        GoTo(Room::rm_survival);
        EXPECT_EQ(Text(Obj::obj_singleplayer, "str_best_level"), c.line);
        GoTo(Room::rm_zombie);
        EXPECT_EQ(Text(Obj::obj_zombies_mp, "str_best_level"), c.line);
    }
}

// Covers every item of both screens, by mouse or by key, and checks the room reached along with
// the mode, level and progressive flag left for play. Single-player items go straight to a map
// room; two-player items go to rm_mp_setup first.
TEST_F(ModeScreens, TheItemsStartTheirGames)
{
    struct SCase
    {
        int screen;
        std::vector<std::tuple<const char*, const char*, double>> stored;
        // Null in the rows started by key, where Confirm is used and no mouse event is called.
        void (*mouse)(CInstance*, CInstance*);
        int item;
        bool byKey;
        int room;
        // Expected globals after the start. Mode is 0 or 1 for survival with one or two players
        // and 4 or 5 for zombies; progressive is 1 for the progressive items and 0 for the others.
        double mode, level, progressive;
    };
    // The single-player progressive items take their level from the slot and the level decides the
    // room: 10 and 20 lead to room 22, 11 to room 13 and 12 to room 14. Mouse_4 and Mouse_5 are
    // GameMaker's left and right button press events, so a right click has to start the game too.
    const SCase cases[] = {
        {Room::rm_survival,
         {{"Progressive", "SP", 12}},
         ovl_Object_obj_progressive_sp_Mouse_4,
         Obj::obj_progressive_sp,
         false,
         14,
         0,
         12,
         1},
        {Room::rm_survival, {{"Progressive", "SP", 10}}, nullptr, Obj::obj_progressive_sp, true, 22, 0, 10, 1},
        {Room::rm_survival,
         {{"Progressive", "SP", 11}},
         ovl_Object_obj_progressive_sp_Mouse_5,
         Obj::obj_progressive_sp,
         false,
         13,
         0,
         11,
         1},
        {Room::rm_survival, {}, ovl_Object_obj_singleplayer_Mouse_4, Obj::obj_singleplayer, false, 13, 0, 1, 0},
        {Room::rm_survival, {}, nullptr, Obj::obj_progressive_mp, true, Room::rm_mp_setup, 1, 1, 1},
        {Room::rm_survival,
         {},
         ovl_Object_obj_multiplayer_Mouse_4,
         Obj::obj_multiplayer,
         false,
         Room::rm_mp_setup,
         1,
         1,
         0},
        {Room::rm_zombie,
         {{"Progressive", "ZSP", 20}},
         ovl_Object_obj_progressive_zsp_Mouse_4,
         Obj::obj_progressive_zsp,
         false,
         22,
         4,
         20,
         1},
        {Room::rm_zombie, {}, nullptr, Obj::obj_zombies_sp, true, 13, 4, 1, 0},
        {Room::rm_zombie, {}, ovl_Object_obj_zombies_sp_Mouse_5, Obj::obj_zombies_sp, false, 13, 4, 1, 0},
        {Room::rm_zombie,
         {},
         ovl_Object_obj_progressive_zmp_Mouse_4,
         Obj::obj_progressive_zmp,
         false,
         Room::rm_mp_setup,
         5,
         1,
         1},
        {Room::rm_zombie, {}, nullptr, Obj::obj_zombies_mp, true, Room::rm_mp_setup, 5, 1, 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "screen " << c.screen << " item " << c.item
                                        << (c.byKey ? " key" : " click"));
        Store(c.stored);
        // Starts from the opposite of the expected flag, 0 where 1 is expected, so the check fails
        // if the flag is simply left alone.
        SetGlobal("progressive", 1 - c.progressive);
        EnterRoom(c.screen, Room::rm_main_menu, c.byKey ? 0 : 3);
        // Cleared for each case because a start by key leaves it at 1; otherwise the click in the
        // next row would seem to have set it.
        SetGlobal("no_touch_gui", 0);
        if (c.byKey)
            Confirm(c.item);
        else
            Click(c.mouse, c.item);
        EXPECT_EQ(m_driver.Room(), c.room);
        EXPECT_DOUBLE_EQ(Real("mode"), c.mode);
        EXPECT_DOUBLE_EQ(Real("level"), c.level);
        EXPECT_DOUBLE_EQ(Real("progressive"), c.progressive);
        // Chosen by key or pad: play hides the touch controls; a click leaves them.
        EXPECT_DOUBLE_EQ(Real("no_touch_gui"), c.byKey ? 1 : 0);
        // Puts the single-player progressive levels back to 1, since the file outlives the case
        // that wrote them.
        Store({{"Progressive", "SP", 1}, {"Progressive", "ZSP", 1}});
    }
}

// Each mode screen entered from the main menu, where the menu music plays: the menu music stops, the screen's music
// starts at the music volume (the sound wrapper halves only the survival music) and the title is announced once; back
// from a level the music goes on and the title is not announced again.
struct SScreenMusic
{
    const char* name;
    int room, music, voice;
    // Expected gain with the music volume at 0.6: 0.6 * 0.5 = 0.3 for survival and the full 0.6
    // for zombies.
    double gain;
};

// Takes the boot and the helpers from ModeScreens and adds the parameter, so the same test body
// runs once for each screen.
class ModeScreenMusic : public ModeScreens, public testing::WithParamInterface<SScreenMusic>
{
};

TEST_P(ModeScreenMusic, FromTheMainMenuAndBackFromALevel)
{
    const SScreenMusic& c = GetParam();
    // Set before the screen is entered, because the music starts on entry and its gain is read
    // straight afterwards.
    SetGlobal("music", 0.6);
    EnterRoom(c.room, Room::rm_main_menu, 0);
    EXPECT_FALSE(Playing(Snd::snd_music));
    EXPECT_TRUE(Playing(c.music));
    EXPECT_TRUE(Playing(c.voice));
    EXPECT_NEAR(Test_CallBuiltin("audio_sound_get_gain", {double(c.music)}), c.gain, 1e-6);
    EXPECT_DOUBLE_EQ(Real("play_title"), 0);
    // Silences the first announcement by hand. Were it still sounding on the return, the last
    // check could not tell it from a second one.
    Test_CallBuiltin("audio_stop_sound", {double(c.voice)});
    // A map room stands for the level, so the screen is next entered from somewhere other than the
    // main menu.
    GoTo(Room::rm_map_building);
    GoTo(c.room);
    EXPECT_TRUE(Playing(c.music));
    EXPECT_FALSE(Playing(c.voice));
}

// The lambda ends each test name with the screen's name. GoogleTest allows only letters, digits
// and underscores there and requires the names to be unique, which a new row must respect.
INSTANTIATE_TEST_SUITE_P(
    ModeScreens, ModeScreenMusic,
    testing::Values(SScreenMusic{"Survival", Room::rm_survival, Snd::snd_survival, Snd::snd_vc_survival, 0.3},
                    SScreenMusic{"Zombie", Room::rm_zombie, Snd::snd_zombie, Snd::snd_vc_zombie, 0.6}),
    [](const testing::TestParamInfo<SScreenMusic>& info) { return std::string(info.param.name); });

TEST_F(ModeScreens, TheZombieScreenTakesOverTheMusicAndSilenceStartsNothing)
{
    SetGlobal("music", 0.6);
    EnterRoom(Room::rm_survival, Room::rm_main_menu, 0);
    // The survival title was announced on entry from the main menu; it is stopped so that only the
    // zombie screen's own sounds matter from here on.
    Test_CallBuiltin("audio_stop_sound", {Snd::snd_vc_survival});
    // The zombie screen takes over from the survival music, without an announcement.
    GoTo(Room::rm_zombie);
    EXPECT_FALSE(Playing(Snd::snd_survival));
    EXPECT_TRUE(Playing(Snd::snd_zombie));
    EXPECT_FALSE(Playing(Snd::snd_vc_zombie));

    // No music and no voice: the menu music still stops, nothing starts, and the title is not announced.
    SetGlobal("music", 0.0);
    SetGlobal("voice", 0.0);
    GoTo(Room::rm_main_menu);
    // Started by hand, since the menu may start nothing at volume 0 and the check that it stops
    // would then prove nothing. The last argument loops it, so it cannot end on its own.
    Test_CallBuiltin("audio_play_sound", {Snd::snd_music, 1, 1});
    GoTo(Room::rm_zombie);
    EXPECT_FALSE(Playing(Snd::snd_music));
    EXPECT_FALSE(Playing(Snd::snd_zombie));
    EXPECT_FALSE(Playing(Snd::snd_vc_zombie));
    EXPECT_DOUBLE_EQ(Real("play_title"), 0);
}

TEST_F(ModeScreens, HighlightOnArrivalAndTheRing)
{
    struct SCase
    {
        int screen, from, inputMode;
        double mode, progressive;
        int highlighted; // -1: none
    };
    // Coming from the main menu highlights the first item, or none with input mode 3. Coming from
    // room 13, the mode and the progressive flag name the item last played: mode 1 with
    // progressive 1 gives obj_progressive_mp, and with 0 obj_multiplayer.
    const SCase cases[] = {
        {Room::rm_survival, Room::rm_main_menu, 0, 0, 0, Obj::obj_progressive_sp},
        {Room::rm_survival, Room::rm_main_menu, 3, 0, 0, -1},
        {Room::rm_survival, 13, 0, 0, 0, Obj::obj_singleplayer},
        {Room::rm_survival, 13, 0, 1, 1, Obj::obj_progressive_mp},
        {Room::rm_survival, 13, 0, 1, 0, Obj::obj_multiplayer},
        {Room::rm_survival, 13, 0, 0, 1, Obj::obj_progressive_sp},
        {Room::rm_zombie, 13, 0, 4, 1, Obj::obj_progressive_zsp},
        {Room::rm_zombie, 13, 0, 5, 0, Obj::obj_zombies_mp},
        {Room::rm_zombie, 13, 0, 4, 0, Obj::obj_zombies_sp},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "screen " << c.screen << " from " << c.from << " mode " << c.mode);
        SetGlobal("input_mode", c.inputMode);
        GoTo(c.from);
        // Written between the two room changes, so the screen sees the case's values on arrival
        // whatever entering c.from did to them.
        SetGlobal("mode", c.mode);
        SetGlobal("progressive", c.progressive);
        GoTo(c.screen);
        EXPECT_EQ(HighlightedObject(), c.highlighted);
    }

    // Down goes round the ring one item a press; up goes back.
    const int survivalRing[] = {Obj::obj_progressive_sp, Obj::obj_progressive_mp, Obj::obj_singleplayer,
                                Obj::obj_multiplayer};
    const int zombieRing[] = {Obj::obj_progressive_zsp, Obj::obj_progressive_zmp, Obj::obj_zombies_sp,
                              Obj::obj_zombies_mp};
    for (const int* ring : {survivalRing, zombieRing})
    {
        EnterRoom(ring == survivalRing ? Room::rm_survival : Room::rm_zombie, Room::rm_main_menu, 0);
        // Entry highlights ring[0], so presses 1 to 3 reach ring[1] to ring[3] and the fourth
        // wraps to ring[0], as 4 % 4 is 0. The press up afterwards wraps the other way, back to
        // ring[3].
        for (int k = 1; k <= 4; ++k)
        {
            Press("select_down");
            m_game.RunFrames(1);
            EXPECT_EQ(HighlightedObject(), ring[k % 4]);
        }
        Press("select_up");
        m_game.RunFrames(1);
        EXPECT_EQ(HighlightedObject(), ring[3]);
    }
    // On the arcade two-player zombie item a move and an activation happen in one step.
    SetGlobal("select_down", 1.0);
    // Relies on the zombie ring running last and leaving obj_zombies_mp highlighted. With both
    // flags up in one step, the room must be rm_mp_setup; the next item down, obj_progressive_zsp,
    // would start a map room instead.
    Press("button_pressed");
    SetGlobal("select_down", 0.0);
    EXPECT_EQ(m_driver.Room(), Room::rm_mp_setup);
}

TEST_F(ModeScreens, SpanishLabels)
{
    SetGlobal("is_spanish", 1.0);
    struct SCase
    {
        int room, object;
        const char *variable, *text;
    };
    const SCase cases[] = {
        {Room::rm_survival, Obj::obj_survival_start, "str_title", "Supervivencia"},
        {Room::rm_survival, Obj::obj_survival_start, "str_kills", "Muertes de enemigos#0"},
        {Room::rm_survival, Obj::obj_survival_start, "str_sp_complete", "1J completo#0/50"},
        {Room::rm_survival, Obj::obj_progressive_sp, "str_label", "Progresivo"},
        {Room::rm_survival, Obj::obj_progressive_sp, "str_current_level", "Nivel actual: 1"},
        {Room::rm_survival, Obj::obj_progressive_mp, "str_two_player", "Dos jugadores"},
        {Room::rm_survival, Obj::obj_singleplayer, "str_label", "Duro"},
        {Room::rm_survival, Obj::obj_multiplayer, "str_label", "Duro"},
        {Room::rm_zombie, Obj::obj_zombie_start, "str_title", "Zombis"},
        {Room::rm_zombie, Obj::obj_zombie_start, "str_kills", "Muertes de zombis#0"},
        {Room::rm_zombie, Obj::obj_zombie_start, "str_mp_complete", "2J completo#0/50"},
        {Room::rm_zombie, Obj::obj_progressive_zsp, "str_label", "Progresivo"},
        {Room::rm_zombie, Obj::obj_zombies_sp, "str_label", "Duro"},
    };
    for (const SCase& c : cases)
    {
        // Rows are grouped by room, so each screen is entered once and its labels are read in one
        // visit. A row placed out of order still works but costs another entry.
        if (m_driver.Room() != c.room) EnterRoom(c.room, Room::rm_main_menu, 0);
        EXPECT_EQ(Text(c.object, c.variable), c.text) << c.object << " " << c.variable;
    }
    // The English help reads "Progressive".
    SetGlobal("is_spanish", 0.0);
    // The last row leaves the zombie screen open, so this is a real room change and the survival
    // texts are built again in English.
    GoTo(Room::rm_survival);
    EXPECT_NE(Text(Obj::obj_survival_start, "str_help").find("##Progressive mode will restore"), std::string::npos);
}

TEST_F(ModeScreens, TheZombieScreenDrawsInRed)
{
    EnterRoom(Room::rm_zombie, Room::rm_main_menu, 0);
    // Created after the screen is entered, so it records only the drawing of the frame run next.
    CBuiltinSpy recorder({"draw_set_colour", "draw_set_font", "draw_text_ext", "draw_text_transformed_colour"});
    m_game.RunFrames(1);
    // Every text colour of the screen is red or the black of the shadows, save the white of the glyph reset.
    for (const SSpiedCall& call : recorder.Of("draw_set_colour"))
        EXPECT_TRUE(call.numbers[0] == 255 || call.numbers[0] == 0 || call.numbers[0] == 33023) << call.numbers[0];
    bool titleFont = false;
    for (const SSpiedCall& call : recorder.Of("draw_set_font"))
        titleFont = titleFont || call.numbers[0] == 3;
    EXPECT_TRUE(titleFont);
    EXPECT_TRUE(recorder.Drew("Zombies"));

    // The survival title is scaled down in Spanish.
    SetGlobal("is_spanish", 1.0);
    // Clear follows the room change to drop any drawing recorded on the way; the titles read below
    // then belong to one Spanish frame.
    GoTo(Room::rm_survival);
    recorder.Clear();
    m_game.RunFrames(1);
    const std::vector<SSpiedCall> titles = recorder.Of("draw_text_transformed_colour");
    // Stops the test here when no title was drawn, since front() on an empty vector is undefined.
    ASSERT_FALSE(titles.empty());
    EXPECT_EQ(titles.front().texts.at(0), "Supervivencia");
    // Numbers are indexed by argument position with the string counted: x, y, string, then the
    // horizontal scale at 3. The expected scale is about 0.787.
    EXPECT_NEAR(titles.front().numbers[3], 1 / 1.27, 1e-9);
    // Argument 7 is the second of the four corner colours. GameMaker packs red in the lowest byte,
    // then green, so 65535 is full red and green: yellow.
    EXPECT_EQ(titles.front().numbers[7], 65535);
}

// Without pad support the two-player items start their game on a touch screen (both players share it) and otherwise
// leave the screen as it is and show the notice that two pads are needed.
TEST_F(ModeScreens, TwoPlayerItemsWithoutPadsNeedATouchScreen)
{
    struct SCase
    {
        int screen;
        void (*mouse)(CInstance*, CInstance*);
        int item;
        bool touch;
        int room;
        double mode, level, progressive;
    };
    // Rows with touch expect the started game, as with stored level 12 leading to room 14 in mode
    // 1. Rows without it expect what entering the screen left behind, mode 0 with progressive 0 on
    // survival and mode 4 with progressive 1 on zombies, so a refused item must change none of
    // them.
    const SCase cases[] = {
        {Room::rm_survival, ovl_Object_obj_progressive_mp_Mouse_4, Obj::obj_progressive_mp, true, 14, 1, 12, 1},
        {Room::rm_survival, ovl_Object_obj_progressive_mp_Mouse_4, Obj::obj_progressive_mp, false, Room::rm_survival, 0,
         1, 0},
        {Room::rm_survival, ovl_Object_obj_multiplayer_Mouse_4, Obj::obj_multiplayer, true, Room::rm_map_building, 1, 1,
         0},
        {Room::rm_survival, ovl_Object_obj_multiplayer_Mouse_4, Obj::obj_multiplayer, false, Room::rm_survival, 0, 1,
         0},
        {Room::rm_zombie, ovl_Object_obj_progressive_zmp_Mouse_4, Obj::obj_progressive_zmp, true, 22, 5, 20, 1},
        {Room::rm_zombie, ovl_Object_obj_progressive_zmp_Mouse_4, Obj::obj_progressive_zmp, false, Room::rm_zombie, 4,
         1, 1},
        {Room::rm_zombie, ovl_Object_obj_zombies_mp_Mouse_4, Obj::obj_zombies_mp, true, Room::rm_map_building, 5, 1, 0},
        {Room::rm_zombie, ovl_Object_obj_zombies_mp_Mouse_4, Obj::obj_zombies_mp, false, Room::rm_zombie, 4, 1, 1},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "screen " << c.screen << " item " << c.item
                                        << (c.touch ? " touch screen" : " no touch screen"));
        Store({{"Progressive", "MP", 12}, {"Progressive", "ZMP", 20}});
        // A started game leaves its own mode, level and flag behind, so every case begins from the
        // same three values.
        SetGlobal("mode", 0);
        SetGlobal("level", 1);
        SetGlobal("progressive", 1);
        EnterRoom(c.screen, Room::rm_main_menu, 3);
        // Fetched before the click and read again after it, when the room may have changed; this
        // depends on the obj_control instance living through the change.
        CInstance* control = m_driver.First(Obj::obj_control);
        // Clears the notice a refused case may have left running, so a count seen later comes from
        // this click.
        Unit_Slot(control, Slot::gprequired) = CUnitValue(0.0);
        {
            // Lives only to the closing brace, which covers the click and the frame Click runs.
            // Entering the screen and the later Store are outside it.
            CBuiltinSpy noPads({"gamepad_is_supported"}, CBuiltinSpy::EMode::StandIn);
            SetGlobal("touchscreen_is_connected", c.touch ? 1 : 0);
            Click(c.mouse, c.item);
        }
        EXPECT_EQ(m_driver.Room(), c.room);
        EXPECT_DOUBLE_EQ(Real("mode"), c.mode);
        EXPECT_DOUBLE_EQ(Real("level"), c.level);
        EXPECT_DOUBLE_EQ(Real("progressive"), c.progressive);
        // The notice fades out over a second from the frame it was asked for.
        const double notice = Unit_Real(Unit_Slot(control, Slot::gprequired));
        // A start must leave no notice, hence at most 0. For a refusal, 59 is the one-second count
        // of 60 less the single frame that Click runs, so running more frames there would change
        // this number.
        if (c.touch)
            EXPECT_LE(notice, 0);
        else
            EXPECT_DOUBLE_EQ(notice, 59);
        Store({{"Progressive", "MP", 1}, {"Progressive", "ZMP", 1}});
    }
}
