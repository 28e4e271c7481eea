// Starting a mode at its first or stored level, starting the two-player game chosen before the set-up screen, and
// leaving play for the mode screen.
#include "game/PlayHelpers.h"
#include "game/ResourceIds.h"

// The ten map rooms follow each other in the manifest: the level code counts from the first.
constexpr int kMapRooms[10] = {
    Room::rm_map_building, Room::rm_map_lab,   Room::rm_map_snowy_yard,  Room::rm_map_forest, Room::rm_map_desert,
    Room::rm_map_yard,     Room::rm_map_ruins, Room::rm_map_arctic_post, Room::rm_map_town,   Room::rm_map_cave};
// Checked at compile time because the code below finds a map by adding to rm_map_building.
// Inserting or reordering a room in between would otherwise send players to the wrong map.
static_assert(
    []
    {
        for (int k = 0; k < 10; ++k)
            if (kMapRooms[k] != Room::rm_map_building + k) return false;
        return true;
    }(),
    "the map rooms are ten consecutive rooms");

namespace
{
// The progressive start: the map room of self's `cur_lvl_mp`, then `progressive`, `level` and `mode`.
void StartProgressive(CInstance* self, CInstance* other, double mode)
{
    // The level must already be in self's slot; scr_start_mp fills it through ReadStoredLevel just
    // before.
    CUnitValue level = Unit_Slot(self, Slot::cur_lvl_mp);
    // The ten maps repeat every ten levels, and k % 10 lets the tenth map match a remainder of 0.
    // Level 23 leaves 3, so k = 3 opens rm_map_snowy_yard; level 30 leaves 0, so k = 10 opens
    // rm_map_cave.
    const CUnitValue r(std::fmod(Unit_Real(level), 10.0));
    for (int k = 1; k <= 10; ++k)
        if (Unit_Equals(r, k % 10))
        {
            Call_room_goto(self, other, Room::rm_map_building - 1 + k);
            break;
        }
    // These globals are set even if no map matched, as with a fractional level. The full level is
    // stored, not its remainder, so level 23 stays 23.
    Unit_Global(Slot::progressive) = CUnitValue(1.0);
    Unit_Global(Slot::level) = level;
    Unit_Global(Slot::mode) = CUnitValue(mode);
}

// Reads the stored two-player level of the key into self's `cur_lvl_mp` (the file is closed without writing).
void ReadStoredLevel(CInstance* self, CInstance* other, const char* key)
{
    // The save file has to be open before the ini read and is closed again below, so both calls
    // must stay around it.
    Unit_CallScript(&ovl_Script_open_savefile, self, other, Play_SaveName());
    // The final 1.0 is the default: a save without this key starts at level 1.
    const CUnitValue stored = Call_ini_read_real(self, other, "Progressive", key, 1.0);
    // Clamping keeps the level within 1 to 50, so a stored 0 becomes 1 and a stored 73 becomes 50.
    // Both limits are whole numbers, so rounding afterwards cannot leave the range.
    Unit_Slot(self, Slot::cur_lvl_mp) = Call_round(self, other, Call_clamp(self, other, stored, 1.0, 50.0));
    Unit_CallScript(&ovl_Script_close_savefile, self, other, 0.0);
}
} // namespace

// Always opens the first map and sets only the mode; `level` and `progressive` are left as they
// were.
RValue& ovl_Script_scr_start_mode_1(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    CUnitFrame frame(__func__);
    Unit_ScriptResult(result);
    frame.Line(1);
    Call_room_goto(self, other, Room::rm_map_building);
    frame.Line(2);
    Unit_Global(Slot::mode) = CUnitValue(1.0);
    return result;
}

// The same start as scr_start_mode_1, differing only in the mode number it stores.
RValue& ovl_Script_scr_start_mode_5(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    CUnitFrame frame(__func__);
    Unit_ScriptResult(result);
    frame.Line(1);
    Call_room_goto(self, other, Room::rm_map_building);
    frame.Line(2);
    Unit_Global(Slot::mode) = CUnitValue(5.0);
    return result;
}

