/*
 * Holds the shared logic of the mode screens: the music and title voice, the levels and counters
 * from the slot file, their text lines and drawing, and the events of the progressive and arcade
 * items. Stored numbers come in through Mode_ReadWhole, which bounds them, are kept in instance or
 * global slots and are turned into strings for the drawing. The items take an SModeRing, which
 * supplies the modes, keys and best-level slots that differ by screen. The globals progressive and
 * mode tell which game was chosen last, and the Create functions match them to place the
 * highlight.
 */
#include "game/ModeScreen.h"
#include "game/ResourceIds.h"

#include <cmath>

void Mode_LeaveScreen(CInstance* self, CInstance* other)
{
    Call_texture_set_interpolation(self, other, 0);
    Unit_CallScript(&ovl_Script_scr_stop_the_voices, self, other);
}

void Mode_TakeOverMusic(CInstance* self, CInstance* other, const SModeSound (&others)[3], const SModeSound& music)
{
    bool playing = false;
    // The first hit settles it: playing stays true and the remaining sounds are passed over.
    for (const SModeSound& sound : others)
        if (!playing)
            playing = Unit_True(Unit_CallScript(&ovl_Script_audio_is_playing_2, self, other, sound.index, sound.name));
    // Nothing has been stopped at this point, so music outside the three plays on without a
    // restart.
    if (!playing) return;
    Unit_CallScript(&ovl_Script_audio_stop_all_2, self, other);
    // The stop above has already happened, so a volume of 0 leaves silence rather than the old
    // music.
    if (Unit_Above(Unit_Global(Slot::music), 0))
        Unit_CallScript(&ovl_Script_audio_play_sound_2, self, other, music.index, 1, 1, music.name);
}

void Mode_AnnounceTitle(CInstance* self, CInstance* other, const SModeSound& voice)
{
    if (!Menu_Flag(Slot::play_title)) return;
    if (Unit_Above(Unit_Global(Slot::voice), 0))
        Unit_CallScript(&ovl_Script_audio_play_sound_2, self, other, voice.index, 1, 0, voice.name);
    // Clearing it even when the voice was muted means that turning the volume up later does not by
    // itself bring a late announcement.
    Unit_Global(Slot::play_title) = CUnitValue(0.0);
}

CUnitValue Mode_ReadWhole(CInstance* self, CInstance* other, const char* section, const char* key, double fallback,
                          double low, double high)
{
    const CUnitValue stored = Call_ini_read_real(self, other, section, key, fallback);
    // Clamping comes before rounding, and with whole bounds the rounding cannot leave them. With
    // bounds 1 and 50, a stored 73 becomes 50, 0.2 becomes 1 and 7.8 becomes 8.
    return Call_round(self, other, Call_clamp(self, other, stored, low, high));
}

CUnitValue Mode_StoredLevel(CInstance* self, CInstance* other, const char* key)
{
    Menu_OpenSave(self, other, Menu_SlotFile());
    // A key that is not in the file reads as level 1. The number is held in a local, so the file
    // can be closed before it is returned.
    CUnitValue level = Mode_ReadWhole(self, other, "Progressive", key, 1, 1, 50);
    Menu_CloseSave(self, other, 0);
    return level;
}

void Mode_TwoPlayerNotice()
{
    Unit_SetSlotByTarget(Obj::obj_control, Slot::gprequired, CUnitValue(60.0));
}

bool Mode_PadsSupported(CInstance* self, CInstance* other)
{
    return Unit_True(Unit_CallScript(&ovl_Script_gamepad_is_supported_2, self, other));
}

bool Mode_Touchscreen()
{
    return Menu_Flag(Slot::touchscreen_is_connected);
}

void Mode_StartStoredLevel(CInstance* self, CInstance* other, double mode)
{
    const CUnitValue level = Unit_Global(Slot::cur_lvl_sp);
    // The levels share ten map rooms. Level 23 leaves 3, so the loop stops at k = 3 with
    // rm_map_building + 2, room 15; level 50 leaves 0, which only k = 10 matches, giving
    // rm_map_building + 9, room 22. The level must be whole, as Mode_StoredLevel makes it: 2.5
    // would match no k, and the globals below would be set without a room change.
    const CUnitValue r(std::fmod(Unit_Real(level), 10.0));
    // Remainders 1 to 9 are the rooms 13 to 21; 0 is room 22.
    for (int k = 1; k <= 10; ++k)
        if (Unit_Equals(r, k % 10))
        {
            Menu_Goto(self, other, Room::rm_map_building - 1 + k);
            break;
        }
    Unit_Global(Slot::progressive) = CUnitValue(1.0);
    // The full number is passed on, not the remainder: levels 3 and 23 share a room but stay
    // different levels.
    Unit_Global(Slot::level) = level;
    Unit_Global(Slot::mode) = CUnitValue(mode);
}

