// The game's start-up and menu rooms as the game data lays them out (rooms 0 to 12, room 13 a map room with the pause
// object), on writer-made images: every object of the game with the events its code-table rows name, the menu items
// descending from object 67, obj_control persistent, and sprites for every index the menus draw. Tests boot it with
// the game's own code table on a save area of their own and drive the menu flags as the input manager would.
#pragma once

#include "Game/GameTables.h"

#include "Files/Instance/Instance.h"
#include "Files/Object/ObjectAccess.h"
#include "Files/Room/Room_Class.h"
#include "game/CompiledGame.h"
#include "game/MenuItem.h"
#include "game/ResourceIds.h"
#include "game/UnitBuiltins.h"
#include "gamedata/GameDataWriter.h"
#include "gamedata/HeaderWriter.h"
#include "gamedata/ObjectWriter.h"
#include "gamedata/RoomWriter.h"
#include "gamedata/SpriteWriter.h"
#include "gamedata/TexturePageWriter.h"
#include "tests/support/BuiltGameTest.h"
#include "tests/support/GameDriver.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace menus
{
constexpr int kRoomCount = 14;

// Event type and sub-type of a unit's name suffix ("Create_0", "Alarm_1", "Other_10", "Draw_76" ...).
inline bool ParseEvent(const std::string& suffix, int* type, int* sub)
{
    static const std::map<std::string, int> kTypes = {
        {"Create", 0}, {"Destroy", 1}, {"Alarm", 2}, {"Step", 3},     {"Collision", 4},  {"Keyboard", 5},
        {"Mouse", 6},  {"Other", 7},   {"Draw", 8},  {"KeyPress", 9}, {"KeyRelease", 10}};
    static const std::regex kSuffix("^([A-Za-z]+)_([0-9]+)$");
    std::smatch m;
    if (!std::regex_match(suffix, m, kSuffix)) return false;
    auto found = kTypes.find(m[1].str());
    if (found == kTypes.end()) return false;
    *type = found->second;
    *sub = std::stoi(m[2].str());
    return true;
}

// Every object of the game with the events of its code-table rows.
inline std::vector<std::optional<SGDObject>> GameObjects()
{
    const std::vector<std::string>& names = GameObjectNames();
    std::vector<std::optional<SGDObject>> objects(names.size());
    for (size_t i = 0; i < names.size(); ++i)
    {
        SGDObject object;
        object.name = names[i];
        objects[i] = object;
    }
    for (const SCodeRow& row : CodeRows())
    {
        if (row.kind != "EVENT") continue;
        // The longest object name that prefixes the unit name and leaves an event suffix.
        int best = -1;
        int type = 0, sub = 0;
        for (size_t i = 0; i < names.size(); ++i)
        {
            const std::string prefix = "ovl_Object_" + names[i] + "_";
            if (row.name.rfind(prefix, 0) != 0) continue;
            int t = 0, s = 0;
            if (!ParseEvent(row.name.substr(prefix.size()), &t, &s)) continue;
            if (best < 0 || names[i].size() > names[static_cast<size_t>(best)].size())
            {
                best = static_cast<int>(i);
                type = t;
                sub = s;
            }
        }
        if (best >= 0) objects[static_cast<size_t>(best)]->events.push_back({type, sub, row.index});
    }
    for (int item : {18, 19, 20, 21, 22, 24, 25, 26, 27, 28, 29, 51, 52, 53, 54, 55, 56, 57, 58, 68, 69})
        objects[static_cast<size_t>(item)]->parent = Obj::obj_menu_item;
    objects[Obj::obj_control]->persistent = true;
    objects[Obj::obj_input_mode]->persistent = true;
    objects[Obj::obj_intro]->visible = false;
    // Item buttons (sprite 26), the slot box (31), the intro picture (19).
    for (int item : {19, 20, 21, 22, 24, 25, 26, 27, 68, 69, 70})
        objects[static_cast<size_t>(item)]->sprite = 26;
    objects[Obj::obj_save_file]->sprite = 31;
    objects[Obj::obj_intro]->sprite = 19;
    return objects;
}

// Sprites 0 to 31: a 148 x 45 button with its origin in the middle and a solid mask, four frames.
inline void WriteSprites(CGameDataWriter& writer)
{
    const SGDPageEntry entry = {0, 0, 148, 45, 0, 0, 148, 45, 148, 45, 0};
    std::vector<SGDTarget> pages = GD_WriteTpag(writer, {entry});
    std::vector<uint8_t> rgba(256 * 64 * 4, 200);
    SGDTexturePage page;
    page.image = GD_EncodePNG(256, 64, rgba);
    GD_WriteTxtr(writer, {page}, false);
    std::vector<std::optional<SGDSprite>> sprites;
    for (int i = 0; i < 32; ++i)
    {
        SGDSprite sprite;
        sprite.name = "spr_" + std::to_string(i);
        sprite.width = 148;
        sprite.height = 45;
        sprite.bboxRight = 147;
        sprite.bboxBottom = 44;
        sprite.xOrigin = 74;
        sprite.yOrigin = 22;
        sprite.frames = {pages[0], pages[0], pages[0], pages[0]};
        sprite.masks = {std::vector<uint8_t>(148 * 45, 1)};
        sprites.push_back(sprite);
    }
    GD_WriteSprt(writer, sprites, false);
}

inline SGDRoomInstance Place(int object, int id, int x, int y, int code = -1)
{
    SGDRoomInstance i;
    i.objectIndex = object;
    i.id = id;
    i.x = x;
    i.y = y;
    i.creationCode = code;
    return i;
}

inline SGDRoom MenuRoom(const char* name)
{
    SGDRoom room;
    room.name = name;
    room.speed = 60;
    room.viewsEnabled = true;
    SGDRoomView view;
    view.visible = true;
    room.views = {view};
    return room;
}

// Instance ids: room r's instances are 100000 + 100 r + 1, 2 ...
inline int Id(int room, int n)
{
    return 100000 + 100 * room + n;
}

// The rooms of the game's start: 0 start-up, 1 language, 2 intro, 3 save slots, 4 slot deletion, 5 main menu, 6
// control question; 7 to 12 screens with a Back item; 13 a map room. The main menu leaves out the export and import
// items, as on a platform where they remove themselves.
inline std::vector<SGDRoom> GameRooms()
{
    std::vector<SGDRoom> rooms;
    SGDRoom setup = MenuRoom("rm_setup");
    setup.creationCode = 572;
    setup.instances = {Place(Obj::obj_input_mode, Id(0, 3), 0, 0), Place(Obj::obj_setup, Id(0, 1), 0, 0),
                       Place(Obj::obj_control, Id(0, 2), 0, 0)};
    rooms.push_back(setup);

    SGDRoom language = MenuRoom("rm_language");
    language.instances = {Place(Obj::obj_a_language, Id(1, 1), 74, 200, 573),
                          Place(Obj::obj_a_language, Id(1, 2), 74, 240, 574), Place(Obj::obj_controls, Id(1, 3), 0, 0),
                          Place(Obj::obj_background, Id(1, 4), 0, 0)};
    rooms.push_back(language);

    SGDRoom intro = MenuRoom("rm_intro");
    intro.instances = {Place(Obj::obj_intro, Id(2, 1), 0, 0)};
    rooms.push_back(intro);

    SGDRoom select = MenuRoom("rm_save_file_select");
    select.instances = {Place(Obj::obj_menu, Id(3, 1), 0, 0),
                        Place(Obj::obj_save_file, Id(3, 2), 74, 280, 575),
                        Place(Obj::obj_save_file, Id(3, 3), 74, 240, 576),
                        Place(Obj::obj_save_file, Id(3, 4), 74, 200, 577),
                        Place(Obj::obj_save_file, Id(3, 5), 74, 160, 578),
                        Place(Obj::obj_delete_save_files, Id(3, 6), 74, 330),
                        Place(Obj::obj_language, Id(3, 7), 74, 370),
                        Place(Obj::obj_credits, Id(3, 8), 74, 80),
                        Place(Obj::obj_quit, Id(3, 9), 74, 120),
                        Place(Obj::obj_background, Id(3, 10), 0, 0)};
    rooms.push_back(select);

    SGDRoom erase = MenuRoom("rm_save_file_delete");
    erase.instances = {Place(Obj::obj_menu, Id(4, 1), 0, 0),
                       Place(Obj::obj_save_file, Id(4, 2), 74, 160, 579),
                       Place(Obj::obj_save_file, Id(4, 3), 74, 200, 580),
                       Place(Obj::obj_save_file, Id(4, 4), 74, 240, 581),
                       Place(Obj::obj_save_file, Id(4, 5), 74, 280, 582),
                       Place(Obj::obj_backmenu, Id(4, 6), 74, 440),
                       Place(Obj::obj_background, Id(4, 7), 0, 0)};
    rooms.push_back(erase);

    SGDRoom main = MenuRoom("rm_main_menu");
    main.instances = {Place(Obj::obj_menu, Id(5, 1), 0, 0),           Place(Obj::obj_survival, Id(5, 2), 74, 200),
                      Place(Obj::obj_zombie_menu, Id(5, 3), 74, 240), Place(Obj::obj_custom, Id(5, 4), 74, 280),
                      Place(Obj::obj_settings, Id(5, 5), 74, 320),    Place(Obj::obj_backmenu, Id(5, 6), 74, 440),
                      Place(Obj::obj_background, Id(5, 7), 0, 0)};
    rooms.push_back(main);

    SGDRoom controls = MenuRoom("rm_controls");
    controls.instances = {Place(Obj::obj_controls, Id(6, 1), 0, 0), Place(Obj::obj_continue, Id(6, 2), 74, 300)};
    rooms.push_back(controls);

    for (int r = 7; r <= 12; ++r)
    {
        SGDRoom screen = MenuRoom(("rm_screen_" + std::to_string(r)).c_str());
        screen.instances = {Place(Obj::obj_backmenu, Id(r, 1), 74, 440), Place(Obj::obj_background, Id(r, 2), 0, 0)};
        rooms.push_back(screen);
    }

    SGDRoom map = MenuRoom("rm_map_building");
    map.instances = {Place(Obj::obj_pause, Id(13, 1), 0, 0)};
    rooms.push_back(map);
    return rooms;
}

inline std::vector<uint8_t> GameImage(int windowWidth = 640, int windowHeight = 480)
{
    CGameDataWriter writer;
    SGDHeader header;
    for (int r = 0; r < kRoomCount; ++r)
        header.roomOrder.push_back(r);
    header.windowWidth = windowWidth;
    header.windowHeight = windowHeight;
    header.lastInstanceId = Id(kRoomCount, 0);
    GD_WriteHeader(writer, header);
    WriteSprites(writer);
    GD_WriteObjt(writer, GameObjects(), header.version);
    std::vector<std::optional<SGDRoom>> rooms;
    for (SGDRoom& room : GameRooms())
        rooms.push_back(room);
    GD_WriteRoom(writer, rooms);
    return writer.Build();
}

// The input manager's events replaced for a test (the code table's entries 556 to 560): its Create sets the device
// and menu globals as the manager does on a computer with keyboard and mouse and no touchscreen, its Room End keeps
// the room just left in `prev_room`, and its steps leave the menu flags to the test.
class CInputManagerDouble
{
public:
    CInputManagerDouble()
    {
        SCodeEntry* codes = CompiledGame_Codes();
        for (int i = 0; i < kEvents; ++i)
            m_saved[i] = codes[kFirst + i].function;
        codes[kFirst].function = reinterpret_cast<void (*)()>(&Create);
        for (int i = 1; i < 4; ++i)
            codes[kFirst + i].function = reinterpret_cast<void (*)()>(&Nothing);
        codes[kFirst + 4].function = reinterpret_cast<void (*)()>(&RoomEnd);
    }
    ~CInputManagerDouble()
    {
        SCodeEntry* codes = CompiledGame_Codes();
        for (int i = 0; i < kEvents; ++i)
            codes[kFirst + i].function = m_saved[i];
    }
    CInputManagerDouble(const CInputManagerDouble&) = delete;
    CInputManagerDouble& operator=(const CInputManagerDouble&) = delete;

private:
    static constexpr int kFirst = 556, kEvents = 5;
    static void Create(CInstance*, CInstance*)
    {
        const struct
        {
            int slot;
            double value;
        } kGlobals[] = {{Slot::keyboard_is_connected, 1},
                        {Slot::mouse_is_connected, 1},
                        {Slot::touchscreen_is_connected, 0},
                        {Slot::input_mode, 3},
                        {Slot::gp_cur, -1},
                        {Slot::gamepad_devices, 0},
                        {Slot::spr_gp_buttons_current, 21},
                        {Slot::select_up, 0},
                        {Slot::select_down, 0},
                        {Slot::select_left, 0},
                        {Slot::select_right, 0},
                        {Slot::button_pressed, 0},
                        {Slot::prev_room, 0}};
        for (const auto& g : kGlobals)
            Unit_Global(g.slot) = CUnitValue(g.value);
    }
    static void Nothing(CInstance*, CInstance*) {}
    static void RoomEnd(CInstance* self, CInstance*)
    {
        Unit_Global(Slot::prev_room) = Unit_Get(self, BuiltinVar::room);
    }

    void (*m_saved[kEvents])() = {};
};

// The game booted on its start-up room, with the menu flags driven by the test in place of the input manager.
class CMenuTest : public CBuiltGameTest
{
protected:
    void Boot(int width = 640, int height = 480)
    {
        ASSERT_TRUE(m_game.BootGame(GameImage(width, height), width, height));
    }
    // Whether the game can quit on this system: the save selection screen then keeps its quit item.
    bool CanQuit() const
    {
        return Unit_True(Unit_CallScript(ovl_Script_device_can_quit_game, m_driver.First(Obj::obj_control), nullptr));
    }
    void Restart(int width = 640, int height = 480)
    {
        m_game.Shutdown();
        Boot(width, height);
    }
    // Runs frames until the room is entered (the room's Create and Room Start events have run).
    bool ReachRoom(int room, int frameCap = 200)
    {
        return m_driver.RunUntil([&] { return m_driver.Room() == room; }, frameCap);
    }
    // Goes to a room through the room it is entered from (`prev_room` is then that room), with the input mode.
    void EnterRoom(int room, int prevRoom, int inputMode)
    {
        SetGlobal("input_mode", inputMode);
        if (m_driver.Room() != prevRoom) GoTo(prevRoom);
        GoTo(room);
    }
    void GoTo(int room)
    {
        Call_room_goto(m_driver.First(Obj::obj_control), nullptr, room);
        m_game.RunFrames(1);
        ASSERT_EQ(m_driver.Room(), room);
    }
    // One step with a menu flag set, as the input manager sets it for the step of a press; the flag is cleared
    // before the next step.
    void Press(const char* flag)
    {
        SetGlobal(flag, 1.0);
        m_game.RunFrames(1);
        SetGlobal(flag, 0.0);
    }

    CUnitValue Global(const char* name) const { return m_driver.Global(name); }
    void SetGlobal(const char* name, double value) { m_driver.SetGlobal(name, CUnitValue(value)); }
    void SetGlobal(const char* name, int value) { SetGlobal(name, static_cast<double>(value)); }
    void SetGlobal(const char* name, const char* text) { m_driver.SetGlobal(name, CUnitValue(text)); }
    double Real(const char* name) const { return Unit_Real(m_driver.Global(name)); }

    // The instances of an object that hold the highlight.
    std::vector<CInstance*> Highlighted(int object = Obj::obj_menu_item) const
    {
        std::vector<CInstance*> found;
        for (CUnitWith w(nullptr, nullptr, object); w.Next();)
            if (Unit_Equals(Unit_Slot(w.Self(), Slot::selected), 1)) found.push_back(w.Self());
        return found;
    }
    // The one highlighted item's object index, -1 when none or more than one holds it.
    int HighlightedObject() const
    {
        std::vector<CInstance*> found = Highlighted();
        return found.size() == 1 ? found[0]->m_objectIndex : -1;
    }
    // The slot id the one highlighted slot item holds; "-" when the highlight is elsewhere.
    std::string HighlightedSlot() const
    {
        std::vector<CInstance*> lit = Highlighted();
        if (lit.size() != 1 || lit[0]->m_objectIndex != Obj::obj_save_file) return "-";
        return Unit_TextOf(Unit_Slot(lit[0], Slot::my_save_file));
    }
    // The slot item of a slot id in the current room.
    CInstance* SlotItem(const char* id) const
    {
        for (CUnitWith w(nullptr, nullptr, Obj::obj_save_file); w.Next();)
            if (Unit_TextEquals(Unit_Slot(w.Self(), Slot::my_save_file), id)) return w.Self();
        return nullptr;
    }

    CInputManagerDouble m_input;
};
} // namespace menus
