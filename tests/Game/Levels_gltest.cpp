// Starting modes and levels, the level banner and the level end in the game's own rooms: the map room of a level,
// the two-player start from the save file, quitting, the 60-step hold, the banner and end texts, and the progression
// after a win or a loss.
#include "support/BuiltinSpy.h"
#include "Game/PlayFixture.h"
#include "game/ResourceIds.h"

#include "Files/Base/ArrayOps.h"

#include <sstream>
#include <map>
#include <set>
#include <string>

using namespace play;

namespace
{
const char* Text(const RValue& value)
{
    return Unit_TextOf(value);
}
} // namespace

TEST_F(CPlayTest, AProgressiveStartGoesToTheMapRoomOfItsLevel)
{
    Boot();
    StartRoom(Room::rm_map_building, 0, 1);
    struct SCase
    {
        double level;
        int room;
        double mode;
    };
    const SCase cases[] = {{10, 22, 1}, {20, 22, 5}, {50, 22, 1}, {11, 13, 5}, {1, 13, 1}, {34, 16, 1}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " mode " << c.mode);
        CInstance* self = All(Obj::obj_player).at(0);
        Set(self, "cur_lvl_mp", c.level);
        SetGlobal("progressive", 0.0);
        Unit_CallScript(c.mode == 1 ? &ovl_Script_scr_start_mode_1p : &ovl_Script_scr_start_mode_5p, self, nullptr);
        EXPECT_DOUBLE_EQ(Global("progressive"), 1);
        EXPECT_DOUBLE_EQ(Global("level"), c.level);
        EXPECT_DOUBLE_EQ(Global("mode"), c.mode);
        m_driver.RunFrames(1);
        EXPECT_EQ(m_driver.Room(), c.room);
    }

    // A level that is not a whole number asks for no room.
    const int room = m_driver.Room();
    Set(All(Obj::obj_player).at(0), "cur_lvl_mp", 3.5);
    Unit_CallScript(&ovl_Script_scr_start_mode_1p, All(Obj::obj_player).at(0), nullptr);
    m_driver.RunFrames(1);
    EXPECT_EQ(m_driver.Room(), room);
}

TEST_F(CPlayTest, ArcadeCustomAndTwoPlayerStarts)
{
    Boot();
    struct SCase
    {
        double mode, progressive, location;
        int room;
    };
    // Modes 0, 2 and 4 start nothing from the set-up screen: the room stays.
    const SCase cases[] = {{1, 0, 0, 13}, {5, 0, 0, 13}, {3, 1, 9, 22}, {3, 0, 2, 15},
                           {0, 0, 0, 17}, {2, 0, 3, 17}, {4, 1, 0, 17}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " progressive " << c.progressive);
        StartRoom(Room::rm_map_desert, 0, 1);
        SetGlobal("mode", c.mode);
        SetGlobal("progressive", c.progressive);
        SetGlobal("location", c.location);
        Unit_CallScript(&ovl_Script_scr_start_mp, All(Obj::obj_player).at(0), nullptr);
        m_driver.RunFrames(1);
        EXPECT_EQ(m_driver.Room(), c.room);
        EXPECT_DOUBLE_EQ(Global("mode"), c.mode);
    }
}

TEST_F(CPlayTest, AProgressiveTwoPlayerStartReadsItsStoredLevel)
{
    Boot();
    if (!SaveScriptsBuilt())
    {
        std::cout << "[ info ] stored levels not checked: the save scripts are not built\n";
        return;
    }
    struct SCase
    {
        double mode;
        const char* key;
        double stored; // below 0: no entry
        double level;
        int room;
    };
    const SCase cases[] = {{1, "MP", -1, 1, 13}, {1, "MP", 0, 1, 13}, {1, "MP", 73, 50, 22}, {5, "ZMP", 12.4, 12, 14}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.key << " " << c.stored);
        StartRoom(Room::rm_map_desert, 0, 1);
        Unit_CallScript(&ovl_Script_open_savefile, Caller(), nullptr, CUnitValue("Kestrova_Save"));
        if (c.stored >= 0)
            Unit_CallScript(&ovl_Script_ini_write_real2, Caller(), nullptr, "Progressive", c.key, c.stored);
        Unit_CallScript(&ovl_Script_close_savefile, Caller(), nullptr, 1.0);
        const std::string before = [&]
        {
            std::ifstream in(m_save.SaveFolder() + "/Kestrova_Save");
            std::stringstream bytes;
            bytes << in.rdbuf();
            return bytes.str();
        }();
        SetGlobal("mode", c.mode);
        SetGlobal("progressive", 1.0);
        Unit_CallScript(&ovl_Script_scr_start_mp, All(Obj::obj_player).at(0), nullptr);
        EXPECT_DOUBLE_EQ(Global("level"), c.level);
        std::ifstream in(m_save.SaveFolder() + "/Kestrova_Save");
        std::stringstream after;
        after << in.rdbuf();
        EXPECT_EQ(after.str(), before);
        m_driver.RunFrames(1);
        EXPECT_EQ(m_driver.Room(), c.room);
    }
}

