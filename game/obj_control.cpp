// obj_control, the persistent controller: the menu smoke, the window fit of views, GUI and application surface, the
// saved full-screen state, the back key, the game's own cursor and crosshair, and the multiplayer notice.
#include "game/MenuItem.h"
#include "game/ResourceIds.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kOsAndroid = 4;
// Step_0 picks the set by platform: 27 and 8 are virtual key codes, while 111, 67 and 4 are
// Android's own key codes. kAndroidBack and kOsAndroid are both 4 but have nothing to do with each
// other.
constexpr int kKeyEscape = 27, kKeyBackspace = 8, kAndroidEscape = 111, kAndroidBackspace = 67, kAndroidBack = 4;

// One smoke type: the settings of both smokes but for their direction.
// The smoke fades from alpha 0.047 towards 0 while it grows; with the alpha test at 2 (obj_setup), a particle whose
// alpha is below 3/255 has no pixel left that passes, yet it is the largest and cost the rasteriser most. The smoke
// therefore lives 78% of the 60-110 steps it would take to fade out and fades to the alpha it has then (0.22 of
// 0.047): the same alpha at every age it is seen, gone only where it was invisible.
// Even so most of the smoke shape's square is too faint to pass the alpha test, and more of it the older a particle
// is. The particles are therefore drawn with spr_menu_smoke: the smoke shape once for each sixteenth of a life, each
// frame stored trimmed to the texels that can pass at that age (tools/assets/sprites.py repeats these alphas), so
// that a particle's quad covers about a third of the square over its life and the smoke looks the same.
CUnitValue MakeSmokeType(CInstance* self, CInstance* other, double dirMin, double dirMax)
{
    CUnitValue type = Call_part_type_create(self, other);
    // The last three arguments are animate, stretch and random. Stretching spreads the frames over
    // the particle's life and random 0 starts at the first frame; the trimmed frames fit their
    // ages only with both set so.
    Call_part_type_sprite(self, other, type, Spr::spr_menu_smoke, 1, 1, 0);
    Call_part_type_colour1(self, other, type, 12632256);
    Call_part_type_speed(self, other, type, 0.75, 0.85, 0.01, 0.05);
    Call_part_type_size(self, other, type, 1.8, 2, 0.02, 0.01);
    Call_part_type_direction(self, other, type, dirMin, dirMax, 0, 2);
    Call_part_type_alpha2(self, other, type, 0.047, 0.047 * 0.22);
    // 78% of 60 is 46.8 and of 110 is 85.8, hence 47 and 86. The 0.22 in the end alpha is the
    // remaining 22% of the fade, so the two lines have to change together.
    Call_part_type_life(self, other, type, 47, 86);
    return type;
}

double ViewWidth(CInstance* self)
{
    return Unit_Real(Unit_Get(self, BuiltinVar::view_wview, 0));
}

// The emitter spans the view's width and 20 pixels beyond each side, on one line at height y.
void SetRegion(CInstance* self, CInstance* other, int systemSlot, int emitterSlot, double y)
{
    // Shape 3 is a line and distribution 0 spreads the particles evenly along it. A view 640 wide
    // gives x from -20 to 660.
    Call_part_emitter_region(self, other, Unit_Slot(self, systemSlot), Unit_Slot(self, emitterSlot), -20,
                             ViewWidth(self) + 20, y, y, 3, 0);
}

double BottomY(CInstance* self)
{
    // 40 pixels below the room, the counterpart of the -40 used for the top emitter, so that
    // particles start out of sight.
    return Unit_Real(Unit_Get(self, BuiltinVar::room_height)) + 40;
}

bool KeyPressed(CInstance* self, CInstance* other, int key)
{
    return Unit_True(Unit_CallScript(ovl_Script_keyboard_check_pressed_2, self, other, -1, key));
}
} // namespace

