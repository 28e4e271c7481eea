// The survival mode screen's controller (object 31): the survival music and the title announcement, the kills and
// the levels completed from the slot file, the title, the description and the counters.
#include "game/ModeScreen.h"
#include "game/ResourceIds.h"

namespace
{
// Sets up and draws the survival mode screen. The room start event stops the voices, resets the
// run's globals, passes the music and title sounds to the Mode_ helpers, reads the counters and
// stores the texts in the instance's slots. The draw event reads the title slot every frame, so
// room start has to come first. The room end event hands over to the shared leave routine.
const SModeSound kOtherMusic[3] = {
    {Snd::snd_zombie, "snd_zombie"}, {Snd::snd_music, "snd_music"}, {Snd::snd_custom, "snd_custom"}};
const SModeSound kMusic = {Snd::snd_survival, "snd_survival"};
const SModeSound kTitle = {Snd::snd_vc_survival, "snd_vc_survival"};
} // namespace

void ovl_Object_obj_survival_start_Other_5(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Mode_LeaveScreen(self, other);
}

void ovl_Object_obj_survival_start_Other_4(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Unit_CallScript(&ovl_Script_scr_stop_the_voices, self, other);
    frame.Line(2);
    Call_texture_set_interpolation(self, other, 1);
    frame.Line(3);
    // Mode and level are globals shared with the gameplay units, which count 0 among the
    // one-player modes. Without the reset the level would keep whatever value it held before.
    Unit_Global(Slot::mode) = CUnitValue(0.0);
    Unit_Global(Slot::level) = CUnitValue(1.0);
    frame.Line(4);
    Mode_TakeOverMusic(self, other, kOtherMusic, kMusic);
    frame.Line(5);
    Mode_AnnounceTitle(self, other, kTitle);
    frame.Line(6);
    Mode_ReadCounters(self, other, "Survival", "Survival");
    frame.Line(7);
    Unit_Global(Slot::progressive) = CUnitValue(0.0);
    frame.Line(8);
    Unit_Slot(self, Slot::str_title) = CUnitValue(Menu_Text("Supervivencia", "Survival"));
    Unit_Slot(self, Slot::str_help) = CUnitValue(Menu_Text(
        "Tu arma cambia cada nivel.#Los enemigos aumentan en número a medida que avanzas.#Sobrevive tantos niveles "
        "como puedas.##El modo progresivo restaurará su nivel actual.#El modo duro salvará tu nivel más alto.",
        "Your gun changes each level.#Enemies increase in number as you progress.#Survive as many levels as you "
        "can.##Progressive mode will restore your current level.#Arcade mode will save your highest level."));
    Mode_CounterTexts(self, other, Menu_Text("Muertes de enemigos#", "Total Kills#"));
}

void ovl_Object_obj_survival_start_Draw_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    const double margin = Unit_Real(Unit_Global(Slot::over_scan_adjust));
    frame.Line(1);
    // Interpolation, alignment and font are shared draw state that other objects also change, so
    // they are set again before every draw.
    Call_texture_set_interpolation(self, other, 1);
    Call_draw_set_halign(self, other, 0);
    Call_draw_set_valign(self, other, 0);
    Call_draw_set_font(self, other, Font::fnt_title);
    frame.Line(2);
    // Smaller in Spanish, so that "Supervivencia" fits.
    const double scale = 1 / (1 + 0.27 * Unit_Real(Unit_Global(Slot::is_spanish)));
    // English gives a scale of 1 / (1 + 0) = 1, Spanish 1 / 1.27, about 0.79. The margin shifts x
    // only.
    Call_draw_text_transformed_colour(self, other, 10 + margin, 10, Unit_Slot(self, Slot::str_title), scale, scale, 0,
                                      MENU_YELLOW, MENU_YELLOW, MENU_YELLOW, MENU_YELLOW, 1);
    frame.Line(3);
    Mode_DrawDescription(self, other, MENU_ORANGE, frame);
}
