// Soldiers in the game's own map rooms: who stays by mode and level, speed, hit points and gun, sight and fire by gun
// (slowed while a level end is up), enemy shots on players and walls, and death with its kill count.
#include "support/BuiltinSpy.h"
#include "Game/PlayFixture.h"
#include "game/ResourceIds.h"

#include <map>
#include <set>
#include <string>

using namespace play;

namespace
{
struct SCapCase
{
    double mode, level;
    const char* zombies;
    double enemyCount;
    int soldiers, zombiesLeft;
};
} // namespace

// The soldiers a map keeps by mode and level are its first numbered ones (zombies stand at their places).
TEST_F(CPlayTest, SoldiersKeptByModeAndLevelAreTheFirstPlacedOnes)
{
    Boot();
    const auto places = SoldierPlaces("building");
    ASSERT_EQ(places.size(), 8u);
    const int placed = static_cast<int>(places.size());
    const SCapCase cases[] = {
        {0, 1, "Off", 0, 1, 0},       {0, 5, "Off", 0, 1, 0},       {1, 6, "Off", 0, 2, 0},
        {0, 10, "Off", 0, 2, 0},      {0, 11, "Off", 0, 3, 0},      {1, 16, "Off", 0, 4, 0},
        {0, 21, "Off", 0, placed, 0}, {2, 1, "Off", 1, 1, 0},       {2, 1, "Off", 2, 2, 0},
        {3, 1, "Off", 3, 3, 0},       {2, 1, "Off", 4, 4, 0},       {2, 1, "Off", 5, 5, 0},
        {4, 1, "Off", 0, 0, placed},  {5, 30, "Off", 0, 0, placed}, {2, 1, "On", 3, 0, 3},
        {3, 1, "On", 8, 0, placed},
    };
    for (const SCapCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " level " << c.level << " enemy_count " << c.enemyCount
                                        << " zombies " << c.zombies);
        StartRoom(Room::rm_map_building, c.mode, c.level,
                  {{"enemy_count", c.enemyCount}, {"zombies_custom", CUnitValue(c.zombies)}});
        const std::vector<CInstance*> soldiers = All(Obj::obj_enemy), zombies = All(Obj::obj_zombie);
        ASSERT_EQ(static_cast<int>(soldiers.size()), c.soldiers);
        ASSERT_EQ(static_cast<int>(zombies.size()), c.zombiesLeft);
        // The survivors stand where the first placed soldiers stood (zombies at their soldiers' places).
        const std::vector<CInstance*>& kept = c.soldiers > 0 ? soldiers : zombies;
        std::vector<std::pair<double, double>> expected(places.begin(),
                                                        places.begin() + static_cast<long>(kept.size()));
        for (CInstance* i : kept)
        {
            const auto at =
                std::find_if(expected.begin(), expected.end(),
                             [&](const auto& p) {
                                 return std::fabs(Real(i, "x") - p.first) < 5 && std::fabs(Real(i, "y") - p.second) < 5;
                             });
            EXPECT_NE(at, expected.end()) << Real(i, "x") << ", " << Real(i, "y");
            if (at != expected.end()) expected.erase(at);
        }
    }
}

