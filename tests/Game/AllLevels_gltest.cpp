// Every one of the 50 levels reached on the game's own data: a progressive one-player survival game started at level
// 1 is won level after level by removing the opponents through the built-ins once each banner has ended, and the
// zombie mode at the levels where its zombies change (1, 13, 14, 28 and 42).
#include "Game/PlayFixture.h"
#include "game/ResourceIds.h"

#include "Files/Base/ArrayOps.h"

using namespace play;

namespace
{
const char* const kMaps[10] = {"building", "lab",   "snowy_yard",  "forest", "desert",
                               "yard",     "ruins", "arctic_post", "town",   "cave"};
const char* const kGuns[10] = {"Pistol", "Assault Rifle", "Shotgun",  "Rocket Launcher",  "Dual Pistols",
                               "Sniper", "Crossbow",      "Mini Gun", "Three Shot Burst", "Flamethrower"};

class CAllLevelsTest : public CPlayTest
{
protected:
    int Map(int level) const { return (level - 1) % 10; }

    // The room, the banner's texts, the announcer voice and the player's gun at the first step of a level.
    void CheckLevelStart(int level, bool voiceCounts)
    {
        const int map = Map(level);
        ASSERT_EQ(m_driver.Room(), Room::rm_map_building + map);
        EXPECT_DOUBLE_EQ(Global("level"), level);
        const std::vector<CInstance*> banners = All(Obj::obj_level_start);
        ASSERT_EQ(banners.size(), 1u);
        EXPECT_TRUE(Unit_TextEquals(m_driver.Variable(banners.front(), "str_level"),
                                    ("Level: " + std::to_string(level)).c_str()));
        CUnitValue gun;
        CUnitValue weapons = m_driver.Variable(banners.front(), "str_weapons");
        Array_GetValue(&gun, &weapons, map);
        EXPECT_TRUE(Unit_TextEquals(gun, kGuns[map])) << Unit_TextOf(gun);
        // Levels 1 to 10 are counted; a progressive game past level 10 has no voice.
        for (int sound = Snd::snd_vc_one; sound <= Snd::snd_vc_next; ++sound)
        {
            const bool wanted = voiceCounts && level <= 10 && sound == Snd::snd_vc_one + level - 1;
            EXPECT_EQ(Test_CallBuiltin("audio_is_playing", {static_cast<double>(sound)}) > 0.5, wanted) << sound;
        }
        const std::vector<CInstance*> players = All(Obj::obj_player);
        ASSERT_EQ(players.size(), 1u);
        EXPECT_DOUBLE_EQ(Unit_Real(Unit_Get(players.front(), BuiltinVar::image_index)), map);
    }

    // Removes every opponent once the banner has ended; the win passes on to the next room.
    void WinLevel()
    {
        PastBanner();
        for (CInstance* opponent : All(Obj::obj_enemy_parent))
            Call_instance_destroy(opponent, nullptr);
    }
};
} // namespace

TEST_F(CAllLevelsTest, AProgressiveSurvivalGameReachesAllFiftyLevels)
{
    Boot();
    ASSERT_TRUE(SaveScriptsBuilt());
    StartRoom(Room::rm_map_building, 0, 1, {{"progressive", 1.0}, {"voice", 1.0}});
    for (int level = 1; level <= 50; ++level)
    {
        SCOPED_TRACE(testing::Message() << "level " << level);
        CheckLevelStart(level, true);
        const size_t placed = SoldierPlaces(kMaps[Map(level)]).size();
        const size_t kept = level <= 20 ? static_cast<size_t>((level - 1) / 5 + 1) : placed;
        EXPECT_EQ(All(Obj::obj_enemy).size(), kept);
        EXPECT_TRUE(All(Obj::obj_zombie).empty());
        EXPECT_DOUBLE_EQ(SavedReal("Progressive", "SP", 0), level);
        WinLevel();
        if (level == 50) break;
        ASSERT_TRUE(m_driver.RunUntil([&] { return m_driver.Room() != Room::rm_map_building + Map(level); }, 10));
    }

    // The 50th win shows its end screen for 45 steps, stores the progressive level 1 again and returns to the mode
    // screen.
    ASSERT_TRUE(m_driver.RunUntil([&] { return !All(Obj::obj_game_over).empty(); }, 5));
    CInstance* end = All(Obj::obj_game_over).front();
    m_driver.RunFrames(1);
    EXPECT_DOUBLE_EQ(Real(end, "mission_complete"), 1);
    EXPECT_DOUBLE_EQ(Real(end, "not_last_level"), 0);
    EXPECT_TRUE(Unit_TextEquals(m_driver.Variable(end, "str_all_complete"), "All Levels Complete"));
    ASSERT_TRUE(m_driver.RunUntil([&] { return m_driver.Room() == Room::rm_survival; }, 60));
    EXPECT_DOUBLE_EQ(SavedReal("Progressive", "SP", 0), 1);
    EXPECT_DOUBLE_EQ(SavedReal("Survival", "SP_Complete", 0), 51);
}

TEST_F(CAllLevelsTest, ZombieLevelsWhereTheZombiesChange)
{
    Boot();
    // Outside the custom modes the zombie's hit points follow the gun setting 0 (4 / 3) plus one for every 14
    // levels; its step is (2 + level / 5) below level 13 and 4.65 from there, less 0.04 for one player.
    struct SCase
    {
        int level;
        double hp, step;
    };
    const SCase cases[] = {{1, 4.0 / 3, 2.16},
                           {13, 4.0 / 3, 4.61},
                           {14, 4.0 / 3 + 1, 4.61},
                           {28, 4.0 / 3 + 2, 4.61},
                           {42, 4.0 / 3 + 3, 4.61}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "level " << c.level);
        StartRoom(Room::rm_map_building + Map(c.level), 4, c.level, {{"progressive", 1.0}, {"voice", 1.0}});
        CheckLevelStart(c.level, true);
        EXPECT_TRUE(All(Obj::obj_enemy).empty());
        const std::vector<CInstance*> zombies = All(Obj::obj_zombie);
        EXPECT_EQ(zombies.size(), SoldierPlaces(kMaps[Map(c.level)]).size());
        for (CInstance* zombie : zombies)
            EXPECT_NEAR(Real(zombie, "hp"), c.hp, 1e-9);
        PastBanner();
        m_driver.RunFrames(1);
        for (CInstance* zombie : All(Obj::obj_zombie))
            EXPECT_NEAR(Real(zombie, "zombspeed"), c.step, 1e-9);
        for (CInstance* opponent : All(Obj::obj_enemy_parent))
            Call_instance_destroy(opponent, nullptr);
        ASSERT_TRUE(m_driver.RunUntil([&] { return m_driver.Room() != Room::rm_map_building + Map(c.level); }, 10));
        EXPECT_EQ(m_driver.Room(), Room::rm_map_building + Map(c.level + 1));
        EXPECT_DOUBLE_EQ(Global("level"), c.level + 1);
        EXPECT_DOUBLE_EQ(Global("mode"), 4);
    }
}
