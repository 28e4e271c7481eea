// The player object: set-up (hit points, gun, fire gate), the second player and level banner at room start, removal,
// the fire gate and rumble-stop alarms, and the step that decides death and level completion, and its drawing.
#include "game/PlayerShared.h"
#include "game/ResourceIds.h"
#include "game/UnitBuiltins.h"

namespace
{
// Bounds the gun search in Create_0, where g runs from 0 to 9 and serves as a room offset, a
// weapon number and a sprite frame, so the three must stay in the same order.
constexpr int kGunCount = 10;
// GameMaker colours keep blue in the high byte, so 0x40A0FF is red 255, green 160, blue 64, an
// orange. White leaves the sprite's own colours as they are.
constexpr double kTint = 0x40A0FF, kWhite = 0xFFFFFF;

// Both bounds are exclusive, so of the whole-number modes just 2 and 3 pass.
bool CustomMode()
{
    const RValue& mode = Unit_Global(Slot::mode);
    return Unit_Above(mode, 1) && Unit_Below(mode, 4);
}

double CustomHitPoints()
{
    const RValue& setting = Unit_Global(Slot::hp_custom);
    if (Unit_TextEquals(setting, "Very High")) return 32;
    if (Unit_TextEquals(setting, "High")) return 16;
    if (Unit_TextEquals(setting, "Normal")) return 4;
    if (Unit_TextEquals(setting, "Low")) return 1;
    // Anything else plays as the custom screen's default, "Normal".
    return 4;
}

// The count takes in the calling instance, so 1 means that the caller is the sole player.
int PlayerCount(CInstance* self, CInstance* other)
{
    return Unit_Int(Call_instance_number(self, other, Obj::obj_player));
}
} // namespace

// Runs for each player instance, also for the second one that Other_4 makes, so the reset of the
// global touch_off and the score script run again for that one.
void ovl_Object_obj_player_Create_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Unit_SetOwn(self, Slot::fire, 0);
    Unit_SetOwn(self, Slot::can_fire, 1);
    frame.Line(2);
    Unit_SetOwn(self, Slot::my, -1);
    Unit_SetOwn(self, Slot::mx, -1);
    for (int slot : {Slot::ms, Slot::md, Slot::sx, Slot::sy, Slot::ss, Slot::sd})
        Unit_SetOwn(self, slot, 0);
    frame.Line(3);
    Unit_SetGlobalNumber(Slot::touch_off, 0);
    frame.Line(4);
    // Placeholder until a real sound id is stored. Destroy_0 uses the field only while
    // minigunPlaying is set, so the -1 is not passed on from there as long as that flag is 0.
    Unit_SetOwn(self, Slot::minigun, -1);
    Unit_SetNumber(self, BuiltinVar::friction, 0.6);
    // The frame stands for the gun, so the animation must not advance; with a speed above 0 the
    // image_index chosen below would drift to other guns.
    Unit_SetNumber(self, BuiltinVar::image_speed, 0);
    Unit_SetOwn(self, Slot::direction2, 0);
    Unit_Own(self, Slot::current_level) = Unit_Global(Slot::level);
    Unit_SetOwn(self, Slot::level_done, 0);
    Unit_SetOwn(self, Slot::minigunPlaying, 0);
    frame.Line(5);
    // Outside modes 2 and 3 hp_custom is not looked at. Step_0 treats hit points below 1 as death,
    // so "Low" leaves a player that dies on losing a single point.
    Unit_SetOwn(self, Slot::hp, CustomMode() ? CustomHitPoints() : 4);
    frame.Line(6);
    Unit_SetNumber(self, BuiltinVar::timeline_index, TimeLine::tln_threeshot);
    Unit_SetOwn(self, Slot::control_start, 0);
    // 0 already passes the "above -1" tests in Destroy_0 and Alarm_2, so those address pad 0 until
    // another number is stored here; a negative number turns their vibration calls off.
    Unit_SetOwn(self, Slot::gpnum, 0);
    frame.Line(7);
    const RValue& mode = Unit_Global(Slot::mode);
    const CUnitValue room = Unit_Get(self, BuiltinVar::room);
    // Finds the gun from the room in modes below 2 or above 3, and from the chosen weapon in modes
    // 2 and 3. Mode 0 in room rm_map_building + 3 gives frame 3; mode 2 with weapon 7 gives frame
    // 7. With no match image_index keeps the value it had.
    for (int g = 0; g < kGunCount; ++g)
    {
        const bool byRoom =
            (Unit_Below(mode, 2) || Unit_Above(mode, 3)) && Unit_Equals(room, Room::rm_map_building + g);
        const bool byWeapon = Unit_Above(mode, 1) && Unit_Below(mode, 4) && Unit_Equals(Unit_Global(Slot::weapon), g);
        if (byRoom || byWeapon)
        {
            Unit_SetNumber(self, BuiltinVar::image_index, g);
            break;
        }
    }
    frame.Line(8);
    Unit_CallScript(&ovl_Script_scr_save_scores, self, other);
    frame.Line(9);
    Unit_SetOwn(self, Slot::should_rumble, 0);
    Unit_SetOwn(self, Slot::got_shot_flash, 0);
}

