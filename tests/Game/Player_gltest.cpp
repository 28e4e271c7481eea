// The player in the game's own data: a level room entered directly, driven by keys, the mouse, a virtual gamepad and
// the touch sticks; its guns, projectiles and effects, and the end of a level.
#include "support/BuiltGameTest.h"

#include "Files/Command/Command.h"
#include "Files/Instance/Instance.h"
#include "Files/IO/GamePad.h"
#include "Files/IO/InputState.h"
#include "Files/IO/PlatformTestSeams.h"
#include "game/ResourceIds.h"
#include "game/Units.h"
#include "tests/support/BuiltinCall.h"
#include "tests/support/BuiltinSpy.h"
#include "tests/support/GameDriver.h"
#include "tests/support/VirtualGamepad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <tuple>

namespace
{
// A sprite drawing call of the game: (sprite, frame, x, y).
struct SDrawCall
{
    int sprite, frame;
    double x, y;
};

// Records the sprite drawing calls while it exists, the drawing itself still done.
class CSpriteDrawSpy : public CBuiltinSpy
{
public:
    CSpriteDrawSpy() : CBuiltinSpy({"draw_sprite", "draw_sprite_ext"}) {}
    // Every sprite drawn, in order.
    std::vector<SDrawCall> Draws() const
    {
        std::vector<SDrawCall> out;
        for (const SSpiedCall& call : Calls())
            out.push_back({static_cast<int>(call.Real(0)), static_cast<int>(call.Real(1)), call.Real(2), call.Real(3)});
        return out;
    }
    // The frames drawn of a sprite, in order.
    std::vector<int> Frames(int sprite) const
    {
        std::vector<int> out;
        for (const SDrawCall& d : Draws())
            if (d.sprite == sprite) out.push_back(d.frame);
        return out;
    }
};

double Real(const RValue& value)
{
    return Unit_Real(value);
}

// A compiled script of the game, as the touch tests call it.
using TScriptUnit = RValue& (*)(CInstance*, CInstance*, RValue&, int, RValue**);

class PlayerTest : public CBuiltGameTest
{
protected:
    void SetUp() override
    {
        PlatformTest_ClearOsType();
        ASSERT_TRUE(BootBuiltGame());
        m_game.RunFrames(1);
        for (const auto& [name, value] :
             std::initializer_list<std::pair<const char*, double>>{{"mode", 0},
                                                                   {"level", 1},
                                                                   {"progressive", 0},
                                                                   {"weapon", 0},
                                                                   {"best_level", 0},
                                                                   {"best_level_mp", 0},
                                                                   {"best_level_z", 0},
                                                                   {"best_level_mp_z", 0},
                                                                   {"vol_sound", 1},
                                                                   {"voice", 1},
                                                                   {"rumble", 1},
                                                                   {"blood", 1},
                                                                   {"allow_blood", 1},
                                                                   {"is_spanish", 0},
                                                                   {"touch_cons", 0},
                                                                   {"no_touch_gui", 0},
                                                                   {"option_floating_joys", 1},
                                                                   {"p1_device", -1},
                                                                   {"p2_device", -1}})
            m_driver.SetGlobal(name, CUnitValue(value));
        m_driver.SetGlobal("user", CUnitValue("1"));
        m_driver.SetGlobal("hp_custom", CUnitValue("Normal"));
    }
    void TearDown() override
    {
        // The raw mouse and keys outlive the harness: leave them up for the next test.
        m_driver.MouseUp(0);
        m_driver.MouseUp(1);
        for (int key : {65, 68, 87, 83, 37, 38, 39, 40, 98, 100, 102, 104})
            m_driver.KeyUp(key);
        m_game.Shutdown();
    }

    // A held building level with touch controls and floating sticks, for the touch scripts' tests.
    void EnterWithFloatingSticks()
    {
        m_driver.SetGlobal("touch_cons", CUnitValue(1));
        m_driver.SetGlobal("option_floating_joys", CUnitValue(1));
        EnterLevel(Room::rm_map_building);
        HoldTheLevel();
    }

    // Enters a map room and runs two frames; the player stands where the room placed it.
    void EnterLevel(int room, int mode = 0)
    {
        m_driver.SetGlobal("mode", CUnitValue(mode));
        Command_RoomGoto(room);
        ASSERT_TRUE(m_driver.RunUntil([&] { return m_driver.Room() == room; }, 5));
        m_game.RunFrames(1);
        // The level banner holds the players (deactivated) for its first steps.
        ASSERT_TRUE(m_driver.RunUntil([&] { return Player() != nullptr; }, 120));
    }
    // The won-level test is kept off so that the players stay in play; the soldiers leave too (unless a test shoots
    // at them), so that no enemy shot hurts the player or ejects shells.
    void HoldTheLevel(bool keepSoldiers = false)
    {
        for (CUnitWith w(Player(), nullptr, Obj::obj_player); w.Next();)
            Unit_Slot(w.Self(), Slot::level_done) = CUnitValue(1);
        if (!keepSoldiers) DestroyAll(Obj::obj_enemy_parent);
    }
    CInstance* Player() const { return m_driver.First(Obj::obj_player); }
    double Var(CInstance* instance, const char* name) const { return Real(m_driver.Variable(instance, name)); }
    void Set(CInstance* instance, const char* name, double value)
    {
        m_driver.SetVariable(instance, name, CUnitValue(value));
    }
    // The player moved to a free spot in the middle of the room, at rest.
    void PlaceInTheOpen(CInstance* player)
    {
        for (double y = 240; y < 460; y += 8)
            for (double x = 320; x < 600; x += 8)
                if (Clear(player, x, y))
                {
                    Set(player, "x", x);
                    Set(player, "y", y);
                    Set(player, "speed", 0);
                    return;
                }
        FAIL() << "no free spot";
    }
    // Free here, and no wall 60 pixels away along either diagonal.
    static bool Clear(CInstance* player, double x, double y)
    {
        return Test_CallBuiltinAs("place_free", player, nullptr, {x, y}) > 0.5 &&
               Test_CallBuiltinAs("place_meeting", player, nullptr, {x, y, Obj::obj_wall}) < 0.5 &&
               Test_CallBuiltinAs("place_meeting", player, nullptr, {x + 60, y + 60, Obj::obj_wall}) < 0.5 &&
               Test_CallBuiltinAs("place_meeting", player, nullptr, {x - 60, y - 60, Obj::obj_wall}) < 0.5;
    }
    std::vector<CInstance*> All(int object) const
    {
        std::vector<CInstance*> out;
        for (CUnitWith w(Player(), nullptr, object); w.Next();)
            out.push_back(w.Self());
        return out;
    }
    void DestroyAll(int object) { Test_CallBuiltinAs("instance_destroy", Player(), nullptr, {double(object)}); }
    double Create(double x, double y, int object)
    {
        return Test_CallBuiltinAs("instance_create", Player(), nullptr, {x, y, double(object)});
    }
    CInstance* ById(double id) const
    {
        for (CInstance* i : All(-3))
            if (Unit_Id(i) == static_cast<int>(id)) return i;
        return nullptr;
    }
    bool Playing(int sound) { return Test_CallBuiltin("audio_is_playing", {double(sound)}) > 0.5; }
    // One frame with the test clock moved on a sixtieth of a second, so that the sound device plays on.
    void TimedFrame()
    {
        std::atomic_ref<int64_t>(m_game.Clock().now).fetch_add(16667);
        m_game.RunFrames(1);
    }
};
} // namespace

// Entering the first map: one level banner holds the player (deactivated) for its 60 steps, then the player plays,
// set up.
TEST_F(PlayerTest, SetUpInMapRoomThirteen)
{
    Command_RoomGoto(Room::rm_map_building);
    ASSERT_TRUE(m_driver.RunUntil([&] { return m_driver.Room() == Room::rm_map_building; }, 5));
    EXPECT_EQ(m_driver.Count(Obj::obj_level_start), 1) << "one level banner";
    EXPECT_EQ(Player(), nullptr) << "held by the banner";
    ASSERT_TRUE(m_driver.RunUntil([&] { return Player() != nullptr; }, 120));
    EXPECT_EQ(m_driver.Count(Obj::obj_level_start), 0);
    CInstance* p = Player();
    EXPECT_EQ(m_driver.Count(Obj::obj_player), 1);
    EXPECT_DOUBLE_EQ(Var(p, "player"), 1);
    EXPECT_DOUBLE_EQ(Var(p, "hp"), 4);
    EXPECT_DOUBLE_EQ(Var(p, "image_index"), 0);
    EXPECT_NEAR(Var(p, "friction"), 0.6, 1e-6);
    EXPECT_DOUBLE_EQ(Var(p, "can_fire"), 1);
    EXPECT_DOUBLE_EQ(Var(p, "mx"), -1);
    EXPECT_DOUBLE_EQ(Var(p, "minigun"), -1);
}