CUnitValue Mode_CurrentLevelText(CInstance* self, CInstance* other, const RValue& level)
{
    const CUnitValue number = Call_string(self, other, level);
    return Unit_Text({Menu_Text("Nivel actual: ", "Current Level: "), Unit_TextOf(number)});
}

CUnitValue Mode_BestLevelText(CInstance* self, CInstance* other, const RValue& best)
{
    // A value of 51 means that all fifty levels are done; 50 is still shown as a plain number.
    if (!Unit_Below(best, 51))
        return CUnitValue(Menu_Text("Mejor nivel: Los 50 completados", "Best level: All 50 Complete"));
    const CUnitValue number = Call_string(self, other, best);
    return Unit_Text({Menu_Text("Mejor nivel: ", "Best level: "), Unit_TextOf(number)});
}

void Mode_DrawOnePlayerItem(CInstance* self, CInstance* other, double labelColour, double valueColour, int valueSlot,
                            bool raisedLabel)
{
    const double x = Menu_X(self), y = Menu_Y(self);
    Call_draw_self(self, other);
    Menu_LabelState(self, other, static_cast<int>(labelColour));
    // The raised form can break into lines, 15 pixels apart and at most 400 wide. Both forms draw
    // with the state set by Menu_LabelState, so that call has to come first.
    if (raisedLabel)
        Call_draw_text_ext(self, other, x, y - 6, Unit_Slot(self, Slot::str_label), 15, 400);
    else
        Menu_DrawLabel(self, other, Slot::str_label);
    Call_draw_set_halign(self, other, 0);
    Unit_CallScript(&ovl_Script_draw_text_shadow, self, other, x + 92, y - 1, Unit_Slot(self, valueSlot), valueColour);
    Menu_DrawGlyph(self, other);
}

void Mode_DrawTwoPlayerItem(CInstance* self, CInstance* other, double labelColour, double valueColour, int valueSlot)
{
    const double x = Menu_X(self), y = Menu_Y(self);
    Call_draw_self(self, other);
    // Caption and label are both centred on x, at y + 7 and y - 8, so they stand 15 pixels apart.
    Call_draw_set_halign(self, other, 1);
    Call_draw_set_valign(self, other, 1);
    Call_draw_set_colour(self, other, labelColour);
    Call_draw_set_font(self, other, Font::fnt_small);
    Call_draw_text(self, other, x, y + 7, Unit_Slot(self, Slot::str_two_player));
    // The small font is for the caption only; the main font must be back before the label is
    // drawn.
    Call_draw_set_font(self, other, Font::fnt_main);
    Call_draw_text(self, other, x, y - 8, Unit_Slot(self, Slot::str_label));
    // With the centring still on, x + 92 would be the middle of the value line instead of its left
    // edge.
    Call_draw_set_halign(self, other, 0);
    Call_draw_set_colour(self, other, MENU_ORANGE);
    Unit_CallScript(&ovl_Script_draw_text_shadow, self, other, x + 92, y - 1, Unit_Slot(self, valueSlot), valueColour);
    Menu_DrawGlyph(self, other);
}

void Mode_DrawValue(CInstance* self, CInstance* other, const RValue& value)
{
    Call_draw_set_halign(self, other, 0);
    Unit_CallScript(&ovl_Script_draw_text_shadow, self, other, Menu_X(self) + 92, Menu_Y(self) - 1, value, MENU_ORANGE);
}

void Mode_ReadCounters(CInstance* self, CInstance* other, const char* killsKey, const char* section)
{
    Menu_OpenSave(self, other, Menu_SlotFile());
    Unit_Slot(self, Slot::total_kills) = Mode_ReadWhole(self, other, "TotalKills", killsKey, 0, 0, 1000000);
    // Completion values are one more than the levels done, so the default 1 means none and 51
    // means all fifty. Mode_CounterTexts reads these slots and has to run afterwards.
    Unit_Slot(self, Slot::sp_complete) = Mode_ReadWhole(self, other, section, "SP_Complete", 1, 1, 51);
    Unit_Slot(self, Slot::mp_complete) = Mode_ReadWhole(self, other, section, "MP_Complete", 1, 1, 51);
    Menu_CloseSave(self, other, 0);
}

