// The game's own data booted in the harness for the play units (soldiers, zombies, enemy shots, banner, level end):
// map rooms started directly with the mode and level set, instances listed whether active or not, the soldiers'
// places read from the map texts, and the save scripts' presence (kill counts and progress need them).
#pragma once

#include "support/BuiltGameTest.h"

#include "Files/Instance/Instance.h"
#include "Files/Object/Object.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/RunState.h"
#include "game/ResourceIds.h"
#include "game/UnitBuiltins.h"
#include "tests/support/BuiltinCall.h"
#include "tests/support/GameDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace play
{

// Centres of the soldiers of a map text (assets/maps/<name>.txt), in the order they are placed (1, 2, ...).
inline std::vector<std::pair<double, double>> SoldierPlaces(const std::string& map)
{
    std::ifstream in(std::string(TK_TEST_SOURCE_DIR) + "/assets/maps/" + map + ".txt");
    std::string line;
    std::getline(in, line);
    std::vector<std::pair<int, std::pair<double, double>>> found;
    for (int row = 0; std::getline(in, line); ++row)
        for (int column = 0; column < static_cast<int>(line.size()); ++column)
            if (line[column] >= '1' && line[column] <= '9')
                found.push_back({line[column] - '0', {column * 32 + 16.0, row * 32 + 16.0}});
    std::sort(found.begin(), found.end());
    std::vector<std::pair<double, double>> places;
    for (const auto& f : found)
        places.push_back(f.second);
    return places;
}

class CPlayTest : public CBuiltGameTest
{
protected:
    void Boot() { ASSERT_TRUE(BootBuiltGame()); }
    // Boots a changed copy of the game's data.
    void Boot(const std::vector<uint8_t>& image)
    {
        ASSERT_FALSE(image.empty());
        ASSERT_TRUE(m_game.BootGame(image, 640, 480));
    }

    // Sets the game's globals for a level (sounds and voices off unless a test turns them on), then starts the room
    // (restarting it when it is the current one) and runs until it has begun.
    void StartRoom(int room, double mode, double level,
                   const std::vector<std::pair<const char*, CUnitValue>>& extra = {})
    {
        SetGlobal("mode", mode);
        SetGlobal("level", level);
        SetGlobal("progressive", 0.0);
        SetGlobal("vol_sound", 0.0);
        SetGlobal("voice", 0.0);
        SetGlobal("user", CUnitValue(""));
        SetGlobal("weapon", 0.0);
        SetGlobal("blood", 1.0);
        SetGlobal("allow_blood", 1.0);
        SetGlobal("is_spanish", 0.0);
        SetGlobal("play_title", 0.0); // as the main menu leaves it after a mode screen's visit
        for (const auto& [name, value] : extra)
            SetGlobal(name, value);
        if (m_driver.Room() == room)
            Test_CallBuiltin("room_restart");
        else
            Test_CallBuiltin("room_goto", {static_cast<double>(room)});
        m_driver.RunFrames(1);
        ASSERT_EQ(m_driver.Room(), room);
    }
    // Runs until no level banner is left (the players and opponents are active again).
    void PastBanner()
    {
        m_driver.RunUntil([&] { return All(Obj::obj_level_start).empty(); }, 70);
        ASSERT_TRUE(All(Obj::obj_level_start).empty());
    }
    // StartRoom, then past the banner the player may have put up.
    void StartLevel(int room, double mode, double level,
                    const std::vector<std::pair<const char*, CUnitValue>>& extra = {})
    {
        StartRoom(room, mode, level, extra);
        PastBanner();
    }

    double Alarm(CInstance* i, int n) const { return Unit_Real(Unit_Get(i, BuiltinVar::alarm, n)); }
    void SetAlarm(CInstance* i, int n, double steps) { Unit_Set(i, BuiltinVar::alarm, CUnitValue(steps), n); }

    // Instances of an object (or its children) in the current room, active or deactivated, not destroyed.
    std::vector<CInstance*> All(int object) const
    {
        std::vector<CInstance*> out;
        if (g_CurrentRoom == nullptr) return out;
        for (const SInstanceList* list : {&g_CurrentRoom->m_Active, &g_CurrentRoom->m_Deactivated})
            for (CInstance* i = list->m_pFirst; i != nullptr; i = i->m_pNext)
            {
                if (i->m_marked) continue;
                bool match = i->m_objectIndex == object;
                for (CObject* o = i->m_pObject; o != nullptr && !match; o = o->m_pParent)
                    match = o->m_index == object;
                if (match) out.push_back(i);
            }
        return out;
    }
    int Active(int object) const { return m_driver.Count(object); }

    // Keeps only the first instance of an object: the others are destroyed.
    CInstance* KeepOne(int object)
    {
        std::vector<CInstance*> all = All(object);
        if (all.empty()) return nullptr;
        for (size_t k = 1; k < all.size(); ++k)
            Call_instance_destroy(all[k], nullptr);
        return all.front();
    }

    CInstance* Create(double x, double y, int object)
    {
        return Instance_Find(Unit_Int(Call_instance_create(nullptr, nullptr, x, y, object)));
    }

    double Real(CInstance* i, const char* name) const { return Unit_Real(m_driver.Variable(i, name)); }
    void Set(CInstance* i, const char* name, const CUnitValue& value) { m_driver.SetVariable(i, name, value); }
    double Global(const char* name) const { return Unit_Real(m_driver.Global(name)); }
    void SetGlobal(const char* name, const CUnitValue& value) { m_driver.SetGlobal(name, value); }

    // The save scripts keep their file handle in the caller's variables, as every unit calling them does: a test calls
    // them for an instance of the unused object 30, whose units do nothing.
    CInstance* Caller() { return Create(0, 0, Obj::obj_unused_30); }

    // Whether the save scripts are built (open_savefile records the file it opened); the kill counts and the stored
    // progress are checked only then.
    bool SaveScriptsBuilt()
    {
        CUnitValue name("Kestrova_SaveProbe");
        Unit_CallScript(&ovl_Script_open_savefile, Caller(), nullptr, name);
        const bool built = Unit_TextEquals(m_driver.Global("current_file"), "Kestrova_SaveProbe");
        Unit_CallScript(&ovl_Script_close_savefile, Caller(), nullptr, 0.0);
        return built;
    }
    double SavedReal(const char* section, const char* key, double fallback)
    {
        Unit_CallScript(&ovl_Script_open_savefile, Caller(), nullptr, CUnitValue("Kestrova_Save"));
        const double value = Unit_Real(Call_ini_read_real(nullptr, nullptr, section, key, fallback));
        Unit_CallScript(&ovl_Script_close_savefile, Caller(), nullptr, 0.0);
        return value;
    }
};
} // namespace play
