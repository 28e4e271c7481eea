// Soldier fire: the volley of each gun from Alarm 0, slowed by k = 2 x the number of level-end screens + 1, and the
// three-shot burst of time line 1.
#include "game/PlayHelpers.h"
#include "game/ResourceIds.h"

namespace
{

// Without an end screen the factor is 1, with one it is 3. This matches the third to which the end
// screen cuts the speeds of existing instances: a period of 13 steps becomes 39 and a bullet speed
// of 20 becomes about 6.7.
double SlowFactor(CInstance* self, CInstance* other)
{
    return 2 * Unit_Real(Call_instance_number(self, other, Obj::obj_game_over)) + 1;
}

// One enemy projectile at (x, y) flying along direction at speed; answers its id.
CUnitValue Shoot(CInstance* self, CInstance* other, double x, double y, double direction, double speed)
{
    CUnitValue shot = Call_instance_create(self, other, x, y, Obj::obj_bullet_enemy);
    const int id = Unit_Target(shot);
    // direction steers the flight and image_angle turns the picture, so both are needed. Callers
    // that must change the projectile further do so through the returned id.
    Unit_SetByTarget(id, BuiltinVar::direction, CUnitValue(direction));
    Unit_SetByTarget(id, BuiltinVar::image_angle, CUnitValue(direction));
    Unit_SetByTarget(id, BuiltinVar::speed, CUnitValue(speed));
    return shot;
}

// direction2 - spread/2 + random(spread)
double Spread(CInstance* self, CInstance* other, double spread)
{
    // With an aim of 90 and a spread of 10 the result lies between 85 and 95.
    return Play_Slot(self, Slot::direction2) - spread / 2 + Unit_Real(Call_random(self, other, spread));
}

void Sound(CInstance* self, double sound)
{
    if (Unit_Above(Unit_Global(Slot::vol_sound), 0)) Play_SoundAt(self, sound, false);
}

void Flash(CInstance* self, CInstance* other)
{
    CUnitValue flash =
        Call_instance_create(self, other, Unit_Get(self, BuiltinVar::x), Unit_Get(self, BuiltinVar::y), Obj::obj_flash);
    // The flash learns whose it is through `master`, which holds the soldier's id.
    Unit_SetSlotByTarget(Unit_Target(flash), Slot::master, CUnitValue(Unit_Id(self)));
}

// Angles grow anticlockwise, so aim - 90 throws the shell out to the soldier's right. With an aim
// of 0, to the right of the screen, the shell flies down the screen.
void Shell(CInstance* self, CInstance* other)
{
    CUnitValue shell = Call_instance_create(self, other, Unit_Get(self, BuiltinVar::x), Unit_Get(self, BuiltinVar::y),
                                            Obj::obj_bullet_shell);
    const double aim = Play_Slot(self, Slot::direction2);
    Unit_SetByTarget(Unit_Target(shell), BuiltinVar::direction, CUnitValue(aim - 90));
    Unit_SetByTarget(Unit_Target(shell), BuiltinVar::image_angle, CUnitValue(aim));
}

// Period in steps (times k) and base speed (divided by k) of guns 0-9.
constexpr double kPeriod[10] = {13, 3, 18, 30, 7, 17, 27, 1, 12, 1};
// Both tables are indexed by the gun number, which is the soldier's image_index. The speed of gun
// 8 is 0 because Alarm 0 fires no shot for it; its shots come from the time line with their own
// speed.
constexpr double kSpeed[10] = {20, 20, 20, 20, 20, 20, 20, 30, 0, 15};
} // namespace

