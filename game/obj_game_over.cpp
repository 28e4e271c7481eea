// The level end (object 8): slows everything to a third, passes an ordinary win on to the next level at once, and
// after its screen stores the last win, records a custom win, restarts a lost progressive level or quits to the mode
// screen; draws the end screen.
#include "game/PlayHelpers.h"
#include "game/ResourceIds.h"

#include <string>

namespace
{
// -3 is the runner's `all`, which makes a with-loop visit every active instance.
constexpr int kAll = -3;
constexpr double kRed = 255, kWhite = 16777215, kBlack = 0;

// Create sets `mission_complete` to 0, so an end screen counts as lost until that slot is set.
bool Won(CInstance* self)
{
    return Play_TruncTrue(Unit_Slot(self, Slot::mission_complete));
}

// The English game-over title image with its four black shadow copies, its top at hv/2 - top.
void DrawTitleImage(CInstance* self, CInstance* other, double cx, double hv, double top)
{
    // The title stands at cx - 91, and each shadow lies 0.7 pixels from it both ways: -91.7 is -91
    // - 0.7. The shadows must be drawn first so that the title covers them.
    const double shadows[4][2] = {{-91.7, -0.7}, {-90.3, 0.7}, {-90.3, -0.7}, {-91.7, 0.7}};
    for (const auto& s : shadows)
        Call_draw_background_ext(self, other, Bg::bg_game_over, cx + s[0], hv / 2 - top + s[1], 1.0, 1.0, 0.0, kBlack,
                                 1.0);
    Call_draw_background(self, other, Bg::bg_game_over, cx - 91, hv / 2 - top);
}

// `slot` names the string slot of this instance to draw. The main font is put back at the end,
// because the level line that may follow is drawn without choosing a font.
void DrawTitle(CInstance* self, CInstance* other, double x, double y, int slot)
{
    Call_draw_set_font(self, other, Font::fnt_large);
    Unit_CallScript(&ovl_Script_draw_text_shadow, self, other, x, y, Unit_Slot(self, slot), kRed);
    Call_draw_set_font(self, other, Font::fnt_main);
}
} // namespace

void ovl_Object_obj_game_over_Create_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // The screen lasts 90 steps, or 45 when `progressive` is 1.
    Unit_Set(self, BuiltinVar::alarm, CUnitValue(90 - 45 * Unit_Real(Unit_Global(Slot::progressive))), 0);
    frame.Line(2);
    // This slows what exists at this moment. Instances created later are not touched, which is why
    // the soldiers' fire works out its own factor from the number of end screens.
    for (CUnitWith w(self, other, kAll); w.Next();)
    {
        Unit_Set(w.Self(), BuiltinVar::speed, CUnitValue(Play_Real(w.Self(), BuiltinVar::speed) * 0.333333333333333));
        Unit_Set(w.Self(), BuiltinVar::image_speed,
                 CUnitValue(Play_Real(w.Self(), BuiltinVar::image_speed) * 0.333333333333333));
    }
    frame.Line(3);
    Unit_CallScript(&ovl_Script_scr_stop_all_gp_rumble, self, other);
    frame.Line(4);
    Unit_Slot(self, Slot::mission_complete) = CUnitValue(0.0);
    // Starts at 1 so that a win draws nothing until the step has found out whether another level
    // follows.
    Unit_Slot(self, Slot::not_last_level) = CUnitValue(1.0);
    frame.Line(5);
    const bool spanish = Unit_Above(Unit_Global(Slot::is_spanish), 0.5);
    const CUnitValue number = Call_string(self, other, Unit_Global(Slot::level));
    // The text is fixed now, so the later change of `level` in Alarm 0 does not alter what is
    // shown.
    Unit_Slot(self, Slot::str_level) = Unit_Text({spanish ? "Nivel: " : "Level: ", Unit_TextOf(number)});
    Unit_Slot(self, Slot::str_all_complete) =
        CUnitValue(spanish ? "Todos los niveles completados" : "All Levels Complete");
    Unit_Slot(self, Slot::str_complete) = CUnitValue(spanish ? "Nivel completado" : "Level Complete");
    // Drawn only in Spanish; in English the title is an image.
    Unit_Slot(self, Slot::str_gameover) = CUnitValue(spanish ? "Juego terminado" : "");
}

void ovl_Object_obj_game_over_Step_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Unit_CallScript(&ovl_Script_scr_stop_flame_sound, self, other);
    frame.Line(2);
    // A level win up to level 49 cuts the wait to one step, and Alarm 0 then moves on. In any
    // other case the alarm from Create runs its full time and clearing `not_last_level` lets the
    // screen be drawn.
    if (Won(self) && Play_IsLevelMode(Unit_Global(Slot::mode)) && !Unit_Above(Unit_Global(Slot::level), 49))
        Unit_Set(self, BuiltinVar::alarm, CUnitValue(1.0), 0);
    else
    {
        frame.Line(3);
        Unit_Slot(self, Slot::not_last_level) = CUnitValue(0.0);
    }
}

