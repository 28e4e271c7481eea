// The map rooms in the game's own data: a run-time error in any event of the objects a level has in play names that
// event and the line of the step it arose in. Past the level's banner every event (collisions aside) of every object
// in the room runs once on its instance, with the built-ins that would change the level (removals, room changes,
// (de)activation, rumble) or differ from run to run (random) standing in, and the lines its record held at the
// recorded calls are compared with the level's table.
#include "Game/PlayFixture.h"
#include "Game/UnitLines.h"
#include "game/Units.h"

using namespace play;

namespace playlines
{
// Passed as the first list to LinesWhileRunning: calls that are recorded but not carried out. With
// instance_destroy here, an event that removes its own instance leaves it in place, so the events
// after it can still run on the same pointer. The drawing calls stand in too, as ExpectLinesOf
// calls the draw events itself and not as part of a frame.
const std::vector<std::string> kStandIns = {
    "instance_destroy",
    "room_goto",
    "room_restart",
    "room_goto_next",
    "instance_deactivate_object",
    "instance_activate_object",
    "instance_activate_all",
    "instance_deactivate_all",
    "gamepad_set_vibration",
    "window_set_cursor",
    "effect_create_above",
    "random",
    "choose",
    "draw_set_font",
    "draw_set_halign",
    "draw_set_valign",
    "draw_set_colour",
    "draw_set_alpha",
    "draw_sprite",
    "draw_sprite_ext",
    "draw_self",
    "draw_line_width_colour",
    "draw_text_colour",
    "draw_sprite_stretched",
    "draw_background",
    "texture_set_interpolation",
    "d3d_set_culling",
};
// Passed as the second list: calls that are recorded and still do their work, because the events
// branch on their answers, such as a count, a distance or whether an instance exists. A name added
// to either list can add lines to every table checked through ExpectLinesOf, so the tables have to
// be brought up to date with it.
const std::vector<std::string> kRun = {
    "instance_exists",
    "instance_create",
    "instance_number",
    "place_meeting",
    "display_get_gui_width",
    "device_mouse_check_button",
    "clamp",
    "point_direction",
    "ini_read_real",
    "distance_to_object",
    "string",
    "round",
    "instance_nearest",
    "audio_play_sound_at",
    "angle_difference",
    "point_distance",
    "collision_line",
    "device_mouse_y",
    "audio_play_sound",
    "part_system_create",
};

// Two ways into the same check: ExpectLines boots, enters a room and picks the instances itself,
// while ExpectLinesOf takes instances from a test that has already started its level. Both end in
// one comparison of a table from unit name to the set of lines seen.
class PlayLines : public CPlayTest
{
protected:
    // Every event of every object in the room but collisions, run once past the banner: the unit -> its lines.
    void ExpectLines(int room, double mode, const std::vector<std::pair<const char*, CUnitValue>>& extra,
                     const unitlines::SLines& expected)
    {
        Boot();
        StartLevel(room, mode, 1, extra);
        // The instances are gathered before any event runs. instance_create is let through, so
        // walking the room's list while running events could also pick up what those events make.
        std::vector<CInstance*> placed;
        std::set<int> objects;
        // Only the first unmarked instance of each object is taken: insert gives true once per
        // object index, so ten soldiers yield one entry. The mark is tested first, so that a
        // marked instance does not use up its object's turn and a later unmarked one still gets
        // it.
        for (CInstance* i = g_CurrentRoom->m_Active.m_pFirst; i != nullptr; i = i->m_pNext)
            if (!i->m_marked && objects.insert(i->m_objectIndex).second) placed.push_back(i);
        ExpectLinesOf(placed, expected);
    }
    // Every event but collisions of each instance, run once: the unit -> its lines.
    void ExpectLinesOf(const std::vector<CInstance*>& placed, const unitlines::SLines& expected)
    {
        unitlines::SLines seen;
        for (CInstance* instance : placed)
        {
            // The object index is the position in the name list. at() throws for an index outside
            // the list, and a negative index becomes a huge size_t and throws as well.
            const std::string name = GameObjectNames().at(static_cast<size_t>(instance->m_objectIndex));
            // The events run one after another on the same instance with nothing reset between
            // them, so the fields one event changes are what the next one sees. A different order
            // could therefore reach different lines.
            for (const auto& [unit, function] : unitlines::EventsOf(name, "Collision"))
            {
                const std::set<int> lines = unitlines::LinesWhileRunning(unit, function, instance, kStandIns, kRun);
                // A unit that reached no recorded call gets no entry, so the expected tables have
                // no empty rows. The assignment replaces and does not merge: if two instances of
                // one object were passed, the later non-empty set would stand.
                if (!lines.empty()) seen[unit] = lines;
            }
        }
        unitlines::ExpectTable(seen, expected);
    }
};
} // namespace playlines

