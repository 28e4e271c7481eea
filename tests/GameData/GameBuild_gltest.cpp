// The real game data built from the manifest, the generated assets and the code table, booted with the game's own
// descriptor: every code index names the unit of the same name, objects and rooms are as the game's code expects,
// and map room 13 draws its floor.
#include "Game/GameTables.h"
#include "GameData/GameBuildFixture.h"
#include "support/BuiltGameTest.h"

#include "Files/Background/BackgroundTable.h"
#include "Files/Code/Code.h"
#include "Files/Code/CodeList.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Code/Event.h"
#include "Files/Command/Command.h"
#include "Files/Font/FontTable.h"
#include "Files/Graphics/GPUState.h"
#include "Files/Graphics/Shader.h"
#include "Files/Graphics/TextureTable.h"
#include "Files/Graphics_API/CommonOpenGL/ShaderManager.h"
#include "Files/Instance/Instance.h"
#include "Files/Object/Object.h"
#include "Files/Object/ObjectTable.h"
#include "Files/Option/Options.h"
#include "Files/Particle/ParticleSystem.h"
#include "Files/Particle/ParticleType.h"
#include "Files/Room/RoomEntry.h"
#include "Files/Room/RoomTable.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/RunState.h"
#include "Files/Runner/EmbeddedResources.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Script/Script.h"
#include "Files/Sound/Audio_Main.h"
#include "Files/Sprite/Sprite.h"
#include "Files/Sprite/SpriteTable.h"
#include "Files/TimeLine/TimeLine.h"
#include "Files/TimeLine/TimeLineTable.h"
#include "game/ResourceIds.h"
#include "game/UnitBuiltins.h"
#include "gamedata/GameMap.h"
#include "tests/support/DrawGame.h"
#include "tests/support/GameDriver.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

namespace
{
// Indexed by event type number, 0 to 10, and used to build the expected unit names: type 4 with
// sub-type 3 of obj_player gives ovl_Object_obj_player_Collision_3. The order has to stay that of
// the type numbers.
const char* const kEventNames[] = {"Create", "Destroy", "Alarm", "Step",     "Collision", "Keyboard",
                                   "Mouse",  "Other",   "Draw",  "KeyPress", "KeyRelease"};

// Gives an empty string, not null, for a slot without code or without a name, so the result can go
// straight into a std::string.
const char* CodeName(int slot)
{
    CCode* code = Code_GetByIndex(slot);
    return code && code->m_pName ? code->m_pName : "";
}

// The instance records of a room resource: object index and creation-code name, in creation order.
std::vector<std::pair<int, std::string>> RoomInstances(int room)
{
    std::vector<std::pair<int, std::string>> out;
    SRoomEntryList* list = Room_Data(room)->m_pEntryInstances;
    // A room may have no instance list at all, which gives an empty result.
    for (int i = 0; list && i < list->count; ++i)
    {
        const auto record = RoomEntry_Read<SRoomInstanceRecord>(list->Records()[i]);
        // A negative creation code means the instance has none. It is listed with an empty name,
        // which is what the expected lists below hold for such instances.
        out.push_back({record.objectIndex, record.creationCode >= 0 ? CodeName(record.creationCode) : ""});
    }
    return out;
}

// A generated picture of the build's asset folder as RGBA rows (empty when it cannot be read).
std::vector<uint8_t> ReadAssetPNG(const std::string& name, int width, int height)
{
    // libpng's simplified reader needs a zeroed structure with its version set before the first
    // call.
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    const std::string file = std::string(TK_TEST_BUILD_DIR) + "/assets/" + name;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return {};
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    // The pixels are read before the size is compared, so libpng has released its own data by the
    // time a wrong size returns. Callers index the rows with the width they asked for, so another
    // size counts as unreadable.
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) || static_cast<int>(image.width) != width ||
        static_cast<int>(image.height) != height)
        return {};
    return rgba;
}

// Boots the built game anew before each test. A failed assertion in SetUp keeps the test body from
// running, so the tests can rely on loaded resources.
class GameBuildTest : public CBuiltGameTest
{
protected:
    void SetUp() override { ASSERT_TRUE(BootBuiltGame()); }
};
} // namespace

