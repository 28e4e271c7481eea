// Zombies in the game's own map rooms and in a test map with a wall block: hit points, step lengths by level, the
// chase around walls to a deadly touch, yielding, and death with its voice and kill count.
#include "support/BuiltinSpy.h"
#include "Game/PlayFixture.h"
#include "GameData/GameBuildFixture.h"
#include "game/ResourceIds.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>

using namespace play;

namespace
{
// A map whose wall column 10 runs from the top border down to row 7, between the player (cell 3, 2) and the first
// soldier (cell 15, 3).
const char* const kBlockMap = "Block | building\n"
                              "####################\n"
                              "#.........#........#\n"
                              "#..P......#........#\n"
                              "#.........#....1...#\n"
                              "#.........#........#\n"
                              "#.........#........#\n"
                              "#.........#........#\n"
                              "#.........#........#\n"
                              "#..................#\n"
                              "#..................#\n"
                              "#.............2....#\n"
                              "#..................#\n"
                              "#..3....4..5....6..#\n"
                              "#..................#\n"
                              "####################\n";

// The game's image with room 13 laid out by the block map.
std::vector<uint8_t> BlockImage(const std::string& folder)
{
    // The manifest names a map by its path, so the block map has to exist as a file while the game
    // is built. The caller gives the folder and removes it afterwards.
    const std::string mapPath = folder + "/block.txt";
    {
        // The unnamed stream ends with this statement, which flushes and closes the file before
        // GD_BuildGame reads it.
        std::ofstream(mapPath) << kBlockMap;
    }
    // The manifest is changed in memory: its text is read, the one map line is swapped, and the
    // file in the source tree stays as it is.
    SGDBuildInput input = GameBuildFixture::RealInput();
    std::ifstream manifest(input.manifestPath);
    std::stringstream text;
    text << manifest.rdbuf();
    std::string changed = text.str();
    const std::string from = "map=maps/building.txt";
    const size_t at = changed.find(from);
    EXPECT_NE(at, std::string::npos);
    // replace() throws when given npos, so a manifest without the line ends here with an empty
    // image after the failed check.
    if (at == std::string::npos) return {};
    changed.replace(at, from.size(), "map=" + mapPath);
    input.manifestText = changed;
    std::vector<uint8_t> image;
    std::vector<std::string> errors;
    // ASSERT macros need a function that returns void; this one returns the image, so a failed
    // build is reported and execution goes on.
    EXPECT_TRUE(GD_BuildGame(input, image, errors)) << (errors.empty() ? "" : errors.front());
    return image;
}

// The first zombie less than 5 px from the point on both axes, or null when there is none. The
// slack lets a caller ask by the centre of a map cell: cell (15, 3) is the point (496, 112).
CInstance* ZombieAt(const std::vector<CInstance*>& zombies, double x, double y)
{
    for (CInstance* z : zombies)
    {
        const double zx = Unit_Real(Unit_Get(z, BuiltinVar::x)), zy = Unit_Real(Unit_Get(z, BuiltinVar::y));
        if (std::fabs(zx - x) < 5 && std::fabs(zy - y) < 5) return z;
    }
    return nullptr;
}
} // namespace

// Each case starts the map room afresh with one choice of mode, level, gun and hit point setting,
// then reads the hit points the first zombie was given.
TEST_F(CPlayTest, ZombieHitPointsBySettingGunAndLevel)
{
    Boot();
    struct SCase
    {
        double mode, level, weapon;
        const char* hp;
        double expected;
    };
    // The expected values stay written as fractions because they are compared to 1e-9. One operand
    // of each division is a double on purpose: 4.0 / 3 is 1.333, while 4 / 3 would be 1.
    const SCase cases[] = {{4, 1, 0, "Normal", 4.0 / 3},
                           {4, 1, 1, "Normal", 4},
                           {4, 1, 3, "Normal", 1},
                           {5, 14, 8, "Normal", 3},
                           {4, 28, 2, "Normal", 4 / 1.5 + 2},
                           {4, 42, 7, "Normal", 7},
                           {2, 20, 2, "Very High", 32 / 1.5 + 1},
                           {3, 1, 5, "Low", 0.25}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " level " << c.level << " weapon " << c.weapon);
        StartRoom(Room::rm_map_building, c.mode, c.level,
                  {{"weapon", c.weapon},
                   {"hp_custom", CUnitValue(c.hp)},
                   {"zombies_custom", CUnitValue("On")},
                   {"enemy_count", 8.0}});
        const std::vector<CInstance*> zombies = All(Obj::obj_zombie);
        // front() on an empty vector is undefined, so a room without zombies has to end the test
        // here.
        ASSERT_FALSE(zombies.empty());
        EXPECT_NEAR(Real(zombies.front(), "hp"), c.expected, 1e-9);
    }
}