TEST_F(CPlayTest, QuittingALevelReturnsToTheModeScreen)
{
    Boot();
    // The mode's music, paused by the pause screen, plays again on the way out.
    struct SCase
    {
        double mode;
        int room, music;
    };
    const SCase cases[] = {{0, 12, 29}, {1, 12, 29}, {4, 11, 30}, {5, 11, 30}, {2, 10, 31}, {3, 10, 31}, {7, 17, -1}};
    for (const auto& [mode, room, music] : cases)
    {
        SCOPED_TRACE(mode);
        StartRoom(Room::rm_map_desert, mode, 5);
        Test_CallBuiltin("audio_stop_all");
        for (double sound : {29.0, 30.0, 31.0})
        {
            Test_CallBuiltin("audio_play_sound", {sound, 1.0, 1.0});
            Test_CallBuiltin("audio_pause_sound", {sound});
        }
        Unit_CallScript(&ovl_Script_scr_quit_level, nullptr, nullptr);
        for (int sound : {29, 30, 31})
            EXPECT_EQ(Test_CallBuiltin("audio_is_paused", {static_cast<double>(sound)}) > 0.5, sound != music)
                << "sound " << sound;
        EXPECT_DOUBLE_EQ(Global("mode"), mode);
        EXPECT_DOUBLE_EQ(Global("level"), 5);
        m_driver.RunFrames(1);
        EXPECT_EQ(m_driver.Room(), room);
    }
}

namespace
{
// The recorded drawings of a sprite.
int SpritesDrawn(const CBuiltinSpy& recorder, double sprite)
{
    int count = 0;
    for (const SSpiedCall& call : recorder.Of("draw_sprite_ext"))
        count += call.numbers.at(0) == sprite ? 1 : 0;
    return count;
}

// The banner of the room: the one the player put up, or a new one.
CInstance* Banner(CPlayTest*, const std::vector<CInstance*>& existing)
{
    if (!existing.empty()) return existing.front();
    return Instance_Find(Unit_Int(Call_instance_create(nullptr, nullptr, 0.0, 0.0, Obj::obj_level_start)));
}
} // namespace

// For the banner's steps no player or soldier is active or drawn; then all of them are.
TEST_F(CPlayTest, TheBannerHoldsPlayersAndOpponentsFor60Steps)
{
    Boot();
    for (double level : {7.0, 1.0})
    {
        SCOPED_TRACE(level);
        StartRoom(Room::rm_map_ruins, 0, level);
        const int placed = static_cast<int>(All(Obj::obj_enemy).size());
        CInstance* banner = Banner(this, All(Obj::obj_level_start));
        ASSERT_NE(banner, nullptr);
        const int left = static_cast<int>(Alarm(banner, 0));
        ASSERT_GT(left, 50);
        EXPECT_EQ(Active(Obj::obj_player), 0);
        EXPECT_EQ(Active(Obj::obj_enemy), 0);
        m_driver.RunFrames(left - 2);
        {
            CBuiltinSpy drawn({"draw_sprite_ext"});
            m_driver.RunFrames(1);
            EXPECT_EQ(SpritesDrawn(drawn, 0), 0) << "no player drawn";
            EXPECT_EQ(SpritesDrawn(drawn, 1), 0) << "no soldier drawn";
        }
        EXPECT_EQ(Active(Obj::obj_player), 0);
        EXPECT_EQ(Active(Obj::obj_enemy), 0);
        EXPECT_EQ(static_cast<int>(All(Obj::obj_enemy).size()), placed);
        CBuiltinSpy drawn({"draw_sprite_ext"});
        m_driver.RunFrames(1);
        EXPECT_TRUE(All(Obj::obj_level_start).empty());
        EXPECT_GE(Active(Obj::obj_player), 1);
        EXPECT_EQ(Active(Obj::obj_enemy), placed);
        EXPECT_EQ(SpritesDrawn(drawn, 0), Active(Obj::obj_player));
        EXPECT_EQ(SpritesDrawn(drawn, 1), placed);
        EXPECT_EQ(All(Obj::obj_tutorial).empty(), level != 1);
    }
}