// In modes 1, 3 and 5 a lone player makes its partner 48 pixels below itself. The count test keeps
// a room that already holds two players from gaining a third. Create_0 does not set the player
// number, so it is given here.
void ovl_Object_obj_player_Other_4(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    if (Game_ModeIn({1, 3, 5}) && PlayerCount(self, other) == 1)
    {
        const int second = Game_Create(self, other, Unit_GetNumber(self, BuiltinVar::x),
                                       Unit_GetNumber(self, BuiltinVar::y) + 48, Obj::obj_player);
        // The target is the new instance's id, not the object, so the creator is not renumbered;
        // it takes number 1 on the next line. Step_0 relies on these numbers to let one player
        // decide the win.
        Unit_SetSlotByTarget(second, Slot::player, CUnitValue(2));
        Unit_SetOwn(self, Slot::player, 1);
    }
    else if (Game_ModeIn({0, 2, 4}))
    {
        frame.Line(2);
        Unit_SetOwn(self, Slot::player, 1);
    }
    frame.Line(3);
    Game_Create(self, other, 0, 0, Obj::obj_level_start);
}

// Clears what would outlive the instance: bullets attached to it, pad vibration and the minigun
// sound.
void ovl_Object_obj_player_Destroy_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    const int me = Unit_Id(self);
    // The comparison is with this instance's id, so bullets attached to the other player stay.
    for (CUnitWith w(self, other, Obj::obj_bullet_enemy); w.Next();)
        if (Unit_Equals(Unit_Own(w.Self(), Slot::attached), me)) Call_instance_destroy(w.Self(), w.Other());
    frame.Line(2);
    // Both motors are set to 0 because a pad keeps its last strength until told otherwise, and
    // after removal this instance's Alarm_2 can no longer do it.
    if (Unit_Above(Unit_Own(self, Slot::gpnum), -1))
        Call_gamepad_set_vibration(self, other, Unit_Own(self, Slot::gpnum), 0, 0);
    frame.Line(3);
    if (Unit_True(Unit_Own(self, Slot::minigunPlaying)))
    {
        Unit_CallScript(&ovl_Script_audio_stop_sound_id_2, self, other, Unit_Own(self, Slot::minigun));
        Unit_SetOwn(self, Slot::minigunPlaying, 0);
    }
}

// Closes the gate only if fire is 0 at the moment the alarm runs; otherwise can_fire keeps its
// value.
void ovl_Object_obj_player_Alarm_1(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    if (Unit_Equals(Unit_Own(self, Slot::fire), 0)) Unit_SetOwn(self, Slot::can_fire, 0);
}

void ovl_Object_obj_player_Alarm_2(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    if (Unit_Above(Unit_Own(self, Slot::gpnum), -1))
        Call_gamepad_set_vibration(self, other, Unit_Own(self, Slot::gpnum), 0, 0);
}