using playlines::PlayLines;

TEST_F(PlayLines, Survival)
{
    ExpectLines(Room::rm_map_building, 0, {},
                {
                    {"ovl_Object_obj_control_Alarm_1", {1}},
                    {"ovl_Object_obj_control_Create_0", {2, 5}},
                    {"ovl_Object_obj_control_Draw_64", {1}},
                    {"ovl_Object_obj_control_Draw_76", {8}},
                    {"ovl_Object_obj_control_Other_4", {2}},
                    {"ovl_Object_obj_enemy_Alarm_1", {1, 2}},
                    {"ovl_Object_obj_enemy_Create_0", {2, 3, 6, 7}},
                    {"ovl_Object_obj_enemy_Draw_0", {1}},
                    {"ovl_Object_obj_enemy_Step_0", {1, 2, 4}},
                    {"ovl_Object_obj_input_mode_Create_0", {7, 9}},
                    {"ovl_Object_obj_input_mode_Other_5", {1}},
                    {"ovl_Object_obj_input_mode_Step_0", {1, 7}},
                    {"ovl_Object_obj_pause_Draw_73", {1, 2, 3, 4, 5, 6, 8}},
                    {"ovl_Object_obj_pause_Other_10", {4, 5, 7}},
                    {"ovl_Object_obj_pause_Other_11", {2}},
                    {"ovl_Object_obj_pause_Step_0", {4}},
                    {"ovl_Object_obj_player_Alarm_2", {1}},
                    {"ovl_Object_obj_player_Create_0", {8}},
                    {"ovl_Object_obj_player_Destroy_0", {2}},
                    {"ovl_Object_obj_player_Draw_0", {1, 2}},
                    {"ovl_Object_obj_player_Draw_64", {3, 4, 5}},
                    {"ovl_Object_obj_player_Other_4", {3}},
                    {"ovl_Object_obj_player_Step_2", {6}},
                    {"ovl_Object_obj_tutorial_Draw_73", {1, 4}},
                });
}

// Mode 2 with zombies_custom "On" has zombie rows in place of the enemy rows. Unlike the other two
// rooms, it has no row for the player's Create_0.
TEST_F(PlayLines, ZombiesWithSound)
{
    ExpectLines(Room::rm_map_lab, 2, {{"zombies_custom", CUnitValue("On")}, {"vol_sound", CUnitValue(1.0)}},
                {
                    {"ovl_Object_obj_control_Alarm_1", {1}},
                    {"ovl_Object_obj_control_Create_0", {2, 5}},
                    {"ovl_Object_obj_control_Draw_64", {1}},
                    {"ovl_Object_obj_control_Draw_76", {8}},
                    {"ovl_Object_obj_control_Other_4", {2}},
                    {"ovl_Object_obj_input_mode_Create_0", {7, 9}},
                    {"ovl_Object_obj_input_mode_Other_5", {1}},
                    {"ovl_Object_obj_input_mode_Step_0", {1, 7}},
                    {"ovl_Object_obj_pause_Draw_73", {1, 2, 3, 4, 5, 6, 8}},
                    {"ovl_Object_obj_pause_Other_10", {4, 5, 7}},
                    {"ovl_Object_obj_pause_Other_11", {2}},
                    {"ovl_Object_obj_pause_Step_0", {4}},
                    {"ovl_Object_obj_player_Alarm_2", {1}},
                    {"ovl_Object_obj_player_Destroy_0", {2}},
                    {"ovl_Object_obj_player_Draw_0", {1, 2}},
                    {"ovl_Object_obj_player_Draw_64", {3, 4, 5}},
                    {"ovl_Object_obj_player_Other_4", {3}},
                    {"ovl_Object_obj_player_Step_2", {6}},
                    {"ovl_Object_obj_tutorial_Draw_73", {1, 4}},
                    {"ovl_Object_obj_zombie_Draw_0", {1}},
                    {"ovl_Object_obj_zombie_Step_1", {1, 6}},
                });
}