TEST_F(GameBuildTest, HeaderAndOptionsAsTheGameNeeds)
{
    EXPECT_EQ(g_GameHeader.version, 14);
    EXPECT_FALSE(g_bNewFormatData);
    EXPECT_EQ(g_GameHeader.windowWidth, 640);
    EXPECT_EQ(g_GameHeader.windowHeight, 480);
    EXPECT_EQ(g_GameHeader.flags, 0xE2u);
    EXPECT_FALSE(g_GameHeader.ecmaScript);
    EXPECT_EQ(g_GameHeader.displayName, "Kestrova");
    EXPECT_EQ(g_GameHeader.projectName, "Kestrova");
    // Rooms are played in the order of their numbers, so a room's number is also its place in the
    // order.
    ASSERT_EQ(Room_OrderCount(), 23);
    for (int i = 0; i < 23; ++i)
        EXPECT_EQ(Room_OrderAt(i), i);
    EXPECT_TRUE(g_bOptionNewAudio);
    EXPECT_TRUE(g_bOptionShowCursor);
    EXPECT_FALSE(SpatialIndexEnabled);
    // The highest instance id covers every placed instance.
    int highest = 0;
    // The maximum is worked out from the placed instances of all 23 rooms and compared with the
    // header's number below. A header number that is too low could let an instance made at run
    // time take the id of a placed one.
    for (int room = 0; room < 23; ++room)
    {
        SRoomEntryList* list = Room_Data(room)->m_pEntryInstances;
        for (int i = 0; i < list->count; ++i)
        {
            const auto record = RoomEntry_Read<SRoomInstanceRecord>(list->Records()[i]);
            EXPECT_GT(record.id, 100000);
            highest = std::max(highest, record.id);
        }
    }
    EXPECT_EQ(g_GameHeader.lastInstanceId, highest);
}

// Follows the links from the loaded resources to their code and compares names on the way: object
// events first, then scripts, time line moments and room creation code. A shift in the code table
// would join a resource to another one's unit, which the names show.
TEST_F(GameBuildTest, EveryCodeIndexNamesTheUnitOfTheSameName)
{
    int events = 0;
    for (int o = 0; o < 73; ++o)
    {
        CObject* object = Object_Data(o);
        ASSERT_NE(object, nullptr) << o;
        for (int type = 0; type < 11; ++type)
            for (int k = 0; k < object->m_events[type].m_count; ++k)
            {
                CEvent* event = object->m_events[type].m_pEvents[k];
                // A slot in an event list can be empty; just the filled ones are counted and
                // checked.
                if (!event) continue;
                ++events;
                ASSERT_NE(event->m_pCode, nullptr);
                const std::string name = event->m_pCode->m_pName;
                const std::string prefix =
                    std::string("ovl_Object_") + object->GetName() + "_" + kEventNames[type] + "_";
                EXPECT_EQ(name.rfind(prefix, 0), 0u) << name << " on " << object->GetName();
                // The number after the prefix is the sub-type. For
                // ovl_Object_obj_player_Collision_3 it is 3, and looking up type 4, sub-type 3 has
                // to lead back to this same event.
                EXPECT_EQ(object->GetEvent(type, std::atoi(name.c_str() + prefix.size())), event) << name;
            }
    }
    // The loops above would pass on objects that had lost their events, so the total is checked as
    // well.
    EXPECT_EQ(events, 478);
    // Collision sub-types are the other object's index.
    EXPECT_STREQ(Object_Data(Obj::obj_player)->GetEvent(4, 3)->m_pCode->m_pName, "ovl_Object_obj_player_Collision_3");
    EXPECT_STREQ(Object_Data(Obj::obj_zombie)->GetEvent(4, 0)->m_pCode->m_pName, "ovl_Object_obj_zombie_Collision_0");

    // Scripts: index = code index.
    int scripts = 0;
    for (const SCodeRow& row : CodeRows())
    {
        if (row.kind != "SCRIPT") continue;
        ++scripts;
        // The row's code index is used directly as the script number: the two numberings have to
        // agree.
        CScript* script = Script_Data(row.index);
        ASSERT_NE(script, nullptr) << row.name;
        // The resource is called without the unit's prefix: scr_os belongs to the row
        // ovl_Script_scr_os.
        EXPECT_EQ("ovl_Script_" + std::string(Script_GetName(row.index)), row.name);
        // Besides its name, each script has to be joined to its entry in the compiled code table,
        // and that entry has to be the one of the same name.
        ASSERT_NE(script->m_pCompiledEntry, nullptr);
        EXPECT_EQ(std::string(script->m_pCompiledEntry->name), row.name);
    }
    EXPECT_EQ(scripts, 88);

    // Time lines: moments 0, 1, 2 at steps 0, 4 and 8.
    for (const char* name : {"tln_threeshot", "tln_threeshot_enemy"})
    {
        const int t = TimeLine_Find(name);
        ASSERT_GE(t, 0) << name;
        for (int m = 0; m < 3; ++m)
        {
            // The moment's event comes back as an integer that holds a CEvent pointer, hence the
            // cast below.
            intptr_t entry = 0;
            // It starts at -1 because the first moment is at step 0: a value left unset could not
            // pass for it.
            int time = -1;
            ASSERT_TRUE(TimeLine_GetMoment(t, m, &entry, &time));
            EXPECT_EQ(time, 4 * m);
            EXPECT_EQ(std::string(reinterpret_cast<CEvent*>(entry)->m_pCode->m_pName),
                      std::string("Timeline_") + name + "_" + std::to_string(m));
        }
    }

    // Room creation code on room 0 only; the instance creation codes on their rooms' items.
    ASSERT_NE(Room_Data(Room::rm_setup)->m_pCreationCode, nullptr);
    EXPECT_STREQ(Room_Data(Room::rm_setup)->m_pCreationCode->m_pName, "ovl_Room_rm_setup_Create");
    for (int room = 1; room < 23; ++room)
        EXPECT_EQ(Room_Data(room)->m_pCreationCode, nullptr) << room;
}