// Needs self's `cur_lvl_mp` to be set beforehand, because the map and the global level both come
// from it.
RValue& ovl_Script_scr_start_mode_1p(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    CUnitFrame frame(__func__);
    Unit_ScriptResult(result);
    frame.Line(1);
    StartProgressive(self, other, 1);
    return result;
}

// Shares the level slot with scr_start_mode_1p, so the caller must load the level for mode 5
// first.
RValue& ovl_Script_scr_start_mode_5p(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    CUnitFrame frame(__func__);
    Unit_ScriptResult(result);
    frame.Line(1);
    StartProgressive(self, other, 5);
    return result;
}

RValue& ovl_Script_scr_start_mode_custom(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    CUnitFrame frame(__func__);
    Unit_ScriptResult(result);
    frame.Line(1);
    // `location` counts from 0, unlike the levels: 3 opens rm_map_forest. A value that is not a
    // whole number from 0 to 9 leaves the room unchanged.
    for (int k = 0; k <= 9; ++k)
        if (Unit_Equals(Unit_Global(Slot::location), k))
        {
            Call_room_goto(self, other, Room::rm_map_building + k);
            break;
        }
    return result;
}

RValue& ovl_Script_scr_start_mp(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    CUnitFrame frame(__func__);
    Unit_ScriptResult(result);
    const RValue& mode = Unit_Global(Slot::mode);
    const RValue& progressive = Unit_Global(Slot::progressive);
    frame.Line(1);
    // One branch at most runs. The comma expressions in the later conditions call frame.Line first
    // and then use only the test's value, so each line mark is set when the tests before it have
    // failed.
    if (Unit_Equals(mode, 1) && !Unit_True(progressive))
        Unit_CallScript(&ovl_Script_scr_start_mode_1, self, other);
    else if (frame.Line(2), Unit_Equals(mode, 1) && Play_TruncTrue(progressive))
    {
        // The level must be read before the start script, which takes it from self. Modes 1 and 5
        // use different keys, "MP" here and "ZMP" below, so their progress is kept apart.
        ReadStoredLevel(self, other, "MP");
        Unit_CallScript(&ovl_Script_scr_start_mode_1p, self, other);
    }
    else if (frame.Line(3), Unit_Equals(mode, 5) && !Unit_True(progressive))
        Unit_CallScript(&ovl_Script_scr_start_mode_5, self, other);
    else if (frame.Line(4), Unit_Equals(mode, 5) && Play_TruncTrue(progressive))
    {
        ReadStoredLevel(self, other, "ZMP");
        Unit_CallScript(&ovl_Script_scr_start_mode_5p, self, other);
    }
    else if (frame.Line(5), Unit_Equals(mode, 3))
        Unit_CallScript(&ovl_Script_scr_start_mode_custom, self, other);
    return result;
}

// Each group of modes resumes its own sound and then goes to its own menu room. A mode outside the
// three groups changes neither sound nor room.
RValue& ovl_Script_scr_quit_level(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    CUnitFrame frame(__func__);
    Unit_ScriptResult(result);
    const RValue& mode = Unit_Global(Slot::mode);
    frame.Line(1);
    // Mode 0 shares this exit with mode 1, although scr_start_mp has no branch for 0.
    if (Unit_Equals(mode, 0) || Unit_Equals(mode, 1))
    {
        Unit_CallScript(&ovl_Script_audio_resume_sound_2, self, other, Snd::snd_survival, "snd_survival");
        Call_room_goto(self, other, Room::rm_survival);
    }
    else if (frame.Line(2), Play_IsZombies(mode))
    {
        Unit_CallScript(&ovl_Script_audio_resume_sound_2, self, other, Snd::snd_zombie, "snd_zombie");
        Call_room_goto(self, other, Room::rm_zombie);
    }
    else if (frame.Line(3), Play_IsCustom(mode))
    {
        Unit_CallScript(&ovl_Script_audio_resume_sound_2, self, other, Snd::snd_custom, "snd_custom");
        Call_room_goto(self, other, Room::rm_custom_level);
    }
    return result;
}
