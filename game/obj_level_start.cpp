// The level banner (object 6): holds the players and opponents for 60 steps while the announcer counts the level,
// then lets play begin (with the control hints in custom games and at level 1); draws the band with the level and
// the map's gun.
#include "game/PlayHelpers.h"
#include "game/ResourceIds.h"

#include "Files/Base/ArrayOps.h"

namespace
{
// Freezes the level while a banner is shown, then hands play back. Create_0 deactivates players
// and opponents, picks at most one announcer voice and builds the texts once in the current
// language. Draw_73 reads those stored texts on each draw, and Alarm_0 removes the banner and
// wakes the instances again. That alarm is what undoes the deactivation here, so the banner has to
// live until it fires. Level modes show the level and the gun, the others a fixed custom title.
constexpr double kRed = 255, kWhite = 16777215, kBlack = 0;

// The counted voices of levels 1 to 10.
const struct
{
    int sound;
    const char* name;
} kVoices[10] = {{Snd::snd_vc_one, "snd_vc_one"},     {Snd::snd_vc_two, "snd_vc_two"},
                 {Snd::snd_vc_three, "snd_vc_three"}, {Snd::snd_vc_four, "snd_vc_four"},
                 {Snd::snd_vc_five, "snd_vc_five"},   {Snd::snd_vc_six, "snd_vc_six"},
                 {Snd::snd_vc_seven, "snd_vc_seven"}, {Snd::snd_vc_eight, "snd_vc_eight"},
                 {Snd::snd_vc_nine, "snd_vc_nine"},   {Snd::snd_vc_ten, "snd_vc_ten"}};
const char* const kGunsEnglish[10] = {"Pistol", "Assault Rifle", "Shotgun",  "Rocket Launcher",  "Dual Pistols",
                                      "Sniper", "Crossbow",      "Mini Gun", "Three Shot Burst", "Flamethrower"};
// One entry is split after \xA1 because a hex escape takes in every hex digit that follows, and
// the f and a of the next piece are hex digits. The compiler joins the pieces, so the table still
// has ten entries, in the order of the English one.
const char* const kGunsSpanish[10] = {"Pistola",
                                      "Fusil de asalto",
                                      "Escopeta",
                                      "Lanzacohetes",
                                      "Pistolas dobles",
                                      "Fusil de francotirador",
                                      "Ballesta",
                                      "Ametralladora",
                                      "R\xC3\xA1"
                                      "faga de tres disparos",
                                      "Lanzallamas"};

void PlayVoice(CInstance* self, CInstance* other, double sound, const char* name)
{
    Unit_CallScript(&ovl_Script_audio_play_sound_2, self, other, sound, 1.0, 0.0, name);
}
} // namespace

// The band across the view at half its height: 80 pixels of white between two black edges 5 pixels wide.
void Play_DrawBand(CInstance* self, CInstance* other)
{
    const CUnitValue xv = Unit_Get(self, BuiltinVar::view_xview, 0), wv = Unit_Get(self, BuiltinVar::view_wview, 0);
    const double hv = Unit_Real(Unit_Get(self, BuiltinVar::view_hview, 0));
    Call_draw_line_width_colour(self, other, xv, hv / 2, wv, hv / 2, 80.0, kWhite, kWhite);
    // The edges are centred on the borders of the white and drawn after it, so they lie on top.
    // With a view height of 480 the white runs from 200 to 280.
    Call_draw_line_width_colour(self, other, xv, hv / 2 - 40, wv, hv / 2 - 40, 5.0, kBlack, kBlack);
    Call_draw_line_width_colour(self, other, xv, hv / 2 + 40, wv, hv / 2 + 40, 5.0, kBlack, kBlack);
}