// The player's creation sets every one of its fields afresh, whatever they held: nothing fired, ready to fire, the
// sticks at rest, the touch controls on, no mini-gun sound, its friction and still frames, the level it plays, four hit
// points, the burst time line, the control and pad counters, no rumble and no damage flash.
TEST_F(PlayerTest, CreationSetsEveryFieldAfresh)
{
    EnterLevel(Room::rm_map_building);
    HoldTheLevel();
    CInstance* p = Player();
    const struct
    {
        const char* name;
        double value;
    } fields[] = {{"fire", 0},
                  {"can_fire", 1},
                  {"my", -1},
                  {"mx", -1},
                  {"ms", 0},
                  {"md", 0},
                  {"sx", 0},
                  {"sy", 0},
                  {"ss", 0},
                  {"sd", 0},
                  {"minigun", -1},
                  {"friction", 0.6},
                  {"image_speed", 0},
                  {"direction2", 0},
                  {"current_level", 7},
                  {"level_done", 0},
                  {"minigunPlaying", 0},
                  {"hp", 4},
                  {"timeline_index", TimeLine::tln_threeshot},
                  {"control_start", 0},
                  {"gpnum", 0},
                  {"should_rumble", 0},
                  {"got_shot_flash", 0}};
    for (const auto& f : fields)
        Set(p, f.name, std::string(f.name) == "timeline_index" ? -1 : 13);
    m_driver.SetGlobal("touch_off", CUnitValue(1));
    m_driver.SetGlobal("level", CUnitValue(7));
    m_driver.SetGlobal("progressive", CUnitValue(1)); // no score is kept for the level
    ovl_Object_obj_player_Create_0(p, nullptr);
    for (const auto& f : fields)
        EXPECT_NEAR(Var(p, f.name), f.value, 1e-6) << f.name;
    EXPECT_DOUBLE_EQ(Real(m_driver.Global("touch_off")), 0);
}

TEST_F(PlayerTest, KeysWalkAtFiveAndTheMouseAims)
{
    EnterLevel(Room::rm_map_building);
    HoldTheLevel();
    CInstance* p = Player();
    struct SCase
    {
        std::vector<int> keys;
        double hspeed, vspeed;
    };
    const double d = 5 / std::sqrt(2.0);
    const SCase cases[] = {
        {{'D'}, 5, 0},       {{'A'}, -5, 0},      {{'W'}, 0, -5},       {{'S'}, 0, 5},
        {{102}, 5, 0},       {{100}, -5, 0},      {{104}, 0, -5},       {{98}, 0, 5},
        {{39}, 5, 0},        {{37}, -5, 0},       {{38}, 0, -5},        {{40}, 0, 5},
        {{'A', 'D'}, -5, 0}, {{'W', 'S'}, 0, -5}, {{'A', 'W'}, -d, -d}, {{'D', 'S'}, d, d},
    };
    for (const SCase& c : cases)
    {
        PlaceInTheOpen(p);
        for (int key : c.keys)
            m_driver.KeyDown(key);
        m_game.RunFrames(2);
        EXPECT_NEAR(Var(p, "hspeed"), c.hspeed, 1e-4) << c.keys[0];
        EXPECT_NEAR(Var(p, "vspeed"), c.vspeed, 1e-4) << c.keys[0];
        EXPECT_NEAR(Var(p, "speed"), 5, 1e-4) << c.keys[0];
        // Friction comes first: 4.4 pixels a step.
        const double x = Var(p, "x"), y = Var(p, "y");
        m_game.RunFrames(1);
        EXPECT_NEAR(std::hypot(Var(p, "x") - x, Var(p, "y") - y), 4.4, 1e-3) << c.keys[0];
        for (int key : c.keys)
            m_driver.KeyUp(key);
        m_game.RunFrames(12);
        EXPECT_NEAR(Var(p, "speed"), 0, 1e-9) << c.keys[0];
    }

    // The mouse aims while a button is held.
    PlaceInTheOpen(p);
    const double px = Var(p, "x"), py = Var(p, "y");
    m_driver.MouseMove(static_cast<int>(px) + 100, static_cast<int>(py) - 100);
    m_driver.MouseDown(0);
    m_game.RunFrames(2);
    EXPECT_NEAR(Var(p, "direction2"), 45, 1.0);
    m_driver.MouseUp(0);
    m_driver.MouseMove(static_cast<int>(px) - 100, static_cast<int>(py));
    m_game.RunFrames(2);
    EXPECT_NEAR(Var(p, "direction2"), 45, 1.0) << "the aim keeps its last value";
}

TEST_F(PlayerTest, WallsStopTheWalkAndTheSlideGoesOn)
{
    EnterLevel(Room::rm_map_building);
    HoldTheLevel();
    CInstance* p = Player();
    PlaceInTheOpen(p);
    // Walk diagonally until a wall is met: the player never enters a wall and keeps sliding along one axis.
    m_driver.KeyDown('D');
    m_driver.KeyDown('S');
    bool blocked = false, slid = false;
    for (int i = 0; i < 200; ++i)
    {
        const double x = Var(p, "x"), y = Var(p, "y");
        m_game.RunFrames(1);
        ASSERT_LT(Test_CallBuiltinAs("place_meeting", p, nullptr, {Var(p, "x"), Var(p, "y"), double(Obj::obj_wall)}),
                  0.5)
            << "inside a wall at step " << i;
        const bool movedX = std::abs(Var(p, "x") - x) > 0.01, movedY = std::abs(Var(p, "y") - y) > 0.01;
        if (movedX != movedY && i > 2) blocked = true;
        if (blocked && (movedX || movedY)) slid = true;
    }
    EXPECT_TRUE(blocked);
    EXPECT_TRUE(slid);
}

