// The save files: one line of base64 of an ini text, loaded into the runner's single open ini and written back or
// dropped; numbers stored as their text; the progress record of a level; the name of the slot in use on the menus.
#include "game/ResourceIds.h"
#include "game/UnitBuiltins.h"
#include "game/UnitHelpers.h"

#include <string>

// Leaves the decoded text as the open ini and the path in current_file. The caller reads and
// writes through the ini functions and must finish with close_savefile, which uses that path.
RValue& ovl_Script_open_savefile(CInstance* self, CInstance* other, RValue& result, int, RValue** args)
{
    CUnitFrame frame(__func__);
    Unit_ScriptResult(result);
    const RValue& file = Unit_Arg(args, 0);
    frame.Line(1);
    // The lines are joined in one builder: the same text as appending line and "#" each time, in linear time.
    std::string text;
    double lines = 0;
    frame.Line(2);
    Unit_Global(Slot::current_file) = file;
    frame.Line(3);
    // On a first run this creates the file, so that the read below has something to open.
    if (!Unit_True(Call_file_exists(self, other, file)))
    {
        Unit_Slot(self, Slot::file_encoded2) = Call_file_text_open_write(self, other, file);
        Call_file_text_close(self, other, Unit_Slot(self, Slot::file_encoded2));
    }
    frame.Line(4);
    const CUnitValue handle = Call_file_text_open_read(self, other, file);
    frame.Line(5);
    // A file that could not be opened (handle -1) has no lines: without this test every eof and readln on it would
    // report an error, a million times over, before the line limit ends the loop.
    const bool opened = !Unit_Below(handle, 0);
    while (opened && !Unit_True(Call_file_text_eof(self, other, handle)))
    {
        text += Unit_TextOf(Call_file_text_readln(self, other, handle));
        text += '#';
        lines += 1;
        if (Unit_Above(CUnitValue(lines), 1000000))
        {
            text.clear();
            break;
        }
    }
    frame.Line(6);
    Call_file_text_close(self, other, handle);
    frame.Line(7);
    // Reached on every path, even when no line was read, so the caller gets an open ini from which
    // reads return their defaults.
    Call_ini_open_from_string(self, other, Call_base64_decode(self, other, text.c_str()));
    return result;
}

// A true argument saves the changes, a false one discards them. Both end the ini opened by
// open_savefile, so that the next one can be opened.
RValue& ovl_Script_close_savefile(CInstance* self, CInstance* other, RValue& result, int, RValue** args)
{
    CUnitFrame frame(__func__);
    Unit_ScriptResult(result);
    frame.Line(2);
    if (Unit_True(Unit_Arg(args, 0)))
    {
        // ini_close returns the complete ini as text, so this one call both ends the ini and
        // supplies what is to be saved.
        CUnitValue text = Call_ini_close(self, other);
        text = Call_base64_encode(self, other, text);
        // Opening for writing replaces the old content. The path is the one open_savefile stored,
        // so that script must have run first.
        const CUnitValue handle = Call_file_text_open_write(self, other, Unit_Global(Slot::current_file));
        Call_file_text_write_string(self, other, handle, text);
        Call_file_text_close(self, other, handle);
        Unit_Global(Slot::current_file) = CUnitValue("");
    }
    else
    {
        Call_ini_close(self, other);
    }
    return result;
}

RValue& ovl_Script_ini_write_real2(CInstance* self, CInstance* other, RValue& result, int, RValue** args)
{
    CUnitFrame frame(__func__);
    Unit_ScriptResult(result);
    frame.Line(3);
    // string() keeps two decimals, so 1.234 would be saved as 1.23. Whole level numbers are
    // unaffected.
    Call_ini_write_string(self, other, Unit_Arg(args, 0), Unit_Arg(args, 1),
                          Call_string(self, other, Unit_Arg(args, 2)));
    return result;
}

namespace
{
// Ties a game mode to the global with its best level and to its ini keys. scoresKey is used in
// section "Scores", reachedKey in the row's own section, and progressiveKey in "Progressive".
struct SScoreRow
{
    int mode;
    int bestSlot;
    const char* scoresKey;
    const char* section;
    const char* reachedKey;
    const char* progressiveKey;
};

// A mode without a row, such as 2 or 3, saves nothing. SP_Complete and MP_Complete each occur
// twice but in different sections, so the entries do not overwrite each other.
const SScoreRow kScoreRows[] = {
    {0, Slot::best_level, "Singleplayer", "Survival", "SP_Complete", "SP"},
    {1, Slot::best_level_mp, "Multiplayer", "Survival", "MP_Complete", "MP"},
    {4, Slot::best_level_z, "Zombies_sp", "Zombies", "SP_Complete", "ZSP"},
    {5, Slot::best_level_mp_z, "Zombies_mp", "Zombies", "MP_Complete", "ZMP"},
};
} // namespace

