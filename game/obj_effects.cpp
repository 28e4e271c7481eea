// The hit and impact effects: holes, ejected shells (capped at 200, stopped by walls, bouncing off each other),
// blood splats of soldiers and zombies, sparks, muzzle flashes that follow their shooter, and smoke puffs.
#include "game/PlayerShared.h"
#include "game/ResourceIds.h"
#include "game/UnitBuiltins.h"

namespace
{
constexpr int kShellCap = 200;
// Values of the player's image_index, which the shell's Create event reads as the gun in hand.
constexpr int kGunRifle = 1, kGunShotgun = 2, kGunMinigun = 7;

// The blood splat set-up shared by both blood objects: removed at once with blood off, else a random size, turn and
// alpha, gone after 3000 steps.
void BloodCreate(CUnitFrame& frame, CInstance* self, CInstance* other)
{
    frame.Line(1);
    // Destroying the instance does not leave this function, so the settings below are still made
    // on it.
    if (Unit_Equals(Unit_Global(Slot::blood), 0) || !Unit_True(Unit_Global(Slot::allow_blood)))
        Call_instance_destroy(self, other);
    frame.Line(2);
    // One value serves both axes and keeps the splat's proportions; the alpha is drawn separately,
    // so a small splat can still be opaque.
    const CUnitValue scale = Call_choose(self, other, 1, 0.9, 0.8, 0.7, 0.6, 0.5);
    Unit_Set(self, BuiltinVar::image_angle, Call_random(self, other, 360));
    Unit_Set(self, BuiltinVar::image_xscale, scale);
    Unit_Set(self, BuiltinVar::image_yscale, scale);
    Unit_Set(self, BuiltinVar::image_alpha, Call_choose(self, other, 1, 0.9, 0.8, 0.7, 0.6, 0.5));
    // When it runs out, the Alarm_0 event of either blood object destroys the splat.
    Unit_SetNumber(self, BuiltinVar::alarm, 3000, 0);
}
} // namespace

void ovl_Object_obj_hole_Create_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Unit_Set(self, BuiltinVar::image_angle, Call_random(self, other, 360));
}

void ovl_Object_obj_bullet_shell_Create_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Unit_SetNumber(self, BuiltinVar::friction, 0.3);
    frame.Line(2);
    // Without an obj_game_over the shell starts at 5 / 1 = 5, with one at 5 / 3 = 1.67.
    Unit_SetNumber(self, BuiltinVar::speed,
                   5 / (2 * Unit_Real(Call_instance_number(self, other, Obj::obj_game_over)) + 1));
    frame.Line(3);
    // Stops the animation, so that the frame chosen below for the shotgun stays.
    Unit_SetNumber(self, BuiltinVar::image_speed, 0);
    frame.Line(4);
    const int players = Unit_Int(Call_instance_number(self, other, Obj::obj_player));
    const CUnitValue gun = Unit_GetByTarget(Obj::obj_player, BuiltinVar::image_index);
    frame.Line(5);
    if (players > 0 && Unit_Equals(gun, kGunShotgun)) Unit_SetNumber(self, BuiltinVar::image_index, 1);
    frame.Line(6);
    // A new sound starts only when no shell sound is playing, so a burst of shells does not pile
    // up copies.
    if (Unit_Above(Unit_Global(Slot::vol_sound), 0) &&
        Unit_Equals(
            Unit_CallScript(&ovl_Script_audio_is_playing_2, self, other, Snd::snd_bullet_shell, "snd_bullet_shell"), 0))
        Game_PlaySoundAt(self, other, Snd::snd_bullet_shell, false);
    frame.Line(7);
    // A speed of 5 with friction 0.3 is used up in about 17 steps. By step 60 the shell lies
    // still, and Alarm_0 can end its collision tests.
    Unit_SetNumber(self, BuiltinVar::alarm, 60, 0);
    frame.Line(8);
    const bool bounces = players > 0 && !Unit_Equals(gun, kGunRifle) && !Unit_Equals(gun, kGunMinigun);
    // The states that Step_0 reads: 1 tests walls and other shells, -1 tests walls only, and 0 is
    // at rest. With the rifle, the minigun or no player alive the shell gets -1 and skips the test
    // against other shells.
    Unit_SetOwn(self, Slot::active, bounces ? 1 : -1);
}