// Meeting a wall puts the player back where it was, then moves it on along x when that is free of the wall, else
// along y when that is free (the slide), else stops it.
TEST_F(PlayerTest, AWallHitGoesBackThenOnAlongTheFreeAxis)
{
    EnterLevel(Room::rm_map_building);
    HoldTheLevel();
    CInstance* p = Player();
    PlaceInTheOpen(p);
    const double px = Var(p, "x"), py = Var(p, "y");
    CInstance* wall = ById(Create(0, 0, Obj::obj_wall));
    ASSERT_NE(wall, nullptr);
    // The wall's left edge 5 pixels right of the player's right edge, level with it.
    const double rightGap = Var(p, "bbox_right") - px + (Var(wall, "x") - Var(wall, "bbox_left")) + 5;
    const double hs = 8, vs = 3;
    struct SCase
    {
        const char* name;
        double wallX, wallY;
        double x, y, speed;
    };
    const SCase cases[] = {
        {"free", px + 200, py + 200, px + hs, py, -1},
        {"slide", px + rightGap, py, px, py + vs, -1},
        {"stuck", px, py, px, py, 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Set(wall, "x", c.wallX);
        Set(wall, "y", c.wallY);
        Set(p, "x", px + 2);
        Set(p, "y", py + 2);
        Set(p, "xprevious", px);
        Set(p, "yprevious", py);
        Set(p, "hspeed", hs);
        Set(p, "vspeed", vs);
        ovl_Object_obj_player_Collision_3(p, wall);
        EXPECT_DOUBLE_EQ(Var(p, "x"), c.x);
        EXPECT_DOUBLE_EQ(Var(p, "y"), c.y);
        if (c.speed >= 0)
            EXPECT_DOUBLE_EQ(Var(p, "speed"), c.speed);
        else
            EXPECT_GT(Var(p, "speed"), 0);
    }
    Call_instance_destroy(wall, nullptr);
}

// A rocket fired with the sound on keeps the id of its flight sound; with the sound off it keeps none (-1).
TEST_F(PlayerTest, ARocketKeepsItsFlightSoundOnlyWithTheSoundOn)
{
    EnterLevel(Room::rm_map_building + 3);
    HoldTheLevel();
    CInstance* p = Player();
    ASSERT_DOUBLE_EQ(Var(p, "image_index"), 3);
    PlaceInTheOpen(p);
    for (const double volume : {1.0, 0.0})
    {
        SCOPED_TRACE(volume);
        m_driver.SetGlobal("vol_sound", CUnitValue(volume));
        DestroyAll(Obj::obj_bullet);
        Set(p, "fire", 1);
        ovl_Object_obj_player_Alarm_0(p, p);
        const std::vector<CInstance*> rockets = All(Obj::obj_bullet);
        ASSERT_EQ(rockets.size(), 1u);
        const double sound = Var(rockets[0], "myRocket");
        if (volume > 0)
        {
            EXPECT_GE(sound, 0);
            EXPECT_TRUE(Playing(static_cast<int>(sound)));
        }
        else
            EXPECT_DOUBLE_EQ(sound, -1);
    }
}

// Each gun's row as Alarm 0 fires it: 200 runs with a fixed seed, counting projectiles and reading their spread and
// speed, the refire delay, the sound started, the flash and the shell's frame.
TEST_F(PlayerTest, EachGunFiresItsRow)
{
    struct SGun
    {
        int refire, projectiles;
        double spread, speed;
        int sound;
        bool flash, shell;
    };
    const SGun guns[10] = {
        {9, 1, 0, 20, 16, true, true},    {3, 1, 5, 20, 21, true, true},  {18, 5, 10, 20, 26, true, true},
        {30, 1, 10, 20, 22, true, false}, {7, 2, 0, 20, 16, true, true},  {17, 1, 2, 20, 24, true, true},
        {27, 1, 0, 20, 20, false, false}, {1, 1, 10, 30, 19, true, true}, {12, 0, 5, 20, 27, true, false},
        {1, 1, 0, 15, 25, true, false},
    };
    for (int g = 0; g < 10; ++g)
    {
        EnterLevel(Room::rm_map_building + g);
        HoldTheLevel();
        CInstance* p = Player();
        ASSERT_DOUBLE_EQ(Var(p, "image_index"), g);
        PlaceInTheOpen(p);
        const SGun& gun = guns[g];
        Test_CallBuiltin("audio_stop_all");
        Test_CallBuiltin("random_set_seed", {7});
        Set(p, "direction2", 30);
        double low = 1e9, high = -1e9;
        std::set<int> seen;
        for (CInstance* b : All(Obj::obj_bullet))
            seen.insert(Unit_Id(b));
        for (int shot = 0; shot < 200; ++shot)
        {
            Set(p, "fire", 1);
            DestroyAll(Obj::obj_bullet_shell);
            DestroyAll(Obj::obj_flash);
            ovl_Object_obj_player_Alarm_0(p, p);
            int made = 0;
            for (CInstance* b : All(Obj::obj_bullet))
            {
                if (!seen.insert(Unit_Id(b)).second) continue;
                ++made;
                const double off = Var(b, "direction") - 30;
                low = std::min(low, off);
                high = std::max(high, off);
                ASSERT_DOUBLE_EQ(Var(b, "image_angle"), Var(b, "direction")) << g;
                ASSERT_DOUBLE_EQ(Var(b, "speed"), gun.speed) << g;
            }
            ASSERT_EQ(made, gun.projectiles) << "gun " << g;
            if (shot == 0)
            {
                EXPECT_EQ(p->m_alarm[0], gun.refire) << g;
                EXPECT_DOUBLE_EQ(Var(p, "can_fire"), 1) << g;
                EXPECT_EQ(p->m_alarm[2], g == 8 ? 8 : 6) << g;
                EXPECT_EQ(m_driver.Count(Obj::obj_flash), gun.flash ? 1 : 0) << g;
                EXPECT_EQ(m_driver.Count(Obj::obj_bullet_shell), gun.shell ? 1 : 0) << g;
                if (gun.shell)
                {
                    EXPECT_DOUBLE_EQ(Var(m_driver.First(Obj::obj_bullet_shell), "image_index"), g == 2 ? 1 : 0) << g;
                }
                if (gun.flash)
                {
                    EXPECT_DOUBLE_EQ(Var(m_driver.First(Obj::obj_flash), "master"), Unit_Id(p)) << g;
                }
                // The Mini Gun's loop waits for its spin-up sound; every other sound starts with the shot.
                if (g != 7)
                {
                    EXPECT_TRUE(Playing(gun.sound)) << g;
                }
            }
        }
        if (gun.projectiles == 0) continue;
        EXPECT_GE(low, -gun.spread) << g;
        EXPECT_LE(high, gun.spread) << g;
        if (gun.spread > 0)
            EXPECT_GT(high - low, 1.6 * gun.spread) << g;
        else
            EXPECT_EQ(high - low, 0) << g;
    }
}

TEST_F(PlayerTest, HeldButtonFiresAtTheGunsRateAndReleaseEndsTheCycle)
{
    EnterLevel(Room::rm_map_building);
    HoldTheLevel();
    CInstance* p = Player();
    PlaceInTheOpen(p);
    m_driver.MouseMove(600, static_cast<int>(Var(p, "y")));
    // Each pistol shot ejects one shell, and shells stay: they count the shots.
    std::vector<int> shotFrames;
    std::set<int> seen;
    auto newShots = [&]
    {
        int n = 0;
        for (CInstance* s : All(Obj::obj_bullet_shell))
            n += seen.insert(Unit_Id(s)).second ? 1 : 0;
        return n;
    };
    m_driver.MouseDown(0);
    for (int frame = 0; frame < 40; ++frame)
    {
        m_game.RunFrames(1);
        if (newShots() > 0) shotFrames.push_back(frame);
    }
    ASSERT_GE(shotFrames.size(), 3u);
    for (size_t i = 1; i < shotFrames.size(); ++i)
        EXPECT_EQ(shotFrames[i] - shotFrames[i - 1], 9);
    // Released: fire drops a step after the release step, and the first Alarm 0 that finds it down ends the
    // cycle without a shot (and opens the gate for the next press).
    m_driver.MouseUp(0);
    m_game.RunFrames(12);
    newShots();
    EXPECT_DOUBLE_EQ(Var(p, "fire"), 0);
    EXPECT_LE(p->m_alarm[0], 0) << "no shot pending";
    m_game.RunFrames(12);
    EXPECT_EQ(newShots(), 0) << "no shot after the release";
    m_driver.MouseDown(0);
    m_game.RunFrames(4);
    EXPECT_EQ(newShots(), 1) << "a new press fires again";
    // Released and pressed again within the pistol's wait: the trigger held since that shot kept the gate shut, so
    // the press waits for the wait to end (in the fourth step of the new hold) and then fires a first press's two
    // steps later, not at once as the wait ends; held on, at the gun's rate.
    m_driver.MouseUp(0);
    m_game.RunFrames(3);
    m_driver.MouseDown(0);
    std::vector<int> again;
    for (int frame = 0; frame < 20; ++frame)
    {
        m_game.RunFrames(1);
        if (newShots() > 0) again.push_back(frame);
    }
    EXPECT_EQ(again, (std::vector<int>{6, 15}));
}

TEST_F(PlayerTest, MiniGunLoopWaitsForTheSpinUpAndEndsWithThePlayer)
{
    EnterLevel(Room::rm_map_building + 7);
    HoldTheLevel();
    CInstance* p = Player();
    PlaceInTheOpen(p);
    Test_CallBuiltin("audio_stop_all");
    m_driver.MouseDown(0);
    m_game.RunFrames(1);
    EXPECT_TRUE(Playing(Snd::snd_minigun_start));
    EXPECT_EQ(p->m_alarm[0], 10) << "10 steps of spin-up";
    m_game.RunFrames(14);
    EXPECT_GE(m_driver.Count(Obj::obj_bullet_shell), 3) << "shots while the spin-up sound plays";
    EXPECT_DOUBLE_EQ(Var(p, "minigunPlaying"), 0);
    EXPECT_FALSE(Playing(Snd::snd_minigun));
    // The spin-up sound ends on the sound device's clock, moved on a sixtieth of a second a frame: no loop before
    // that, then the next shot starts it once.
    bool spunUp = false;
    for (int frame = 0; frame < 600 && !spunUp; ++frame)
    {
        const bool spinning = Playing(Snd::snd_minigun_start);
        TimedFrame();
        if (spinning && Playing(Snd::snd_minigun_start))
        {
            ASSERT_DOUBLE_EQ(Var(p, "minigunPlaying"), 0) << "a loop while the spin-up plays";
        }
        spunUp = Var(p, "minigunPlaying") > 0.5;
    }
    ASSERT_TRUE(spunUp);
    EXPECT_FALSE(Playing(Snd::snd_minigun_start));
    const double loop = Var(p, "minigun");
    EXPECT_TRUE(Playing(Snd::snd_minigun));
    m_game.RunFrames(3);
    EXPECT_DOUBLE_EQ(Var(p, "minigun"), loop);
    m_driver.MouseUp(0);
    m_game.RunFrames(3);
    EXPECT_DOUBLE_EQ(Var(p, "minigunPlaying"), 0);
    EXPECT_FALSE(Playing(Snd::snd_minigun));
    EXPECT_TRUE(Playing(Snd::snd_minigun_stop));

    // A player that dies while its loop plays takes the loop with it.
    EnterLevel(Room::rm_map_building + 7);
    HoldTheLevel();
    p = Player();
    PlaceInTheOpen(p);
    m_driver.MouseDown(0);
    for (int frame = 0; frame < 600 && Var(p, "minigunPlaying") < 0.5; ++frame)
        TimedFrame();
    ASSERT_DOUBLE_EQ(Var(p, "minigunPlaying"), 1);
    const double dying = Var(p, "minigun");
    EXPECT_TRUE(Playing(static_cast<int>(dying)));
    Set(p, "hp", 0);
    m_game.RunFrames(1);
    EXPECT_EQ(Player(), nullptr);
    EXPECT_FALSE(Playing(Snd::snd_minigun));
}

TEST_F(PlayerTest, BurstShootsAtMomentsZeroFourAndEight)
{
    EnterLevel(Room::rm_map_building + 8);
    HoldTheLevel();
    CInstance* p = Player();
    PlaceInTheOpen(p);
    Set(p, "direction2", 0);
    Set(p, "fire", 1);
    ovl_Object_obj_player_Alarm_0(p, p);
    Set(p, "fire", 0);
    std::set<int> seen;
    std::vector<int> frames;
    for (int frame = 0; frame < 12; ++frame)
    {
        m_game.RunFrames(1);
        for (CInstance* b : All(Obj::obj_bullet))
            if (seen.insert(Unit_Id(b)).second) frames.push_back(frame);
    }
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[1] - frames[0], 4);
    EXPECT_EQ(frames[2] - frames[1], 4);
    EXPECT_EQ(m_driver.Count(Obj::obj_bullet_shell), 3);
}