// The generated header of named resource numbers is in step with the data the game loads: each constant names the
// resource of its kind that the loaded game calls by that name.
TEST_F(GameBuildTest, NamedResourceNumbersNameTheLoadedResources)
{
    // One check: the function that gives a resource's name for its kind, the number from the
    // generated header, and the name that number has to lead to.
    struct SNamed
    {
        const char* (*name)(int);
        int index;
        const char* expected;
    };
    // The other kinds have a name function that fits the table; for shaders this lambda stands in.
    // It captures nothing, so it converts to the plain function pointer of SNamed.
    const auto shaderName = [](int i) -> const char* { return Shader_Exists(i) ? Shader_Get(i)->name : nullptr; };
    // A few numbers are enough for each kind: a resource added to the data without a new header
    // shifts the numbers behind it, and a constant after that point then gives a neighbour's name.
    const SNamed named[] = {
        {Sprite_GetName, Spr::spr_player, "spr_player"},
        {Sprite_GetName, Spr::spr_menu_smoke, "spr_menu_smoke"},
        {Background_GetName, Bg::bg_building, "bg_building"},
        {Background_GetName, Bg::bg_pause_button, "bg_pause_button"},
        {Font_GetName, Font::fnt_main, "fnt_main"},
        {Font_GetName, Font::fnt_small, "fnt_small"},
        {Audio_GetName, Snd::snd_vc_one, "snd_vc_one"},
        {Audio_GetName, Snd::snd_zm8, "snd_zm8"},
        {shaderName, Shader::sh_default, "sh_default"},
        {TimeLine_GetName, TimeLine::tln_threeshot_enemy, "tln_threeshot_enemy"},
        {Object_GetName, Obj::obj_player, "obj_player"},
        {Object_GetName, Obj::obj_enemy_parent, "obj_enemy_parent"},
        {Object_GetName, Obj::obj_continue, "obj_continue"},
        {Object_GetName, Obj::obj_credits_start, "obj_credits_start"},
        {Room_GetName, Room::rm_setup, "rm_setup"},
        {Room_GetName, Room::rm_main_menu, "rm_main_menu"},
        {Room_GetName, Room::rm_map_cave, "rm_map_cave"},
        {Script_GetName, Script::scr_os, "scr_os"},
        {Script_GetName, Script::scr_btn_back_to_menu, "scr_btn_back_to_menu"},
    };
    for (const SNamed& n : named)
    {
        // A missing resource may give null; the replacement text makes the failure message
        // readable.
        const char* name = n.name(n.index);
        EXPECT_STREQ(name ? name : "(none)", n.expected) << n.index;
    }
}

