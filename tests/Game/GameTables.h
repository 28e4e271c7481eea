// The game's tables as the tests read them: the code table rows, the object names by index and the built-in names.
#pragma once

#include <string>
#include <vector>

// Builds the lists the tests look things up in, each behind a function that fills a vector on its
// first call and hands out the same constant vector from then on. The code rows and built-in names
// come from include lists expanded here through a macro, so they follow whatever those lists hold,
// while the object names are written out in place. This struct is one row of the code table.
// Position matters for rows and object names, because callers index them by number, whereas the
// built-in names are only a set to walk through.
struct SCodeRow
{
    // Copied from the list as written; nothing sorts or checks the rows by it. The boot test takes
    // row i as code entry i, so the list has to stay in index order from 0 without gaps.
    int index;
    std::string name;
    // Plain text made from the bare word in the list, so a misspelt kind still compiles and simply
    // matches no comparison.
    std::string kind; // SCRIPT, EVENT, ROOM, INSTANCE, MOMENT
};

// Being inline, the function shares one vector among all test files that include this header. The
// reference stays valid until the program's static objects are destroyed, so callers need not copy
// the rows.
inline const std::vector<SCodeRow>& CodeRows()
{
    // The macro must be defined before the include and removed after it, so that another use of
    // the same list can give it a different meaning. The # operator turns the name and kind into
    // text without expanding them, while the index stays a number: an entry (5, abc, EVENT) would
    // become {5, "abc", "EVENT"}.
    static const std::vector<SCodeRow> rows = {
#define TK_CODE_ENTRY(index, name, kind) {index, #name, #kind},
#include "game/CodeTable.inc"
#undef TK_CODE_ENTRY
    };
    return rows;
}

// The boot test looks up each of these names in the registry and prints those it can't find,
// without failing.
inline const std::vector<std::string>& GameBuiltinNames()
{
    // Same technique with a one-argument macro: each entry becomes a quoted name followed by a
    // comma, and the comma after the last one is allowed in a braced list.
    static const std::vector<std::string> names = {
#define TK_GAME_BUILTIN(name) #name,
#include "game/GameBuiltins.inc"
#undef TK_GAME_BUILTIN
    };
    return names;
}

// The game's objects by index (object 30 has no role; its eight units keep the numbering).
inline const std::vector<std::string>& GameObjectNames()
{
    // The position is the object number, so entries may only be added at the end. Entry 9 is
    // obj_enemy_parent and entry 67 is obj_menu_item; dropping the placeholder at 30 would move
    // obj_survival_start from 31 to 30 and shift every name after it.
    static const std::vector<std::string> names = {"obj_player",
                                                   "obj_enemy",
                                                   "obj_zombie",
                                                   "obj_wall",
                                                   "obj_bullet",
                                                   "obj_bullet_enemy",
                                                   "obj_level_start",
                                                   "obj_tutorial",
                                                   "obj_game_over",
                                                   "obj_enemy_parent",
                                                   "obj_pause",
                                                   "obj_hole",
                                                   "obj_bullet_shell",
                                                   "obj_zombie_blood",
                                                   "obj_blood",
                                                   "obj_spark",
                                                   "obj_flash",
                                                   "obj_smoke",
                                                   "obj_save_file",
                                                   "obj_delete_save_files",
                                                   "obj_language",
                                                   "obj_credits",
                                                   "obj_quit",
                                                   "obj_menu",
                                                   "obj_survival",
                                                   "obj_zombie_menu",
                                                   "obj_custom",
                                                   "obj_settings",
                                                   "obj_backup",
                                                   "obj_restore",
                                                   "obj_unused_30",
                                                   "obj_survival_start",
                                                   "obj_progressive_sp",
                                                   "obj_progressive_mp",
                                                   "obj_singleplayer",
                                                   "obj_multiplayer",
                                                   "obj_zombie_start",
                                                   "obj_progressive_zsp",
                                                   "obj_progressive_zmp",
                                                   "obj_zombies_sp",
                                                   "obj_zombies_mp",
                                                   "obj_custom_level",
                                                   "obj_custom_start",
                                                   "obj_location",
                                                   "obj_weapon",
                                                   "obj_enemy_count",
                                                   "obj_players",
                                                   "obj_hp_custom",
                                                   "obj_enemy_speed",
                                                   "obj_zombies_custom",
                                                   "obj_settings_start",
                                                   "obj_sound",
                                                   "obj_voice_vol",
                                                   "obj_music",
                                                   "obj_rumble",
                                                   "obj_fullscreen_setting",
                                                   "obj_touch_setting",
                                                   "obj_touch_joy_setting",
                                                   "obj_blood_setting",
                                                   "obj_mp_setup",
                                                   "obj_mp_start",
                                                   "obj_mp_touch_controls",
                                                   "obj_setup",
                                                   "obj_intro",
                                                   "obj_control",
                                                   "obj_background",
                                                   "obj_controls",
                                                   "obj_menu_item",
                                                   "obj_continue",
                                                   "obj_a_language",
                                                   "obj_backmenu",
                                                   "obj_input_mode",
                                                   "obj_credits_start"};
    // Valid indices run from 0 to 72, and operator[] does not check them.
    return names;
}