namespace
{
// "caption#" then value − 1, "/" and "50".
CUnitValue CompletionText(CInstance* self, CInstance* other, const char* caption, int slot)
{
    // A stored 1 shows as 0/50 and 51 as 50/50; the bounds in Mode_ReadCounters keep the shown
    // number from 0 to 50.
    const CUnitValue done = Call_string(self, other, Unit_Real(Unit_Slot(self, slot)) - 1);
    return Unit_Text({caption, Unit_TextOf(done), "/", "50"});
}
} // namespace

// The captions become part of the stored strings, so a change of language or counters shows only
// after this has run again.
void Mode_CounterTexts(CInstance* self, CInstance* other, const char* killsCaption)
{
    const CUnitValue kills = Call_string(self, other, Unit_Slot(self, Slot::total_kills));
    Unit_Slot(self, Slot::str_kills) = Unit_Text({killsCaption, Unit_TextOf(kills)});
    Unit_Slot(self, Slot::str_sp_complete) =
        CompletionText(self, other, Menu_Text("1J completo#", "SP Complete#"), Slot::sp_complete);
    Unit_Slot(self, Slot::str_mp_complete) =
        CompletionText(self, other, Menu_Text("2J completo#", "MP Complete#"), Slot::mp_complete);
}

void Mode_DrawDescription(CInstance* self, CInstance* other, double colour, CUnitFrame& frame)
{
    // The margin moves text in from the edges, in full at the left and right but by half at the
    // top. With a margin of 20 and a view 640 wide, r is 610 and the counters start at y 20, 60
    // and 100.
    const double margin = Unit_Real(Unit_Global(Slot::over_scan_adjust));
    frame.Line(3);
    Call_draw_set_font(self, other, Font::fnt_main);
    Unit_CallScript(&ovl_Script_draw_text_ext_shadow, self, other, 10 + margin, 90, Unit_Slot(self, Slot::str_help), 17,
                    640, colour);
    frame.Line(4);
    // Right alignment makes r the right edge of the counters. The help text starts at the left
    // margin, so it is drawn before this.
    Call_draw_set_halign(self, other, 2);
    Call_draw_set_valign(self, other, 0);
    const double r = Unit_Real(Unit_Get(self, BuiltinVar::view_wview, 0)) - 10 - margin;
    const double t = margin / 2;
    const int texts[3] = {Slot::str_kills, Slot::str_sp_complete, Slot::str_mp_complete};
    for (int k = 0; k < 3; ++k)
        Unit_CallScript(&ovl_Script_draw_text_ext_shadow, self, other, r, 10 + 40 * k + t, Unit_Slot(self, texts[k]),
                        17, 300, colour);
    frame.Line(5);
    Unit_CallScript(&ovl_Script_scr_draw_save_name, self, other);
}

namespace
{
bool ModeIs(double mode)
{
    return Unit_Equals(Unit_Global(Slot::mode), mode);
}

bool ProgressiveIs(double value)
{
    return Unit_Equals(Unit_Global(Slot::progressive), value);
}

void TwoPlayerCaption(CInstance* self)
{
    Unit_Slot(self, Slot::str_two_player) = CUnitValue(Menu_Text("Dos jugadores", "Two Player"));
}

} // namespace

void ModeItem_Step(CInstance* self, CInstance* other, int activationEvent)
{
    // The button flag is looked at only when Menu_StepMoves answers true, so a step for which it
    // answers false cannot activate the item.
    if (Menu_StepMoves(self, false, 0, 1) && Menu_Flag(Slot::button_pressed))
    {
        Menu_UserEvent(self, other, activationEvent);
        Unit_Global(Slot::no_touch_gui) = CUnitValue(1.0);
    }
}

void ModeItem_Highlight(CInstance* self, CInstance* other)
{
    Menu_Select(self, Menu_HighlightRule(self, other) ? 1 : 0);
}

