// obj_menu: the controller of the save-slot rooms and the main menu: the slot's scores and options, the per-game
// globals, the menu music, and the screen headings.
#include "game/MenuItem.h"
#include "game/ResourceIds.h"

namespace
{

// Prepares each menu room when it starts and draws its heading. Other_4 is the room start event:
// in the main menu it calls EnterMainMenu, which copies the slot's saved values into globals and
// settles the music, and in each room it stores the texts in the current language. Draw_0 then
// picks a heading by room from those texts, so the room start has to come first. Other_5, the room
// end, turns texture interpolation off again.
bool Playing(CInstance* self, CInstance* other, int sound, const char* name)
{
    return Unit_True(Unit_CallScript(ovl_Script_audio_is_playing_2, self, other, sound, name));
}

// The stored number clamped to lo..hi and rounded.
CUnitValue StoredWhole(CInstance* self, CInstance* other, const char* section, const char* key, double fallback,
                       double hi)
{
    // The lower bound is fixed at 0 and the clamp comes before the rounding. With hi at 51, a
    // stored 60 becomes 51, -3 becomes 0 and 7.6 becomes 8; a missing key yields the fallback.
    const CUnitValue stored = Call_ini_read_real(self, other, section, key, fallback);
    return Call_round(self, other, Call_clamp(self, other, stored, 0, hi));
}

// Loads the slot's best levels and options on arrival in the main menu and starts the menu music unless it plays.
void EnterMainMenu(CInstance* self, CInstance* other, CUnitFrame& frame)
{
    frame.Line(1);
    // The ini reads below work on the file opened here, so a new option has to be read before
    // Menu_CloseSave.
    Menu_OpenSave(self, other, Menu_SlotFile());
    frame.Line(2);
    const struct
    {
        int slot;
        const char* key;
    } kScores[] = {{Slot::best_level, "Singleplayer"},
                   {Slot::best_level_mp, "Multiplayer"},
                   {Slot::best_level_z, "Zombies_sp"},
                   {Slot::best_level_mp_z, "Zombies_mp"}};
    for (const auto& s : kScores)
        Unit_Global(s.slot) = StoredWhole(self, other, "Scores", s.key, 0, 51);
    frame.Line(3);
    // Without rumble support the global is forced to 0, but the stored option is not overwritten.
    if (Unit_True(Unit_CallScript(ovl_Script_device_gp_rumble, self, other)))
        Unit_Global(Slot::rumble) =
            Menu_VolumeStep(self, other, Call_ini_read_real(self, other, "Options", "Rumble", 1));
    else
        Unit_Global(Slot::rumble) = CUnitValue(0.0);
    frame.Line(4);
    Unit_Global(Slot::blood) = StoredWhole(self, other, "Options", "Blood", 1, 1);
    frame.Line(5);
    Unit_CallScript(ovl_Script_scr_volume, self, other);
    frame.Line(6);
    Menu_CloseSave(self, other, 1);
    frame.Line(7);
    Unit_Global(Slot::level) = CUnitValue(1.0);
    Unit_Global(Slot::no_touch_gui) = CUnitValue(0.0);
    Unit_Global(Slot::play_title) = CUnitValue(1.0);
    frame.Line(8);
    // The menu music is left running if it plays and none of the three game tracks does. Coming
    // back with snd_zombie still playing stops all sound and starts snd_music afresh. With music
    // at 0 the sounds are stopped and nothing is started.
    const bool restart =
        !Playing(self, other, Snd::snd_music, "snd_music") || Playing(self, other, Snd::snd_zombie, "snd_zombie") ||
        Playing(self, other, Snd::snd_custom, "snd_custom") || Playing(self, other, Snd::snd_survival, "snd_survival");
    if (restart)
    {
        Unit_CallScript(ovl_Script_audio_stop_all_2, self, other);
        if (Unit_Above(Unit_Global(Slot::music), 0))
            Unit_CallScript(ovl_Script_audio_play_sound_2, self, other, Snd::snd_music, 1, 1, "snd_music");
    }
    frame.Line(9);
    Unit_CallScript(ovl_Script_scr_check_restricted_profile, self, other);
}
} // namespace

void ovl_Object_obj_menu_Other_4(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Call_texture_set_interpolation(self, other, 1);
    if (Menu_Room(self) == Room::rm_main_menu) EnterMainMenu(self, other, frame);
    frame.Line(3);
    Unit_Slot(self, Slot::str_select_save) = CUnitValue(
        Menu_Text("Seleccione un archivo guardado o crea uno nuevo.", "Select a save file or create a new one."));
    // In older GameMaker text a # breaks the line, so the Spanish heading takes two lines; the 69
    // in Draw_0 is their spacing.
    Unit_Slot(self, Slot::str_delete_file) = CUnitValue(Menu_Text("Elimine un#archivo guardado", "Delete a Save File"));
    Unit_Slot(self, Slot::str_main_menu) = CUnitValue(Menu_Text("Menú principal", "Main Menu"));
}

void ovl_Object_obj_menu_Other_5(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(2);
    Call_texture_set_interpolation(self, other, 0);
}

void ovl_Object_obj_menu_Draw_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Call_texture_set_interpolation(self, other, 1);
    // Alignment is shared draw state that stays as the last drawer left it, so it is set again
    // before the headings.
    Call_draw_set_halign(self, other, 0);
    Call_draw_set_valign(self, other, 0);
    Call_draw_set_font(self, other, Font::fnt_title);
    const double left = 10 + Unit_Real(Unit_Global(Slot::over_scan_adjust));
    const int room = Menu_Room(self);
    if (room == Room::rm_save_file_select)
    {
        frame.Line(2);
        Unit_CallScript(ovl_Script_draw_text_ext_shadow, self, other, left, 0, "Kestrova", 0, 10000, MENU_YELLOW);
        Call_draw_set_font(self, other, Font::fnt_main);
        // The prompt wraps at a width of 640 with 17 between lines, while the 10000 given to the
        // headings leaves them unwrapped.
        Unit_CallScript(ovl_Script_draw_text_ext_shadow, self, other, left, 110, Unit_Slot(self, Slot::str_select_save),
                        17, 640, MENU_ORANGE);
    }
    else if (room == Room::rm_save_file_delete)
    {
        frame.Line(3);
        Unit_CallScript(ovl_Script_draw_text_ext_scale_shadow, self, other, left, 10,
                        Unit_Slot(self, Slot::str_delete_file), 69, 10000, 0.5, MENU_RED);
    }
    else
    {
        frame.Line(4);
        Unit_CallScript(ovl_Script_draw_text_ext_shadow, self, other, left, 10, Unit_Slot(self, Slot::str_main_menu), 0,
                        10000, MENU_YELLOW);
    }
    frame.Line(5);
    // The heading branch above takes in any other room, so the save name needs its own test.
    if (room == Room::rm_main_menu) Unit_CallScript(ovl_Script_scr_draw_save_name, self, other);
}