// The announcer at the banner: the count for levels 1 to 10, "next" past 10 in an arcade game, nothing past 10 in a
// progressive one, "custom" in the custom modes, and nothing with the announcer volume at 0.
TEST_F(CPlayTest, TheBannerVoiceByLevelAndMode)
{
    Boot();
    struct SCase
    {
        int room;
        double mode, level, progressive, voice;
        int sound; // -1: none
    };
    const SCase cases[] = {
        {13, 0, 1, 0, 1, 0},   {22, 0, 10, 0, 1, 9}, {19, 4, 7, 1, 1, 6},  {13, 0, 11, 0, 1, 10},
        {13, 5, 11, 1, 1, -1}, {17, 2, 5, 0, 1, 14}, {13, 3, 1, 1, 1, 14}, {13, 0, 3, 0, 0, -1},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " level " << c.level << " progressive " << c.progressive
                                        << " voice " << c.voice);
        Test_CallBuiltin("audio_stop_all");
        // A voice still playing from before is stopped by the banner, whatever the announcer volume.
        Test_CallBuiltin("audio_play_sound", {Snd::snd_vc_five, 1.0, 1.0});
        StartRoom(c.room, c.mode, c.level, {{"progressive", c.progressive}, {"voice", c.voice}});
        ASSERT_EQ(All(Obj::obj_level_start).size(), 1u);
        for (int sound = 0; sound <= 14; ++sound)
            EXPECT_EQ(Test_CallBuiltin("audio_is_playing", {static_cast<double>(sound)}) > 0.5, sound == c.sound)
                << "sound " << sound;
    }
}

TEST_F(CPlayTest, BannerTextsInBothLanguages)
{
    Boot();
    const char* english[] = {"Pistol", "Assault Rifle", "Shotgun",  "Rocket Launcher",  "Dual Pistols",
                             "Sniper", "Crossbow",      "Mini Gun", "Three Shot Burst", "Flamethrower"};
    const char* spanish[] = {"Pistola",
                             "Fusil de asalto",
                             "Escopeta",
                             "Lanzacohetes",
                             "Pistolas dobles",
                             "Fusil de francotirador",
                             "Ballesta",
                             "Ametralladora",
                             "R\xC3\xA1"
                             "faga de tres disparos",
                             "Lanzallamas"};
    for (double language : {0.0, 1.0})
    {
        StartRoom(Room::rm_map_ruins, 0, 7, {{"is_spanish", language}});
        CInstance* banner = Banner(this, All(Obj::obj_level_start));
        EXPECT_STREQ(Text(m_driver.Variable(banner, "str_level")), language > 0 ? "Nivel: 7" : "Level: 7");
        EXPECT_STREQ(Text(m_driver.Variable(banner, "str_custom_level")),
                     language > 0 ? "Nivel personalizado" : "Custom Level");
        CUnitValue weapons = m_driver.Variable(banner, "str_weapons");
        for (int k = 0; k < 10; ++k)
        {
            CUnitValue name;
            Array_GetValue(&name, &weapons, k);
            EXPECT_STREQ(Text(name), language > 0 ? spanish[k] : english[k]) << k;
        }
    }
}

