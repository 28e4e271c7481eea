// The game's own data booted for the mode screens (rooms 10 to 12), with the menu flags driven by the test: slot
// values written before a visit, items activated by a click or by keys, and the sounds playing.
#pragma once

#include "Game/MenuGame.h"
#include "game/ResourceIds.h"

#include "tests/support/BuiltinCall.h"

#include <tuple>

namespace modescreens
{

using namespace menus;

class CModeScreenTest : public CMenuTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(BootToLanguageRoom());
        SetGlobal("user", "");
        SetGlobal("music", 1.0);
        SetGlobal("voice", 1.0);
        SetGlobal("is_spanish", 0.0);
        SetGlobal("mode", 0);
        SetGlobal("progressive", 0);
        SetGlobal("best_level", 1);
        SetGlobal("best_level_mp", 1);
        SetGlobal("best_level_z", 1);
        SetGlobal("best_level_mp_z", 1);
    }
    void TearDown() override
    {
        Test_CallBuiltin("audio_stop_all");
        CMenuTest::TearDown();
    }

    // Writes numbers into the slot file "Kestrova_Save" (slot 1).
    void Store(const std::vector<std::tuple<const char*, const char*, double>>& values)
    {
        CInstance* caller = m_driver.First(Obj::obj_control);
        Unit_CallScript(ovl_Script_open_savefile, caller, nullptr, "Kestrova_Save");
        for (const auto& [section, key, value] : values)
            Unit_CallScript(ovl_Script_ini_write_real2, caller, nullptr, section, key, value);
        Unit_CallScript(ovl_Script_close_savefile, caller, nullptr, 1);
    }
    std::string Text(int object, const char* name) const
    {
        return Unit_TextOf(m_driver.Variable(m_driver.First(object), name));
    }
    bool Playing(double sound) const { return Test_CallBuiltin("audio_is_playing", {sound}) > 0.5; }
    // A press of the left mouse button on the item (its highlight untouched), then the frame of the room change.
    void Click(void (*mouse)(CInstance*, CInstance*), int object)
    {
        CInstance* item = m_driver.First(object);
        ASSERT_NE(item, nullptr) << object;
        mouse(item, nullptr);
        m_game.RunFrames(1);
    }
    // Keys take the highlight to the item and confirm it.
    void Confirm(int object)
    {
        for (CUnitWith w(nullptr, nullptr, Obj::obj_menu_item); w.Next();)
            Unit_Slot(w.Self(), Slot::selected) = CUnitValue(w.Self()->m_objectIndex == object ? 1.0 : 0.0);
        Press("button_pressed");
        m_game.RunFrames(1);
    }
};
} // namespace modescreens
