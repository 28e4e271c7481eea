// A menu room for the ground-floor units: the persistent input-mode manager with its five events, two menu items
// (object 67), blood splats of both kinds and the screen background; room 1 is an empty second room. Tests boot it
// with the game's own code table, on a save area of their own, with the extension answers queue empty.
#pragma once

#include "Files/IO/PlatformTestSeams.h"
#include "Files/Option/Options.h"
#include "game/CompiledGame.h"
#include "game/ResourceIds.h"
#include "game/UnitBuiltins.h"
#include "gamedata/GameDataWriter.h"
#include "gamedata/HeaderWriter.h"
#include "gamedata/ObjectWriter.h"
#include "gamedata/OptionWriter.h"
#include "gamedata/RoomWriter.h"
#include "gamedata/SoundWriter.h"
#include "tests/Sound/SoundGameData.h"
#include "tests/Sound/WaveImage.h"
#include "tests/support/GameDriver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace ground
{
constexpr int kManagerId = 100001, kFirstItemId = 100002;

inline std::vector<uint8_t> MakeMenuImage()
{
    CGameDataWriter writer;
    SGDHeader header;
    header.roomOrder = {0, 1};
    header.windowWidth = 640;
    header.windowHeight = 480;
    header.lastInstanceId = 100100;
    GD_WriteHeader(writer, header);
    // The audio engine on, and the game's forty sounds as short WAVE sounds.
    Test_WriteEngineSounds(writer,
                           std::vector<std::vector<uint8_t>>(40, PcmWave(1, 48000, 16, std::string(9600, '\x11'))));

    std::vector<std::optional<SGDObject>> objects(Obj::obj_input_mode + 1);
    auto plain = [&](int index, const char* name)
    {
        SGDObject object;
        object.name = name;
        objects[index] = object;
    };
    plain(Obj::obj_zombie_blood, "obj_zombie_blood");
    plain(Obj::obj_blood, "obj_blood");
    plain(Obj::obj_menu_item, "obj_menu_item");
    SGDObject background;
    background.name = "obj_background";
    background.events = {{8, 0, 530}};
    objects[Obj::obj_background] = background;
    SGDObject manager;
    manager.name = "obj_input_mode";
    manager.persistent = true;
    manager.events = {{0, 0, 556}, {3, 2, 557}, {3, 1, 558}, {3, 0, 559}, {7, 5, 560}};
    objects[Obj::obj_input_mode] = manager;
    GD_WriteObjt(writer, objects, header.version);

    auto place = [](int object, int id, int x)
    {
        SGDRoomInstance i;
        i.objectIndex = object;
        i.id = id;
        i.x = x;
        i.y = 100;
        return i;
    };
    SGDRoom menu;
    menu.name = "rm_menu";
    menu.instances = {
        place(Obj::obj_input_mode, kManagerId, 0),          place(Obj::obj_menu_item, kFirstItemId, 50),
        place(Obj::obj_menu_item, kFirstItemId + 1, 90),    place(Obj::obj_blood, kFirstItemId + 2, 10),
        place(Obj::obj_zombie_blood, kFirstItemId + 3, 20), place(Obj::obj_blood, kFirstItemId + 4, 30),
        place(Obj::obj_zombie_blood, kFirstItemId + 5, 40), place(Obj::obj_background, kFirstItemId + 6, 0)};
    SGDRoom second;
    second.name = "rm_second";
    GD_WriteRoom(writer, {menu, second});
    return writer.Build();
}

class CGroundTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PlatformTest_ClearExtensionAnswers();
        PlatformTest_ClearOsType();
    }
    void TearDown() override
    {
        m_game.Shutdown();
        PlatformTest_ClearExtensionAnswers();
        PlatformTest_ClearOsType();
    }
    // Boots the menu room; the manager's Create has run when this returns.
    void Boot()
    {
        ASSERT_TRUE(m_game.BootGame(MakeMenuImage(), 320, 240));
        m_manager = m_driver.First(Obj::obj_input_mode);
        ASSERT_NE(m_manager, nullptr);
    }

    template <class... A>
    CUnitValue Script(RValue& (*script)(CInstance*, CInstance*, RValue&, int, RValue**), const A&... arguments)
    {
        return Unit_CallScript(script, m_manager, nullptr, arguments...);
    }
    CUnitValue Global(const char* name) const { return m_driver.Global(name); }
    void SetGlobal(const char* name, const CUnitValue& value) { m_driver.SetGlobal(name, value); }
    double Real(const char* name) const { return Unit_Real(m_driver.Global(name)); }

    std::string SavePath(const std::string& file) const { return m_save.SaveFolder() + "/" + file; }
    std::string FileBytes(const std::string& file) const
    {
        std::ifstream in(SavePath(file), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    void WriteFile(const std::string& file, const std::string& bytes) const
    {
        std::filesystem::create_directories(m_save.SaveFolder());
        std::ofstream(SavePath(file), std::ios::binary) << bytes;
    }
    // The ini text a save file holds (its first line decoded).
    std::string IniText(const std::string& file) const
    {
        return Unit_TextOf(Call_base64_decode(nullptr, nullptr, FileBytes(file).c_str()));
    }
    std::string Base64(const std::string& text) const
    {
        return Unit_TextOf(Call_base64_encode(nullptr, nullptr, text.c_str()));
    }

    CTestSaveArea m_save;
    CGameHarness m_game;
    CGameDriver m_driver{m_game};
    CInstance* m_manager = nullptr;
};
} // namespace ground
