// The survival and zombie mode screens in the game's own data: the counters and stored levels from the slot file, the
// starts of the four items, the music and the title announcement, the highlight on arrival and the ring, the labels
// by language and the red drawing of the zombie screen. The menu flags are driven by the test.
#include "Game/ScreenDrawRecorder.h"
#include "Game/ModeScreenFixture.h"

using namespace menus;
using namespace modescreens;

namespace
{
class ModeScreens : public modescreens::CModeScreenTest
{
};
} // namespace

TEST_F(ModeScreens, CountersAndStoredLevelsFromTheSlotFile)
{
    struct SCase
    {
        int room;
        std::vector<std::tuple<const char*, const char*, double>> stored;
        const char *kills, *sp, *mp, *level, *levelMp;
    };
    const SCase cases[] = {
        {kRoomSurvival,
         {},
         "Total Kills#0",
         "SP Complete#0/50",
         "MP Complete#0/50",
         "Current Level: 1",
         "Current Level: 1"},
        {kRoomSurvival,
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
        {kRoomZombie,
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
        Store(c.stored);
        EnterRoom(c.room, kRoomMainMenu, 0);
        const bool survival = c.room == kRoomSurvival;
        const int controller = survival ? kObjSurvivalStart : kObjZombieStart;
        EXPECT_EQ(Text(controller, "str_kills"), c.kills);
        EXPECT_EQ(Text(controller, "str_sp_complete"), c.sp);
        EXPECT_EQ(Text(controller, "str_mp_complete"), c.mp);
        EXPECT_EQ(Text(survival ? kObjProgressiveSp : kObjProgressiveZsp, "str_current_level"), c.level);
        EXPECT_EQ(Text(survival ? kObjProgressiveMp : kObjProgressiveZmp, "str_current_level"), c.levelMp);
    }
    // The screen writes nothing: the file keeps what was stored.
    CInstance* caller = m_driver.First(kObjControl);
    Unit_CallScript(ovl_Script_open_savefile, caller, nullptr, "Kestrova_Save");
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
    const SCase cases[] = {{50, 0, "Best level: 50"},
                           {51, 0, "Best level: All 50 Complete"},
                           {7, 1, "Mejor nivel: 7"},
                           {60, 1, "Mejor nivel: Los 50 completados"}};
    for (const SCase& c : cases)
    {
        SetGlobal("is_spanish", c.spanish);
        // The main menu loads the best levels of the slot.
        GoTo(kRoomMainMenu);
        SetGlobal("best_level", c.best);
        SetGlobal("best_level_mp_z", c.best);
        GoTo(kRoomSurvival);
        EXPECT_EQ(Text(kObjSingleplayer, "str_best_level"), c.line);
        GoTo(kRoomZombie);
        EXPECT_EQ(Text(kObjZombiesMp, "str_best_level"), c.line);
    }
}

TEST_F(ModeScreens, TheItemsStartTheirGames)
{
    struct SCase
    {
        int screen;
        std::vector<std::tuple<const char*, const char*, double>> stored;
        void (*mouse)(CInstance*, CInstance*);
        int item;
        bool byKey;
        int room;
        double mode, level, progressive;
    };
    const SCase cases[] = {
        {kRoomSurvival,
         {{"Progressive", "SP", 12}},
         ovl_Object_obj_progressive_sp_Mouse_4,
         kObjProgressiveSp,
         false,
         14,
         0,
         12,
         1},
        {kRoomSurvival, {{"Progressive", "SP", 10}}, nullptr, kObjProgressiveSp, true, 22, 0, 10, 1},
        {kRoomSurvival,
         {{"Progressive", "SP", 11}},
         ovl_Object_obj_progressive_sp_Mouse_5,
         kObjProgressiveSp,
         false,
         13,
         0,
         11,
         1},
        {kRoomSurvival, {}, ovl_Object_obj_singleplayer_Mouse_4, kObjSingleplayer, false, 13, 0, 1, 0},
        {kRoomSurvival, {}, nullptr, kObjProgressiveMp, true, kRoomSetup, 1, 1, 1},
        {kRoomSurvival, {}, ovl_Object_obj_multiplayer_Mouse_4, kObjMultiplayer, false, kRoomSetup, 1, 1, 0},
        {kRoomZombie,
         {{"Progressive", "ZSP", 20}},
         ovl_Object_obj_progressive_zsp_Mouse_4,
         kObjProgressiveZsp,
         false,
         22,
         4,
         20,
         1},
        {kRoomZombie, {}, nullptr, kObjZombiesSp, true, 13, 4, 1, 0},
        {kRoomZombie, {}, ovl_Object_obj_zombies_sp_Mouse_5, kObjZombiesSp, false, 13, 4, 1, 0},
        {kRoomZombie, {}, ovl_Object_obj_progressive_zmp_Mouse_4, kObjProgressiveZmp, false, kRoomSetup, 5, 1, 1},
        {kRoomZombie, {}, nullptr, kObjZombiesMp, true, kRoomSetup, 5, 1, 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "screen " << c.screen << " item " << c.item
                                        << (c.byKey ? " key" : " click"));
        Store(c.stored);
        SetGlobal("progressive", 1 - c.progressive);
        EnterRoom(c.screen, kRoomMainMenu, c.byKey ? 0 : 3);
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
        Store({{"Progressive", "SP", 1}, {"Progressive", "ZSP", 1}});
    }
}

TEST_F(ModeScreens, MusicAndTitleAnnouncement)
{
    SetGlobal("music", 0.6);
    // From the main menu, where the menu music plays: it stops, the survival music starts at half the music volume
    // and the title is announced once.
    EnterRoom(kRoomSurvival, kRoomMainMenu, 0);
    EXPECT_FALSE(Playing(28));
    EXPECT_TRUE(Playing(29));
    EXPECT_TRUE(Playing(12));
    EXPECT_NEAR(Test_CallBuiltin("audio_sound_get_gain", {29}), 0.3, 1e-6);
    EXPECT_DOUBLE_EQ(Real("play_title"), 0);
    // Back from a level: the music goes on, no announcement.
    Test_CallBuiltin("audio_stop_sound", {12});
    GoTo(13);
    GoTo(kRoomSurvival);
    EXPECT_TRUE(Playing(29));
    EXPECT_FALSE(Playing(12));
    // The zombie screen takes over from the survival music.
    GoTo(kRoomZombie);
    EXPECT_FALSE(Playing(29));
    EXPECT_TRUE(Playing(30));
    EXPECT_FALSE(Playing(13));

    // No music and no voice: the menu music still stops, nothing starts, and the title is not announced.
    SetGlobal("music", 0.0);
    SetGlobal("voice", 0.0);
    GoTo(kRoomMainMenu);
    Test_CallBuiltin("audio_play_sound", {28, 1, 1});
    GoTo(kRoomZombie);
    EXPECT_FALSE(Playing(28));
    EXPECT_FALSE(Playing(30));
    EXPECT_FALSE(Playing(13));
    EXPECT_DOUBLE_EQ(Real("play_title"), 0);
}

TEST_F(ModeScreens, ZombieScreenMusicAndTitleAnnouncement)
{
    SetGlobal("music", 0.6);
    // From the main menu: the menu music stops, the zombie music starts at the music volume (the sound wrapper halves
    // only the survival music) and the title is announced once.
    EnterRoom(kRoomZombie, kRoomMainMenu, 0);
    EXPECT_FALSE(Playing(28));
    EXPECT_TRUE(Playing(30));
    EXPECT_TRUE(Playing(13));
    EXPECT_NEAR(Test_CallBuiltin("audio_sound_get_gain", {30}), 0.6, 1e-6);
    // Back from a level: the music goes on, no announcement.
    Test_CallBuiltin("audio_stop_sound", {13});
    GoTo(13);
    GoTo(kRoomZombie);
    EXPECT_TRUE(Playing(30));
    EXPECT_FALSE(Playing(13));
}

TEST_F(ModeScreens, HighlightOnArrivalAndTheRing)
{
    struct SCase
    {
        int screen, from, inputMode;
        double mode, progressive;
        int highlighted; // -1: none
    };
    const SCase cases[] = {
        {kRoomSurvival, kRoomMainMenu, 0, 0, 0, kObjProgressiveSp},
        {kRoomSurvival, kRoomMainMenu, 3, 0, 0, -1},
        {kRoomSurvival, 13, 0, 0, 0, kObjSingleplayer},
        {kRoomSurvival, 13, 0, 1, 1, kObjProgressiveMp},
        {kRoomSurvival, 13, 0, 1, 0, kObjMultiplayer},
        {kRoomSurvival, 13, 0, 0, 1, kObjProgressiveSp},
        {kRoomZombie, 13, 0, 4, 1, kObjProgressiveZsp},
        {kRoomZombie, 13, 0, 5, 0, kObjZombiesMp},
        {kRoomZombie, 13, 0, 4, 0, kObjZombiesSp},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "screen " << c.screen << " from " << c.from << " mode " << c.mode);
        SetGlobal("input_mode", c.inputMode);
        GoTo(c.from);
        SetGlobal("mode", c.mode);
        SetGlobal("progressive", c.progressive);
        GoTo(c.screen);
        EXPECT_EQ(HighlightedObject(), c.highlighted);
    }

    // Down goes round the ring one item a press; up goes back.
    const int survivalRing[] = {kObjProgressiveSp, kObjProgressiveMp, kObjSingleplayer, kObjMultiplayer};
    const int zombieRing[] = {kObjProgressiveZsp, kObjProgressiveZmp, kObjZombiesSp, kObjZombiesMp};
    for (const int* ring : {survivalRing, zombieRing})
    {
        EnterRoom(ring == survivalRing ? kRoomSurvival : kRoomZombie, kRoomMainMenu, 0);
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
    Press("button_pressed");
    SetGlobal("select_down", 0.0);
    EXPECT_EQ(m_driver.Room(), kRoomSetup);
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
        {kRoomSurvival, kObjSurvivalStart, "str_title", "Supervivencia"},
        {kRoomSurvival, kObjSurvivalStart, "str_kills", "Muertes de enemigos#0"},
        {kRoomSurvival, kObjSurvivalStart, "str_sp_complete", "1J completo#0/50"},
        {kRoomSurvival, kObjProgressiveSp, "str_label", "Progresivo"},
        {kRoomSurvival, kObjProgressiveSp, "str_current_level", "Nivel actual: 1"},
        {kRoomSurvival, kObjProgressiveMp, "str_two_player", "Dos jugadores"},
        {kRoomSurvival, kObjSingleplayer, "str_label", "Duro"},
        {kRoomSurvival, kObjMultiplayer, "str_label", "Duro"},
        {kRoomZombie, kObjZombieStart, "str_title", "Zombis"},
        {kRoomZombie, kObjZombieStart, "str_kills", "Muertes de zombis#0"},
        {kRoomZombie, kObjZombieStart, "str_mp_complete", "2J completo#0/50"},
        {kRoomZombie, kObjProgressiveZsp, "str_label", "Progresivo"},
        {kRoomZombie, kObjZombiesSp, "str_label", "Duro"},
    };
    for (const SCase& c : cases)
    {
        if (m_driver.Room() != c.room) EnterRoom(c.room, kRoomMainMenu, 0);
        EXPECT_EQ(Text(c.object, c.variable), c.text) << c.object << " " << c.variable;
    }
    // The English help reads "Progressive".
    SetGlobal("is_spanish", 0.0);
    GoTo(kRoomSurvival);
    EXPECT_NE(Text(kObjSurvivalStart, "str_help").find("##Progressive mode will restore"), std::string::npos);
}

TEST_F(ModeScreens, TheZombieScreenDrawsInRed)
{
    EnterRoom(kRoomZombie, kRoomMainMenu, 0);
    CDrawRecorder recorder({"draw_set_colour", "draw_set_font", "draw_text_ext", "draw_text_transformed_colour"});
    m_game.RunFrames(1);
    // Every text colour of the screen is red or the black of the shadows, save the white of the glyph reset.
    for (const SRecordedDraw& call : recorder.Of("draw_set_colour"))
        EXPECT_TRUE(call.numbers[0] == 255 || call.numbers[0] == 0 || call.numbers[0] == 33023) << call.numbers[0];
    bool titleFont = false;
    for (const SRecordedDraw& call : recorder.Of("draw_set_font"))
        titleFont = titleFont || call.numbers[0] == 3;
    EXPECT_TRUE(titleFont);
    EXPECT_TRUE(recorder.Drew("Zombies"));

    // The survival title is scaled down in Spanish.
    SetGlobal("is_spanish", 1.0);
    GoTo(kRoomSurvival);
    recorder.Clear();
    m_game.RunFrames(1);
    const std::vector<SRecordedDraw> titles = recorder.Of("draw_text_transformed_colour");
    ASSERT_FALSE(titles.empty());
    EXPECT_EQ(titles.front().texts.at(0), "Supervivencia");
    EXPECT_NEAR(titles.front().numbers[3], 1 / 1.27, 1e-9);
    EXPECT_EQ(titles.front().numbers[7], 65535);
}
