// The zombie mode screen's controller (object 36): the zombie music and the title announcement, the zombie kills and
// levels completed from the slot file, the red title with its shadow, the description and the counters.
#include "game/ModeScreen.h"
#include "game/ResourceIds.h"

namespace
{
// Sets up and draws the zombie mode screen in three events. Room start resets the mode and level,
// stops the voices, passes the music and title sounds to the Mode_ helpers, reads the counters
// under the Zombies name and fills the text slots. Draw reads the title slot each frame, so room
// start has to come first. Room end leaves the screen through the shared helper.
const SModeSound kOtherMusic[3] = {
    {Snd::snd_custom, "snd_custom"}, {Snd::snd_music, "snd_music"}, {Snd::snd_survival, "snd_survival"}};
const SModeSound kMusic = {Snd::snd_zombie, "snd_zombie"};
const SModeSound kTitle = {Snd::snd_vc_zombie, "snd_vc_zombie"};
} // namespace

void ovl_Object_obj_zombie_start_Other_5(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Mode_LeaveScreen(self, other);
}

void ovl_Object_obj_zombie_start_Other_4(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Call_texture_set_interpolation(self, other, 1);
    frame.Line(2);
    // Mode 4 is one of the values for which the zombie's step takes 0.04 off the speed and the
    // control hints use the one-player layout.
    Unit_Global(Slot::mode) = CUnitValue(4.0);
    Unit_Global(Slot::level) = CUnitValue(1.0);
    frame.Line(3);
    Unit_CallScript(&ovl_Script_scr_stop_the_voices, self, other);
    frame.Line(4);
    Mode_TakeOverMusic(self, other, kOtherMusic, kMusic);
    frame.Line(5);
    Mode_AnnounceTitle(self, other, kTitle);
    frame.Line(6);
    Mode_ReadCounters(self, other, "Zombies", "Zombies");
    frame.Line(7);
    // The language is chosen here, at room start, and the draw event only reads the result, so a
    // language change does not alter a title already stored.
    Unit_Slot(self, Slot::str_title) = CUnitValue(Menu_Text("Zombis", "Zombies"));
    Unit_Slot(self, Slot::str_help) = CUnitValue(Menu_Text(
        "Tu arma cambia cada nivel.#Los zombis se vuelven más rápidos en cada nivel.#Sobrevive tantos niveles como "
        "puedas.##El modo progresivo restaurará su nivel actual.#El modo duro salvará tu nivel más alto.",
        "Your gun changes each level.#Zombies get faster every level.#Survive as many levels as you "
        "can.##Progressive mode will restore your current level.#Arcade mode will save your highest level."));
    Mode_CounterTexts(self, other, Menu_Text("Muertes de zombis#", "Total Kills#"));
}

void ovl_Object_obj_zombie_start_Draw_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    const double margin = Unit_Real(Unit_Global(Slot::over_scan_adjust));
    frame.Line(1);
    // Font, alignment and interpolation are shared draw state, so they are set before the title in
    // every frame; the two zeros align to the left and top.
    Call_texture_set_interpolation(self, other, 1);
    Call_draw_set_halign(self, other, 0);
    Call_draw_set_valign(self, other, 0);
    Call_draw_set_font(self, other, Font::fnt_title_serif);
    frame.Line(2);
    // The same size in both languages; never wrapped.
    Unit_CallScript(&ovl_Script_draw_text_ext_shadow, self, other, 10 + margin, 10, Unit_Slot(self, Slot::str_title), 0,
                    10000, MENU_RED);
    Mode_DrawDescription(self, other, MENU_RED, frame);
}
