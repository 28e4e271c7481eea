// The player's guns: Alarm 0 fires the gun held (one row per gun: refire delay, projectiles, spread, speed, sound,
// flash, rumble, shell), the burst's shot script and its three time-line moments, and the end of the flame sound.
#include "game/PlayerShared.h"
#include "game/ResourceIds.h"
#include "game/UnitBuiltins.h"

namespace
{
// Fires the player's gun on a repeating alarm. Alarm 0 matches image_index to an EGun value, which
// is also the row number in kGuns, so the enum, the table and the sprite's frames must keep one
// order. FireGun sets the next alarm and makes the projectiles; the alarm event adds flash, rumble
// and shell. The burst only starts a time line, whose moments call scr_smg_shoot for each bullet.
// Aim comes from the player's direction2 slot throughout.
enum EGun : int
{
    GUN_PISTOL,
    GUN_RIFLE,
    GUN_SHOTGUN,
    GUN_ROCKET,
    GUN_DUAL,
    GUN_SNIPER,
    GUN_CROSSBOW,
    GUN_MINIGUN,
    GUN_BURST,
    GUN_FLAME,
    GUN_COUNT
};

// Only the default branch of FireGun loops over projectiles. The rocket, dual, minigun and flame
// branches make a fixed number, so changing their count here has no effect.
struct SGunRow
{
    int refire;      // alarm 0 steps until the next shot
    int projectiles; // projectiles made by Alarm 0 itself (the burst's come from its time line)
    double spread;   // direction2 - spread + random(2 spread); 0 aims exactly
    double speed;
    int sound; // started at the player unless the row's own rule starts it
    bool flash;
    double rumble;
};

// Rows follow EGun, two to a line. The burst's bullets take their spread of 5 and speed of 20 from
// scr_smg_shoot, so changes to those columns of its row do not reach them.
constexpr SGunRow kGuns[GUN_COUNT] = {
    {9, 1, 0, 20, Snd::snd_pistol, true, 0.5},         {3, 1, 5, 20, Snd::snd_assault_rifle, true, 0.5},
    {18, 5, 10, 20, Snd::snd_shotgun, true, 0.5},      {30, 1, 10, 20, Snd::snd_rocket_shot, true, 0.5},
    {7, 2, 0, 20, Snd::snd_pistol, true, 0.5},         {17, 1, 2, 20, Snd::snd_sniper, true, 0.5},
    {27, 1, 0, 20, Snd::snd_cross_bow, false, 0.25},   {1, 1, 10, 30, Snd::snd_minigun, true, 0.75},
    {12, 0, 5, 20, Snd::snd_submichenegun, true, 0.5}, {1, 1, 0, 15, Snd::snd_fire, true, 0.25},
};

bool SoundOn()
{
    return Unit_Above(Unit_Global(Slot::vol_sound), 0);
}

// Direction of one projectile: the aim, or a uniform draw within the spread either side of it.
double ShotDirection(CInstance* self, CInstance* other, double spread)
{
    // With aim 90 and spread 10 the result lies between 80 and 100: 80 plus a draw from 0 to 20.
    const double aim = Unit_Real(Unit_Own(self, Slot::direction2));
    if (spread == 0) return aim;
    return aim - spread + Unit_Real(Call_random(self, other, 2 * spread));
}

// A projectile at (x, y) sent along a direction at a speed; answers its id.
int Shoot(CInstance* self, CInstance* other, double x, double y, double direction, double speed)
{
    const int shot = Game_Create(self, other, x, y, Obj::obj_bullet);
    Unit_SetByTarget(shot, BuiltinVar::direction, CUnitValue(direction));
    Unit_SetByTarget(shot, BuiltinVar::image_angle, CUnitValue(direction));
    Unit_SetByTarget(shot, BuiltinVar::speed, CUnitValue(speed));
    return shot;
}

void Shell(CInstance* self, CInstance* other)
{
    const double aim = Unit_Real(Unit_Own(self, Slot::direction2));
    const int shell = Game_Create(self, other, Unit_GetNumber(self, BuiltinVar::x), Unit_GetNumber(self, BuiltinVar::y),
                                  Obj::obj_bullet_shell);
    // Directions run anticlockwise, so aim - 90 throws the shell out to the right of the aim:
    // aiming up at 90 sends it off at 0.
    Unit_SetByTarget(shell, BuiltinVar::direction, CUnitValue(aim - 90));
    Unit_SetByTarget(shell, BuiltinVar::image_angle, CUnitValue(aim));
}

void Flash(CInstance* self, CInstance* other)
{
    const int flash = Game_Create(self, other, Unit_GetNumber(self, BuiltinVar::x), Unit_GetNumber(self, BuiltinVar::y),
                                  Obj::obj_flash);
    Unit_SetSlotByTarget(flash, Slot::master, CUnitValue(Unit_Id(self)));
}

void Rumble(CInstance* self, CInstance* other, double k)
{
    if (Unit_Above(Unit_Own(self, Slot::gpnum), -1) && !Unit_Below(Unit_Own(self, Slot::should_rumble), 1))
    {
        const double strength = Unit_Real(Unit_Global(Slot::rumble)) * k;
        Call_gamepad_set_vibration(self, other, Unit_Own(self, Slot::gpnum), strength, strength);
    }
}

bool Playing(CInstance* self, CInstance* other, int sound, const char* name)
{
    return Unit_True(Unit_CallScript(&ovl_Script_audio_is_playing_2, self, other, sound, name));
}

// One run of a gun's row: the delay, its projectiles and sound.
void FireGun(CInstance* self, CInstance* other, int gun)
{
    const SGunRow& row = kGuns[gun];
    // Firing re-arms alarm 0, which keeps the gun repeating while fire is set. A run with fire off
    // does not come here, and the chain ends.
    Unit_SetNumber(self, BuiltinVar::alarm, row.refire, 0);
    const double x = Unit_GetNumber(self, BuiltinVar::x), y = Unit_GetNumber(self, BuiltinVar::y);
    switch (gun)
    {
        case GUN_ROCKET:
        {
            const int rocket = Game_Create(self, other, x, y, Obj::obj_bullet);
            // Inside the loop self is the rocket and other the player. The aim therefore comes
            // from w.Other(), while the sound is started at the rocket and its handle kept there,
            // or -1 when sound is off.
            for (CUnitWith w(self, other, rocket); w.Next();)
            {
                const double direction = ShotDirection(w.Other(), w.Self(), row.spread);
                Unit_SetNumber(w.Self(), BuiltinVar::direction, direction);
                Unit_SetNumber(w.Self(), BuiltinVar::image_angle, direction);
                Unit_SetNumber(w.Self(), BuiltinVar::speed, row.speed);
                if (SoundOn())
                    Unit_Own(w.Self(), Slot::myRocket) = Game_PlaySoundAt(w.Self(), w.Other(), row.sound, false);
                else
                    Unit_SetOwn(w.Self(), Slot::myRocket, -1);
            }
            break;
        }
        case GUN_DUAL:
        {
            const double aim = Unit_Real(Unit_Own(self, Slot::direction2));
            Shoot(self, other, x, y, aim, row.speed);
            const int second = Shoot(self, other, x, y, aim, row.speed);
            Unit_SetByTarget(second, BuiltinVar::sprite_index, CUnitValue(Spr::spr_bullet2));
            break;
        }
        case GUN_MINIGUN:
            Shoot(self, other, x, y, ShotDirection(self, other, row.spread), row.speed);
            // With a shot every step, the sound must be started only once: minigunPlaying blocks a
            // restart, and snd_minigun_start must no longer be playing.
            if (SoundOn() && !Unit_True(Unit_Own(self, Slot::minigunPlaying)) &&
                !Playing(self, other, Snd::snd_minigun_start, "snd_minigun_start"))
            {
                Unit_SetOwn(self, Slot::minigunPlaying, 1);
                Unit_Own(self, Slot::minigun) = Game_PlaySoundAt(self, other, row.sound, true);
            }
            // Leaves before the common sound call at the end, which would otherwise add another
            // copy with every shot.
            return;
        case GUN_BURST:
            // The position goes back to 0 so that every burst begins with its first moment.
            Unit_SetNumber(self, BuiltinVar::timeline_position, 0);
            Unit_SetNumber(self, BuiltinVar::timeline_running, 1);
            Unit_SetNumber(self, BuiltinVar::timeline_speed, 1);
            break;
        case GUN_FLAME:
        {
            // The flame starts 32 pixels out, 7 degrees clockwise of the aim, converted to
            // radians. An aim of 97 gives 90 degrees and so the point (x, y - 32); the sine is
            // subtracted because y grows downwards.
            const double theta = (Unit_Real(Unit_Own(self, Slot::direction2)) - 7) * GAME_PI / 180;
            Shoot(self, other, x + Unit_Cos(theta) * 32, y - Unit_Real(Call_sin(self, other, theta)) * 32,
                  Unit_Real(Unit_Own(self, Slot::direction2)), row.speed);
            return;
        }
        default:
            for (int i = 0; i < row.projectiles; ++i)
                Shoot(self, other, x, y, ShotDirection(self, other, row.spread), row.speed);
            break;
    }
    if (SoundOn() && gun != GUN_ROCKET) Game_PlaySoundAt(self, other, row.sound, false);
}
} // namespace