// Mode 4 shows zombie rows although zombies_custom is not passed here. That agrees with the last
// case of AnEnemyCreatedInEachKindOfGame, where mode 4 swaps the enemy even with "Off".
TEST_F(PlayLines, Custom)
{
    ExpectLines(Room::rm_map_town, 4, {{"enemy_count", CUnitValue(3.0)}},
                {
                    {"ovl_Object_obj_control_Alarm_1", {1}},
                    {"ovl_Object_obj_control_Create_0", {2, 5}},
                    {"ovl_Object_obj_control_Draw_64", {1}},
                    {"ovl_Object_obj_control_Draw_76", {8}},
                    {"ovl_Object_obj_control_Other_4", {2}},
                    {"ovl_Object_obj_input_mode_Create_0", {7, 9}},
                    {"ovl_Object_obj_input_mode_Other_5", {1}},
                    {"ovl_Object_obj_input_mode_Step_0", {1, 7}},
                    {"ovl_Object_obj_pause_Draw_73", {1, 2, 3, 4, 5, 6, 8}},
                    {"ovl_Object_obj_pause_Other_10", {4, 5, 7}},
                    {"ovl_Object_obj_pause_Other_11", {2}},
                    {"ovl_Object_obj_pause_Step_0", {4}},
                    {"ovl_Object_obj_player_Alarm_2", {1}},
                    {"ovl_Object_obj_player_Create_0", {8}},
                    {"ovl_Object_obj_player_Destroy_0", {2}},
                    {"ovl_Object_obj_player_Draw_0", {1, 2}},
                    {"ovl_Object_obj_player_Draw_64", {3, 4, 5}},
                    {"ovl_Object_obj_player_Other_4", {3}},
                    {"ovl_Object_obj_player_Step_2", {6}},
                    {"ovl_Object_obj_tutorial_Draw_73", {1, 4}},
                    {"ovl_Object_obj_zombie_Draw_0", {1}},
                    {"ovl_Object_obj_zombie_Step_1", {1, 6}},
                });
}