// Performs one whole cycle of open, change and write back for the row of the current mode. The
// file is opened only once a row matches.
RValue& ovl_Script_scr_save_scores(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    CUnitFrame frame(__func__);
    Unit_ScriptResult(result);
    for (const SScoreRow& row : kScoreRows)
    {
        if (!Unit_Equals(Unit_Global(Slot::mode), row.mode)) continue;
        frame.Line(1);
        Unit_CallScript(&ovl_Script_open_savefile, self, other,
                        Unit_Text({"Kestrova_Save", Unit_TextOf(Unit_Global(Slot::user))}));
        frame.Line(2);
        // The best level grows only outside progressive play, and an equal level writes nothing.
        // The global is updated with the file so that the next comparison uses the new best.
        if (Unit_Compare(Unit_Global(Slot::level), Unit_Global(row.bestSlot)) > 0 &&
            !Unit_True(Unit_Global(Slot::progressive)))
        {
            Unit_CallScript(&ovl_Script_ini_write_real2, self, other, "Scores", row.scoresKey,
                            Unit_Global(Slot::level));
            Unit_Global(row.bestSlot) = Unit_Global(Slot::level);
        }
        frame.Line(3);
        // A missing key reads as 1, so level 1 stores nothing and level 2 is the first to be
        // written. Unlike the best level, this also counts in progressive play.
        if (Unit_Compare(Unit_Global(Slot::level), Call_ini_read_real(self, other, row.section, row.reachedKey, 1)) > 0)
            Unit_CallScript(&ovl_Script_ini_write_real2, self, other, row.section, row.reachedKey,
                            Unit_Global(Slot::level));
        frame.Line(4);
        if (Unit_True(Unit_Global(Slot::progressive)))
        {
            // Wraps before writing: 50 is stored as 50, but 51 as 1. The global itself changes, so
            // it has to come after the comparisons above, which still need 51.
            if (Unit_Equals(Unit_Global(Slot::level), 51)) Unit_Global(Slot::level) = CUnitValue(1.0);
            Unit_CallScript(&ovl_Script_ini_write_real2, self, other, "Progressive", row.progressiveKey,
                            Unit_Global(Slot::level));
        }
        frame.Line(5);
        Unit_CallScript(&ovl_Script_close_savefile, self, other, 1);
        break;
    }
    return result;
}

RValue& ovl_Script_scr_draw_save_name(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    CUnitFrame frame(__func__);
    Unit_ScriptResult(result);
    frame.Line(1);
    Call_draw_set_font(self, other, Font::fnt_main);
    Call_draw_set_halign(self, other, 2);
    // Both alignments are 2, right and bottom, so the position computed below is the lower right
    // corner of the label.
    Call_draw_set_valign(self, other, 2);
    frame.Line(2);
    CUnitValue name = Unit_Global(Slot::user);
    if (Unit_TextEquals(name, "")) name = CUnitValue("1");
    frame.Line(3);
    double colour = 33023;
    // Modes 4 and 5 are the two rows of kScoreRows with section "Zombies"; the room test gives the
    // same colour whatever the mode is.
    if (Unit_Equals(Unit_Global(Slot::mode), 4) || Unit_Equals(Unit_Global(Slot::mode), 5) ||
        Unit_Equals(Unit_Get(self, BuiltinVar::room), Room::rm_zombie))
        colour = 255;
    frame.Line(4);
    Unit_Slot(self, Slot::str_save_files) =
        CUnitValue(Unit_True(Unit_Global(Slot::is_spanish)) ? "Archivo guardado " : "Save File ");
    frame.Line(5);
    // A view 1280 wide with an adjustment of 20 gives 1280 - 10 - 20 = 1250. The adjustment moves
    // the label only sideways, not in height.
    const double x =
        Unit_Real(Unit_Get(self, BuiltinVar::view_wview, 0)) - 10 - Unit_Real(Unit_Global(Slot::over_scan_adjust));
    const double y = Unit_Real(Unit_Get(self, BuiltinVar::view_hview, 0)) - 30;
    const CUnitValue label = Unit_Text({Unit_TextOf(Unit_Slot(self, Slot::str_save_files)), Unit_TextOf(name)});
    // The wrap width of 10000 keeps the label on one line.
    Unit_CallScript(&ovl_Script_draw_text_ext_scale_shadow, self, other, x, y, label, 0, 10000, 1, colour);
    return result;
}