// A run-time error in a soldier's creation names the step it arose in: the speed's clamp in step 2, the heading's
// random in 3, the turn alarm's random in 6, the survival cap in 7, the custom cap in 8, the zombie in its place in 9.
TEST_F(CPlayTest, SoldierCreationReportsTheLineOfEachStep)
{
    Boot();
    struct SCase
    {
        double mode;
        const char* zombies;
        double enemyCount;
        std::map<std::string, std::set<int>> lines; // built-in -> the lines the creation calls it at
    };
    const SCase cases[] = {
        {0, "Off", 0, {{"clamp", {2}}, {"random", {3, 6}}, {"instance_number", {7}}, {"instance_destroy", {7}}}},
        {2,
         "On",
         3,
         {{"random", {3, 6}}, {"instance_number", {8}}, {"instance_destroy", {8, 9}}, {"instance_create", {9}}}},
        {4, "Off", 0, {{"clamp", {2}}, {"random", {3, 6}}, {"instance_destroy", {9}}, {"instance_create", {9}}}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        CBuiltinSpy spy({"clamp", "random", "instance_number", "instance_destroy", "instance_create"});
        StartRoom(Room::rm_map_building, c.mode, 1,
                  {{"enemy_count", c.enemyCount}, {"zombies_custom", CUnitValue(c.zombies)}});
        std::map<std::string, std::set<int>> lines;
        for (const SSpiedCall& call : spy.Calls())
            if (call.unit == "ovl_Object_obj_enemy_Create_0") lines[call.name].insert(call.line);
        EXPECT_EQ(lines, c.lines);
    }
}

TEST_F(CPlayTest, SoldierSpeedHitPointsAndGun)
{
    Boot();
    struct SCase
    {
        int room;
        double mode, level;
        const char* setting;
        double weapon, speed, hp, gun;
    };
    const SCase cases[] = {
        {13, 0, 1, "Normal", 5, 2.775, 4, 0},    {13, 0, 25, "Normal", 5, 2.96, 4, 0},
        {13, 1, 50, "Normal", 5, 3.7, 4, 0},     {19, 0, 1, "Normal", 3, 2.775, 4, 6},
        {13, 2, 1, "Low", 4, 2.775, 1, 4},       {13, 2, 1, "Normal", 4, 3.2375, 4, 4},
        {13, 3, 1, "High", 9, 3.7, 16, 9},       {17, 2, 1, "Very High", 1, 4.4, 32, 1},
        {13, 2, 1, "Whatever", 0, 3.2375, 4, 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "room " << c.room << " mode " << c.mode << " level " << c.level << " "
                                        << c.setting);
        StartRoom(c.room, c.mode, c.level,
                  {{"speed_custom", CUnitValue(c.setting)},
                   {"hp_custom", CUnitValue(c.setting)},
                   {"weapon", c.weapon},
                   {"enemy_count", 8.0}});
        CInstance* soldier = All(Obj::obj_enemy).at(0);
        EXPECT_NEAR(Real(soldier, "speed"), c.speed, 1e-6);
        EXPECT_DOUBLE_EQ(Real(soldier, "hp"), c.hp);
        EXPECT_DOUBLE_EQ(Real(soldier, "image_index"), c.gun);
        EXPECT_DOUBLE_EQ(Real(soldier, "timeline_index"), 1);
        EXPECT_GE(Alarm(soldier, 1), 1);
    }
}

namespace
{
// A gun's volley: alarm period, projectiles, their speed and the shells ejected (k = 1).
struct SVolley
{
    int gun;
    double period, shots, speed;
    int shells;
};
} // namespace

TEST_F(CPlayTest, AVolleyPerGunAndSlowedByTheLevelEnd)
{
    Boot();
    StartLevel(Room::rm_map_building, 0, 21);
    CInstance* soldier = KeepOne(Obj::obj_enemy);
    ASSERT_NE(soldier, nullptr);
    Set(soldier, "speed", 0.0);
    const SVolley volleys[] = {{0, 13, 1, 20, 1}, {1, 3, 1, 20, 1},  {2, 18, 5, 20, 1}, {3, 30, 1, 20, 0},
                               {4, 7, 2, 20, 1},  {5, 17, 1, 20, 1}, {6, 27, 1, 20, 0}, {7, 1, 1, 30, 1},
                               {8, 12, 0, 0, 0},  {9, 1, 1, 15, 0}};
    for (int slow = 0; slow < 2; ++slow)
    {
        const double k = slow ? 3 : 1;
        for (const SVolley& v : volleys)
        {
            SCOPED_TRACE(testing::Message() << "gun " << v.gun << " k " << k);
            for (CInstance* i : All(Obj::obj_bullet_enemy))
                Call_instance_destroy(i, nullptr);
            for (CInstance* i : All(Obj::obj_bullet_shell))
                Call_instance_destroy(i, nullptr);
            for (CInstance* i : All(Obj::obj_flash))
                Call_instance_destroy(i, nullptr);
            Set(soldier, "image_index", v.gun);
            Set(soldier, "fire", 1.0);
            Set(soldier, "direction2", 90.0);
            ovl_Object_obj_enemy_Alarm_0(soldier, nullptr);
            EXPECT_DOUBLE_EQ(Alarm(soldier, 0), v.period * k);
            const std::vector<CInstance*> shots = All(Obj::obj_bullet_enemy);
            ASSERT_EQ(static_cast<double>(shots.size()), v.shots);
            for (CInstance* shot : shots)
            {
                EXPECT_NEAR(Real(shot, "speed"), v.speed / k, 1e-6);
                EXPECT_NEAR(Real(shot, "direction"), 90, 10.0001);
                EXPECT_DOUBLE_EQ(Real(shot, "image_angle"), Real(shot, "direction"));
            }
            EXPECT_EQ(static_cast<int>(All(Obj::obj_bullet_shell).size()), v.shells);
            // One muzzle flash following the soldier, except for the crossbow.
            const std::vector<CInstance*> flashes = All(Obj::obj_flash);
            ASSERT_EQ(flashes.size(), v.gun == 6 ? 0u : 1u);
            if (!flashes.empty())
            {
                EXPECT_DOUBLE_EQ(Real(flashes[0], "master"), Unit_Id(soldier));
            }
        }
        if (!slow)
        {
            ASSERT_NE(Create(0, 0, Obj::obj_game_over), nullptr);
        }
    }

    // Fire 0: the alarm fires nothing and is not re-armed.
    for (CInstance* i : All(Obj::obj_bullet_enemy))
        Call_instance_destroy(i, nullptr);
    Set(soldier, "fire", 0.0);
    SetAlarm(soldier, 0, -1);
    ovl_Object_obj_enemy_Alarm_0(soldier, nullptr);
    EXPECT_TRUE(All(Obj::obj_bullet_enemy).empty());
    EXPECT_LT(Alarm(soldier, 0), 0);
}

// With sound effects on: each gun's sound at the soldier, the rocket's flight sound on the rocket, and one Mini Gun
// loop for as long as the soldier keeps firing and lives.
TEST_F(CPlayTest, VolleySoundsAndTheMiniGunLoop)
{
    Boot();
    StartLevel(Room::rm_map_building, 0, 21);
    SetGlobal("vol_sound", 1.0);
    CInstance* soldier = KeepOne(Obj::obj_enemy);
    Set(soldier, "speed", 0.0);
    Set(soldier, "fire", 1.0);
    const std::pair<int, int> sounds[] = {{0, 16}, {1, 21}, {2, 26}, {5, 24}, {6, 20}, {8, 27}};
    for (const auto& [gun, sound] : sounds)
    {
        Set(soldier, "image_index", gun);
        ovl_Object_obj_enemy_Alarm_0(soldier, nullptr);
        EXPECT_GT(Test_CallBuiltin("audio_is_playing", {static_cast<double>(sound)}), 0.5) << gun;
    }
    for (CInstance* i : All(Obj::obj_bullet_enemy))
        Call_instance_destroy(i, nullptr);
    Set(soldier, "image_index", 3.0);
    ovl_Object_obj_enemy_Alarm_0(soldier, nullptr);
    CInstance* rocket = All(Obj::obj_bullet_enemy).at(0);
    EXPECT_GE(Real(rocket, "myRocket"), 0);
    EXPECT_GT(Test_CallBuiltin("audio_is_playing", {Real(rocket, "myRocket")}), 0.5);

    // The flame thrower starts its looping fire sound only while none plays.
    Set(soldier, "image_index", 9.0);
    {
        CBuiltinSpy started({"audio_play_sound_at"});
        ovl_Object_obj_enemy_Alarm_0(soldier, nullptr);
        ovl_Object_obj_enemy_Alarm_0(soldier, nullptr);
        const std::vector<SSpiedCall> calls = started.Of("audio_play_sound_at");
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_DOUBLE_EQ(calls[0].Real(0), Snd::snd_fire);
        EXPECT_DOUBLE_EQ(calls[0].Real(7), 1);
    }
    EXPECT_GT(Test_CallBuiltin("audio_is_playing", {double(Snd::snd_fire)}), 0.5);
    Test_CallBuiltin("audio_stop_sound", {double(Snd::snd_fire)});

    Set(soldier, "image_index", 7.0);
    ovl_Object_obj_enemy_Alarm_0(soldier, nullptr);
    EXPECT_DOUBLE_EQ(Real(soldier, "minigunPlaying"), 1);
    const double loop = Real(soldier, "minigun");
    ovl_Object_obj_enemy_Alarm_0(soldier, nullptr);
    EXPECT_DOUBLE_EQ(Real(soldier, "minigun"), loop);
    EXPECT_GT(Test_CallBuiltin("audio_is_playing", {loop}), 0.5);
    // The loop ends with the soldier.
    Call_instance_destroy(soldier, nullptr);
    EXPECT_LT(Test_CallBuiltin("audio_is_playing", {loop}), 0.5);
    EXPECT_LT(Test_CallBuiltin("audio_is_playing", {Snd::snd_minigun}), 0.5);
}

TEST_F(CPlayTest, TheBurstFiresThreeShotsWithShells)
{
    Boot();
    StartLevel(Room::rm_map_building, 0, 21);
    CInstance* soldier = KeepOne(Obj::obj_enemy);
    Set(soldier, "speed", 0.0);
    Set(soldier, "image_index", 8.0);
    Set(soldier, "fire", 1.0);
    ovl_Object_obj_enemy_Alarm_0(soldier, nullptr);
    EXPECT_DOUBLE_EQ(Real(soldier, "timeline_running"), 1);
    Set(soldier, "fire", 0.0);
    SetAlarm(soldier, 0, -1);
    m_driver.RunFrames(10);
    EXPECT_EQ(All(Obj::obj_bullet_shell).size(), 3u);
}

TEST_F(CPlayTest, ASoldierWithAClearLineFacesThePlayerAndFiresAndAWallStopsIt)
{
    Boot();
    StartLevel(Room::rm_map_building, 0, 21);
    CInstance* player = All(Obj::obj_player).at(0);
    CInstance* soldier = KeepOne(Obj::obj_enemy);
    // Building: the player at cell (3, 2); cell (7, 2) is open floor on its row, the wall column 9 is beyond it.
    Set(player, "x", 112.0);
    Set(player, "y", 80.0);
    Set(player, "hp", 100.0);
    Set(soldier, "x", 240.0);
    Set(soldier, "y", 80.0);
    Set(soldier, "speed", 0.0);
    m_driver.RunFrames(1);
    EXPECT_DOUBLE_EQ(Real(soldier, "fire"), 1);
    EXPECT_NEAR(Real(soldier, "direction2"), 180, 1e-9);
    EXPECT_NEAR(Alarm(soldier, 0), 24, 1);
    m_driver.RunFrames(45);
    EXPECT_LT(Real(player, "hp"), 100);

    // Behind the wall column: the line is blocked, fire stops and the soldier faces where it walks.
    Set(soldier, "x", 368.0);
    Set(soldier, "direction", 45.0);
    SetAlarm(soldier, 1, 50);
    m_driver.RunFrames(1);
    EXPECT_DOUBLE_EQ(Real(soldier, "fire"), 0);
    EXPECT_DOUBLE_EQ(Real(soldier, "direction2"), Real(soldier, "direction"));
    for (CInstance* i : All(Obj::obj_bullet_enemy))
        Call_instance_destroy(i, nullptr);
    m_driver.RunFrames(40);
    EXPECT_TRUE(All(Obj::obj_bullet_enemy).empty());
}

TEST_F(CPlayTest, EnemyShotsHurtPlayersStopAtWallsAndPassWhileTheLevelEnds)
{
    Boot();
    StartLevel(Room::rm_map_building, 0, 21, {{"blood", 0.0}});
    CInstance* player = All(Obj::obj_player).at(0);
    CInstance* soldier = KeepOne(Obj::obj_enemy);
    Set(soldier, "x", 500.0);
    Set(soldier, "y", 400.0);
    Set(soldier, "speed", 0.0);
    Set(player, "hp", 10.0);

    // An ordinary shot on a player: 1 hit point, the hit flash (blood off), removed.
    // A run-time error in a hit names its step: the level-end test 1, the blood 5 (which goes at once with blood
    // off), the removal 8.
    using SLines = std::map<std::string, std::set<int>>;
    CInstance* shot = Create(0, 0, Obj::obj_bullet_enemy);
    Set(shot, "speed", 20.0);
    {
        CBuiltinSpy spy({"instance_exists", "instance_create", "instance_destroy"});
        ovl_Object_obj_bullet_enemy_Collision_0(shot, player);
        EXPECT_EQ(spy.LinesIn("ovl_Object_obj_bullet_enemy_Collision_0"),
                  (SLines{{"instance_exists", {1}}, {"instance_create", {5}}, {"instance_destroy", {5, 8}}}));
    }
    EXPECT_DOUBLE_EQ(Real(player, "hp"), 9);
    EXPECT_DOUBLE_EQ(Real(player, "got_shot_flash"), 0.5);
    EXPECT_TRUE(shot->m_marked);

    // A shot flying into the wall column ends there with a spark.
    shot = Create(240, 80, Obj::obj_bullet_enemy);
    Set(shot, "direction", 0.0);
    Set(shot, "speed", 20.0);
    {
        // At the wall: the soldier test 1, then the removal and the spark 2.
        CBuiltinSpy spy({"instance_exists", "instance_create", "instance_destroy", "sin", "random"});
        m_driver.RunFrames(4);
        EXPECT_EQ(spy.LinesIn("ovl_Object_obj_bullet_enemy_Collision_3"), (SLines{{"instance_exists", {1}},
                                                                                  {"instance_destroy", {2}},
                                                                                  {"sin", {2}},
                                                                                  {"instance_create", {2}},
                                                                                  {"random", {2}}}));
    }
    EXPECT_TRUE(All(Obj::obj_bullet_enemy).empty());
    EXPECT_FALSE(All(Obj::obj_spark).empty());

    // While a level end is up, a shot passes through the player.
    ASSERT_NE(Create(0, 0, Obj::obj_game_over), nullptr);
    shot = Create(0, 0, Obj::obj_bullet_enemy);
    Set(shot, "speed", 20.0);
    ovl_Object_obj_bullet_enemy_Collision_0(shot, player);
    EXPECT_DOUBLE_EQ(Real(player, "hp"), 9);
    EXPECT_FALSE(shot->m_marked);

    // Enemy shots are drawn red (one standing on the player, which it passes while the level ends).
    const double x = Real(player, "x"), y = Real(player, "y");
    shot = Create(x, y, Obj::obj_bullet_enemy);
    Set(shot, "visible", 1.0);
    CBuiltinSpy drawn({"draw_sprite_ext"});
    m_driver.RunFrames(1);
    int red = 0;
    for (const SSpiedCall& call : drawn.Of("draw_sprite_ext"))
        if (call.numbers.at(2) == x && call.numbers.at(3) == y && call.numbers.at(0) != 0)
        {
            EXPECT_EQ(call.numbers.at(7), 255);
            ++red;
        }
    EXPECT_GE(red, 1);
    EXPECT_EQ(drawn.LinesIn("ovl_Object_obj_bullet_enemy_Draw_0"), (SLines{{"draw_sprite_ext", {2}}}));
}

// A shot takes its kind from the soldiers' gun: the rocket (gun 3) shows after 2 steps, the bolt (6) after 1, gun 5's
// shot after 3, the others after 2; the flame (9) shows at once, a fifth of its size, and goes after 10 steps. On a
// player a bolt costs 2 hit points and stays stuck (unless the player falls below 1), gun 5's shot 5, others 1.
TEST_F(CPlayTest, EachGunsShotHasItsKindAlarmsAndHit)
{
    Boot();
    StartLevel(Room::rm_map_building, 0, 21, {{"blood", 1.0}, {"allow_blood", 1.0}});
    CInstance* player = All(Obj::obj_player).at(0);
    CInstance* soldier = KeepOne(Obj::obj_enemy);
    Set(soldier, "x", 500.0);
    Set(soldier, "y", 400.0);
    Set(soldier, "speed", 0.0);
    Set(soldier, "image_index", 0.0);
    const double spriteOf0 = Real(Create(0, 0, Obj::obj_bullet_enemy), "sprite_index");
    struct SCase
    {
        double gun;
        int sprite; // -1: the object's own
        int alarm;  // the alarm set at creation
        double steps;
        double hpBefore, hpAfter;
        bool stays;
    };
    const SCase cases[] = {
        {0, -1, 3, 2, 10, 9, false},
        {5, -1, 3, 3, 10, 5, false},
        {6, Spr::spr_bolt, 3, 1, 10, 8, true},
        {6, Spr::spr_bolt, 3, 1, 2, 0, false},
        {9, Spr::spr_flame, 2, 10, 10, 9, false},
        {3, Spr::spr_rocket, 3, 2, -1, -1, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "gun " << c.gun << " hp " << c.hpBefore);
        Set(soldier, "image_index", c.gun);
        CInstance* shot = Create(0, 0, Obj::obj_bullet_enemy);
        EXPECT_DOUBLE_EQ(Real(shot, "sprite_index"), c.sprite < 0 ? spriteOf0 : c.sprite);
        EXPECT_DOUBLE_EQ(Alarm(shot, c.alarm), c.steps);
        EXPECT_NEAR(Real(shot, "image_xscale"), c.gun == 9 ? 0.2 : 1, 1e-6);
        if (c.gun == 9)
        {
            EXPECT_DOUBLE_EQ(Real(shot, "visible"), 1);
        }
        if (c.hpBefore < 0) continue;
        Set(player, "hp", c.hpBefore);
        Set(shot, "speed", 20.0);
        ovl_Object_obj_bullet_enemy_Collision_0(shot, player);
        EXPECT_DOUBLE_EQ(Real(player, "hp"), c.hpAfter);
        EXPECT_EQ(shot->m_marked, !c.stays);
    }
    // A stuck bolt follows the player, at rest, and bleeds every 30 steps.
    Set(soldier, "image_index", 6.0);
    CInstance* bolt = Create(0, 0, Obj::obj_bullet_enemy);
    Set(player, "hp", 10.0);
    Set(bolt, "speed", 20.0);
    ovl_Object_obj_bullet_enemy_Collision_0(bolt, player);
    ASSERT_FALSE(bolt->m_marked);
    EXPECT_DOUBLE_EQ(Real(bolt, "attached"), Unit_Id(player));
    EXPECT_DOUBLE_EQ(Alarm(bolt, 0), 30);
    ovl_Object_obj_bullet_enemy_Step_0(bolt, nullptr);
    EXPECT_DOUBLE_EQ(Real(bolt, "x"), Real(player, "x"));
    EXPECT_DOUBLE_EQ(Real(bolt, "y"), Real(player, "y"));
    EXPECT_DOUBLE_EQ(Real(bolt, "speed"), 0);
    SetAlarm(bolt, 0, -1);
    const size_t blood = All(Obj::obj_blood).size();
    ovl_Object_obj_bullet_enemy_Alarm_0(bolt, nullptr);
    EXPECT_DOUBLE_EQ(Alarm(bolt, 0), 30);
    EXPECT_EQ(All(Obj::obj_blood).size(), blood + 1);
    // Its alarms show it and remove it.
    Set(bolt, "visible", 0.0);
    ovl_Object_obj_bullet_enemy_Alarm_3(bolt, nullptr);
    EXPECT_DOUBLE_EQ(Real(bolt, "visible"), 1);
    ovl_Object_obj_bullet_enemy_Alarm_2(bolt, nullptr);
    EXPECT_TRUE(bolt->m_marked);

    // A flame grows by a fifth a step and is drawn orange twice: at its place and, frame 0, half way back.
    Set(soldier, "image_index", 9.0);
    CInstance* flame = Create(0, 0, Obj::obj_bullet_enemy);
    ovl_Object_obj_bullet_enemy_Step_0(flame, nullptr);
    EXPECT_NEAR(Real(flame, "image_xscale"), 0.4, 1e-6);
    EXPECT_NEAR(Real(flame, "image_yscale"), 0.4, 1e-6);
    Set(flame, "x", 100.0);
    Set(flame, "y", 50.0);
    Set(flame, "xprevious", 80.0);
    Set(flame, "yprevious", 70.0);
    CBuiltinSpy drawn({"draw_sprite_ext"}, CBuiltinSpy::EMode::StandIn);
    ovl_Object_obj_bullet_enemy_Draw_0(flame, nullptr);
    const std::vector<SSpiedCall> draws = drawn.Of("draw_sprite_ext");
    ASSERT_EQ(draws.size(), 2u);
    const double expected[2][4] = {{-1, 100, 50, 1}, {0, 90, 60, 1}};
    for (int k = 0; k < 2; ++k)
    {
        EXPECT_DOUBLE_EQ(draws[k].Real(0), Spr::spr_flame) << k;
        EXPECT_DOUBLE_EQ(draws[k].Real(1), expected[k][0]) << k;
        EXPECT_DOUBLE_EQ(draws[k].Real(2), expected[k][1]) << k;
        EXPECT_DOUBLE_EQ(draws[k].Real(3), expected[k][2]) << k;
        EXPECT_NEAR(draws[k].Real(4), 0.4, 1e-6) << k;
        EXPECT_DOUBLE_EQ(draws[k].Real(7), 4235519) << k;
        EXPECT_DOUBLE_EQ(draws[k].Real(8), expected[k][3]) << k;
    }
    // A soldier's hit flash fades by a tenth a step.
    Set(soldier, "got_shot_flash", 0.5);
    m_driver.RunFrames(1);
    EXPECT_NEAR(Real(soldier, "got_shot_flash"), 0.4, 1e-9);
}

TEST_F(CPlayTest, ARocketHurtsTheStruckPlayerAndEveryPlayerWithin38Pixels)
{
    Boot();
    StartLevel(Room::rm_map_building, 1, 21);
    CInstance* soldier = KeepOne(Obj::obj_enemy);
    Set(soldier, "speed", 0.0);
    Set(soldier, "image_index", 3.0);
    CInstance* struck = KeepOne(Obj::obj_player);
    Set(struck, "x", 112.0);
    Set(struck, "y", 80.0);
    CInstance* near = Create(112, 120, Obj::obj_player);
    CInstance* far = Create(400, 300, Obj::obj_player);
    for (CInstance* p : {struck, near, far})
        Set(p, "hp", 10.0);
    CInstance* rocket = Create(112, 80, Obj::obj_bullet_enemy);
    EXPECT_DOUBLE_EQ(Real(rocket, "sprite_index"), 9);
    Set(rocket, "speed", 20.0);
    Set(rocket, "myRocket", -1.0);
    const double gap = Unit_Real(Call_distance_to_object(near, nullptr, Unit_Id(rocket)));
    ASSERT_LT(gap, 38);
    ovl_Object_obj_bullet_enemy_Collision_0(rocket, struck);
    EXPECT_DOUBLE_EQ(Real(struck, "hp"), 5.5);
    EXPECT_DOUBLE_EQ(Real(near, "hp"), 6.5);
    EXPECT_DOUBLE_EQ(Real(far, "hp"), 10);
    EXPECT_DOUBLE_EQ(Real(soldier, "hp"), 4);
    EXPECT_TRUE(rocket->m_marked);
}

TEST_F(CPlayTest, ASoldierBelowOneHitPointDiesWithItsStuckShotsAndCountsAKill)
{
    Boot();
    const bool saves = SaveScriptsBuilt();
    for (int kill = 1; kill <= 2; ++kill)
    {
        StartLevel(Room::rm_map_building, 0, 21);
        CInstance* soldier = KeepOne(Obj::obj_enemy);
        Set(soldier, "speed", 0.0);
        CInstance* bolt = Create(Real(soldier, "x"), Real(soldier, "y"), Obj::obj_bullet);
        Set(bolt, "attached", CUnitValue(Unit_Id(soldier)));
        Set(soldier, "hp", 0.9);
        m_driver.RunFrames(1);
        EXPECT_TRUE(All(Obj::obj_enemy).empty());
        EXPECT_TRUE(All(Obj::obj_bullet).empty());
        if (saves)
        {
            EXPECT_DOUBLE_EQ(SavedReal("TotalKills", "Survival", 0), kill);
        }
    }
    if (!saves) std::cout << "[ info ] kill counts not checked: the save scripts are not built\n";
}

// A run-time error in a soldier's step names its part: the nearest player in 1, the sight line in 2, the aim in 3,
// death in 2 and the wall rescue in 4; the random turn's alarm in 1 and its new heading in 2; the drawing in 1; the
// removal of stuck shots in 1.
TEST_F(CPlayTest, SoldierEventsReportTheLineOfEachStep)
{
    Boot();
    StartLevel(Room::rm_map_building, 0, 21);
    CInstance* player = All(Obj::obj_player).at(0);
    CInstance* soldier = KeepOne(Obj::obj_enemy);
    Set(player, "x", 112.0);
    Set(player, "y", 80.0);
    Set(player, "hp", 100.0);
    Set(soldier, "x", 240.0);
    Set(soldier, "y", 80.0);
    Set(soldier, "speed", 0.0);
    SetAlarm(soldier, 1, 1);
    using SLines = std::map<std::string, std::set<int>>;
    {
        CBuiltinSpy spy({"instance_exists", "instance_nearest", "collision_line", "point_direction", "place_meeting",
                         "draw_sprite_ext", "random", "distance_to_object"});
        m_driver.RunFrames(1);
        EXPECT_EQ(spy.LinesIn("ovl_Object_obj_enemy_Step_0"), (SLines{{"instance_exists", {1}},
                                                                      {"instance_nearest", {1}},
                                                                      {"collision_line", {2}},
                                                                      {"point_direction", {3}},
                                                                      {"place_meeting", {4}}}));
        EXPECT_EQ(spy.LinesIn("ovl_Object_obj_enemy_Alarm_1"),
                  (SLines{{"random", {1, 2}}, {"distance_to_object", {2}}}));
        EXPECT_EQ(spy.LinesIn("ovl_Object_obj_enemy_Draw_0"), (SLines{{"draw_sprite_ext", {1}}}));
    }
    CInstance* bolt = Create(Real(soldier, "x"), Real(soldier, "y"), Obj::obj_bullet);
    Set(bolt, "attached", CUnitValue(Unit_Id(soldier)));
    Set(soldier, "hp", 0.9);
    CBuiltinSpy spy({"instance_destroy"});
    m_driver.RunFrames(1);
    ASSERT_TRUE(All(Obj::obj_enemy).empty());
    EXPECT_EQ(spy.LinesIn("ovl_Object_obj_enemy_Step_0"), (SLines{{"instance_destroy", {2}}}));
    EXPECT_EQ(spy.LinesIn("ovl_Object_obj_enemy_Destroy_0"), (SLines{{"instance_destroy", {1}}}));
}

TEST_F(CPlayTest, AStillSoldierInsideAWallEscapes24PixelsOnItsFifthStep)
{
    Boot();
    StartLevel(Room::rm_map_building, 0, 21);
    CInstance* soldier = KeepOne(Obj::obj_enemy);
    // Building: the wall column 9 (x 288 to 320) runs down from the top border; (292, 48) is just inside it and
    // (268, 48), 24 pixels to the left, is open floor.
    Set(soldier, "speed", 0.0);
    Set(soldier, "x", 292.0);
    Set(soldier, "y", 48.0);
    ASSERT_TRUE(Unit_True(Call_place_meeting(soldier, nullptr, 292.0, 48.0, Obj::obj_wall)));
    for (int step = 1; step <= 4; ++step)
    {
        m_driver.RunFrames(1);
        EXPECT_DOUBLE_EQ(Real(soldier, "wall_stuck"), step);
        EXPECT_DOUBLE_EQ(Real(soldier, "x"), 292);
        EXPECT_DOUBLE_EQ(Real(soldier, "y"), 48);
    }
    m_driver.RunFrames(1);
    EXPECT_DOUBLE_EQ(Real(soldier, "x"), 268);
    EXPECT_DOUBLE_EQ(Real(soldier, "y"), 48);
    EXPECT_FALSE(
        Unit_True(Call_place_meeting(soldier, nullptr, Real(soldier, "x"), Real(soldier, "y"), Obj::obj_wall)));
    m_driver.RunFrames(1);
    EXPECT_DOUBLE_EQ(Real(soldier, "wall_stuck"), 0);
}

// With sound effects on, a rocket's hit plays its sound once, not looping, where the rocket struck, heard up to 400
// pixels away.
TEST_F(CPlayTest, ARocketHitPlaysItsSoundOnceWhereItStruck)
{
    Boot();
    StartLevel(Room::rm_map_building, 1, 21, {{"vol_sound", CUnitValue(1.0)}});
    CInstance* soldier = KeepOne(Obj::obj_enemy);
    Set(soldier, "speed", 0.0);
    Set(soldier, "image_index", 3.0);
    CInstance* struck = KeepOne(Obj::obj_player);
    Set(struck, "x", 112.0);
    Set(struck, "y", 80.0);
    Set(struck, "hp", 10.0);
    CInstance* rocket = Create(112, 80, Obj::obj_bullet_enemy);
    Set(rocket, "speed", 20.0);
    Set(rocket, "myRocket", -1.0);
    CBuiltinSpy spy({"audio_play_sound_at"}, CBuiltinSpy::EMode::StandIn);
    ovl_Object_obj_bullet_enemy_Collision_0(rocket, struck);
    const std::vector<SSpiedCall> sounds = spy.Of("audio_play_sound_at");
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].numbers, (std::vector<double>{Snd::snd_rocket_hit, 112, 80, 0, 400, 400, 1, 0, 1}));
}