TEST_F(GameBuildTest, ObjectsAsTheCodeExpects)
{
    struct SExpect
    {
        int index, parent, mask, depth;
        bool visible, solid, persistent;
    };
    // A parent or mask of -1 means none. Objects with a lower depth are drawn later, so
    // obj_control at -10000 comes out above obj_pause at -1000, and obj_background at 1000 lies
    // behind the rest.
    const SExpect expected[] = {
        {Obj::obj_enemy, Obj::obj_enemy_parent, Spr::spr_enemy_mask, 20, true, false, false},
        {Obj::obj_zombie, Obj::obj_enemy_parent, Spr::spr_zombie, 20, true, false, false},
        {Obj::obj_wall, -1, -1, 50, false, true, false},
        {Obj::obj_bullet, -1, -1, 5, false, false, false},
        {Obj::obj_bullet_enemy, -1, -1, 5, false, false, false},
        {Obj::obj_pause, -1, -1, -1000, true, false, false},
        {Obj::obj_intro, -1, -1, 0, false, false, false},
        {Obj::obj_control, -1, -1, -10000, true, false, true},
        {Obj::obj_background, -1, -1, 1000, true, false, false},
        {Obj::obj_backmenu, -1, -1, 0, true, false, false},
        {Obj::obj_input_mode, -1, -1, 0, true, false, true},
    };
    for (const SExpect& e : expected)
    {
        CObject* o = Object_Data(e.index);
        ASSERT_NE(o, nullptr) << e.index;
        EXPECT_EQ(o->m_parentIndex, e.parent) << e.index;
        EXPECT_EQ(o->m_maskIndex, e.mask) << e.index;
        EXPECT_EQ(o->m_depth, e.depth) << e.index;
        EXPECT_EQ(o->IsVisible(), e.visible) << e.index;
        EXPECT_EQ(o->IsSolid(), e.solid) << e.index;
        EXPECT_EQ(o->IsPersistent(), e.persistent) << e.index;
        EXPECT_FALSE(o->m_bUsesPhysics) << e.index;
    }
    EXPECT_STREQ(Object_GetName(Obj::obj_pause), "obj_pause");
    EXPECT_STREQ(Object_GetName(Obj::obj_background), "obj_background");
    EXPECT_STREQ(Object_GetName(Obj::obj_enemy_parent), "obj_enemy_parent");
    // Object 67 is an event-less parent of every menu item but the Back item.
    for (int type = 0; type < 11; ++type)
        EXPECT_EQ(Object_Data(Obj::obj_menu_item)->m_events[type].m_count, 0);
    // The check of the menu rooms further down tells menu items from other instances by this
    // parent, so an item without it would be passed over there.
    for (int i : {Obj::obj_save_file, Obj::obj_delete_save_files, Obj::obj_language, Obj::obj_credits, Obj::obj_quit,
                  Obj::obj_survival, Obj::obj_restore, Obj::obj_progressive_sp, Obj::obj_custom_start, Obj::obj_sound,
                  Obj::obj_blood_setting, Obj::obj_mp_start, Obj::obj_mp_touch_controls, Obj::obj_continue,
                  Obj::obj_a_language})
        EXPECT_EQ(Object_Data(i)->m_parentIndex, Obj::obj_menu_item) << i;
    EXPECT_EQ(Object_Data(Obj::obj_backmenu)->m_parentIndex, -1);
}