TEST_F(PlayerTest, FlamePuffsStartOutAndGrow)
{
    EnterLevel(Room::rm_map_building + 9);
    HoldTheLevel();
    CInstance* p = Player();
    PlaceInTheOpen(p);
    Set(p, "direction2", 0);
    Set(p, "fire", 1);
    ovl_Object_obj_player_Alarm_0(p, p);
    CInstance* flame = m_driver.First(Obj::obj_bullet);
    ASSERT_NE(flame, nullptr);
    EXPECT_NEAR(Var(flame, "x") - Var(p, "x"), 31.76, 0.01);
    EXPECT_NEAR(Var(flame, "y") - Var(p, "y"), 3.90, 0.01);
    EXPECT_DOUBLE_EQ(Var(flame, "direction"), 0);
    EXPECT_DOUBLE_EQ(Var(flame, "sprite_index"), 16);
    EXPECT_NEAR(Var(flame, "image_xscale"), 0.2, 1e-6);
    Set(p, "fire", 0);
    m_game.RunFrames(1);
    EXPECT_NEAR(Var(flame, "image_xscale"), 0.4, 1e-6);
    m_game.RunFrames(1);
    EXPECT_NEAR(Var(flame, "image_yscale"), 0.6, 1e-6);
    EXPECT_TRUE(Playing(Snd::snd_fire));
    m_game.RunFrames(12);
    EXPECT_EQ(m_driver.Count(Obj::obj_bullet), 0) << "a flame lives 10 steps";
    EXPECT_FALSE(Playing(Snd::snd_fire)) << "no flame left: the flame sound ends";
}

// A projectile of the gun g made on a standing soldier: it is placed where the soldier stands, moving, before a frame
// runs.
TEST_F(PlayerTest, ProjectilesHitSoldiers)
{
    struct SCase
    {
        int gun;
        double blood;
        double hpLoss;    // on the touched soldier
        bool bloodObject; // an obj_blood left
        double flash;     // the soldier's got_shot_flash
        // The hit's steps that a run-time error in these calls names: the rocket's blast 2, the blood 3, the removal 6.
        std::map<std::string, std::set<int>> lines;
    };
    const SCase cases[] = {
        {0, 1, 1, true, 0, {{"instance_create", {3}}, {"instance_destroy", {6}}}},
        // With blood off the blood made in step 3 removes itself at once.
        {0, 0, 1, true, 0.5, {{"instance_create", {3}}, {"instance_destroy", {3, 6}}}},
        {5, 1, 5, true, 0, {{"instance_create", {3}}, {"instance_destroy", {6}}}},
        {6, 1, 2, false, 0, {}},
        {3,
         1,
         5,
         false,
         0,
         {{"effect_create_above", {2}},
          {"distance_to_object", {2}},
          {"instance_create", {2}},
          {"audio_play_sound_at", {2}},
          {"instance_destroy", {6}}}},
    };
    for (const SCase& c : cases)
    {
        EnterLevel(Room::rm_map_building + c.gun);
        HoldTheLevel(true);
        m_driver.SetGlobal("blood", CUnitValue(c.blood));
        CInstance* soldier = m_driver.First(Obj::obj_enemy);
        ASSERT_NE(soldier, nullptr);
        Set(soldier, "hp", 10);
        Set(soldier, "speed", 0);
        Set(soldier, "got_shot_flash", 0);
        DestroyAll(Obj::obj_blood);
        CInstance* shot = ById(Create(Var(soldier, "x"), Var(soldier, "y"), Obj::obj_bullet));
        ASSERT_NE(shot, nullptr);
        Set(shot, "direction", 0);
        Set(shot, "speed", 1);
        Set(shot, "myRocket", -1);
        {
            CBuiltinSpy spy({"instance_create", "instance_destroy", "effect_create_above", "distance_to_object",
                             "audio_play_sound_at"});
            m_game.RunFrames(1);
            EXPECT_EQ(spy.LinesIn("ovl_Object_obj_bullet_Collision_1"), c.lines) << c.gun;
            // The rocket's blast shows as one black explosion of the smallest size where it hit.
            const std::vector<SSpiedCall> effects = spy.Of("effect_create_above");
            ASSERT_EQ(effects.size(), c.gun == 3 ? 1u : 0u) << c.gun;
            for (const SSpiedCall& effect : effects)
            {
                EXPECT_EQ(effect.Real(0), 0);
                EXPECT_NEAR(effect.Real(1), Var(soldier, "x"), 2);
                EXPECT_NEAR(effect.Real(2), Var(soldier, "y"), 2);
                EXPECT_EQ(effect.Real(3), 0);
                EXPECT_EQ(effect.Real(4), 0);
            }
        }
        EXPECT_DOUBLE_EQ(Var(soldier, "hp"), 10 - c.hpLoss) << c.gun;
        EXPECT_EQ(m_driver.Count(Obj::obj_blood), c.blood > 0 && c.bloodObject ? 1 : 0)
            << c.gun << " blood " << c.blood;
        EXPECT_NEAR(Var(soldier, "got_shot_flash"), c.flash, 1e-9) << c.gun;
        if (c.gun == 6)
        {
            // The bolt sticks and rides with its soldier.
            CInstance* bolt = m_driver.First(Obj::obj_bullet);
            ASSERT_NE(bolt, nullptr);
            EXPECT_DOUBLE_EQ(Var(bolt, "hit"), 1);
            EXPECT_DOUBLE_EQ(Var(bolt, "attached"), Unit_Id(soldier));
            Set(soldier, "x", Var(soldier, "x") + 7);
            CBuiltinSpy spy({"instance_exists", "draw_sprite_ext", "draw_self"});
            m_game.RunFrames(1);
            // Riding is the step's third test; a bolt is drawn as itself only (no faint copy), in the drawing's step 3.
            EXPECT_EQ(spy.LinesIn("ovl_Object_obj_bullet_Step_0"),
                      (std::map<std::string, std::set<int>>{{"instance_exists", {3}}}));
            EXPECT_EQ(spy.LinesIn("ovl_Object_obj_bullet_Draw_0"),
                      (std::map<std::string, std::set<int>>{{"draw_self", {3}}}));
            EXPECT_DOUBLE_EQ(Var(bolt, "x"), Var(soldier, "x"));
            EXPECT_DOUBLE_EQ(Var(bolt, "speed"), 0);
        }
        else
            EXPECT_EQ(m_driver.Count(Obj::obj_bullet), 0) << c.gun;
        if (c.gun == 3)
        {
            EXPECT_EQ(m_driver.Count(Obj::obj_hole), 1);
        }
    }
}

// Level 21 keeps every placed soldier; they stand still for the blast.
TEST_F(PlayerTest, RocketBlastReachesEnemiesWithin56Pixels)
{
    m_driver.SetGlobal("level", CUnitValue(21));
    EnterLevel(Room::rm_map_building + 3);
    HoldTheLevel(true);
    std::vector<CInstance*> soldiers = All(Obj::obj_enemy);
    ASSERT_GE(soldiers.size(), 3u);
    for (CInstance* soldier : soldiers)
        Set(soldier, "speed", 0);
    CInstance* target = soldiers[0];
    const double tx = Var(target, "x"), ty = Var(target, "y");
    Set(soldiers[1], "x", tx + 40);
    Set(soldiers[1], "y", ty);
    for (size_t i = 0; i < soldiers.size(); ++i)
        Set(soldiers[i], "hp", 10);
    std::vector<double> far;
    for (size_t i = 2; i < soldiers.size(); ++i)
        if (Test_CallBuiltinAs("distance_to_point", soldiers[i], nullptr, {tx, ty}) > 120)
            far.push_back(static_cast<double>(i));
    CInstance* rocket = ById(Create(tx, ty, Obj::obj_bullet));
    Set(rocket, "speed", 1);
    Set(rocket, "myRocket", -1);
    m_game.RunFrames(1);
    EXPECT_DOUBLE_EQ(Var(target, "hp"), 5);
    EXPECT_DOUBLE_EQ(Var(soldiers[1], "hp"), 6);
    for (double i : far)
        EXPECT_DOUBLE_EQ(Var(soldiers[static_cast<size_t>(i)], "hp"), 10);
    EXPECT_DOUBLE_EQ(Var(Player(), "hp"), 4) << "players are never in the blast";
}