void ovl_Object_obj_control_Create_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Unit_Global(Slot::backing_up) = CUnitValue(0.0);
    Unit_Slot(self, Slot::gprequired) = CUnitValue(0.0);

    frame.Line(2);
    // The order matters: an emitter is created inside a system, so the system comes first, and the
    // region is set before the stream starts so that no particle is born in the wrong place.
    Unit_Slot(self, Slot::smoke_s) = Call_part_system_create(self, other);
    Call_part_system_position(self, other, Unit_Slot(self, Slot::smoke_s), 0, 0);
    Call_part_system_depth(self, other, Unit_Slot(self, Slot::smoke_s), 2);
    frame.Line(3);
    // In GameMaker 270 degrees points down the screen, so 260 to 290 lets the top smoke sink into
    // view. The bottom type uses 80 to 100, around straight up.
    Unit_Slot(self, Slot::smoke_top) = MakeSmokeType(self, other, 260, 290);
    frame.Line(4);
    Unit_Slot(self, Slot::smoke_e_top) = Call_part_emitter_create(self, other, Unit_Slot(self, Slot::smoke_s));
    SetRegion(self, other, Slot::smoke_s, Slot::smoke_e_top, -40);
    // A stream of 1 adds one particle per update. With lives of at most 86 steps, about 86
    // particles at most are alive in a system.
    Call_part_emitter_stream(self, other, Unit_Slot(self, Slot::smoke_s), Unit_Slot(self, Slot::smoke_e_top),
                             Unit_Slot(self, Slot::smoke_top), 1);

    frame.Line(5);
    Unit_Slot(self, Slot::smoke_s_bottom) = Call_part_system_create(self, other);
    Call_part_system_position(self, other, Unit_Slot(self, Slot::smoke_s_bottom), 0, 0);
    Call_part_system_depth(self, other, Unit_Slot(self, Slot::smoke_s_bottom), 2);
    Unit_Slot(self, Slot::smoke_bottom) = MakeSmokeType(self, other, 80, 100);
    Unit_Slot(self, Slot::smoke_e_bottom) =
        Call_part_emitter_create(self, other, Unit_Slot(self, Slot::smoke_s_bottom));
    SetRegion(self, other, Slot::smoke_s_bottom, Slot::smoke_e_bottom, BottomY(self));
    Call_part_emitter_stream(self, other, Unit_Slot(self, Slot::smoke_s_bottom), Unit_Slot(self, Slot::smoke_e_bottom),
                             Unit_Slot(self, Slot::smoke_bottom), 1);

    frame.Line(6);
    // Run the smoke ahead before it is first seen. The longest life is 86 steps, so after 110
    // updates the first particles have died and the density is already steady.
    for (int i = 0; i < 110; ++i)
    {
        Call_part_system_update(self, other, Unit_Slot(self, Slot::smoke_s));
        Call_part_system_update(self, other, Unit_Slot(self, Slot::smoke_s_bottom));
    }

    frame.Line(7);
    // Drawing and updating stay off until the Room Start event (Other_4) finds an obj_background.
    // This follows the warm-up, which updates the systems by hand.
    for (int system : {Slot::smoke_s, Slot::smoke_s_bottom})
    {
        Call_part_system_automatic_draw(self, other, Unit_Slot(self, system), 0);
        Call_part_system_automatic_update(self, other, Unit_Slot(self, system), 0);
    }

    frame.Line(8);
    // No window has a size of -1, so the first Draw_76 sees a change and does the whole layout.
    Unit_Slot(self, Slot::old_window_height) = CUnitValue(-1.0);
    Unit_Slot(self, Slot::old_window_width) = CUnitValue(-1.0);
    Unit_Slot(self, Slot::is_drawing_cursor) = CUnitValue(0.0);
    frame.Line(9);
    Menu_SetAlarm(self, 1, 1);
    frame.Line(10);
    // Start from the actual window state, so that Step_0 saves only a later change.
    Unit_Global(Slot::is_fullscreen) = Call_window_get_fullscreen(self, other);
}

void ovl_Object_obj_control_Alarm_1(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    if (Unit_Above(Unit_Global(Slot::music), 0))
        Unit_CallScript(ovl_Script_audio_play_sound_2, self, other, Snd::snd_music, 1, 1, "snd_music");
}