TEST_F(GameBuildTest, RoomsHoldTheInstanceOrdersTheCodeReliesOn)
{
    using R = std::vector<std::pair<int, std::string>>;
    // The whole list is compared, order included: the input mode and the control object come
    // before obj_setup.
    EXPECT_EQ(RoomInstances(Room::rm_setup),
              (R{{Obj::obj_input_mode, ""}, {Obj::obj_control, ""}, {Obj::obj_setup, ""}}));
    const R room1 = RoomInstances(Room::rm_language);
    // The list has to be long enough before its entries are indexed; the rooms may hold more
    // instances after those checked.
    ASSERT_GE(room1.size(), 2u);
    EXPECT_EQ(room1[0], (std::pair<int, std::string>{Obj::obj_a_language, "ovl_RoomCC_rm_language_573_Create"}));
    EXPECT_EQ(room1[1], (std::pair<int, std::string>{Obj::obj_a_language, "ovl_RoomCC_rm_language_574_Create"}));
    const R room3 = RoomInstances(Room::rm_save_file_select);
    ASSERT_GE(room3.size(), 6u);
    // The four save slots are the instances 1 to 4, behind the room's first one. Their creation
    // codes are numbered on across rooms: 573 and 574 in the language room, 575 to 578 here, 579
    // to 582 in the delete room.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(room3[1 + k].second, "ovl_RoomCC_rm_save_file_select_" + std::to_string(575 + k) + "_Create");
    EXPECT_EQ(room3[5].first, Obj::obj_delete_save_files);
    const R room4 = RoomInstances(Room::rm_save_file_delete);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(room4[1 + k].second, "ovl_RoomCC_rm_save_file_delete_" + std::to_string(579 + k) + "_Create");
    for (int r = 0; r < 23; ++r)
    {
        CRoom* room = Room_Data(r);
        EXPECT_EQ(room->m_speed, 60) << r;
        EXPECT_FALSE(room->m_persistent) << r;
        EXPECT_EQ(room->m_colour, 0) << r;
        EXPECT_TRUE(room->m_showColour) << r;
        EXPECT_TRUE(room->m_enableViews) << r;
        ASSERT_NE(room->m_pViews[0], nullptr);
        EXPECT_TRUE(room->m_pViews[0]->visible) << r;
        // obj_control and obj_input_mode stand in room 0 only.
        if (r == 0) continue;
        // Both objects are persistent, so a copy placed in a later room would stand beside the one
        // carried over from room 0.
        for (const auto& [object, code] : RoomInstances(r))
            EXPECT_TRUE(object != Obj::obj_control && object != Obj::obj_input_mode) << r;
    }
    // Menu items stand at x 74, top to bottom 40 px apart in creation order.
    for (int r : {Room::rm_main_menu, Room::rm_mp_setup, Room::rm_settings, Room::rm_custom_level, Room::rm_zombie,
                  Room::rm_survival})
    {
        SRoomEntryList* list = Room_Data(r)->m_pEntryInstances;
        // -1 stands for no item seen yet, which lets the first item stand at any height.
        int previousY = -1;
        for (int i = 0; i < list->count; ++i)
        {
            const auto record = RoomEntry_Read<SRoomInstanceRecord>(list->Records()[i]);
            if (Object_Data(record.objectIndex)->m_parentIndex != Obj::obj_menu_item) continue;
            EXPECT_EQ(record.x, 74) << r;
            EXPECT_TRUE(previousY < 0 || record.y == previousY + 40) << r << " y " << record.y;
            previousY = record.y;
        }
        // The last item stands at 400, so the list grows upwards: five items would start at 400 -
        // 4 * 40 = 240. A room without items leaves -1 here and fails.
        EXPECT_EQ(previousY, 400) << r;
    }
    // The credits room is taller than the 480 px window. Its second view starts at y 610 in the
    // room and is shown from (20, 110) in the window.
    EXPECT_EQ(Room_Data(Room::rm_credits)->m_height, 1800);
    EXPECT_TRUE(Room_Data(Room::rm_credits)->m_pViews[1]->visible);
    EXPECT_EQ(Room_Data(Room::rm_credits)->m_pViews[1]->yview, 610);
    EXPECT_EQ(Room_Data(Room::rm_credits)->m_pViews[1]->xport, 20);
    EXPECT_EQ(Room_Data(Room::rm_credits)->m_pViews[1]->yport, 110);

    // Map rooms: 640 x 480, one obj_pause, one player, 6 to 8 soldiers, walls solid object 3 runs.
    for (int r = Room::rm_map_building; r <= Room::rm_map_cave; ++r)
    {
        CRoom* room = Room_Data(r);
        EXPECT_EQ(room->m_width, 640);
        EXPECT_EQ(room->m_height, 480);
        EXPECT_TRUE(room->m_pBackgrounds[0]->visible) << r;
        // The backgrounds have to follow the same order as the map rooms, as the number is worked
        // out from the distance to the first one: the room after rm_map_building takes the
        // background after bg_building.
        EXPECT_EQ(room->m_pBackgrounds[0]->index, Bg::bg_building + r - Room::rm_map_building);
        // Reading a missing key of the map gives 0, so an object that is absent from the room
        // needs no case of its own below.
        std::map<int, int> count;
        for (const auto& [object, code] : RoomInstances(r))
            ++count[object];
        EXPECT_EQ(count[Obj::obj_pause], 1) << r;
        EXPECT_EQ(count[Obj::obj_player], 1) << r;
        EXPECT_GE(count[Obj::obj_enemy], 6) << r;
        EXPECT_LE(count[Obj::obj_enemy], 8) << r;
        EXPECT_GT(count[Obj::obj_wall], 0) << r;
        int others = 0;
        // Adds up the instances of all other objects. A zombie placed directly in a map room would
        // show up here.
        for (const auto& [object, n] : count)
            others += (object != Obj::obj_player && object != Obj::obj_enemy && object != Obj::obj_wall &&
                       object != Obj::obj_pause)
                          ? n
                          : 0;
        EXPECT_EQ(others, 0) << r;
    }
}