TEST_F(PlayerTest, AtAWallBulletsMakeSparksAndBoltsStop)
{
    for (int gun : {0, 6, 9, 3})
    {
        EnterLevel(Room::rm_map_building + gun);
        HoldTheLevel();
        CInstance* wall = m_driver.First(Obj::obj_wall);
        ASSERT_NE(wall, nullptr);
        DestroyAll(Obj::obj_spark);
        // Flying right into the wall's left edge.
        const double wx = wall->m_bbox.left, wy = (wall->m_bbox.top + wall->m_bbox.bottom) / 2.0;
        CInstance* shot = ById(Create(wx - 10, wy, Obj::obj_bullet));
        ASSERT_NE(shot, nullptr);
        Set(shot, "direction", 0);
        Set(shot, "speed", 12);
        Set(shot, "myRocket", -1);
        const int shotId = Unit_Id(shot);
        CBuiltinSpy spy({"instance_create", "instance_destroy", "effect_create_above", "sin", "random"});
        m_game.RunFrames(1);
        // A run-time error at the wall names the kind's step: rockets, bolts and flames 1, other bullets 2.
        using SLines = std::map<std::string, std::set<int>>;
        EXPECT_EQ(spy.LinesIn("ovl_Object_obj_bullet_Collision_3"),
                  gun == 0
                      ? (SLines{{"instance_destroy", {2}}, {"sin", {2}}, {"instance_create", {2}}, {"random", {2}}})
                  : gun == 3 ? (SLines{{"instance_create", {1}},
                                       {"effect_create_above", {1}},
                                       {"instance_destroy", {1}},
                                       {"random", {1}}}) // the hole's turn
                             : SLines{})
            << gun;
        if (gun == 0)
        {
            EXPECT_EQ(ById(shotId), nullptr);
            ASSERT_EQ(m_driver.Count(Obj::obj_spark), 1);
            CInstance* spark = m_driver.First(Obj::obj_spark);
            EXPECT_NEAR(Var(spark, "x"), wx - 10 + 24, 12.5) << "24 px on from where the bullet stood";
            EXPECT_DOUBLE_EQ(Var(spark, "direction"), 0);
            // Falling onto the wall's top, the spark lies straight below the bullet: its way is turned from degrees.
            DestroyAll(Obj::obj_spark);
            const double tx = (wall->m_bbox.left + wall->m_bbox.right) / 2.0;
            CInstance* drop = ById(Create(tx, wall->m_bbox.top - 10, Obj::obj_bullet));
            ASSERT_NE(drop, nullptr);
            Set(drop, "direction", 270);
            Set(drop, "speed", 12);
            Set(drop, "myRocket", -1);
            m_game.RunFrames(1);
            ASSERT_EQ(m_driver.Count(Obj::obj_spark), 1);
            spark = m_driver.First(Obj::obj_spark);
            EXPECT_NEAR(Var(spark, "x"), tx, 1e-6);
            EXPECT_DOUBLE_EQ(Var(spark, "direction"), 270);
        }
        else if (gun == 3)
        {
            EXPECT_EQ(m_driver.Count(Obj::obj_bullet), 0);
            EXPECT_EQ(m_driver.Count(Obj::obj_hole), 1);
        }
        else
        {
            ASSERT_NE(ById(shotId), nullptr) << gun;
            EXPECT_DOUBLE_EQ(Var(shot, "speed"), 0) << gun;
        }
    }
}

TEST_F(PlayerTest, EffectsEndThemselves)
{
    EnterLevel(Room::rm_map_building);
    HoldTheLevel();
    CInstance* p = Player();
    PlaceInTheOpen(p);
    // The shell cap: one shell goes for each shell above 200.
    // A run-time error in an effect names its step: the shell's count 1 and wall test 2 of its step, the count of
    // level ends 2 and of players 4 and the sound 6 of its set-up; the blood's removal 1 and look 2; each end 1.
    using SLines = std::map<std::string, std::set<int>>;
    for (int i = 0; i < 202; ++i)
        Create(Var(p, "x"), Var(p, "y"), Obj::obj_bullet_shell);
    {
        CBuiltinSpy spy({"instance_number", "audio_is_playing"});
        Create(Var(p, "x"), Var(p, "y"), Obj::obj_bullet_shell);
        EXPECT_EQ(spy.LinesIn("ovl_Object_obj_bullet_shell_Create_0"),
                  (SLines{{"instance_number", {2, 4}}, {"audio_is_playing", {6}}}));
    }
    {
        CBuiltinSpy spy({"instance_number", "instance_destroy", "place_meeting"});
        m_game.RunFrames(1);
        EXPECT_EQ(spy.LinesIn("ovl_Object_obj_bullet_shell_Step_0"),
                  (SLines{{"instance_number", {1}}, {"instance_destroy", {1}}, {"place_meeting", {2}}}));
    }
    EXPECT_EQ(m_driver.Count(Obj::obj_bullet_shell), 200);
    DestroyAll(Obj::obj_bullet_shell);
    // A shell whose next move enters a wall stops where it was and tests no more.
    CInstance* wall = m_driver.First(Obj::obj_wall);
    CInstance* shell =
        ById(Create(wall->m_bbox.left - 6, (wall->m_bbox.top + wall->m_bbox.bottom) / 2.0, Obj::obj_bullet_shell));
    ASSERT_NE(shell, nullptr);
    Set(shell, "direction", 0);
    Set(shell, "speed", 5);
    m_game.RunFrames(3);
    EXPECT_DOUBLE_EQ(Var(shell, "speed"), 0);
    EXPECT_DOUBLE_EQ(Var(shell, "active"), 0);
    EXPECT_LT(
        Test_CallBuiltinAs("place_meeting", shell, nullptr, {Var(shell, "x"), Var(shell, "y"), double(Obj::obj_wall)}),
        0.5);

    // Blood off: a blood object removes itself in its Create.
    m_driver.SetGlobal("blood", CUnitValue(0));
    {
        CBuiltinSpy spy({"instance_destroy", "choose", "random"});
        Create(100, 100, Obj::obj_blood);
        Create(100, 100, Obj::obj_zombie_blood);
        const SLines lines{{"instance_destroy", {1}}, {"choose", {2}}, {"random", {2}}};
        EXPECT_EQ(spy.LinesIn("ovl_Object_obj_blood_Create_0"), lines);
        EXPECT_EQ(spy.LinesIn("ovl_Object_obj_zombie_blood_Create_0"), lines);
        // Size and alpha each one of six steps from 1 down to 0.5.
        for (const SSpiedCall& call : spy.Of("choose"))
            EXPECT_EQ(call.numbers, (std::vector<double>{1, 0.9, 0.8, 0.7, 0.6, 0.5}));
        EXPECT_EQ(spy.Of("choose").size(), 4u);
    }
    EXPECT_EQ(m_driver.Count(Obj::obj_blood), 0);
    EXPECT_EQ(m_driver.Count(Obj::obj_zombie_blood), 0);
    m_driver.SetGlobal("blood", CUnitValue(1));
    Create(100, 100, Obj::obj_blood);
    EXPECT_EQ(m_driver.Count(Obj::obj_blood), 1);
    EXPECT_EQ(m_driver.First(Obj::obj_blood)->m_alarm[0], 3000);

    // Spark and smoke end with their animation.
    {
        CBuiltinSpy spy({"instance_destroy", "random"});
        CInstance* spark = ById(Create(100, 100, Obj::obj_spark));
        CInstance* smoke = ById(Create(100, 100, Obj::obj_smoke));
        ASSERT_NE(spark, nullptr);
        ASSERT_NE(smoke, nullptr);
        EXPECT_TRUE(m_driver.RunUntil(
            [&] { return m_driver.Count(Obj::obj_spark) == 0 && m_driver.Count(Obj::obj_smoke) == 0; }, 60));
        EXPECT_EQ(spy.LinesIn("ovl_Object_obj_smoke_Create_0"), (SLines{{"random", {1}}}));
        EXPECT_EQ(spy.LinesIn("ovl_Object_obj_smoke_Other_7"), (SLines{{"instance_destroy", {1}}}));
        EXPECT_EQ(spy.LinesIn("ovl_Object_obj_spark_Other_7"), (SLines{{"instance_destroy", {1}}}));
    }

    // A flash follows its shooter and lives two steps.
    const double id = Create(Var(p, "x"), Var(p, "y"), Obj::obj_flash);
    CInstance* flash = ById(id);
    Set(flash, "master", Unit_Id(p));
    Set(p, "x", Var(p, "x") + 3);
    CBuiltinSpy spy({"instance_exists", "instance_destroy"});
    m_game.RunFrames(1);
    EXPECT_DOUBLE_EQ(Var(flash, "x"), Var(p, "x"));
    m_game.RunFrames(1);
    EXPECT_EQ(ById(id), nullptr);
    EXPECT_EQ(spy.LinesIn("ovl_Object_obj_flash_Step_2"), (SLines{{"instance_exists", {1}}}));
    EXPECT_EQ(spy.LinesIn("ovl_Object_obj_flash_Alarm_0"), (SLines{{"instance_destroy", {1}}}));
}