void ovl_Object_obj_control_Step_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    const int room = Menu_Room(self);
    if (Unit_True(Unit_CallScript(ovl_Script_device_windowed, self, other)) && room != Room::rm_setup &&
        room != Room::rm_intro && room != Room::rm_language)
    {
        const CUnitValue fullscreen = Call_window_get_fullscreen(self, other);
        // The file is opened only when the state differs, and storing the new state last ends the
        // difference, so one toggle means one write. The global is left alone in the three rooms
        // excluded above, so a change made there is still noticed and saved in the next room that
        // qualifies.
        if (Unit_Compare(fullscreen, Unit_Global(Slot::is_fullscreen)) != 0)
        {
            Menu_OpenSave(self, other, Menu_SlotFile());
            Menu_WriteReal(self, other, "Options", "Fullscreen", fullscreen);
            // The last argument is 1 here, after a write; obj_custom_level passes 0 after merely
            // reading.
            Menu_CloseSave(self, other, 1);
            Unit_Global(Slot::is_fullscreen) = fullscreen;
        }
    }

    frame.Line(2);
    const bool android = Menu_OsType(self) == kOsAndroid;
    // The checks stop at the first key found. Android tries 111, then 4, then 67; other platforms
    // try 27, then 8.
    bool back = KeyPressed(self, other, android ? kAndroidEscape : kKeyEscape);
    if (!back && android) back = KeyPressed(self, other, kAndroidBack);
    if (!back) back = KeyPressed(self, other, android ? kAndroidBackspace : kKeyBackspace);
    // gp_cur serves as the index into gp_select_2 below, so it has to be above -1 first. In the
    // save slot room this pad button does not count as back.
    if (!back && Unit_Above(Unit_Global(Slot::gp_cur), -1) && room != Room::rm_save_file_select)
    {
        const int pad = Unit_Int(Unit_Global(Slot::gp_cur));
        back = Unit_True(Unit_CallScript(ovl_Script_gamepad_button_check_pressed_2, self, other, pad,
                                         Menu_GlobalElement(Slot::gp_select_2, pad)));
    }
    if (back) Menu_SetAlarm(self, 0, 1);

    frame.Line(3);
    // Counts the multiplayer notice down by one a step and stops below zero: 1 becomes 0, 0
    // becomes -1, and -1 stays. Draw_64 shows the notice while the value is above 0.
    RValue& gprequired = Unit_Slot(self, Slot::gprequired);
    if (!Unit_Below(gprequired, 0)) gprequired = CUnitValue(Unit_Real(gprequired) - 1);
}

void ovl_Object_obj_control_Alarm_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    const int room = Menu_Room(self);
    // Back means quit in these two rooms, where the device allows it. The function does not return
    // here, so the loop over obj_backmenu still runs afterwards.
    if ((room == Room::rm_save_file_select || room == Room::rm_language) &&
        Unit_True(Unit_CallScript(ovl_Script_device_can_quit_game, self, other)))
        Unit_CallScript(ovl_Script_game_end2, self, other);
    frame.Line(2);
    for (CUnitWith w(self, other, Obj::obj_backmenu); w.Next();)
    {
        // -1 switches off an alarm 0 the item may have pending, so that it cannot fire after the
        // script has already gone back.
        Menu_SetAlarm(w.Self(), 0, -1);
        Unit_CallScript(ovl_Script_scr_go_back_menu, w.Self(), w.Other());
    }
}

void ovl_Object_obj_control_Other_5(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Unit_Slot(self, Slot::gprequired) = CUnitValue(0.0);
    // Sounds in GameMaker play on across a room change, so the Room End event has to stop these
    // five by hand.
    const struct
    {
        int index;
        const char* name;
    } kLoopingSounds[] = {{Snd::snd_bullet_shell, "snd_bullet_shell"},
                          {Snd::snd_minigun, "snd_minigun"},
                          {Snd::snd_fire, "snd_fire"},
                          {Snd::snd_rocket_shot, "snd_rocket_shot"},
                          {Snd::snd_rocket_hit, "snd_rocket_hit"}};
    for (const auto& s : kLoopingSounds)
        Unit_CallScript(ovl_Script_audio_stop_sound_2, self, other, s.index, s.name);
    Call_effect_clear(self, other);
}

void ovl_Object_obj_control_Other_4(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    if (Menu_OsType(self) == kOsAndroid)
    {
        // Either object is enough, so a room with obj_level_start counts as a level even while no
        // player exists.
        const bool inLevel =
            Menu_Exists(self, other, Obj::obj_player) || Menu_Exists(self, other, Obj::obj_level_start);
        Call_extension_stubfunc_real(self, other, inLevel ? 3 : 2);
    }

    frame.Line(2);
    const bool smoke = Menu_Exists(self, other, Obj::obj_background);
    const int room = Menu_Room(self);
    // Smoke runs and shows only in rooms that hold an obj_background. Elsewhere it is hidden and
    // its updates stop too, except in rm_setup and rm_intro, where the update setting is left as
    // it was.
    for (int system : {Slot::smoke_s, Slot::smoke_s_bottom})
    {
        if (smoke)
        {
            Call_part_system_automatic_update(self, other, Unit_Slot(self, system), 1);
            Call_part_system_automatic_draw(self, other, Unit_Slot(self, system), 1);
        }
        else
        {
            Call_part_system_automatic_draw(self, other, Unit_Slot(self, system), 0);
            if (room != Room::rm_setup && room != Room::rm_intro)
                Call_part_system_automatic_update(self, other, Unit_Slot(self, system), 0);
        }
    }

    frame.Line(3);
    // Views belong to the room, so a new room needs its layout redone even if the window has kept
    // its size. The -1 values force that in the next Draw_76.
    Unit_Slot(self, Slot::old_window_height) = CUnitValue(-1.0);
    Unit_Slot(self, Slot::old_window_width) = CUnitValue(-1.0);
}