void ovl_Object_obj_bullet_shell_Alarm_0(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Unit_SetOwn(self, Slot::active, 0);
}

void ovl_Object_obj_bullet_shell_Step_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // This comes before the test of active, so shells at rest can be removed as well. At 200
    // shells nothing happens; the 201st sets it off.
    if (Unit_Int(Call_instance_number(self, other, Obj::obj_bullet_shell)) > kShellCap)
        Call_instance_destroy(self, other);
    frame.Line(2);
    if (Unit_Equals(Unit_Own(self, Slot::active), 0)) return;
    const double x = Unit_GetNumber(self, BuiltinVar::x), y = Unit_GetNumber(self, BuiltinVar::y);
    // Tests the place the shell would reach with its present speed, so that it is stopped before
    // it enters the wall. It then goes back to its previous position and to state 0, which ends
    // further tests.
    if (Unit_True(Call_place_meeting(self, other, x + Unit_GetNumber(self, BuiltinVar::hspeed),
                                     y + Unit_GetNumber(self, BuiltinVar::vspeed), Obj::obj_wall)))
    {
        Unit_SetNumber(self, BuiltinVar::speed, 0);
        Unit_Set(self, BuiltinVar::x, Unit_Get(self, BuiltinVar::xprevious));
        Unit_Set(self, BuiltinVar::y, Unit_Get(self, BuiltinVar::yprevious));
        Unit_SetOwn(self, Slot::active, 0);
    }
    else if (Unit_Equals(Unit_Own(self, Slot::active), 1) &&
             Unit_True(Call_place_meeting(self, other, x, y, Obj::obj_bullet_shell)))
        Call_move_bounce_all(self, other, 1);
}

void ovl_Object_obj_zombie_blood_Create_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    BloodCreate(frame, self, other);
}

void ovl_Object_obj_zombie_blood_Alarm_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Call_instance_destroy(self, other);
}

void ovl_Object_obj_blood_Create_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    BloodCreate(frame, self, other);
}

void ovl_Object_obj_blood_Alarm_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Call_instance_destroy(self, other);
}

void ovl_Object_obj_spark_Other_7(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // Runs on the Animation End event, so a spark lasts for one pass of its animation and needs no
    // alarm.
    Call_instance_destroy(self, other);
}

void ovl_Object_obj_flash_Create_0(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // The flash lasts two steps. master stays -1 until a shooter is assigned, and Step_2 then
    // follows that shooter.
    Unit_SetNumber(self, BuiltinVar::alarm, 2, 0);
    Unit_SetOwn(self, Slot::master, -1);
}

void ovl_Object_obj_flash_Alarm_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Call_instance_destroy(self, other);
}

void ovl_Object_obj_flash_Step_2(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // This is the End Step event, which runs after the instances have moved, so the flash takes
    // the shooter's position of this same step and does not trail behind. If the shooter is gone,
    // the flash stays where it was.
    const RValue& master = Unit_Own(self, Slot::master);
    const int target = Unit_Target(master);
    // A master of -1 (never set) would name the flash itself: following it changes nothing.
    if (Unit_True(Call_instance_exists(self, other, master)) && target >= 0)
    {
        Unit_Set(self, BuiltinVar::x, Unit_GetByTarget(target, BuiltinVar::x));
        Unit_Set(self, BuiltinVar::y, Unit_GetByTarget(target, BuiltinVar::y));
    }
}

void ovl_Object_obj_smoke_Create_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // A random turn keeps puffs that share one sprite from looking alike.
    Unit_Set(self, BuiltinVar::image_angle, Call_random(self, other, 360));
}

void ovl_Object_obj_smoke_Other_7(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Call_instance_destroy(self, other);
}
