// A map room of the game's own data entered directly, with the real input manager reading the test's keys, mouse and
// virtual pads: the pause object and the control hints are driven as a player would.
#pragma once

#include "support/BuiltGameTest.h"

#include "Files/Command/Command.h"
#include "Files/Instance/Instance.h"
#include "Files/IO/PlatformTestSeams.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/RunState.h"
#include "game/ResourceIds.h"
#include "game/Units.h"
#include "tests/support/BuiltinCall.h"
#include "tests/support/GameDriver.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace pause_test
{
constexpr int kKeyM = 77, kKeyPause = 19, kKeyP = 80, kKeyEscape = 27, kKeyBackspace = 8, kKeyQ = 81;

class CMapTest : public CBuiltGameTest
{
protected:
    void SetUp() override
    {
        PlatformTest_ClearOsType();
        ASSERT_TRUE(BootBuiltGame());
        m_game.RunFrames(1);
        for (const auto& [name, value] :
             std::initializer_list<std::pair<const char*, double>>{{"progressive", 0},
                                                                   {"weapon", 0},
                                                                   {"vol_sound", 1},
                                                                   {"voice", 0},
                                                                   {"play_title", 0},
                                                                   {"music", 1},
                                                                   {"is_spanish", 0},
                                                                   {"touch_cons", 0},
                                                                   {"touch_off", 0},
                                                                   {"no_touch_gui", 0},
                                                                   {"option_floating_joys", 1},
                                                                   {"input_mode", 0},
                                                                   {"p1_device", -1},
                                                                   {"p2_device", -1}})
            SetGlobal(name, value);
        m_driver.SetGlobal("user", CUnitValue(""));
        m_driver.SetGlobal("hp_custom", CUnitValue("Normal"));
        m_driver.SetGlobal("speed_custom", CUnitValue("Normal"));
        m_driver.SetGlobal("zombies_custom", CUnitValue("Off"));
    }
    void TearDown() override
    {
        m_driver.MouseUp(0);
        m_driver.MouseUp(1);
        PlatformTest_ClearOsType();
        m_game.Shutdown();
    }

    // Enters (or restarts) the map room with the mode and level set; the banner is up.
    void Enter(int room, double mode, double level)
    {
        SetGlobal("mode", mode);
        SetGlobal("level", level);
        if (m_driver.Room() == room)
            Test_CallBuiltin("room_restart");
        else
            Command_RoomGoto(room);
        m_game.RunFrames(1);
        ASSERT_TRUE(
            m_driver.RunUntil([&] { return m_driver.Room() == room && m_driver.Count(Obj::obj_level_start) == 1; }, 5));
    }
    // A key pressed in a frame of its own (up in the frame before).
    void Tap(int key)
    {
        m_game.RunFrames(1);
        m_driver.KeyTap(key);
    }
    // Runs until the banner has gone; the player then stays in play (the won-level test is kept off) and no
    // opponent is left to end the level.
    void PastBanner()
    {
        ASSERT_TRUE(m_driver.RunUntil([&] { return m_driver.Count(Obj::obj_level_start) == 0; }, 80));
        for (CUnitWith w(nullptr, nullptr, Obj::obj_player); w.Next();)
            Unit_Slot(w.Self(), Slot::level_done) = CUnitValue(1);
        for (int object : {Obj::obj_enemy, Obj::obj_zombie})
            Test_CallBuiltinAs("instance_destroy", Pause(), nullptr, {double(object)});
        m_game.RunFrames(1);
    }

    CInstance* Pause() const { return m_driver.First(Obj::obj_pause); }
    double Paused() const { return Var(Pause(), "paused"); }
    double Var(CInstance* instance, const char* name) const { return Unit_Real(m_driver.Variable(instance, name)); }
    double Real(const char* name) const { return Unit_Real(m_driver.Global(name)); }
    void SetGlobal(const char* name, double value) { m_driver.SetGlobal(name, CUnitValue(value)); }
    // Object indices of the active instances of the room.
    std::multiset<int> ActiveObjects() const
    {
        std::multiset<int> out;
        for (CInstance* i = g_CurrentRoom->m_Active.m_pFirst; i != nullptr; i = i->m_pNext)
            if (!i->m_marked) out.insert(i->m_objectIndex);
        return out;
    }
    int Deactivated(int object) const
    {
        int n = 0;
        for (CInstance* i = g_CurrentRoom->m_Deactivated.m_pFirst; i != nullptr; i = i->m_pNext)
            if (!i->m_marked && i->m_objectIndex == object) ++n;
        return n;
    }
    bool Playing(double sound) const { return Test_CallBuiltin("audio_is_playing", {sound}) > 0.5; }
    bool SoundPaused(double sound) const { return Test_CallBuiltin("audio_is_paused", {sound}) > 0.5; }
};
} // namespace pause_test