void ovl_Object_obj_control_Other_3(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // Particle resources are global and do not go with the instance, so the Game End event frees
    // them. The emitters go before the systems, because destroying them needs a system that still
    // exists.
    Call_part_type_destroy(self, other, Unit_Slot(self, Slot::smoke_top));
    Call_part_type_destroy(self, other, Unit_Slot(self, Slot::smoke_bottom));
    Call_part_emitter_destroy_all(self, other, Unit_Slot(self, Slot::smoke_s));
    Call_part_emitter_destroy_all(self, other, Unit_Slot(self, Slot::smoke_s_bottom));
    Call_part_system_destroy(self, other, Unit_Slot(self, Slot::smoke_s));
    Call_part_system_destroy(self, other, Unit_Slot(self, Slot::smoke_s_bottom));
}

void ovl_Object_obj_control_Draw_76(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    const double w = Unit_Real(Call_window_get_width(self, other));
    const double h = Unit_Real(Call_window_get_height(self, other));

    frame.Line(2);
    const int room = Menu_Room(self);
    // The layout below is skipped while the window size is unchanged. In rm_intro it is redone on
    // each run of this event.
    if (Unit_Equals(Unit_Slot(self, Slot::old_window_height), h) &&
        Unit_Equals(Unit_Slot(self, Slot::old_window_width), w) && room != Room::rm_intro)
        return;

    frame.Line(3);
    Unit_Slot(self, Slot::old_window_width) = CUnitValue(w);
    Unit_Slot(self, Slot::old_window_height) = CUnitValue(h);
    const double ratio = w / h;
    // 1.3334 is just above 4/3, so an exact 4:3 window takes the other branch with its plain
    // 640-wide view.
    if (ratio - 1.3334 > UNIT_EPSILON)
    {
        // Wider than 4:3: the view keeps its height of 480 and widens; in a map room the extra width is split on
        // both sides of the 640-wide world.
        const bool mapRoom = Unit_Equals(Call_instance_number(self, other, Obj::obj_pause), 1);
        // A 1280x720 window has a ratio of 1.778: the view becomes 853.3 wide, and in a map room
        // it starts at x -106.7, leaving the same extra width on both sides. Other rooms start at
        // 0 and gain the width on the right.
        Unit_Set(self, BuiltinVar::view_xview, CUnitValue(mapRoom ? -480 * (ratio - 1.33333333333333) / 2 : 0.0), 0);
        Unit_Set(self, BuiltinVar::view_wview, CUnitValue(ratio * 480), 0);
        if (room == Room::rm_credits) Unit_Set(self, BuiltinVar::view_wview, CUnitValue(ratio * 480 - 40), 1);
    }
    else
    {
        Unit_Set(self, BuiltinVar::view_xview, CUnitValue(0.0), 0);
        Unit_Set(self, BuiltinVar::view_wview, CUnitValue(640.0), 0);
    }

    frame.Line(4);
    const CUnitValue surface = Unit_Get(self, BuiltinVar::application_surface);
    // The surface follows the window's pixels, not the view's units. The minimum of 1 keeps a
    // window reported as 0 wide or high from asking for an empty surface.
    if (Unit_True(Call_surface_exists(self, other, surface)))
        Call_surface_resize(self, other, surface, std::max(1.0, w), std::max(1.0, h));

    frame.Line(5);
    // The GUI takes the size of view 0, so Draw GUI code works in the same units as the view,
    // whatever the window size.
    Call_display_set_gui_size(self, other, Unit_Get(self, BuiltinVar::view_wview, 0),
                              Unit_Get(self, BuiltinVar::view_hview, 0));

    frame.Line(6);
    // The regions read the view width, so they are set again after the view has been changed
    // above.
    SetRegion(self, other, Slot::smoke_s, Slot::smoke_e_top, -40);
    SetRegion(self, other, Slot::smoke_s_bottom, Slot::smoke_e_bottom, BottomY(self));

    frame.Line(7);
    // A view 853 wide gets a margin of 20 and one 640 wide gets 0. Menu items below then stand at
    // x 94 or 74, and other screens add the same global to their text positions.
    Unit_Global(Slot::over_scan_adjust) = CUnitValue(ViewWidth(self) - 700 > UNIT_EPSILON ? 20.0 : 0.0);

    frame.Line(8);
    const double itemX = 74 + Unit_Real(Unit_Global(Slot::over_scan_adjust));
    for (int object : {static_cast<int>(Obj::obj_menu_item), static_cast<int>(Obj::obj_backmenu)})
    {
        // Existence is tested first because x is read through the object, which needs an instance
        // to read from.
        if (Menu_Exists(self, other, object) && !Unit_Equals(Unit_GetByTarget(object, BuiltinVar::x), itemX))
            Unit_SetByTarget(object, BuiltinVar::x, CUnitValue(itemX));
    }
}