TEST_F(PlayerTest, EndOfALevel)
{
    // The last player below 1 hit point: removed, one game over without mission_complete, bullets gone.
    EnterLevel(Room::rm_map_building);
    CInstance* p = Player();
    PlaceInTheOpen(p);
    // Shots standing in the open beside the player, clear of walls and of the player.
    auto standing = [&](double dx, int object)
    {
        CInstance* shot = ById(Create(Var(p, "x") + dx, Var(p, "y") - 40, object));
        Set(shot, "speed", 0);
        return shot;
    };
    standing(40, Obj::obj_bullet);
    // An enemy shot stuck in the player goes with it; another one stays.
    CInstance* stuck = standing(-40, 5);
    CInstance* loose = standing(0, 5);
    ASSERT_NE(stuck, nullptr);
    ASSERT_NE(loose, nullptr);
    const int stuckId = Unit_Id(stuck), looseId = Unit_Id(loose);
    Set(stuck, "attached", Unit_Id(p));
    Set(loose, "attached", 0);
    Set(p, "hp", 0);
    m_game.RunFrames(1);
    EXPECT_EQ(m_driver.Count(Obj::obj_player), 0);
    ASSERT_EQ(m_driver.Count(Obj::obj_game_over), 1);
    EXPECT_FALSE(Unit_Equals(m_driver.Variable(m_driver.First(Obj::obj_game_over), "mission_complete"), 1));
    EXPECT_EQ(m_driver.Count(Obj::obj_bullet), 0);
    EXPECT_EQ(ById(stuckId), nullptr);
    EXPECT_NE(ById(looseId), nullptr);

    // No enemy left in a custom level (whose end screen stays 90 steps): exactly one won-level screen, also in the
    // steps after; the players are hidden.
    EnterLevel(Room::rm_map_building, 2);
    DestroyAll(Obj::obj_enemy_parent);
    m_game.RunFrames(1);
    ASSERT_EQ(m_driver.Count(Obj::obj_game_over), 1);
    EXPECT_TRUE(Unit_Equals(m_driver.Variable(m_driver.First(Obj::obj_game_over), "mission_complete"), 1));
    EXPECT_DOUBLE_EQ(Var(Player(), "visible"), 0);
    m_game.RunFrames(5);
    EXPECT_EQ(m_driver.Count(Obj::obj_game_over), 1);
    EXPECT_EQ(m_driver.Room(), Room::rm_map_building);
}

// The player is drawn tinted while its damage flash is above 0.
TEST_F(PlayerTest, DamageFlashFadesByATenthAStep)
{
    EnterLevel(Room::rm_map_building);
    HoldTheLevel();
    CInstance* p = Player();
    Set(p, "got_shot_flash", 0.25);
    std::vector<double> colours;
    {
        CBuiltinSpy drawn({"draw_sprite_ext"});
        for (int frame = 0; frame < 3; ++frame)
        {
            drawn.Clear();
            m_game.RunFrames(1);
            for (const SSpiedCall& call : drawn.Of("draw_sprite_ext"))
                if (call.numbers.at(0) == 0) colours.push_back(call.numbers.at(7));
        }
    }
    EXPECT_EQ(colours, (std::vector<double>{0x40A0FF, 0x40A0FF, 0xFFFFFF}));
    EXPECT_NEAR(Var(p, "got_shot_flash"), -0.05, 1e-9);
    m_game.RunFrames(2);
    EXPECT_NEAR(Var(p, "got_shot_flash"), -0.05, 1e-9) << "no lower once at or below 0";
}

TEST_F(PlayerTest, TwoPlayersShareHitPointsAndGun)
{
    m_driver.SetGlobal("mode", CUnitValue(1));
    Command_RoomGoto(Room::rm_map_building + 4);
    ASSERT_TRUE(m_driver.RunUntil([&] { return m_driver.Room() == Room::rm_map_building + 4; }, 5));
    // The runner's room-start pass does not reach the player made during it: one banner only.
    EXPECT_EQ(m_driver.Count(Obj::obj_level_start), 1);
    ASSERT_TRUE(m_driver.RunUntil([&] { return Player() != nullptr; }, 120));
    HoldTheLevel();
    std::vector<CInstance*> players = All(Obj::obj_player);
    ASSERT_EQ(players.size(), 2u);
    CInstance* first = Var(players[0], "player") == 1 ? players[0] : players[1];
    CInstance* second = first == players[0] ? players[1] : players[0];
    EXPECT_DOUBLE_EQ(Var(first, "player"), 1);
    EXPECT_DOUBLE_EQ(Var(second, "player"), 2);
    EXPECT_DOUBLE_EQ(Var(second, "x"), Var(first, "x"));
    EXPECT_NEAR(Var(second, "y"), Var(first, "y") + 48, 1e-9);
    EXPECT_DOUBLE_EQ(Var(second, "hp"), Var(first, "hp"));
    EXPECT_DOUBLE_EQ(Var(second, "image_index"), 4);
    EXPECT_DOUBLE_EQ(Var(first, "image_index"), 4);

    // Player 2 dies first: it goes alone and player 1 plays on.
    Set(second, "hp", 0);
    m_game.RunFrames(1);
    EXPECT_EQ(m_driver.Count(Obj::obj_player), 1);
    EXPECT_EQ(m_driver.Count(Obj::obj_game_over), 0);
}

// The pad's d-pad walks at 5 toward the pressed arrows (both of two together: the diagonal) and hides the touch
// controls.
TEST_F(PlayerTest, ThePadsArrowsWalkTowardThePressedWay)
{
    EnterLevel(Room::rm_map_building);
    HoldTheLevel();
    CInstance* p = Player();
    PlaceInTheOpen(p);
    CVirtualGamepad pad;
    m_game.RunFrames(1);
    pad.SetButton(MC_VBUTTON_A, true);
    m_game.RunFrames(1);
    pad.SetButton(MC_VBUTTON_A, false);
    m_game.RunFrames(1);
    ASSERT_DOUBLE_EQ(Real(m_driver.Global("gp_cur")), 0);
    const struct
    {
        std::vector<int> buttons;
        double hspeed, vspeed;
    } cases[] = {
        {{MC_VBUTTON_DPAD_RIGHT}, 5, 0},
        {{MC_VBUTTON_DPAD_LEFT}, -5, 0},
        {{MC_VBUTTON_DPAD_DOWN}, 0, 5},
        {{MC_VBUTTON_DPAD_UP}, 0, -5},
        {{MC_VBUTTON_DPAD_UP, MC_VBUTTON_DPAD_RIGHT}, 5 / std::sqrt(2.0), -5 / std::sqrt(2.0)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.buttons));
        PlaceInTheOpen(p);
        m_driver.SetGlobal("touch_off", CUnitValue(0));
        m_driver.SetGlobal("no_touch_gui", CUnitValue(0));
        for (const int b : c.buttons)
            pad.SetButton(b, true);
        m_game.RunFrames(2);
        EXPECT_NEAR(Var(p, "hspeed"), c.hspeed, 1e-6);
        EXPECT_NEAR(Var(p, "vspeed"), c.vspeed, 1e-6);
        EXPECT_DOUBLE_EQ(Real(m_driver.Global("touch_off")), 1);
        EXPECT_DOUBLE_EQ(Real(m_driver.Global("no_touch_gui")), 1);
        for (const int b : c.buttons)
            pad.SetButton(b, false);
        m_game.RunFrames(2);
    }
}

TEST_F(PlayerTest, GamepadWalksAimsFiresAndRumbles)
{
    EnterLevel(Room::rm_map_building);
    HoldTheLevel();
    CInstance* p = Player();
    PlaceInTheOpen(p);
    m_driver.SetGlobal("rumble", CUnitValue(0.8));
    CVirtualGamepad pad;
    m_game.RunFrames(1);
    pad.SetButton(MC_VBUTTON_A, true);
    m_game.RunFrames(1);
    pad.SetButton(MC_VBUTTON_A, false);
    m_game.RunFrames(1);
    ASSERT_DOUBLE_EQ(Real(m_driver.Global("gp_cur")), 0);

    // The left stick walks by its tilt.
    pad.SetStick(MC_VAXIS_LEFTX, 0.5);
    m_game.RunFrames(2);
    EXPECT_NEAR(Var(p, "hspeed"), 2.5, 0.01);
    EXPECT_DOUBLE_EQ(Var(p, "gpnum"), 0);
    pad.SetStick(MC_VAXIS_LEFTX, 0);

    // The right stick inside the dead zone neither aims nor fires.
    Set(p, "direction2", 123);
    pad.SetStick(MC_VAXIS_RIGHTX, 0.3);
    m_game.RunFrames(3);
    EXPECT_DOUBLE_EQ(Var(p, "direction2"), 123);
    EXPECT_DOUBLE_EQ(Var(p, "fire"), 0);
    EXPECT_DOUBLE_EQ(Real(m_driver.Global("touch_off")), 0) << "the touch controls stay";
    // Past it: aims and fires, hides the touch controls, and the shots rumble the pad at rumble x 0.5.
    pad.SetStick(MC_VAXIS_RIGHTX, 0);
    pad.SetStick(MC_VAXIS_RIGHTY, -0.9);
    m_game.RunFrames(4);
    EXPECT_NEAR(Var(p, "direction2"), 90, 0.01);
    EXPECT_DOUBLE_EQ(Var(p, "fire"), 1);
    EXPECT_DOUBLE_EQ(Real(m_driver.Global("touch_off")), 1);
    EXPECT_DOUBLE_EQ(Var(p, "should_rumble"), 1);
    EXPECT_GE(m_driver.Count(Obj::obj_bullet_shell), 1);
    EXPECT_NEAR(GamePad_Get(0)->m_leftMotorSpeed, 0.4, 1e-6);
    // Let go: Alarm 2 stops the rumble 6 steps after the last shot.
    pad.SetStick(MC_VAXIS_RIGHTY, 0);
    m_game.RunFrames(1);
    EXPECT_DOUBLE_EQ(Var(p, "fire"), 0);
    m_game.RunFrames(16);
    EXPECT_NEAR(GamePad_Get(0)->m_leftMotorSpeed, 0, 1e-6);
    // The right stick's other axis aims as well: pushed left, the player faces left.
    pad.SetStick(MC_VAXIS_RIGHTX, -0.9);
    m_game.RunFrames(2);
    EXPECT_NEAR(Var(p, "direction2"), 180, 0.01);
    pad.SetStick(MC_VAXIS_RIGHTX, 0);
}