TEST_F(GameBuildTest, ResourcesTheCodeNamesExist)
{
    // The numbers are the least a sprite may have, so one with extra frames passes.
    const std::pair<int, int> frames[] = {
        {Spr::spr_player, 10},    {Spr::spr_enemy, 10},       {Spr::spr_enemy_mask, 1}, {Spr::spr_zombie, 1},
        {Spr::spr_bolt, 1},       {Spr::spr_bullet, 1},       {Spr::spr_bullet2, 1},    {Spr::spr_rocket, 1},
        {Spr::spr_shell, 2},      {Spr::spr_flame, 1},        {Spr::spr_touch_mask, 1}, {Spr::spr_stick, 3},
        {Spr::spr_volume_bar, 6}, {Spr::spr_gp_neutral, 4},   {Spr::spr_gp_shapes, 4},  {Spr::spr_gp_letters, 4},
        {Spr::spr_keys, 4},       {Spr::spr_keys_return, 4},  {Spr::spr_cursor, 1},     {Spr::spr_crosshair, 2},
        {Spr::spr_name_tag, 4},   {Spr::spr_map_preview, 10}, {Spr::spr_menu_smoke, 16}};
    for (const auto& [index, least] : frames)
    {
        // A missing sprite has to end the test before its data is read in the next check.
        ASSERT_TRUE(Sprite_Exists(index)) << index;
        EXPECT_GE(Sprite_Data(index)->m_numFrames, least) << index;
    }
    for (int b : {Bg::bg_building, Bg::bg_lab, Bg::bg_snowy_yard, Bg::bg_forest, Bg::bg_desert, Bg::bg_yard,
                  Bg::bg_ruins, Bg::bg_arctic_post, Bg::bg_town, Bg::bg_cave, Bg::bg_menu, Bg::bg_zombie_menu,
                  Bg::bg_game_over, Bg::bg_pause_button})
        EXPECT_TRUE(Background_Exists(b)) << b;
    for (int f = 0; f <= 5; ++f)
        EXPECT_TRUE(Font_Exists(f)) << f;
    ASSERT_TRUE(Shader_Exists(0));
    // Shader 0 compiles on this system's GLSL.
    EXPECT_EQ(Shader_Get(0)->error, nullptr) << Shader_Get(0)->error;
    // The shader entry holds a number in the table of programs, and the entry there holds the
    // OpenGL program. OpenGL uses 0 for no program, so a usable one is above 0.
    const SShaderProgram* program = Shader_GetProgram(Shader_Get(0)->program);
    ASSERT_NE(program, nullptr);
    EXPECT_GT(program->program, 0);
    // The sounds: 40 WAVE entries of the default group (the audio engine reads them).
    EXPECT_EQ(GameBuildFixture::SoundCount(GameBuildFixture::RealImage()), 40);
}

TEST_F(GameBuildTest, MapRoomDrawsItsFloorWithoutError)
{
    // The settings the start-up and menus leave before a level (the player and the soldiers read them).
    for (const char* name : {"mode", "progressive", "best_level", "vol_sound", "voice", "is_spanish", "touch_cons"})
        m_driver.SetGlobal(name, CUnitValue(0.0));
    // The level is a number but the user is text, the string "1".
    m_driver.SetGlobal("level", CUnitValue(1.0));
    m_driver.SetGlobal("user", CUnitValue("1"));
    // The change of room is a request that the following frames carry out, hence the frames run
    // before the room is checked.
    Command_RoomGoto(Room::rm_map_building);
    m_game.RunFrames(3);
    ASSERT_EQ(m_driver.Room(), Room::rm_map_building);
    EXPECT_EQ(m_driver.Count(Obj::obj_pause), 1);
    // A run-time error in an event of the game does not fail a test by itself, so the runner's
    // error flags are looked at.
    EXPECT_FALSE(g_bErrorOccurred);
    EXPECT_FALSE(g_bErrorAbort);
    // The floor picture shows where nothing stands: compare a grid of window pixels with the picture.
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    const std::string file = std::string(TK_TEST_BUILD_DIR) + "/assets/backgrounds/bg_building.png";
    ASSERT_TRUE(png_image_begin_read_from_file(&image, file.c_str())) << file;
    image.format = PNG_FORMAT_RGBA;
    // PNG_IMAGE_SIZE goes by the format chosen just before: four bytes a pixel for RGBA.
    std::vector<uint8_t> floor(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, floor.data(), 0, nullptr));
    int same = 0, total = 0;
    // The grid has 13 rows of 16 points, 208 in all. Its spacings of 37 and 41 px are no multiples
    // of the 32 px cells, so the points fall on different places within the cells.
    for (int y = 8; y < 480; y += 37)
        for (int x = 8; x < 640; x += 41)
        {
            ++total;
            const uint32_t px = ReadWindowPixel(x, y, 480);
            const uint8_t* want = &floor[(static_cast<size_t>(y) * 640 + x) * 4];
            bool close = true;
            // Red, green and blue are compared from the lowest byte up and may differ by 3 levels
            // each; alpha is left out.
            for (int c = 0; c < 3; ++c)
                close = close && std::abs(static_cast<int>((px >> (8 * c)) & 0xFF) - want[c]) <= 3;
            same += close;
        }
    // Walls, the player, soldiers and anything drawn above the floor hide some of the points. More
    // than 156 of the 208 have to match.
    EXPECT_GT(same, total * 3 / 4) << same << " of " << total;
}