void ovl_Object_obj_control_Draw_64(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    const RValue& mode = Unit_Global(Slot::mode);
    const bool twoPlayerKeyboard = (Unit_Equals(mode, 1) || Unit_Equals(mode, 5) || Unit_Equals(mode, 3)) &&
                                   Unit_Equals(Unit_Global(Slot::p1_device), -2);
    // The setting is truncated, so 0.5 counts as off. Input mode 1 hides the cursor unless there
    // are two or more players or twoPlayerKeyboard holds, and touch controls hide it in all cases.
    const bool wanted = std::trunc(Unit_Real(Unit_Slot(self, Slot::draw_cursor))) > 0 &&
                        (!Unit_Equals(Unit_Global(Slot::input_mode), 1) ||
                         Unit_Real(Call_instance_number(self, other, Obj::obj_player)) >= 2 || twoPlayerKeyboard) &&
                        Unit_Equals(Unit_Global(Slot::touch_cons), 0);
    if (wanted)
    {
        // is_drawing_cursor remembers who shows the cursor, so the window cursor is switched only
        // on a change: -1 hides it here and 0 brings the default back in the branch below.
        if (!Unit_True(Unit_Slot(self, Slot::is_drawing_cursor)))
        {
            Call_window_set_cursor(self, other, -1);
            Unit_Slot(self, Slot::is_drawing_cursor) = CUnitValue(1.0);
        }
        // Sizes are given for a GUI whose smaller side is 720. At 480 the scale is 0.667, which
        // makes the cursor 21.3 and the crosshair 48 units wide.
        const double scale = std::min(Unit_Real(Call_display_get_gui_width(self, other)),
                                      Unit_Real(Call_display_get_gui_height(self, other))) /
                             720;
        const double mx = Unit_Real(Unit_CallScript(ovl_Script_device_mouse_x_to_gui_2, self, other, 0));
        const double my = Unit_Real(Unit_CallScript(ovl_Script_device_mouse_y_to_gui_2, self, other, 0));
        if (!Menu_Exists(self, other, Obj::obj_player))
        {
            Call_draw_sprite_stretched(self, other, Spr::spr_cursor, 0, mx, my, 32 * scale, 32 * scale);
        }
        else
        {
            const int room = Menu_Room(self);
            const int image = room == Room::rm_map_snowy_yard || room == Room::rm_map_arctic_post ? 1 : 0;
            // Stretched drawing places the top left corner and ignores the sprite's origin. Moving
            // back by 36, half of 72, centres the crosshair on the mouse, while spr_cursor above
            // has its corner there.
            Call_draw_sprite_stretched(self, other, Spr::spr_crosshair, image, mx - 36 * scale, my - 36 * scale,
                                       72 * scale, 72 * scale);
        }
    }
    else if (Unit_True(Unit_Slot(self, Slot::is_drawing_cursor)))
    {
        Unit_Slot(self, Slot::is_drawing_cursor) = CUnitValue(0.0);
        Call_window_set_cursor(self, other, 0);
    }

    frame.Line(2);
    const RValue& gprequired = Unit_Slot(self, Slot::gprequired);
    if (Unit_Above(gprequired, 0))
    {
        Call_draw_set_halign(self, other, 1);
        // The notice fades out over its last 60 steps: a count of 30 draws it at alpha 0.5.
        const double alpha = Unit_Real(gprequired) / 60;
        Call_draw_text_colour(self, other, Unit_Real(Call_display_get_gui_width(self, other)) / 2,
                              Unit_Real(Call_display_get_gui_height(self, other)) / 2,
                              "Multiplayer is not supported on your device.", MENU_RED, MENU_RED, MENU_RED, MENU_RED,
                              alpha);
    }
}