TEST_F(CPlayTest, ZombieStepLengthByLevelAndPlayers)
{
    Boot();
    struct SCase
    {
        double mode, level, step;
    };
    // By these values a level adds 0.2: in mode 4 from 2.16 at level 1 to 2.96 at level 5, in mode
    // 5 from 4.0 at level 10 to 4.4 at level 12. Level 13 leaves that line with 4.65, and mode 4
    // is 0.04 below mode 5 there. The last case comes to 6.005.
    const SCase cases[] = {{4, 1, 2.16},
                           {4, 5, 2.96},
                           {5, 10, 4.0},
                           {5, 12, 4.4},
                           {5, 13, 4.65},
                           {4, 13, 4.61},
                           {2, 30, 4.65 * 1.3 - 0.04}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " level " << c.level);
        StartLevel(
            Room::rm_map_building, c.mode, c.level,
            {{"speed_custom", CUnitValue("Normal")}, {"zombies_custom", CUnitValue("On")}, {"enemy_count", 8.0}});
        m_driver.RunFrames(1);
        EXPECT_NEAR(Real(All(Obj::obj_zombie).at(0), "zombspeed"), c.step, 1e-9);
    }
}

TEST_F(CPlayTest, AZombieClosesInOnThePlayerEveryBeginStep)
{
    Boot();
    StartLevel(Room::rm_map_building, 4, 1);
    CInstance* player = All(Obj::obj_player).at(0);
    CInstance* zombie = KeepOne(Obj::obj_zombie);
    // Both stand at y 80 with 160 px between them, so the way is a straight line to the left. The
    // 23 frames run below take off at most 23 * 2.16, about 50 px, so no touch cuts the walk
    // short.
    Set(player, "x", 112.0);
    Set(player, "y", 80.0);
    Set(zombie, "x", 272.0);
    Set(zombie, "y", 80.0);
    // The potential step turns a walker by a limited angle a step: first let it turn towards the player. A run-time
    // error in the begin step names its part: the wall rescue 1, the turn of the drawn facing 2, the walk 6.
    {
        CBuiltinSpy spy(
            {"place_meeting", "angle_difference", "action_if_number", "instance_nearest", "action_potential_step"});
        m_driver.RunFrames(8);
        // The whole map is compared, so a listed built-in called from one more numbered part of
        // the unit fails as well.
        EXPECT_EQ(spy.LinesIn("ovl_Object_obj_zombie_Step_1"),
                  (std::map<std::string, std::set<int>>{{"place_meeting", {1}},
                                                        {"angle_difference", {2}},
                                                        {"action_if_number", {6}},
                                                        {"instance_nearest", {6}},
                                                        {"action_potential_step", {6}}}));
    }
    // The distance is taken anew after the turn, since the steps spent turning may have closed
    // less than a full step length.
    double gap = std::hypot(Real(zombie, "x") - 112, Real(zombie, "y") - 80);
    for (int step = 0; step < 15; ++step)
    {
        m_driver.RunFrames(1);
        const double now = std::hypot(Real(zombie, "x") - 112, Real(zombie, "y") - 80);
        // The gap shrinks by the whole 2.16 just when the zombie heads straight at the player. At
        // this tolerance a course about half a degree off already fails.
        EXPECT_NEAR(gap - now, 2.16, 1e-4) << step;
        gap = now;
    }
    // Directions are in degrees with 0 to the right, so 180 points left, from x 272 towards x 112.
    EXPECT_NEAR(Real(zombie, "direction"), 180, 10);
}