void ovl_Object_obj_player_Step_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // The visibility test matters after a win: the players are hidden then, so a hidden one with
    // no hit points left does not turn the finished level into a loss.
    if (Unit_Below(Unit_Own(self, Slot::hp), 1) && Unit_True(Unit_Get(self, BuiltinVar::visible)))
    {
        // With two players the other one plays on, so no end screen is made here.
        if (PlayerCount(self, other) == 2)
            Call_instance_destroy(self, other);
        else
        {
            // Destroying the instance does not end the running event, so the end screen and the
            // bullet removal below still happen in this step.
            Call_instance_destroy(self, other);
            Game_Create(self, other, 0, 0, Obj::obj_game_over);
            Call_instance_destroy(self, other, Obj::obj_bullet);
        }
    }
    frame.Line(2);
    // The level is won when no obj_enemy_parent instance is left. The test is skipped while
    // obj_pause has paused at 1, and with two players only number 1 makes it, so that one win does
    // not give two end screens. A sole survivor makes it whatever its number.
    if (!Unit_True(Unit_Own(self, Slot::level_done)) &&
        !Unit_Equals(Unit_GetSlotByTarget(Obj::obj_pause, Slot::paused), 1) &&
        (Unit_Equals(Unit_Own(self, Slot::player), 1) || PlayerCount(self, other) == 1) &&
        !Unit_True(Call_instance_exists(self, other, Obj::obj_enemy_parent)))
    {
        const int screen = Game_Create(self, other, 0, 0, Obj::obj_game_over);
        // Death and victory share obj_game_over; this flag on the new instance is what tells them
        // apart, and the death branch above leaves it unset.
        Unit_SetSlotByTarget(screen, Slot::mission_complete, CUnitValue(1));
        // The win is decided once: later steps of a won level make no further end screen.
        Unit_SetOwn(self, Slot::level_done, 1);
        // Players are hidden, not destroyed, so level_done survives on this instance and goes on
        // blocking a second win.
        for (CUnitWith w(self, other, Obj::obj_player); w.Next();)
            Unit_SetNumber(w.Self(), BuiltinVar::visible, 0);
        for (int object : {Obj::obj_smoke, Obj::obj_bullet, Obj::obj_bullet_shell, Obj::obj_bullet_enemy})
            Call_instance_destroy(self, other, object);
        Unit_CallScript(&ovl_Script_audio_stop_sound_2, self, other, Snd::snd_fire, "snd_fire");
        Unit_CallScript(&ovl_Script_audio_stop_sound_2, self, other, Snd::snd_minigun, "snd_minigun");
    }
    frame.Line(3);
    Unit_CallScript(&ovl_Script_scr_stop_flame_sound, self, other);
    frame.Line(4);
    // Counts the hit flash down by 0.1 a step: from 0.5 it is used up after about five steps.
    // Draw_0 tints the sprite for as long as the value is above 0.
    if (Unit_Above(Unit_Own(self, Slot::got_shot_flash), 0))
        Unit_SetOwn(self, Slot::got_shot_flash, Unit_Real(Unit_Own(self, Slot::got_shot_flash)) - 0.1);
}

void ovl_Object_obj_player_Draw_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Call_texture_set_interpolation(self, other, 0);
    frame.Line(2);
    // The tint is on or off, with no fade: a flash value of 0.9 looks the same as 0.2.
    const double colour = Unit_Above(Unit_Own(self, Slot::got_shot_flash), 0) ? kTint : kWhite;
    // The angle comes from direction2, not from image_angle, and scale and alpha are fixed at 1,
    // so changing those built-in variables has no effect on this drawing.
    Call_draw_sprite_ext(self, other, Spr::spr_player, Unit_Get(self, BuiltinVar::image_index),
                         Unit_Get(self, BuiltinVar::x), Unit_Get(self, BuiltinVar::y), 1, 1,
                         Unit_Own(self, Slot::direction2), colour, 1);
}