TEST_F(PlayerTest, TouchSticksWalkAimAndFire)
{
    m_driver.SetGlobal("touch_cons", CUnitValue(1));
    m_driver.SetGlobal("option_floating_joys", CUnitValue(0));
    EnterLevel(Room::rm_map_building);
    HoldTheLevel();
    CInstance* p = Player();
    PlaceInTheOpen(p);
    m_driver.SetGlobal("touch_cons", CUnitValue(1));
    // The fixed movement stick sits 85 px from the bottom-left corner: a press 40 px right of it walks right.
    m_driver.MouseMove(85 + 40, 480 - 85);
    m_driver.MouseDown(0);
    m_game.RunFrames(2);
    EXPECT_DOUBLE_EQ(Var(p, "control_start"), 1);
    EXPECT_NEAR(Var(p, "speed"), 5, 1e-6);
    EXPECT_NEAR(Var(p, "direction"), 0, 1e-6);
    m_driver.MouseUp(0);
    m_game.RunFrames(12);
    // The fire stick sits 85 px from the bottom-right corner: a press 40 px above it aims up and fires.
    m_driver.MouseMove(640 - 85, 480 - 85 - 40);
    m_driver.MouseDown(0);
    m_game.RunFrames(5);
    EXPECT_NEAR(Var(p, "direction2"), 90, 1e-6);
    EXPECT_DOUBLE_EQ(Var(p, "fire"), 1);
    EXPECT_GE(m_driver.Count(Obj::obj_bullet_shell), 1);
    EXPECT_DOUBLE_EQ(Var(p, "ss"), 40);
    m_driver.MouseUp(0);
    m_game.RunFrames(2);
    EXPECT_DOUBLE_EQ(Var(p, "fire"), 0);
}

// A run-time error in the touch sticks or the name tag names the step it arose in: the smoothing switched on in
// step 2 and off in 10, the GUI width in 3, the fire-area scan in 4, the device pass in 6, the movement stick in 7,
// the fire stick in 8 and the fixed drawing in 9; the Draw GUI event runs the sticks in its step 2, smooths in 3,
// draws the tag in 4, stops smoothing in 5 and tests the walls in 6.
TEST_F(PlayerTest, TouchSticksReportTheLineOfEachStep)
{
    m_driver.SetGlobal("touch_cons", CUnitValue(1));
    m_driver.SetGlobal("option_floating_joys", CUnitValue(0));
    EnterLevel(Room::rm_map_building);
    HoldTheLevel();
    CInstance* p = Player();
    PlaceInTheOpen(p);
    m_driver.SetGlobal("touch_cons", CUnitValue(1));
    using SLines = std::map<std::string, std::set<int>>;
    const char* const spied[] = {"texture_set_interpolation",
                                 "display_get_gui_width",
                                 "device_mouse_check_button",
                                 "device_mouse_check_button_pressed",
                                 "device_mouse_y",
                                 "instance_destroy",
                                 "point_direction",
                                 "draw_sprite",
                                 "clamp",
                                 "draw_sprite_ext",
                                 "degtorad",
                                 "place_meeting"};
    auto run = [&](double x, double y, SLines& sticks, SLines& event, std::set<int>& stickCallers)
    {
        CBuiltinSpy spy(std::vector<std::string>(std::begin(spied), std::end(spied)));
        m_driver.MouseMove(x, y);
        m_driver.MouseDown(0);
        m_game.RunFrames(2);
        m_driver.MouseUp(0);
        for (const SSpiedCall& call : spy.Calls())
            if (call.unit == "ovl_Script_scr_control_sp")
            {
                sticks[call.name].insert(call.line);
                if (!call.callers.empty() && call.callers[0].first == "ovl_Object_obj_player_Draw_64")
                    stickCallers.insert(call.callers[0].second);
            }
            else if (call.unit == "ovl_Object_obj_player_Draw_64")
                event[call.name].insert(call.line);
    };
    // A press on the movement stick walks the player, so the wall test runs.
    SLines sticks, event;
    std::set<int> callers;
    run(85 + 40, 480 - 85, sticks, event, callers);
    EXPECT_EQ(sticks, (SLines{{"texture_set_interpolation", {2, 10}},
                              {"display_get_gui_width", {3}},
                              {"device_mouse_check_button", {4, 7}},
                              {"device_mouse_check_button_pressed", {7}},
                              {"device_mouse_y", {4, 6}},
                              {"instance_destroy", {7}},
                              {"point_direction", {7}},
                              {"draw_sprite", {9}},
                              {"clamp", {9}}}));
    EXPECT_EQ(event, (SLines{{"texture_set_interpolation", {3, 5}},
                             {"draw_sprite_ext", {4}},
                             {"degtorad", {4}},
                             {"place_meeting", {6}}}));
    EXPECT_EQ(callers, (std::set<int>{2}));
    m_game.RunFrames(12);
    // A press on the fire stick: the scan finds it and the fire stick measures it.
    sticks.clear();
    run(640 - 85, 480 - 85 - 40, sticks, event, callers);
    EXPECT_EQ(sticks["instance_destroy"], (std::set<int>{4}));
    EXPECT_EQ(sticks["device_mouse_check_button_pressed"].count(8), 1u);
    EXPECT_EQ(sticks["point_direction"].count(8), 1u);
}

TEST_F(PlayerTest, NameTagsShowEachPlayersFrame)
{
    EnterLevel(Room::rm_map_building, 1);
    HoldTheLevel();
    {
        CSpriteDrawSpy recorder;
        m_game.RunFrames(1);
        std::vector<int> frames = recorder.Frames(29);
        std::sort(frames.begin(), frames.end());
        EXPECT_EQ(frames, (std::vector<int>{0, 1}));
        // The player itself: sprite 0, its gun's frame.
        EXPECT_EQ(recorder.Frames(0), (std::vector<int>{0, 0}));
    }
    m_driver.SetGlobal("is_spanish", CUnitValue(1));
    CSpriteDrawSpy recorder;
    m_game.RunFrames(1);
    std::vector<int> frames = recorder.Frames(29);
    std::sort(frames.begin(), frames.end());
    EXPECT_EQ(frames, (std::vector<int>{2, 3}));
}

TEST_F(PlayerTest, FixedSticksAreDrawnAtTheirCentres)
{
    m_driver.SetGlobal("touch_cons", CUnitValue(1));
    m_driver.SetGlobal("option_floating_joys", CUnitValue(0));
    EnterLevel(Room::rm_map_building);
    HoldTheLevel();
    m_driver.SetGlobal("touch_cons", CUnitValue(1));
    CSpriteDrawSpy recorder;
    m_game.RunFrames(1);
    std::vector<SDrawCall> sticks;
    for (const SDrawCall& d : recorder.Draws())
        if (d.sprite == 18) sticks.push_back(d);
    ASSERT_EQ(sticks.size(), 4u);
    const int frames[] = {0, 1, 0, 2};
    const double xs[] = {85, 85, 640 - 85, 640 - 85};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(sticks[i].frame, frames[i]) << i;
        EXPECT_NEAR(sticks[i].x, xs[i], 1e-6) << i;
        EXPECT_NEAR(sticks[i].y, 480 - 85, 1e-6) << i;
    }
}

TEST_F(PlayerTest, CustomModesTakeHitPointsAndGunFromTheSettings)
{
    struct SCase
    {
        int mode, room;
        const char* hpCustom;
        double weapon, hp, gun;
    };
    // An hp_custom outside the four texts plays as "Normal".
    const SCase cases[] = {
        {2, Room::rm_map_building, "Very High", 0, 32, 0}, {2, Room::rm_map_building + 1, "very high", 0, 4, 0},
        {2, Room::rm_map_building + 2, "Low", 3, 1, 3},    {3, Room::rm_map_building + 3, "High", 7, 16, 7},
        {4, Room::rm_map_building + 9, "Low", 2, 4, 9},
    };
    for (const SCase& c : cases)
    {
        m_driver.SetGlobal("hp_custom", CUnitValue(c.hpCustom));
        m_driver.SetGlobal("weapon", CUnitValue(c.weapon));
        EnterLevel(c.room, c.mode);
        for (CInstance* p : All(Obj::obj_player))
        {
            EXPECT_DOUBLE_EQ(Var(p, "hp"), c.hp) << c.mode << " " << c.hpCustom;
            EXPECT_DOUBLE_EQ(Var(p, "image_index"), c.gun) << c.mode << " " << c.hpCustom;
        }
        EXPECT_EQ(m_driver.Count(Obj::obj_player), c.mode % 2 ? 2 : 1);
    }
}