TEST_F(CPlayTest, AZombieWalksAroundAWallBlockAndItsTouchSetsThePlayersHitPointsTo0)
{
    // mkdtemp writes the folder's real name over the six X characters, which is why the string is
    // not const and is passed through data().
    std::string folder = (std::filesystem::temp_directory_path() / "tk_blockXXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const std::vector<uint8_t> image = BlockImage(folder);
    // The built image is held in memory, so the folder can go before the game boots. BlockImage
    // reports its failures without throwing, so this line is reached after a failed build too.
    std::filesystem::remove_all(folder);
    Boot(image);
    StartLevel(Room::rm_map_building, 4, 1);
    CInstance* player = All(Obj::obj_player).at(0);
    // With 10 hit points a touch that took off just a few would leave the loop below running; the
    // check after it asks for exactly 0.
    Set(player, "hp", 10.0);
    // The centre of cell (15, 3), where the map has its first soldier: 15 * 32 + 16 = 496 and 3 *
    // 32 + 16 = 112.
    CInstance* zombie = ZombieAt(All(Obj::obj_zombie), 15 * 32 + 16, 3 * 32 + 16);
    ASSERT_NE(zombie, nullptr);
    // The other zombies have a free way to the player and could reach him first. KeepOne takes
    // just the object, so the zombie to keep is chosen here by its place.
    for (CInstance* other : All(Obj::obj_zombie))
        if (other != zombie) Call_instance_destroy(other, nullptr);
    int steps = 0;
    bool crossedBelow = false;
    // The way around the block is roughly 520 px, about 240 steps of 2.16 px. The limit of 600
    // ends the loop for a zombie that gets stuck, and the hit point check then fails.
    while (steps < 600 && Real(player, "hp") > 0)
    {
        m_driver.RunFrames(1);
        ++steps;
        // The zombie is tested against the walls at its own position after each step, so cutting
        // through a corner fails at the step where it happens.
        ASSERT_FALSE(
            Unit_True(Call_place_meeting(zombie, nullptr, Real(zombie, "x"), Real(zombie, "y"), Obj::obj_wall)))
            << "inside a wall at step " << steps;
        // The wall column ends with row 7, whose lower edge is y 256, and at the top it meets the
        // border. A zombie that gets across therefore has to pass below that line.
        if (Real(zombie, "y") > 8 * 32) crossedBelow = true;
    }
    EXPECT_DOUBLE_EQ(Real(player, "hp"), 0)
        << "after " << steps << " steps at " << Real(zombie, "x") << ", " << Real(zombie, "y");
    EXPECT_TRUE(crossedBelow);
}

TEST_F(CPlayTest, OfTwoZombiesHeadingTheSameWayTheOlderYields)
{
    Boot();
    StartLevel(Room::rm_map_building, 5, 1);
    std::vector<CInstance*> zombies = All(Obj::obj_zombie);
    ASSERT_GE(zombies.size(), 2u);
    // Instance ids count upwards, so the smaller id belongs to the zombie made earlier, whatever
    // order All gives.
    CInstance* older = Unit_Id(zombies[0]) < Unit_Id(zombies[1]) ? zombies[0] : zombies[1];
    CInstance* younger = older == zombies[0] ? zombies[1] : zombies[0];
    struct SCase
    {
        double olderFacing, youngerFacing;
        bool olderBack;
    };
    // The facings differ by 15, 15 and 30 degrees. The second pair lies on either side of 0, so a
    // plain subtraction would give 345 and miss that the two head the same way.
    for (const SCase& c : {SCase{10, 25, true}, SCase{350, 5, true}, SCase{10, 40, false}})
    {
        // Both are put on one spot with a previous position 10 px to the left and 5 px up.
        // Yielding then shows as a return to (190, 195), staying as (200, 200).
        for (CInstance* z : {older, younger})
        {
            Set(z, "x", 200.0);
            Set(z, "y", 200.0);
            Set(z, "xprevious", 190.0);
            Set(z, "yprevious", 195.0);
        }
        Set(older, "direction2", c.olderFacing);
        Set(younger, "direction2", c.youngerFacing);
        // The event is run from both sides, as a collision concerns each of the two. The younger
        // one has to keep its x through both calls.
        ovl_Object_obj_zombie_Collision_2(older, younger);
        ovl_Object_obj_zombie_Collision_2(younger, older);
        EXPECT_DOUBLE_EQ(Real(older, "x"), c.olderBack ? 190 : 200);
        EXPECT_DOUBLE_EQ(Real(older, "y"), c.olderBack ? 195 : 200);
        EXPECT_DOUBLE_EQ(Real(younger, "x"), 200);
    }
}

TEST_F(CPlayTest, AKilledZombieGroansOnceWithVoicesOnAndCountsAKill)
{
    Boot();
    const bool saves = SaveScriptsBuilt();
    // The pass with voices off comes first: after the other one a groan might still be playing and
    // would be counted here.
    for (double voice : {0.0, 1.0})
    {
        StartLevel(Room::rm_map_building, 4, 1);
        CInstance* zombie = KeepOne(Obj::obj_zombie);
        SetGlobal("voice", voice);
        // No shot is fired: the bolt is made on the zombie and tied to it by id, as if already
        // stuck. With half a hit point left, one frame has to remove both.
        CInstance* bolt = Create(Real(zombie, "x"), Real(zombie, "y"), Obj::obj_bullet);
        Set(bolt, "attached", CUnitValue(Unit_Id(zombie)));
        Set(zombie, "hp", 0.5);
        m_driver.RunFrames(1);
        EXPECT_TRUE(All(Obj::obj_zombie).empty());
        EXPECT_TRUE(All(Obj::obj_bullet).empty());
        // One of the eight zombie voices plays when voices are on, none when they are off.
        int playing = 0;
        for (int sound = 32; sound <= 39; ++sound)
            playing += Test_CallBuiltin("audio_is_playing", {static_cast<double>(sound)}) > 0.5;
        EXPECT_EQ(playing, voice > 0 ? 1 : 0);
    }
    if (saves)
    {
        // Each of the two passes kills one zombie, which makes 2.
        EXPECT_DOUBLE_EQ(SavedReal("TotalKills", "Zombies", 0), 2);
    }
    else
        std::cout << "[ info ] kill counts not checked: the save scripts are not built\n";
}

// What a player's shot does to a zombie goes by the player's gun: 1 hit point and zombie blood for a bullet, 5 for
// the sniper's, 2 for a bolt, which stays stuck unless the zombie falls below 1; a rocket costs 1 and its blast 4,
// leaves a hole and no blood. Every one but a stuck bolt is removed.
TEST_F(CPlayTest, AShotOnAZombieByThePlayersGun)
{
    Boot();
    StartLevel(Room::rm_map_building, 4, 1, {{"blood", 1.0}, {"allow_blood", 1.0}});
    CInstance* zombie = KeepOne(Obj::obj_zombie);
    ASSERT_NE(zombie, nullptr);
    CInstance* player = All(Obj::obj_player).at(0);
    struct SCase
    {
        double gun, hpBefore, hpAfter;
        bool stays, blood, hole;
    };
    // In the rocket's case (gun 3) 10 - 1 - 4 leaves 5. The bolt (gun 6) appears twice: 10 - 2 = 8
    // keeps it stuck, while 2 - 2 = 0 is below 1 and removes it.
    const SCase cases[] = {
        {0, 10, 9, false, true, false}, {5, 10, 5, false, true, false}, {6, 10, 8, true, false, false},
        {6, 2, 0, false, false, false}, {3, 10, 5, false, false, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "gun " << c.gun << " hp " << c.hpBefore);
        // The gun in hand is the player's image_index, so setting the picture changes the gun.
        Set(player, "image_index", c.gun);
        Set(zombie, "hp", c.hpBefore);
        CInstance* shot = Create(Real(zombie, "x"), Real(zombie, "y"), Obj::obj_bullet);
        ASSERT_NE(shot, nullptr);
        Set(shot, "speed", 1.0);
        Set(shot, "myRocket", -1.0);
        // Blood and holes of earlier cases are still there, so the checks compare with the counts
        // from just before the hit.
        const size_t blood = All(Obj::obj_zombie_blood).size(), holes = All(Obj::obj_hole).size();
        // The handler is called directly and no frame runs between the cases. The zombie left at 0
        // hit points is therefore still there for the next case, and the alarm below still reads
        // its full 30.
        ovl_Object_obj_bullet_Collision_2(shot, zombie);
        EXPECT_DOUBLE_EQ(Real(zombie, "hp"), c.hpAfter);
        EXPECT_EQ(shot->m_marked, !c.stays);
        EXPECT_EQ(All(Obj::obj_zombie_blood).size(), blood + (c.blood ? 1 : 0));
        EXPECT_EQ(All(Obj::obj_hole).size(), holes + (c.hole ? 1 : 0));
        if (c.stays)
        {
            EXPECT_DOUBLE_EQ(Real(shot, "attached"), Unit_Id(zombie));
            EXPECT_DOUBLE_EQ(Alarm(shot, 1), 30);
        }
    }
    // A stuck bolt's alarms: 1 bleeds zombie blood and 0 blood, each every 30 steps; 2 removes it.
    Set(player, "image_index", 6.0);
    CInstance* bolt = Create(Real(zombie, "x"), Real(zombie, "y"), Obj::obj_bullet);
    const struct
    {
        void (*alarm)(CInstance*, CInstance*);
        int n, object;
    } alarms[] = {{&ovl_Object_obj_bullet_Alarm_1, 1, Obj::obj_zombie_blood},
                  {&ovl_Object_obj_bullet_Alarm_0, 0, Obj::obj_blood}};
    for (const auto& a : alarms)
    {
        SCOPED_TRACE(a.n);
        // The alarm is cleared first, so the 30 read afterwards can come from nothing but the
        // handler.
        SetAlarm(bolt, a.n, -1);
        const size_t before = All(a.object).size();
        a.alarm(bolt, nullptr);
        EXPECT_DOUBLE_EQ(Alarm(bolt, a.n), 30);
        EXPECT_EQ(All(a.object).size(), before + 1);
    }
    ovl_Object_obj_bullet_Alarm_2(bolt, nullptr);
    EXPECT_TRUE(bolt->m_marked);
    // The zombie's hit flash fades by a tenth a step.
    Set(zombie, "hp", 10.0);
    // A whole frame runs here, unlike in the checks above, which is why the hit points were first
    // put back to 10.
    Set(zombie, "got_shot_flash", 0.5);
    m_driver.RunFrames(1);
    EXPECT_NEAR(Real(zombie, "got_shot_flash"), 0.4, 1e-9);
    // Blood of either kind goes at its alarm 0.
    const struct
    {
        int object;
        void (*alarm)(CInstance*, CInstance*);
    } splats[] = {{Obj::obj_zombie_blood, &ovl_Object_obj_zombie_blood_Alarm_0},
                  {Obj::obj_blood, &ovl_Object_obj_blood_Alarm_0}};
    for (const auto& b : splats)
    {
        SCOPED_TRACE(b.object);
        const std::vector<CInstance*> made = All(b.object);
        // The shots and the bolt's two alarms above have left at least one splat of each kind.
        ASSERT_FALSE(made.empty());
        b.alarm(made[0], nullptr);
        EXPECT_TRUE(made[0]->m_marked);
        // All leaves out an instance marked for removal, so the count drops at once, without a
        // frame.
        EXPECT_EQ(All(b.object).size(), made.size() - 1);
    }
}

// A bullet that strikes a zombie costs it a hit point, shows the hit as its flash with blood off, and is removed; the
// zombie blood made in step 4 goes at once with blood off, and the removal is step 8.
TEST_F(CPlayTest, ABulletThatStrikesAZombieIsRemoved)
{
    Boot();
    StartLevel(Room::rm_map_building, 4, 1, {{"blood", 0.0}});
    CInstance* zombie = KeepOne(Obj::obj_zombie);
    ASSERT_NE(zombie, nullptr);
    Set(zombie, "hp", 10.0);
    Set(zombie, "got_shot_flash", 0.0);
    // The bullet starts on the zombie itself, so the frame run below finds the collision through
    // the engine, not through a direct call of the handler.
    CInstance* shot = Create(Real(zombie, "x"), Real(zombie, "y"), Obj::obj_bullet);
    ASSERT_NE(shot, nullptr);
    Set(shot, "direction", 0.0);
    Set(shot, "speed", 1.0);
    Set(shot, "myRocket", -1.0);
    // The spy starts after the test has made its own bullet, so what it records comes from the
    // frame.
    CBuiltinSpy spy({"instance_create", "instance_destroy"});
    m_driver.RunFrames(1);
    EXPECT_DOUBLE_EQ(Real(zombie, "hp"), 9);
    EXPECT_NEAR(Real(zombie, "got_shot_flash"), 0.5, 1e-9);
    EXPECT_TRUE(All(Obj::obj_bullet).empty());
    EXPECT_EQ(spy.LinesIn("ovl_Object_obj_bullet_Collision_2"),
              (std::map<std::string, std::set<int>>{{"instance_create", {4}}, {"instance_destroy", {4, 8}}}));
}