void ModeItem_ProgressiveOneCreate(CInstance* self, CInstance* other, const SModeRing& ring)
{
    // This comes first because the level text below reads the global.
    Unit_Global(Slot::cur_lvl_sp) = Mode_StoredLevel(self, other, ring.oneKey);
    // Arriving from the main menu selects this branch whatever was played last;
    // ModeItem_ArcadeOneCreate declines the highlight in that case. Otherwise both progressive and
    // mode must match.
    if ((ProgressiveIs(1) && ModeIs(ring.oneMode)) || Unit_Equals(Unit_Global(Slot::prev_room), Room::rm_main_menu))
        Menu_UserEvent(self, other, 0);
    else
        Menu_Select(self, 0);
    Unit_Slot(self, Slot::str_label) = CUnitValue(Menu_Text("Progresivo", "Progressive"));
    Unit_Slot(self, Slot::str_current_level) = Mode_CurrentLevelText(self, other, Unit_Global(Slot::cur_lvl_sp));
}

void ModeItem_ProgressiveTwoCreate(CInstance* self, CInstance* other, const SModeRing& ring)
{
    // The two-player level stays in the item's own slot, so it does not overwrite cur_lvl_sp, from
    // which Mode_StartStoredLevel starts.
    Unit_Slot(self, Slot::cur_lvl_mp) = Mode_StoredLevel(self, other, ring.twoKey);
    Menu_Select(self, ProgressiveIs(1) && ModeIs(ring.twoMode) && Menu_HighlightRule(self, other) ? 1 : 0);
    Unit_Slot(self, Slot::str_label) = CUnitValue(Menu_Text("Progresivo", "Progressive"));
    Unit_Slot(self, Slot::str_current_level) = Mode_CurrentLevelText(self, other, Unit_Slot(self, Slot::cur_lvl_mp));
    TwoPlayerCaption(self);
}

void ModeItem_ProgressiveTwoStart(CInstance* self, CInstance* other, const SModeRing& ring, CUnitFrame& frame)
{
    frame.Line(1);
    // Pads are tested first, so a device with both pads and a touchscreen goes to the set-up room.
    // Only this branch sets progressive and mode here; the notice leaves both as they were.
    if (Mode_PadsSupported(self, other))
    {
        Unit_Global(Slot::progressive) = CUnitValue(1.0);
        Unit_Global(Slot::mode) = CUnitValue(ring.twoMode);
        Menu_Goto(self, other, Room::rm_mp_setup);
        return;
    }
    frame.Line(2);
    if (Mode_Touchscreen())
    {
        Unit_CallScript(ring.startStoredTwo, self, other);
        return;
    }
    frame.Line(3);
    Mode_TwoPlayerNotice();
}

void ModeItem_ArcadeOneCreate(CInstance* self, CInstance* other, const SModeRing& ring)
{
    // After the main menu, progressive and mode can still describe an earlier arcade game. Without
    // the prev_room test, this item and the progressive one-player item could both claim the
    // highlight.
    const bool back =
        !Unit_Equals(Unit_Global(Slot::prev_room), Room::rm_main_menu) && ProgressiveIs(0) && ModeIs(ring.oneMode);
    Menu_Select(self, back && Menu_HighlightRule(self, other) ? 1 : 0);
}

void ModeItem_ArcadeOneTexts(CInstance* self, CInstance* other, const SModeRing& ring)
{
    Unit_Slot(self, Slot::str_label) = CUnitValue(Menu_Text("Duro", "Arcade"));
    // The ring holds a slot number, not a level, so the best level must already be in that global;
    // the slot file is not read here.
    Unit_Slot(self, Slot::str_best_level) = Mode_BestLevelText(self, other, Unit_Global(ring.bestOne));
}

void ModeItem_ArcadeTwoCreate(CInstance* self, CInstance* other, const SModeRing& ring)
{
    // Progressive must be 0 here and 1 in ModeItem_ProgressiveTwoCreate, so the same last game
    // cannot highlight both two-player items.
    Menu_Select(self, ProgressiveIs(0) && ModeIs(ring.twoMode) && Menu_HighlightRule(self, other) ? 1 : 0);
    Unit_Slot(self, Slot::str_label) = CUnitValue(Menu_Text("Duro", "Arcade"));
    Unit_Slot(self, Slot::str_best_level) = Mode_BestLevelText(self, other, Unit_Global(ring.bestTwo));
    TwoPlayerCaption(self);
}