// An enemy's creation in each kind of game: a run-time error names the speed by level 2, the heading 3 and the turn
// delay 6, the survival cap by level 7, the custom count 8 and the swap for a zombie 9.
TEST_F(PlayLines, AnEnemyCreatedInEachKindOfGame)
{
    using SBuiltinLines = std::map<std::string, std::set<int>>;
    struct SCase
    {
        // The order matters, as the cases fill these by position: {2, 1, 99, ...} is mode 2, level
        // 1, enemy_count 99.
        double mode, level, enemyCount;
        const char* zombies;
        // Built-in name to the lines it was called on. A built-in that must not be called is
        // simply left out.
        SBuiltinLines expected;
    };
    const SCase cases[] = {
        {0, 20, 0, "Off", {{"clamp", {2}}, {"random", {3, 6}}, {"instance_number", {7}}}},
        {0, 1, 0, "Off", {{"clamp", {2}}, {"random", {3, 6}}, {"instance_number", {7}}, {"instance_destroy", {7}}}},
        {2, 1, 0, "On", {{"random", {3, 6}}, {"instance_number", {8}}, {"instance_destroy", {8}}}},
        {2,
         1,
         99,
         "On",
         {{"random", {3, 6}}, {"instance_number", {8}}, {"instance_create", {9}}, {"instance_destroy", {9}}}},
        {2, 1, 99, "Off", {{"random", {3, 6}}, {"instance_number", {8}}}},
        {4, 1, 0, "Off", {{"clamp", {2}}, {"random", {3, 6}}, {"instance_create", {9}}, {"instance_destroy", {9}}}},
    };
    Boot();
    // Level 20 is one at which the survival cap removes no enemy, as the first case shows. The
    // soldiers it leaves are the ones counted when a later case sets level back to 1 and expects a
    // removal.
    StartLevel(Room::rm_map_building, 0, 20);
    const std::vector<CInstance*> enemies = All(Obj::obj_enemy);
    ASSERT_FALSE(enemies.empty());
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " level " << c.level << " count " << c.enemyCount
                                        << " zombies " << c.zombies);
        // All four globals are written for each case, so nothing carries over from the case
        // before.
        SetGlobal("mode", c.mode);
        SetGlobal("level", c.level);
        SetGlobal("enemy_count", c.enemyCount);
        SetGlobal("zombies_custom", c.zombies);
        // Because removal and creation only stand in, the same soldier can be created again in
        // every case and the number of soldiers stays the same throughout.
        CBuiltinSpy standIn({"instance_destroy", "instance_create", "random"}, CBuiltinSpy::EMode::StandIn);
        // These two do their work, since the creation needs the real count to decide between
        // keeping and removing. Both spies live for one pass of the loop, so each case sees its
        // own calls only.
        CBuiltinSpy recorded({"clamp", "instance_number"});
        ovl_Object_obj_enemy_Create_0(enemies.front(), nullptr);
        // The two spies watch different names, so joining their maps overwrites nothing. The
        // comparison is then exact: an unexpected call fails the case just as a missing one does.
        SBuiltinLines seen = standIn.LinesIn("ovl_Object_obj_enemy_Create_0");
        for (const auto& [builtin, lines] : recorded.LinesIn("ovl_Object_obj_enemy_Create_0"))
            seen[builtin] = lines;
        EXPECT_EQ(seen, c.expected);
    }
}

// The shots and the effects a level makes as it goes: each made at one place in a survival level.
TEST_F(PlayLines, ShotsAndEffects)
{
    Boot();
    StartLevel(Room::rm_map_building, 0, 1);
    std::vector<CInstance*> made;
    // Creating an object here already runs its Create event unrecorded. ExpectLinesOf then runs
    // that event once more under the record, which is where the Create_0 rows come from.
    for (int object : {Obj::obj_bullet, Obj::obj_bullet_enemy, Obj::obj_hole, Obj::obj_bullet_shell,
                       Obj::obj_zombie_blood, Obj::obj_blood, Obj::obj_spark, Obj::obj_flash, Obj::obj_smoke})
        made.push_back(Create(200, 200, object));
    // Only the instances made above are run, not the rest of the room, so the table holds rows for
    // these nine objects alone.
    ExpectLinesOf(made,
                  {
                      {"ovl_Object_obj_blood_Alarm_0", {1}},         {"ovl_Object_obj_blood_Create_0", {2}},
                      {"ovl_Object_obj_bullet_Alarm_0", {1}},        {"ovl_Object_obj_bullet_Alarm_1", {1}},
                      {"ovl_Object_obj_bullet_Alarm_2", {1}},        {"ovl_Object_obj_bullet_Draw_0", {1, 3}},
                      {"ovl_Object_obj_bullet_enemy_Alarm_0", {2}},  {"ovl_Object_obj_bullet_enemy_Alarm_2", {1}},
                      {"ovl_Object_obj_bullet_enemy_Draw_0", {2}},   {"ovl_Object_obj_bullet_shell_Create_0", {2, 4}},
                      {"ovl_Object_obj_bullet_shell_Step_0", {1}},   {"ovl_Object_obj_flash_Alarm_0", {1}},
                      {"ovl_Object_obj_flash_Step_2", {1}},          {"ovl_Object_obj_hole_Create_0", {1}},
                      {"ovl_Object_obj_smoke_Create_0", {1}},        {"ovl_Object_obj_smoke_Other_7", {1}},
                      {"ovl_Object_obj_spark_Other_7", {1}},         {"ovl_Object_obj_zombie_blood_Alarm_0", {1}},
                      {"ovl_Object_obj_zombie_blood_Create_0", {2}},
                  });
}