void ovl_Object_obj_player_Alarm_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // An invisible player stops here, so can_fire and alarm 2 are left as they were.
    if (!Unit_True(Unit_Get(self, BuiltinVar::visible))) return;
    frame.Line(2);
    const bool firing = Unit_True(Unit_Own(self, Slot::fire));
    const CUnitValue gunValue = Unit_Get(self, BuiltinVar::image_index);
    // Stays -1 when image_index matches no gun, which keeps kGuns from being read out of range
    // below.
    int gun = -1;
    for (int g = 0; g < GUN_COUNT && gun < 0; ++g)
        if (Unit_Equals(gunValue, g)) gun = g;
    if (firing && gun >= 0)
    {
        FireGun(self, other, gun);
        if (gun == GUN_FLAME)
        {
            Flash(self, other);
            // FireGun plays nothing for the flame. The check keeps a shot every step from stacking
            // copies of the sound, which scr_stop_flame_sound can end later.
            if (SoundOn() && !Playing(self, other, Snd::snd_fire, "snd_fire"))
                Game_PlaySoundAt(self, other, Snd::snd_fire, true);
        }
        else if (kGuns[gun].flash)
            Flash(self, other);
        Rumble(self, other, kGuns[gun].rumble);
    }
    frame.Line(3);
    // The burst is left out because scr_smg_shoot ejects a shell with each of its bullets; the
    // rocket, crossbow and flame eject none.
    if (firing && gun != GUN_ROCKET && gun != GUN_CROSSBOW && gun != GUN_FLAME && gun != GUN_BURST) Shell(self, other);
    frame.Line(4);
    Unit_SetOwn(self, Slot::can_fire, 1);
    frame.Line(5);
    Unit_SetNumber(self, BuiltinVar::alarm, gun == GUN_BURST ? 8 : 6, 2);
}