// One volley. The soldier's step arms this alarm for the first shot, and from then on it arms
// itself with the gun's period until the step sets `fire` back to 0.
void ovl_Object_obj_enemy_Alarm_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // Sight was lost since the alarm was set. Returning before the alarm is armed again ends the
    // chain, and the next sighting starts a new one.
    if (!Unit_Equals(Unit_Slot(self, Slot::fire), 1)) return;
    frame.Line(2);
    // Read once per volley, so that the period and the projectile speed are slowed by the same
    // factor.
    const double k = SlowFactor(self, other);
    frame.Line(3);
    int gun = -1;
    for (int g = 0; g <= 9; ++g)
        if (Unit_Equals(Unit_Get(self, BuiltinVar::image_index), g)) gun = g;
    // An image_index that is not one of 0 to 9 has no row in the tables, so it must not reach
    // them.
    if (gun < 0) return;
    // Gun 2 fires again after 18 steps, or after 54 while an end screen exists.
    Unit_Set(self, BuiltinVar::alarm, CUnitValue(kPeriod[gun] * k), 0);

    frame.Line(4);
    const double x = Play_Real(self, BuiltinVar::x), y = Play_Real(self, BuiltinVar::y);
    const double aim = Play_Slot(self, Slot::direction2), speed = kSpeed[gun] / k;
    switch (gun)
    {
        case 0:
        case 6:
            Shoot(self, other, x, y, aim, speed);
            break;
        case 1:
            Shoot(self, other, x, y, Spread(self, other, 10), speed);
            break;
        case 2:
            // Five pellets, each with its own random angle within 10 degrees either side of the
            // aim.
            for (int i = 0; i < 5; ++i)
                Shoot(self, other, x, y, Spread(self, other, 20), speed);
            break;
        case 3:
        {
            // The rocket carries the id of its own launch sound in `myRocket`, or -1 when the
            // sound is off. That is why gun 3 plays nothing in the second switch.
            CUnitValue rocket = Shoot(self, other, x, y, Spread(self, other, 20), speed);
            frame.Line(5);
            const CUnitValue sound = Unit_Above(Unit_Global(Slot::vol_sound), 0)
                                         ? Play_SoundAt(self, Snd::snd_rocket_shot, false)
                                         : CUnitValue(-1.0);
            Unit_SetSlotByTarget(Unit_Target(rocket), Slot::myRocket, sound);
            break;
        }
        case 4:
        {
            Shoot(self, other, x, y, aim, speed);
            // The second bullet has the same start, angle and speed as the first and differs in
            // its sprite.
            CUnitValue second = Shoot(self, other, x, y, aim, speed);
            Unit_SetByTarget(Unit_Target(second), BuiltinVar::sprite_index, CUnitValue(Spr::spr_bullet2));
            break;
        }
        case 5:
            Shoot(self, other, x, y, Spread(self, other, 4), speed);
            break;
        case 7:
            Shoot(self, other, x, y, Spread(self, other, 20), speed);
            break;
        case 9:
        {
            // The shot starts 32 pixels out, at 7 degrees clockwise from the aim, but still flies
            // along the aim. An aim of 7 gives a = 0 and the start (x + 32, y). The sine is
            // subtracted because y grows down the screen.
            const double a = (aim - 7) * 3.14159265358979 / 180;
            Shoot(self, other, x + Unit_Cos(a) * 32, y - Unit_Real(Call_sin(self, other, a)) * 32, aim, speed);
            break;
        }
        // Gun 8 ends up here, as its bullets are fired by the time line started below.
        default:
            break;
    }

    frame.Line(5);
    switch (gun)
    {
        case 0:
        case 4:
            Sound(self, Snd::snd_pistol);
            Flash(self, other);
            break;
        case 1:
            Sound(self, Snd::snd_assault_rifle);
            Flash(self, other);
            break;
        case 2:
            Sound(self, Snd::snd_shotgun);
            Flash(self, other);
            break;
        case 3:
            Flash(self, other);
            break;
        case 5:
            Sound(self, Snd::snd_sniper);
            Flash(self, other);
            break;
        case 6:
            Sound(self, Snd::snd_cross_bow);
            break;
        case 7:
            // Gun 7 fires every step at normal speed, so the flag keeps the sound from being
            // started again with each shot. The id is kept for the step and the Destroy event,
            // which stop the sound with it.
            if (Unit_Above(Unit_Global(Slot::vol_sound), 0) && !Unit_True(Unit_Slot(self, Slot::minigunPlaying)))
            {
                Unit_Slot(self, Slot::minigunPlaying) = CUnitValue(1.0);
                Unit_Slot(self, Slot::minigun) = Play_SoundAt(self, Snd::snd_minigun, true);
            }
            Flash(self, other);
            break;
        case 8:
            // Rewinding before starting makes each alarm play the burst from its first moment.
            Unit_Set(self, BuiltinVar::timeline_position, CUnitValue(0.0));
            Unit_Set(self, BuiltinVar::timeline_running, CUnitValue(1.0));
            Unit_Set(self, BuiltinVar::timeline_speed, CUnitValue(1.0));
            Sound(self, Snd::snd_submichenegun);
            Flash(self, other);
            break;
        case 9:
            Flash(self, other);
            // The check asks for the sound itself and not for one this soldier started, so several
            // soldiers with gun 9 share one sound.
            if (Unit_Above(Unit_Global(Slot::vol_sound), 0) &&
                !Unit_True(Unit_CallScript(&ovl_Script_audio_is_playing_2, self, other, Snd::snd_fire, "snd_fire")))
                Play_SoundAt(self, Snd::snd_fire, true);
            break;
        default:
            break;
    }

    frame.Line(6);
    // Guns 3, 6 and 9 drop no shell. Gun 8 does, but its shells come with each shot of the burst.
    if (gun != 3 && gun != 6 && gun != 8 && gun != 9) Shell(self, other);
}

// One shot of the burst of gun 8. Angle and slowing are worked out anew for each shot, so the
// burst follows a turning soldier. `fire` is not looked at, so a burst already begun goes on when
// a wall comes between.
RValue& ovl_Script_scr_enemy_smg_shoot(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    CUnitFrame frame(__func__);
    Unit_ScriptResult(result);
    frame.Line(1);
    const double direction = Spread(self, other, 10);
    frame.Line(2);
    Shoot(self, other, Play_Real(self, BuiltinVar::x), Play_Real(self, BuiltinVar::y), direction,
          20 / SlowFactor(self, other));
    frame.Line(3);
    Shell(self, other);
    return result;
}

// The three moments of the time line run the same script, so one burst gives three bullets and
// three shells.
void Timeline_tln_threeshot_enemy_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Unit_CallScript(&ovl_Script_scr_enemy_smg_shoot, self, other);
}

void Timeline_tln_threeshot_enemy_1(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Unit_CallScript(&ovl_Script_scr_enemy_smg_shoot, self, other);
}

void Timeline_tln_threeshot_enemy_2(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Unit_CallScript(&ovl_Script_scr_enemy_smg_shoot, self, other);
}