TEST_F(CPlayTest, TheLevelEndSlowsEverythingToAThirdAndNamesTheEnding)
{
    Boot();
    for (double language : {0.0, 1.0})
    {
        StartLevel(Room::rm_map_building, 0, 12, {{"is_spanish", language}});
        CInstance* soldier = All(Obj::obj_enemy).at(0);
        Set(soldier, "speed", 3.0);
        CInstance* end = Create(0, 0, Obj::obj_game_over);
        EXPECT_NEAR(Real(soldier, "speed"), 1, 1e-6);
        EXPECT_DOUBLE_EQ(Alarm(end, 0), 90);
        EXPECT_DOUBLE_EQ(Real(end, "mission_complete"), 0);
        EXPECT_DOUBLE_EQ(Real(end, "not_last_level"), 1);
        const bool es = language > 0;
        EXPECT_STREQ(Text(m_driver.Variable(end, "str_level")), es ? "Nivel: 12" : "Level: 12");
        EXPECT_STREQ(Text(m_driver.Variable(end, "str_all_complete")),
                     es ? "Todos los niveles completados" : "All Levels Complete");
        EXPECT_STREQ(Text(m_driver.Variable(end, "str_complete")), es ? "Nivel completado" : "Level Complete");
        EXPECT_STREQ(Text(m_driver.Variable(end, "str_gameover")), es ? "Juego terminado" : "");
    }
}

namespace
{
struct SEnding
{
    int room;
    double mode, level, progressive, weapon;
    bool won;
    int steps, nextRoom;
    double nextLevel;
};
} // namespace

TEST_F(CPlayTest, WinsAndLossesCarryPlayOn)
{
    Boot();
    const bool saves = SaveScriptsBuilt();
    const SEnding endings[] = {
        {15, 0, 3, 0, 0, true, 2, 16, 4},    // arcade win: the next map room at once
        {22, 4, 10, 1, 0, true, 2, 13, 11},  // room 22 is followed by room 13
        {22, 1, 50, 0, 0, true, 90, 12, 51}, // the 50th win: the end screen, then the mode screen
        {15, 2, 1, 0, 3, true, 90, 10, 1},   // a custom win returns to the custom screen
        {13, 0, 7, 0, 0, false, 90, 12, 7},  // an arcade loss returns to the mode screen
        {13, 5, 7, 1, 0, false, 45, 13, 7},  // a progressive loss plays the level again
    };
    for (const SEnding& e : endings)
    {
        SCOPED_TRACE(testing::Message() << "room " << e.room << " mode " << e.mode << " level " << e.level
                                        << (e.won ? " won" : " lost"));
        StartLevel(e.room, e.mode, e.level,
                   {{"progressive", e.progressive}, {"weapon", e.weapon}, {"best_level_mp", 1.0}});
        SetGlobal("progressive", e.progressive);
        CInstance* player = All(Obj::obj_player).at(0);
        Set(player, "current_level", e.level);
        Set(player, "hp", 100.0);
        if (e.won)
            for (CInstance* opponent : All(Obj::obj_enemy_parent))
                Call_instance_destroy(opponent, nullptr);
        CInstance* end = Create(0, 0, Obj::obj_game_over);
        ASSERT_NE(end, nullptr);
        const int endId = Unit_Id(end);
        Set(end, "mission_complete", e.won ? 1.0 : 0.0);
        m_driver.RunFrames(e.steps - 1);
        EXPECT_EQ(m_driver.Room(), e.room);
        m_driver.RunFrames(2);
        EXPECT_EQ(m_driver.Room(), e.nextRoom);
        EXPECT_EQ(Instance_Find(endId), nullptr);
        if (e.nextRoom >= 13)
        {
            EXPECT_DOUBLE_EQ(Global("level"), e.nextLevel);
            EXPECT_DOUBLE_EQ(Global("mode"), e.mode);
        }
        else
        {
            // The mode screen starts over at level 1 in its one-player mode.
            EXPECT_DOUBLE_EQ(Global("level"), 1);
            EXPECT_DOUBLE_EQ(Global("mode"), e.nextRoom == 12 ? 0 : e.nextRoom == 11 ? 4 : 2);
        }
        if (saves && e.mode == 2)
        {
            EXPECT_DOUBLE_EQ(SavedReal("Custom", "Map2", 0), 1);
            EXPECT_DOUBLE_EQ(SavedReal("Custom", "Gun3", 0), 1);
            EXPECT_DOUBLE_EQ(SavedReal("Custom", "Map0", 0), 0);
        }
        if (saves && e.level == 50)
        {
            EXPECT_DOUBLE_EQ(SavedReal("Scores", "Multiplayer", 0), 51);
        }
    }
}