TEST_F(PlayerTest, TwoPlayerSticksSitAtTheirEnds)
{
    m_driver.SetGlobal("touch_cons", CUnitValue(1));
    m_driver.SetGlobal("option_floating_joys", CUnitValue(0));
    EnterLevel(Room::rm_map_building, 1);
    HoldTheLevel();
    m_driver.SetGlobal("touch_cons", CUnitValue(1));
    CSpriteDrawSpy recorder;
    m_game.RunFrames(1);
    std::multiset<std::tuple<int, int, int>> sticks;
    for (const SDrawCall& d : recorder.Draws())
        if (d.sprite == 18) sticks.insert({d.frame, static_cast<int>(d.x), static_cast<int>(d.y)});
    // Player 1: movement at (85, 85), fire at (85, h - 85); player 2: movement at (w - 85, h - 85), fire at
    // (w - 85, 85). With no contact every knob sits on its base.
    const std::multiset<std::tuple<int, int, int>> expected = {
        {0, 85, 85}, {1, 85, 85}, {0, 85, 395}, {2, 85, 395}, {0, 555, 395}, {1, 555, 395}, {0, 555, 85}, {2, 555, 85},
    };
    EXPECT_EQ(sticks, expected);
    // The name tags turn to each player's end of the screen.
    for (const SDrawCall& d : recorder.Draws())
        if (d.sprite == 29)
        {
            CInstance* owner = nullptr;
            for (CInstance* p : All(Obj::obj_player))
                if (static_cast<int>(Var(p, "player")) - 1 == d.frame) owner = p;
            ASSERT_NE(owner, nullptr);
            EXPECT_NEAR(d.x, Var(owner, "x") + (d.frame == 0 ? 40 : -40), 1e-6);
            EXPECT_NEAR(d.y, std::max(13.0, Var(owner, "y")), 1e-6);
        }
}

// Two contacts on the floating fire stick, the first held near its centre and the second let go near it too: one
// player forgets the released contact's distance at the end of its pass, while the two-player quarters keep it.
TEST_F(PlayerTest, FloatingFireStickForgetsAReleasedContactOnlyForOnePlayer)
{
    EnterWithFloatingSticks();
    CInstance* p = Player();
    PlaceInTheOpen(p);
    struct SCase
    {
        const char* name;
        TScriptUnit script;
        int windowX, windowY; // the first contact, in window pixels; the second is 10 to its right
        bool forgets;
    };
    // Each contact lies in the script's fire area: the right half for one player, the bottom-left quarter for
    // player 1.
    const SCase cases[] = {
        {"one player", &ovl_Script_scr_control_sp, 500, 300, true},
        {"player 1", &ovl_Script_scr_p1, 100, 400, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (int dev = 0; dev < 4; ++dev)
        {
            g_IOMouseX[dev] = dev < 2 ? c.windowX + 10 * dev : 600;
            g_IOMouseY[dev] = dev < 2 ? c.windowY : 20;
            g_IOFrame.buttonsDown[dev][0] = dev == 0;
            g_IOFrame.buttonsPressed[dev][0] = 0;
        }
        const double x0 = Real(Unit_CallScript(&ovl_Script_device_mouse_x_2, p, nullptr, 0));
        const double y0 = Test_CallBuiltinAs("device_mouse_y", p, nullptr, {0.0});
        const double x1 = Real(Unit_CallScript(&ovl_Script_device_mouse_x_2, p, nullptr, 1));
        const double y1 = Test_CallBuiltinAs("device_mouse_y", p, nullptr, {1.0});
        // The stick's centre 5 pixels left of the held contact: both contacts stay inside the dead zone.
        Set(p, "sx", x0 - 5);
        Set(p, "sy", y0);
        Set(p, "control_start", 1);
        const double released = std::hypot(x1 - (x0 - 5), y1 - y0);
        ASSERT_GT(released, 5);
        ASSERT_LT(released, 20);
        Unit_CallScript(c.script, p, nullptr);
        // The held contact in the fire area is seen by the scan.
        EXPECT_DOUBLE_EQ(Var(p, "mouse_press"), 1);
        EXPECT_DOUBLE_EQ(Var(p, "ss"), c.forgets ? 0 : released);
        EXPECT_DOUBLE_EQ(Var(p, "fire"), 0);
    }
    for (int dev = 0; dev < 4; ++dev)
        g_IOFrame.buttonsDown[dev][0] = 0;
}

// A floating stick held by one contact is drawn as its base at its centre and its knob at the finger, or 53 pixels
// out toward the finger when it is farther; the movement knob is frame 1, the fire knob frame 2. A contact let go on
// player 1's fire stick with none other holding one leaves the stick at rest.
TEST_F(PlayerTest, FloatingSticksDrawTheKnobAtTheFingerOrAtTheRim)
{
    EnterWithFloatingSticks();
    CInstance* p = Player();
    PlaceInTheOpen(p);
    struct SCase
    {
        const char* name;
        TScriptUnit script;
        int windowX, windowY; // the contact; the other devices lie at the top right, let go
        bool held;
        double distance; // from the stick's centre, left of the finger
        int knob;        // -1: nothing drawn
    };
    const SCase cases[] = {
        {"walk near", &ovl_Script_scr_control_sp, 150, 300, true, 30, 1},
        {"walk far", &ovl_Script_scr_control_sp, 150, 300, true, 80, 1},
        {"fire near", &ovl_Script_scr_control_sp, 500, 300, true, 30, 2},
        {"fire far", &ovl_Script_scr_control_sp, 500, 300, true, 80, 2},
        {"player 1 fire let go", &ovl_Script_scr_p1, 100, 400, false, 30, -1},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (int dev = 0; dev < 4; ++dev)
        {
            g_IOMouseX[dev] = dev == 0 ? c.windowX : 600;
            g_IOMouseY[dev] = dev == 0 ? c.windowY : 20;
            g_IOFrame.buttonsDown[dev][0] = dev == 0 && c.held;
        }
        const double x = Real(Unit_CallScript(&ovl_Script_device_mouse_x_2, p, nullptr, 0));
        const double y = Test_CallBuiltinAs("device_mouse_y", p, nullptr, {0.0});
        const bool fire = c.knob != 1;
        Set(p, fire ? "sx" : "mx", x - c.distance);
        Set(p, fire ? "sy" : "my", y);
        Set(p, "control_start", 1);
        CSpriteDrawSpy recorder;
        Unit_CallScript(c.script, p, nullptr);
        std::vector<SDrawCall> sticks;
        for (const SDrawCall& d : recorder.Draws())
            if (d.sprite == Spr::spr_stick) sticks.push_back(d);
        if (c.knob < 0)
        {
            EXPECT_TRUE(sticks.empty());
            EXPECT_DOUBLE_EQ(Var(p, "ss"), 0);
            continue;
        }
        ASSERT_EQ(sticks.size(), 2u);
        EXPECT_EQ(sticks[0].frame, 0);
        EXPECT_NEAR(sticks[0].x, x - c.distance, 1e-6);
        EXPECT_NEAR(sticks[0].y, y, 1e-6);
        EXPECT_EQ(sticks[1].frame, c.knob);
        EXPECT_NEAR(sticks[1].x, c.distance < 53 ? x : x - c.distance + 53, 1e-6);
        EXPECT_NEAR(sticks[1].y, y, 1e-6);
    }
    g_IOFrame.buttonsDown[0][0] = 0;
}

// A run-time error in the player's events names the step: the scores kept 8 of its set-up; the second player 1 and
// the banner 3 of its room start; the level-won test 2 and the death 1 of its step; the smoothing 1 and the sprite 2
// of its drawing; the rumble stopped 2 of its removal.
TEST_F(PlayerTest, PlayerEventsReportTheLineOfEachStep)
{
    using SLines = std::map<std::string, std::set<int>>;
    for (int mode : {0, 1})
    {
        SCOPED_TRACE(mode);
        CBuiltinSpy spy({"file_exists", "instance_number", "instance_create"});
        EnterLevel(Room::rm_map_building, mode);
        EXPECT_EQ(spy.LinesIn("ovl_Object_obj_player_Create_0")["file_exists"], (std::set<int>{8}));
        const SLines start = spy.LinesIn("ovl_Object_obj_player_Other_4");
        EXPECT_EQ(start.at("instance_create"), mode == 1 ? (std::set<int>{1, 3}) : (std::set<int>{3}));
        EXPECT_EQ(start.count("instance_number"), mode == 1 ? 1u : 0u);
        if (mode == 1)
        {
            EXPECT_EQ(start.at("instance_number"), (std::set<int>{1}));
        }
    }
    CInstance* p = Player();
    {
        CBuiltinSpy spy({"instance_exists", "texture_set_interpolation", "draw_sprite_ext"});
        m_game.RunFrames(1);
        EXPECT_EQ(spy.LinesIn("ovl_Object_obj_player_Step_0")["instance_exists"], (std::set<int>{2}));
        EXPECT_EQ(spy.LinesIn("ovl_Object_obj_player_Draw_0"),
                  (SLines{{"texture_set_interpolation", {1}}, {"draw_sprite_ext", {2}}}));
    }
    HoldTheLevel();
    Set(p, "hp", 0);
    for (CInstance* other : All(Obj::obj_player))
        if (other != p) Set(other, "hp", 0);
    CBuiltinSpy spy({"instance_destroy", "gamepad_set_vibration"}, CBuiltinSpy::EMode::CallThrough);
    m_game.RunFrames(1);
    EXPECT_EQ(spy.LinesIn("ovl_Object_obj_player_Step_0")["instance_destroy"], (std::set<int>{1}));
    EXPECT_EQ(spy.LinesIn("ovl_Object_obj_player_Destroy_0")["gamepad_set_vibration"], (std::set<int>{2}));
}
