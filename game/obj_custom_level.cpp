// The custom level screen's controller (object 41): the custom music and the title announcement, the custom kills and
// the maps and guns passed from the slot file, the title and the counters.
#include "game/ModeScreen.h"
#include "game/ResourceIds.h"

#include <string>

namespace
{
// The tracks handed to Mode_TakeOverMusic beside kMusic, this screen's own track.
const SModeSound kOtherMusic[3] = {
    {Snd::snd_zombie, "snd_zombie"}, {Snd::snd_music, "snd_music"}, {Snd::snd_survival, "snd_survival"}};
const SModeSound kMusic = {Snd::snd_custom, "snd_custom"};
const SModeSound kTitle = {Snd::snd_vc_custom, "snd_vc_custom"};

// The sum of the ten flags "<prefix>0" to "<prefix>9" of section "Custom", each bounded and rounded by itself.
CUnitValue Passed(CInstance* self, CInstance* other, const char* prefix)
{
    // The keys run from Map0 to Map9, or Gun0 to Gun9. The slot file has to be open already, which
    // is why Other_4 calls this between opening and closing it.
    double total = 0;
    for (int i = 0; i <= 9; ++i)
    {
        const std::string key = prefix + std::to_string(i);
        total += Unit_Real(Mode_ReadWhole(self, other, "Custom", key.c_str(), 0, 0, 1000000));
    }
    return CUnitValue(total);
}

// "caption#" + the counter + the suffix.
CUnitValue CounterText(CInstance* self, CInstance* other, const char* caption, int slot, const char* suffix)
{
    // A total of 7 maps gives "Maps Passed#7/10", where # puts the number on a line of its own.
    const CUnitValue number = Call_string(self, other, Unit_Slot(self, slot));
    return Unit_Text({caption, Unit_TextOf(number), suffix});
}
} // namespace

void ovl_Object_obj_custom_level_Other_5(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Mode_LeaveScreen(self, other);
}

void ovl_Object_obj_custom_level_Other_4(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Call_texture_set_interpolation(self, other, 1);
    frame.Line(2);
    Unit_Global(Slot::mode) = CUnitValue(2.0);
    frame.Line(3);
    // Voices are stopped before the title is announced further down; the other way round, the stop
    // could cut off the title itself.
    Unit_CallScript(&ovl_Script_scr_stop_the_voices, self, other);
    frame.Line(4);
    Mode_TakeOverMusic(self, other, kOtherMusic, kMusic);
    frame.Line(5);
    Mode_AnnounceTitle(self, other, kTitle);
    frame.Line(6);
    Menu_OpenSave(self, other, Menu_SlotFile());
    // Here "Custom" is the key inside section "TotalKills", whereas the flags read by Passed lie
    // in a section named "Custom".
    Unit_Slot(self, Slot::total_kills) = Mode_ReadWhole(self, other, "TotalKills", "Custom", 0, 0, 1000000);
    Unit_Slot(self, Slot::total_maps) = Passed(self, other, "Map");
    Unit_Slot(self, Slot::total_guns) = Passed(self, other, "Gun");
    Menu_CloseSave(self, other, 0);
    frame.Line(7);
    Unit_Slot(self, Slot::str_title) = CUnitValue(Menu_Text("Nivel personalizado", "Custom Level"));
    // The texts are built once per room start, after the counters have been read. Draw_0 uses the
    // finished strings, so a later change of a counter would not show until they are built again.
    Unit_Slot(self, Slot::str_total_kills) =
        CounterText(self, other, Menu_Text("Muertes de enemigos#", "Total Kills#"), Slot::total_kills, "");
    Unit_Slot(self, Slot::str_maps_passed) =
        CounterText(self, other, Menu_Text("Mapas completados#", "Maps Passed#"), Slot::total_maps, "/10");
    Unit_Slot(self, Slot::str_guns_passed) =
        CounterText(self, other, Menu_Text("Armas completadas#", "Guns Passed#"), Slot::total_guns, "/10");
}

void ovl_Object_obj_custom_level_Draw_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    const double w = Unit_Real(Unit_Get(self, BuiltinVar::view_wview, 0));
    const double margin = Unit_Real(Unit_Global(Slot::over_scan_adjust));
    const double spanish = Unit_Real(Unit_Global(Slot::is_spanish));
    frame.Line(1);
    Call_texture_set_interpolation(self, other, 1);
    frame.Line(2);
    Call_draw_set_halign(self, other, 0);
    Call_draw_set_valign(self, other, 0);
    Call_draw_set_font(self, other, Font::fnt_title);
    // Narrow views and the longer Spanish title draw it smaller.
    double scale = 1 - 0.3 * spanish;
    // is_spanish works as a factor of 0 or 1. Below 740 the scale is 0.85 in English and 0.5 in
    // Spanish, below 840 it is 1 and 0.58, and from there on 1 and 0.7. The narrower test has to
    // come first, since such a width passes both.
    if (w < 740 - UNIT_EPSILON)
        scale = 0.85 - 0.35 * spanish;
    else if (w < 840 - UNIT_EPSILON)
        scale = 1 - 0.42 * spanish;
    Unit_CallScript(&ovl_Script_draw_text_ext_scale_shadow, self, other, 10 + margin, 10,
                    Unit_Slot(self, Slot::str_title), 0, 2000, scale, MENU_YELLOW);
    frame.Line(3);
    // Alignment 2 is right, so x is the right edge of the counters: with a view 853 wide and a
    // margin of 20 they end at 823.
    Call_draw_set_halign(self, other, 2);
    Call_draw_set_valign(self, other, 0);
    Call_draw_set_font(self, other, Font::fnt_main);
    const int texts[3] = {Slot::str_total_kills, Slot::str_maps_passed, Slot::str_guns_passed};
    // Rows are 40 apart to leave room for a caption and its number. With a margin of 20 they start
    // at y 20, 60 and 100.
    for (int k = 0; k < 3; ++k)
        Unit_CallScript(&ovl_Script_draw_text_ext_shadow, self, other, w - 10 - margin, 10 + 40 * k + margin / 2,
                        Unit_Slot(self, texts[k]), 17, 300, MENU_ORANGE);
    frame.Line(4);
    Unit_CallScript(&ovl_Script_scr_draw_save_name, self, other);
}