// The whole road of a won level: the last soldier of arcade level 3 dies, the player's step brings up the level end
// and the next level starts in the next map room.
TEST_F(CPlayTest, KillingTheLastSoldierStartsTheNextLevel)
{
    Boot();
    StartLevel(Room::rm_map_snowy_yard, 0, 3);
    const std::vector<CInstance*> soldiers = All(Obj::obj_enemy);
    ASSERT_EQ(soldiers.size(), 1u);
    Set(soldiers[0], "hp", 0.0);
    m_driver.RunFrames(2);
    EXPECT_EQ(All(Obj::obj_game_over).size(), 1u);
    EXPECT_TRUE(m_driver.RunUntil([&] { return m_driver.Room() == Room::rm_map_forest; }, 5));
    EXPECT_DOUBLE_EQ(Global("level"), 4);
    EXPECT_DOUBLE_EQ(Global("mode"), 0);
}

// A run-time error in the banner names its step: the hold 2, the voices stopped 3, the count 4 and the texts 5 of its
// set-up; the drawing state 1, the band 2, the culling 3, the level 4, the gun 5 and the reset 6 of its drawing; the
// removal 1, the release 2 and the hints 3 of its end.
TEST_F(CPlayTest, TheBannerReportsTheLineOfEachStep)
{
    Boot();
    using SLines = std::map<std::string, std::set<int>>;
    CBuiltinSpy spy({"instance_deactivate_object", "audio_stop_sound", "audio_play_sound", "string", "instance_destroy",
                     "instance_activate_all", "instance_create", "texture_set_interpolation", "draw_set_font",
                     "draw_set_halign", "d3d_set_culling", "draw_line_width_colour", "draw_text"});
    StartRoom(Room::rm_map_building, 0, 1, {{"voice", 1.0}});
    m_driver.RunFrames(1);
    EXPECT_EQ(spy.LinesIn("ovl_Object_obj_level_start_Create_0"), (SLines{{"instance_deactivate_object", {2}},
                                                                          {"audio_stop_sound", {3}},
                                                                          {"audio_play_sound", {4}},
                                                                          {"string", {5}}}));
    EXPECT_EQ(spy.LinesIn("ovl_Object_obj_level_start_Draw_73"), (SLines{{"texture_set_interpolation", {1, 6}},
                                                                         {"draw_set_font", {1, 4}},
                                                                         {"draw_set_halign", {1}},
                                                                         {"d3d_set_culling", {1, 3}},
                                                                         {"draw_line_width_colour", {2}},
                                                                         {"draw_text", {4, 5}}}));
    PastBanner();
    const SLines end = spy.LinesIn("ovl_Object_obj_level_start_Alarm_0");
    EXPECT_EQ(end.at("instance_destroy"), (std::set<int>{1}));
    EXPECT_EQ(end.at("instance_activate_all"), (std::set<int>{2}));
    EXPECT_EQ(end.at("instance_create"), (std::set<int>{3}));
}

// A run-time error in the level-end screen names its step: the rumble stopped 3 and the level's text 5 of its set-up;
// the drawing state 2, the band 3 and a lost level's title and level 5, the reset 6 of its drawing.
TEST_F(CPlayTest, TheLevelEndReportsTheLineOfEachStep)
{
    Boot();
    StartLevel(Room::rm_map_building, 0, 12, {{"is_spanish", 0.0}});
    using SLines = std::map<std::string, std::set<int>>;
    CBuiltinSpy spy({"gamepad_is_supported", "string", "texture_set_interpolation", "draw_set_font", "d3d_set_culling",
                     "draw_line_width_colour", "draw_background", "draw_text", "draw_set_colour"});
    ASSERT_NE(Create(0, 0, Obj::obj_game_over), nullptr);
    EXPECT_EQ(spy.LinesIn("ovl_Object_obj_game_over_Create_0"),
              (SLines{{"gamepad_is_supported", {3}}, {"string", {5}}}));
    m_driver.RunFrames(1);
    EXPECT_EQ(spy.LinesIn("ovl_Object_obj_game_over_Draw_73"), (SLines{{"texture_set_interpolation", {2, 6}},
                                                                       {"draw_set_font", {2}},
                                                                       {"d3d_set_culling", {2, 3}},
                                                                       {"draw_line_width_colour", {3}},
                                                                       {"draw_background", {5}},
                                                                       {"draw_text", {5}},
                                                                       {"draw_set_colour", {5, 6}}}));
}