void ovl_Object_obj_level_start_Create_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Unit_Set(self, BuiltinVar::alarm, CUnitValue(60.0), 0);
    frame.Line(2);
    // Deactivated instances run no events and are not drawn. Naming a parent object also covers
    // its children, so one call reaches the opponents derived from it.
    Call_instance_deactivate_object(self, other, Obj::obj_player);
    Call_instance_deactivate_object(self, other, Obj::obj_enemy_parent);
    frame.Line(3);
    Unit_CallScript(&ovl_Script_scr_stop_the_voices, self, other);

    frame.Line(4);
    const RValue& mode = Unit_Global(Slot::mode);
    const RValue& level = Unit_Global(Slot::level);
    if (Unit_Above(Unit_Global(Slot::voice), 0))
    {
        if (Play_IsLevelMode(mode))
        {
            bool counted = false;
            // Level n uses entry n - 1, so level 3 plays snd_vc_three. Level 11 matches nothing
            // and gets snd_vc_next, or silence when progressive is set.
            for (int n = 1; n <= 10 && !counted; ++n)
                if (Unit_Equals(level, n))
                {
                    PlayVoice(self, other, kVoices[n - 1].sound, kVoices[n - 1].name);
                    counted = true;
                }
            if (!counted && !Unit_True(Unit_Global(Slot::progressive)))
                PlayVoice(self, other, Snd::snd_vc_next, "snd_vc_next");
        }
        else
            PlayVoice(self, other, Snd::snd_vc_custom, "snd_vc_custom");
    }

    frame.Line(5);
    const bool spanish = Unit_Above(Unit_Global(Slot::is_spanish), 0.5);
    const CUnitValue number = Call_string(self, other, level);
    Unit_Slot(self, Slot::str_level) = Unit_Text({spanish ? "Nivel: " : "Level: ", Unit_TextOf(number)});
    Unit_Slot(self, Slot::str_custom_level) = CUnitValue(spanish ? "Nivel personalizado" : "Custom Level");
    for (int k = 0; k <= 9; ++k)
    {
        const CUnitValue name(spanish ? kGunsSpanish[k] : kGunsEnglish[k]);
        Array_SetValue(&Unit_Slot(self, Slot::str_weapons), &name, k);
    }
}

void ovl_Object_obj_level_start_Alarm_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // Destroying the instance does not end the running event, so the lines below still execute and
    // play is released.
    Call_instance_destroy(self, other);
    frame.Line(2);
    Call_instance_activate_all(self, other);
    frame.Line(3);
    const RValue& mode = Unit_Global(Slot::mode);
    // Level 1 counts in whatever mode: mode 2 at level 5 creates the hints, and so does another
    // mode at level 1.
    if (Unit_Equals(mode, 2) || Unit_Equals(mode, 3) || Unit_Equals(Unit_Global(Slot::level), 1))
        Call_instance_create(self, other, 0.0, 0.0, Obj::obj_tutorial);
}

void ovl_Object_obj_level_start_Draw_73(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    const double hv = Unit_Real(Unit_Get(self, BuiltinVar::view_hview, 0));
    const double cx = Unit_Real(Unit_Get(self, BuiltinVar::room_width)) / 2;
    frame.Line(1);
    Call_texture_set_interpolation(self, other, 1.0);
    Call_draw_set_font(self, other, Font::fnt_main);
    Call_draw_set_halign(self, other, 1.0);
    Call_draw_set_valign(self, other, 1.0);
    Call_draw_set_colour(self, other, kRed);
    // Culling can drop shapes by their winding. Play_DrawBand does not change the setting itself,
    // so it is turned off before the call and back on after it.
    Call_d3d_set_culling(self, other, 0.0);
    frame.Line(2);
    Play_DrawBand(self, other);
    frame.Line(3);
    Call_d3d_set_culling(self, other, 1.0);

    frame.Line(4);
    const bool levelMode = Play_IsLevelMode(Unit_Global(Slot::mode));
    Call_draw_set_font(self, other, Font::fnt_large);
    // The level text sits 15 above the middle to leave room for the gun name at 20 below; the
    // custom title stands alone, so it stays near the middle.
    if (levelMode)
        Unit_CallScript(&ovl_Script_draw_text_shadow, self, other, cx, hv / 2 - 15, Unit_Slot(self, Slot::str_level),
                        kRed);
    else
        Unit_CallScript(&ovl_Script_draw_text_shadow, self, other, cx, hv / 2 - 1,
                        Unit_Slot(self, Slot::str_custom_level), kRed);
    Call_draw_set_font(self, other, Font::fnt_main);

    frame.Line(5);
    if (levelMode)
        for (int k = 0; k <= 9; ++k)
            if (Unit_Equals(Unit_Get(self, BuiltinVar::room), Room::rm_map_building + k))
            {
                CUnitValue name;
                Array_GetValue(&name, &Unit_Slot(self, Slot::str_weapons), k);
                Unit_CallScript(&ovl_Script_draw_text_shadow, self, other, cx, hv / 2 + 20, name, kRed);
                break;
            }

    frame.Line(6);
    Call_draw_set_colour(self, other, kWhite);
    Call_texture_set_interpolation(self, other, 0.0);
}