// Makes one bullet of a burst and its shell. Sound, flash and rumble come once per burst from
// Alarm 0. The aim is read anew for each bullet, so a burst follows a player who turns.
RValue& ovl_Script_scr_smg_shoot(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Shoot(self, other, Unit_GetNumber(self, BuiltinVar::x), Unit_GetNumber(self, BuiltinVar::y),
          ShotDirection(self, other, 5), 20);
    frame.Line(2);
    Shell(self, other);
    frame.Line(3);
    return Unit_ScriptResult(result);
}

RValue& ovl_Script_scr_stop_flame_sound(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // The sound may stop only when no bullet of either kind is left, even if fire was released
    // earlier. With another gun in hand this script does nothing.
    if (Unit_Equals(Unit_Get(self, BuiltinVar::image_index), GUN_FLAME) &&
        !Unit_True(Call_instance_exists(self, other, Obj::obj_bullet)) &&
        !Unit_True(Call_instance_exists(self, other, Obj::obj_bullet_enemy)))
        Unit_CallScript(&ovl_Script_audio_stop_sound_2, self, other, Snd::snd_fire, "snd_fire");
    return Unit_ScriptResult(result);
}

// Runs on the player after Alarm 0 has set the time line going. The next two moments do the same,
// which makes three bullets a burst.
void Timeline_tln_threeshot_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Unit_CallScript(&ovl_Script_scr_smg_shoot, self, other);
}

void Timeline_tln_threeshot_1(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Unit_CallScript(&ovl_Script_scr_smg_shoot, self, other);
}

void Timeline_tln_threeshot_2(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Unit_CallScript(&ovl_Script_scr_smg_shoot, self, other);
}