// The menu smoke draws its particles with spr_menu_smoke, the built-in smoke shape stored trimmed frame by frame: a
// particle's quad must still hold every texel that can pass the alpha test at its age, with the texels around it that
// filtering reads, as the whole shape holds them; and over the particles that live, the quads cover about a third of
// the whole shape's squares.
TEST_F(GameBuildTest, MenuSmokeQuadsHoldWhatCanShowAndLittleMore)
{
    // The control object sets up the smoke, so the test waits, for at most 10 frames, until the
    // game has gone on from the set-up room.
    ASSERT_TRUE(m_driver.RunUntil([&] { return m_driver.Room() == Room::rm_language; }, 10));
    CInstance* control = m_driver.First(Obj::obj_control);
    ASSERT_NE(control, nullptr);
    const SParticleType* type = ParticleType_Get(static_cast<int>(Unit_Real(Unit_Slot(control, Slot::smoke_top))));
    ASSERT_NE(type, nullptr);
    ASSERT_EQ(type->sprite, Spr::spr_menu_smoke);
    // Both flags together spread the sprite's frames over a particle's life, which the frame
    // number worked out in the loop below depends on.
    ASSERT_TRUE(type->animate && type->stretch);
    const CSprite* sprite = Sprite_Data(type->sprite);
    ASSERT_TRUE(sprite != nullptr && sprite->m_ppTPE != nullptr);
    const int frames = sprite->m_numFrames;

    // The built-in smoke shape (entry 1 + shape 12): "RAW ", width, height, format, then RGBA.
    constexpr int kSize = 64;
    const auto* raw = static_cast<const uint8_t*>(EmbeddedResources_GetData(1 + 12));
    ASSERT_NE(raw, nullptr);
    // The two sizes follow the four-byte tag. With the four bytes of the format behind them, the
    // pixels start at byte 16.
    uint32_t dims[2];
    std::memcpy(dims, raw + 4, sizeof dims);
    ASSERT_EQ(std::memcmp(raw, "RAW ", 4), 0);
    ASSERT_TRUE(dims[0] == kSize && dims[1] == kSize);
    const uint8_t* shape = raw + 16;
    // The origin is the middle of the whole 64 px shape and not of a trimmed frame, so that
    // trimming does not move the picture.
    ASSERT_EQ(sprite->m_xOrigin, kSize / 2);
    ASSERT_EQ(sprite->m_yOrigin, kSize / 2);

    // Each frame as stored: its box within the whole frame, and its texels there are the shape's (one level apart at
    // most, where the generator's rounding differs).
    for (int f = 0; f < frames; ++f)
    {
        const TKTPageEntry* e = sprite->m_ppTPE[f];
        // The frame keeps its full size of 64 by 64 on record, and the trimmed part is stored
        // unscaled, so one texel on the page is one texel of the shape.
        ASSERT_TRUE(e->origW == kSize && e->origH == kSize && e->w == e->cropW && e->h == e->cropH) << f;
        ASSERT_TRUE(e->xoff >= 0 && e->yoff >= 0 && e->xoff + e->cropW <= kSize && e->yoff + e->cropH <= kSize) << f;
        // The generated picture is the whole frame before trimming, so it can be indexed with the
        // same x and y as the shape.
        const std::vector<uint8_t> file =
            ReadAssetPNG("sprites/spr_menu_smoke_" + std::to_string(f) + ".png", kSize, kSize);
        ASSERT_FALSE(file.empty()) << f;
        int unlike = 0;
        // Just the texels inside the stored box are compared, by their alpha byte. Whether the box
        // is large enough is judged later, against the particles.
        for (int y = e->yoff; y < e->yoff + e->cropH; ++y)
            for (int x = e->xoff; x < e->xoff + e->cropW; ++x)
                unlike += std::abs(file[(y * kSize + x) * 4 + 3] - shape[(y * kSize + x) * 4 + 3]) > 1;
        EXPECT_EQ(unlike, 0) << "frame " << f;
    }

    // For each alpha byte, the box of the texels that pass the alpha test, widened by the one texel that linear
    // filtering reads beside a sample.
    ASSERT_TRUE(GR_D3D_GetAlphaTest());
    const int ref = GR_D3D_GetAlphaTestRef();
    struct SBox
    {
        // An empty box: the first texel replaces all four sides, and a right side still at -1
        // means that nothing passes the test at this alpha.
        int left = kSize, top = kSize, right = -1, bottom = -1;
    };
    SBox needed[256];
    // A texel's alpha t drawn at particle alpha a comes out as t * a / 255, and it shows when that
    // is above the reference. Multiplying both sides by 255 keeps the test in whole numbers: t 100
    // at a 128 gives 12800, about 50.2 after division, and passes a reference of 50 but not 51.
    for (int a = 0; a < 256; ++a)
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                if (shape[(y * kSize + x) * 4 + 3] * a > ref * 255)
                {
                    SBox& b = needed[a];
                    // A texel on the rim of the shape widens the box to -1 or 64, which no stored
                    // frame can cover. The check below therefore also demands that nothing visible
                    // touches the rim.
                    b.left = std::min(b.left, x - 1), b.right = std::max(b.right, x + 1);
                    b.top = std::min(b.top, y - 1), b.bottom = std::max(b.bottom, y + 1);
                }

    // The smoke's particles over 150 steps, every age of every life they are given.
    const int system = static_cast<int>(Unit_Real(Unit_Slot(control, Slot::smoke_s)));
    // Areas are added up over all particles and steps: quads for the trimmed frames as drawn,
    // squares for the whole shape at the same sizes.
    double quads = 0, squares = 0;
    int particles = 0, uncovered = 0;
    for (int step = 0; step < 150; ++step)
    {
        m_game.RunFrames(1);
        // The system is fetched again after each frame, so the loop does not rely on a pointer
        // from before the frame ran.
        const SParticleSystem* s = ParticleSystem_Get(system);
        ASSERT_NE(s, nullptr);
        for (int i = 0; i < s->particle_count; ++i)
        {
            const SParticle& p = s->particles[static_cast<size_t>(i)];
            // Whole-number division spreads the frames evenly over the life: with 16 frames and a
            // life of 80 steps, age 40 gives frame 8. An age equal to the life would give 16, one
            // past the last frame, which the next check catches.
            const int frame = p.age * frames / p.lifetime;
            ASSERT_TRUE(frame >= 0 && frame < frames);
            const TKTPageEntry* e = sprite->m_ppTPE[frame];
            // The particle's alpha runs from 0 to 1 and is cut down to a byte, so 0.5 becomes 127.
            // The clamp keeps the index inside the 256 boxes.
            const SBox& b = needed[std::clamp(static_cast<int>(p.alpha * 255.0f), 0, 255)];
            // The needed box includes its right and bottom texels, while offset plus size is the
            // first texel outside the stored frame, hence >= on those sides. An empty box needs no
            // cover and is skipped.
            if (b.right >= 0 && (b.left < e->xoff || b.top < e->yoff || b.right >= e->xoff + e->cropW ||
                                 b.bottom >= e->yoff + e->cropH))
                ++uncovered;
            ++particles;
            // A particle's size scales both sides, so its area grows with the square: size 2
            // covers four times as much.
            quads += static_cast<double>(e->cropW) * e->cropH * p.size * p.size;
            squares += static_cast<double>(kSize) * kSize * p.size * p.size;
        }
    }
    // Without particles the loops would check nothing and the division below would be 0 by 0.
    ASSERT_GT(particles, 1000);
    EXPECT_EQ(uncovered, 0) << "of " << particles << " particles";
    // The ratio is taken between the two sums, not averaged over particles, so large particles
    // weigh more, as they do in the area drawn.
    EXPECT_LT(quads / squares, 0.35);
}