// Ends the level. A win with a player still present goes on, saves or records; everything else,
// including a win without a player, takes the path of a loss at the bottom.
void ovl_Object_obj_game_over_Alarm_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    const RValue& mode = Unit_Global(Slot::mode);
    // The player must exist because the next level number is read from its `current_level`.
    if (Won(self) && Unit_True(Call_instance_exists(self, other, Obj::obj_player)))
    {
        if (Play_IsLevelMode(mode))
        {
            const CUnitValue next(Unit_Real(Unit_GetSlotByTarget(Obj::obj_player, Slot::current_level)) + 1);
            if (!Unit_Above(Unit_Global(Slot::level), 49))
            {
                Unit_Global(Slot::level) = next;
                // The cave is the end of the round of maps, so the next level starts again at the
                // building. The other maps rely on the room order of the project.
                if (Unit_Equals(Unit_Get(self, BuiltinVar::room), Room::rm_map_cave))
                    Call_room_goto(self, other, Room::rm_map_building);
                else
                    Call_room_goto_next(self, other);
            }
            else
            {
                // The number is raised before the scores are saved, so scr_save_scores runs with
                // the level after the last one.
                Unit_Global(Slot::level) = next;
                Unit_CallScript(&ovl_Script_scr_save_scores, self, other);
                Unit_CallScript(&ovl_Script_scr_quit_level, self, other);
            }
        }
        else if (Unit_Above(mode, 1) && Unit_Below(mode, 4))
        {
            // In the runner a room change waits for the end of the event, so `room` below still
            // names the map just won.
            Unit_CallScript(&ovl_Script_scr_quit_level, self, other);
            Unit_CallScript(&ovl_Script_open_savefile, self, other, Play_SaveName());
            // A win in map room rm_map_building + 3 writes 1 under "Map3", and one with weapon 5
            // writes 1 under "Gun5". Writing the same key again changes nothing.
            for (int k = 0; k <= 9; ++k)
                if (Unit_Equals(Unit_Get(self, BuiltinVar::room), Room::rm_map_building + k))
                {
                    const std::string key = "Map" + std::to_string(k);
                    Unit_CallScript(&ovl_Script_ini_write_real2, self, other, "Custom", key.c_str(), 1.0);
                    break;
                }
            for (int k = 0; k <= 9; ++k)
                if (Unit_Equals(Unit_Global(Slot::weapon), k))
                {
                    const std::string key = "Gun" + std::to_string(k);
                    Unit_CallScript(&ovl_Script_ini_write_real2, self, other, "Custom", key.c_str(), 1.0);
                    break;
                }
            Unit_CallScript(&ovl_Script_close_savefile, self, other, 1.0);
        }
        // Keeps a win from falling through to the restart or quit of a loss.
        return;
    }
    frame.Line(2);
    // A lost progressive game restarts the same room and leaves `level` as it is.
    if (Unit_Above(Unit_Global(Slot::progressive), 0.5))
        Call_room_restart(self, other);
    else
        Unit_CallScript(&ovl_Script_scr_quit_level, self, other);
}

void ovl_Object_obj_game_over_Draw_73(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // A win that is about to be passed on shows no screen. A loss and the last win go on to be
    // drawn.
    if (Play_TruncTrue(Unit_Slot(self, Slot::not_last_level)) && Won(self)) return;
    const double hv = Unit_Real(Unit_Get(self, BuiltinVar::view_hview, 0));
    const double cx = Unit_Real(Unit_Get(self, BuiltinVar::room_width)) / 2;
    frame.Line(2);
    // Interpolation, font, alignment and culling are settings of the whole runner, not of this
    // instance, so later drawing inherits what is left here. Interpolation is switched off again
    // at the end.
    Call_texture_set_interpolation(self, other, 1.0);
    Call_draw_set_font(self, other, Font::fnt_main);
    Call_draw_set_halign(self, other, 1.0);
    Call_draw_set_valign(self, other, 1.0);
    // Culling is off just for the band and on again for the rest.
    Call_d3d_set_culling(self, other, 0.0);
    frame.Line(3);
    Play_DrawBand(self, other);
    Call_d3d_set_culling(self, other, 1.0);

    const bool levelMode = Play_IsLevelMode(Unit_Global(Slot::mode));
    const bool spanish = Unit_Above(Unit_Global(Slot::is_spanish), 0.5);
    if (Unit_Above(Unit_Slot(self, Slot::mission_complete), 0.5))
    {
        frame.Line(4);
        // In a level mode only the win of the last level gets this far, hence the text that all
        // levels are complete.
        DrawTitle(self, other, cx, hv / 2 - 1, levelMode ? Slot::str_all_complete : Slot::str_complete);
    }
    else
    {
        frame.Line(5);
        if (!levelMode)
        {
            if (spanish)
                DrawTitle(self, other, cx, hv / 2 - 1, Slot::str_gameover);
            else
                DrawTitleImage(self, other, cx, hv, 13);
        }
        else
        {
            // The title sits 12 pixels higher than in the other modes to make room for the level
            // line. With a view height of 200 the Spanish title is at 87 and the level at 120,
            // against 99 for a title alone.
            if (spanish)
                DrawTitle(self, other, cx, hv / 2 - 13, Slot::str_gameover);
            else
                DrawTitleImage(self, other, cx, hv, 25);
            Unit_CallScript(&ovl_Script_draw_text_shadow, self, other, cx, hv / 2 + 20,
                            Unit_Slot(self, Slot::str_level), kRed);
        }
    }
    frame.Line(6);
    Call_draw_set_colour(self, other, kWhite);
    Call_texture_set_interpolation(self, other, 0.0);
}
