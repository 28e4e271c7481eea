// The player's projectile: its kind by the shooter's gun (bullet, sniper bullet, rocket, crossbow bolt, flame), the
// alarms that show it, end a flame and make a stuck bolt bleed, the rocket's smoke, the growing flame, the riding
// bolt, its hits on soldiers, zombies and walls with the rocket's blast, and its drawing with a faint trailing copy.
#include "game/PlayerShared.h"
#include "game/ResourceIds.h"
#include "game/UnitBuiltins.h"

namespace
{
// Runs one projectile from creation to removal. Create picks sprite, scale and alarms by the gun
// number; alarm 3 shows the projectile, alarm 2 ends a flame, and alarms 0 and 1 drip blood from a
// stuck bolt. The target collisions chain the helpers: contact damage, extra damage by gun, blood,
// then Attach. Two slots carry the state between them: hit becomes 1 once a bolt has stuck, and
// attached holds the id of the last target struck. The helpers test both, so the order of calls
// within an event matters.
constexpr int kGunRocket = 3, kGunSniper = 5, kGunCrossbow = 6, kGunFlame = 9;
constexpr int kEffectExplosion = 0;
constexpr double kBlack = 0, kWhite = 0xFFFFFF;
constexpr double kBlastReach = 56, kBlastDamage = 4;

// The gun of the first live player, read afresh at each test (undefined with no player, matching no gun).
bool GunIs(int gun)
{
    return Unit_Equals(Unit_GetByTarget(Obj::obj_player, BuiltinVar::image_index), gun);
}

bool Moving(CInstance* self)
{
    return !Unit_Equals(Unit_Get(self, BuiltinVar::speed), 0);
}

// The sprite is chosen in Create and stays with the projectile, whereas GunIs follows the gun the
// player holds now.
bool SpriteIs(CInstance* self, int sprite)
{
    return Unit_Equals(Unit_Get(self, BuiltinVar::sprite_index), sprite);
}

void RocketHitSound(CInstance* self, CInstance* other)
{
    if (Unit_Above(Unit_Global(Slot::vol_sound), 0)) Game_PlaySoundAt(self, other, Snd::snd_rocket_hit, false);
}

void StopRocket(CInstance* self, CInstance* other)
{
    Unit_CallScript(&ovl_Script_audio_stop_sound_id_2, self, other, Unit_Own(self, Slot::myRocket));
}

void CreateHere(CInstance* self, CInstance* other, int object)
{
    Game_Create(self, other, Unit_GetNumber(self, BuiltinVar::x), Unit_GetNumber(self, BuiltinVar::y), object);
}

// Size 0 is GameMaker's small effect.
void Explosion(CInstance* self, CInstance* other)
{
    Call_effect_create_above(self, other, kEffectExplosion, Unit_Get(self, BuiltinVar::x),
                             Unit_Get(self, BuiltinVar::y), 0, kBlack);
}

// Every soldier and zombie whose bounding box is less than 56 pixels from the rocket's loses 4 hit points.
void Blast(CInstance* self, CInstance* other)
{
    // The id is taken before the loop because inside it each enemy is the one measuring its
    // distance to the rocket. The limit is strict: at 55 pixels an enemy is hurt, at 56 it is not.
    const int rocket = Unit_Id(self);
    for (CUnitWith w(self, other, Obj::obj_enemy_parent); w.Next();)
        if (Unit_Below(Call_distance_to_object(w.Self(), w.Other(), rocket), kBlastReach))
            Unit_SetOwn(w.Self(), Slot::hp, Unit_Real(Unit_Own(w.Self(), Slot::hp)) - kBlastDamage);
}

void Damage(CInstance* target, double amount)
{
    Unit_SetOwn(target, Slot::hp, Unit_Real(Unit_Own(target, Slot::hp)) - amount);
}

// A moving projectile's touch costs the target 1 hit point.
void Touch(CInstance* self, CInstance* target)
{
    // A collision event repeats in each step while the two overlap. The speed test keeps a stuck
    // bolt, stopped by the Step, from costing a hit point every time.
    if (Moving(self)) Damage(target, 1);
}

// A bolt's first strike: it sticks, does 1 more damage and starts bleeding by the given alarm. False for any other.
bool BoltStrike(CInstance* self, CInstance* target, int bleedAlarm)
{
    // All three conditions are needed: hit limits the strike to one, and the speed test leaves out
    // a bolt already stopped by a wall.
    if (!(GunIs(kGunCrossbow) && Unit_Equals(Unit_Own(self, Slot::hit), 0) && Moving(self))) return false;
    Unit_SetOwn(self, Slot::hit, 1);
    Damage(target, 1);
    // The alarm number chooses the blood: alarm 0 makes obj_blood, alarm 1 obj_zombie_blood. The
    // first drop comes 30 steps after the strike.
    Unit_SetNumber(self, BuiltinVar::alarm, 30, bleedAlarm);
    return true;
}

// Blood where a projectile that has not stuck strikes moving (a rocket bleeds nothing).
void Bleed(CInstance* self, CInstance* other, int bloodObject)
{
    // In the event where a bolt strikes, BoltStrike has already set hit to 1, so no blood appears
    // here and the bolt's bleeding is left to its alarm.
    if (Unit_Equals(Unit_Own(self, Slot::hit), 0) && Moving(self) && !GunIs(kGunRocket))
        CreateHere(self, other, bloodObject);
}

// Declared ahead because Attach, which comes first, calls it.
void HitFlash(CInstance* self, CInstance* target);

// The end of a target hit: the damage flash, the target taken as attached, and removal unless it is a bolt.
void Attach(CUnitFrame& frame, int line, CInstance* self, CInstance* other)
{
    // The line number is a parameter because the callers stand at different lines: from 6 this
    // marks 6, 7 and 8, from 4 it marks 4, 5 and 6.
    frame.Line(line);
    HitFlash(self, other);
    frame.Line(line + 1);
    // Must follow HitFlash, which flashes only while attached is still 0.
    Unit_SetOwn(self, Slot::attached, Unit_Id(other));
    frame.Line(line + 2);
    if (!GunIs(kGunCrossbow)) Call_instance_destroy(self, other);
}

// With blood off, the first moving contact shows the hit as the target's damage flash.
void HitFlash(CInstance* self, CInstance* target)
{
    if ((Unit_Equals(Unit_Global(Slot::blood), 0) || !Unit_True(Unit_Global(Slot::allow_blood))) &&
        Unit_Equals(Unit_Own(self, Slot::attached), 0) && Moving(self))
        Unit_SetOwn(target, Slot::got_shot_flash, 0.5);
}
} // namespace

void ovl_Object_obj_bullet_Create_0(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // The comma in the conditions below sets the line mark just before each test is evaluated, and
    // only if the tests above it failed.
    if (GunIs(kGunRocket))
    {
        Unit_SetNumber(self, BuiltinVar::sprite_index, Spr::spr_rocket);
        Unit_SetNumber(self, BuiltinVar::alarm, 2, 3);
    }
    else if (frame.Line(2), GunIs(kGunCrossbow))
    {
        Unit_SetNumber(self, BuiltinVar::sprite_index, Spr::spr_bolt);
        Unit_SetNumber(self, BuiltinVar::alarm, 1, 3);
    }
    else if (frame.Line(3), GunIs(kGunFlame))
    {
        Unit_SetNumber(self, BuiltinVar::sprite_index, Spr::spr_flame);
        Unit_SetNumber(self, BuiltinVar::visible, 1);
        // A flame is visible at once and lives 10 steps, until alarm 2 destroys it. It starts at a
        // fifth of its size for the Step to enlarge.
        Unit_SetNumber(self, BuiltinVar::alarm, 10, 2);
        Unit_SetNumber(self, BuiltinVar::image_xscale, 0.2);
        Unit_SetNumber(self, BuiltinVar::image_yscale, 0.2);
    }
    else if (frame.Line(4), GunIs(kGunSniper))
        Unit_SetNumber(self, BuiltinVar::alarm, 3, 3);
    else
    {
        frame.Line(5);
        Unit_SetNumber(self, BuiltinVar::alarm, 2, 3);
    }
    frame.Line(6);
    Unit_SetOwn(self, Slot::hit, 0);
    // 0 can stand for no target, as GameMaker's instance ids start far above it.
    Unit_SetOwn(self, Slot::attached, 0);
}

void ovl_Object_obj_bullet_Alarm_3(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Unit_SetNumber(self, BuiltinVar::visible, 1);
}

void ovl_Object_obj_bullet_Alarm_2(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Call_instance_destroy(self, other);
}

void ovl_Object_obj_bullet_Alarm_1(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // Arming itself again makes the bleeding repeat every 30 steps for as long as the bolt exists.
    Unit_SetNumber(self, BuiltinVar::alarm, 30, 1);
    CreateHere(self, other, Obj::obj_zombie_blood);
}

void ovl_Object_obj_bullet_Alarm_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Unit_SetNumber(self, BuiltinVar::alarm, 30, 0);
    CreateHere(self, other, Obj::obj_blood);
}

void ovl_Object_obj_bullet_Step_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    if (SpriteIs(self, Spr::spr_rocket) && Unit_True(Unit_Get(self, BuiltinVar::visible)))
    {
        const double x = Unit_GetNumber(self, BuiltinVar::x), y = Unit_GetNumber(self, BuiltinVar::y);
        const double dx = x - Unit_GetNumber(self, BuiltinVar::xprevious);
        const double dy = y - Unit_GetNumber(self, BuiltinVar::yprevious);
        // Four puffs fill the last stretch of the path evenly. If x went from 100 to 120, they
        // stand at 120, 110, 115 and 105.
        Game_Create(self, other, x, y, Obj::obj_smoke);
        Game_Create(self, other, x - dx / 2, y - dy / 2, Obj::obj_smoke);
        Game_Create(self, other, x - dx / 4, y - dy / 4, Obj::obj_smoke);
        Game_Create(self, other, x - 3 * dx / 4, y - 3 * dy / 4, Obj::obj_smoke);
    }
    else if (frame.Line(2), SpriteIs(self, Spr::spr_flame))
    {
        // The scale goes from 0.2 to 0.4 after one Step and reaches 1.0 after four.
        Unit_SetNumber(self, BuiltinVar::image_xscale, Unit_GetNumber(self, BuiltinVar::image_xscale) + 0.2);
        Unit_SetNumber(self, BuiltinVar::image_yscale, Unit_GetNumber(self, BuiltinVar::image_yscale) + 0.2);
    }
    else if (frame.Line(3), Unit_True(Unit_Own(self, Slot::hit)) &&
                                Unit_True(Call_instance_exists(self, other, Obj::obj_enemy_parent)))
    {
        // The bolt is put on its target's position in each step, so it moves along with it. Speed
        // 0 also ends its contact damage, since Touch and BoltStrike ask for movement.
        const int target = Unit_Target(Unit_Own(self, Slot::attached));
        Unit_Set(self, BuiltinVar::x, Unit_GetByTarget(target, BuiltinVar::x));
        Unit_Set(self, BuiltinVar::y, Unit_GetByTarget(target, BuiltinVar::y));
        Unit_SetNumber(self, BuiltinVar::speed, 0);
    }
}

void ovl_Object_obj_bullet_Collision_3(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    if (GunIs(kGunCrossbow) || GunIs(kGunRocket) || GunIs(kGunFlame))
    {
        if (GunIs(kGunRocket))
        {
            // The effects and the blast read the rocket's position, id and sound, so they come
            // before its removal.
            StopRocket(self, other);
            RocketHitSound(self, other);
            CreateHere(self, other, Obj::obj_hole);
            Explosion(self, other);
            Blast(self, other);
            Call_instance_destroy(self, other);
        }
        else
            Unit_SetNumber(self, BuiltinVar::speed, 0);
        return;
    }
    frame.Line(2);
    Call_instance_destroy(self, other);
    // instance_destroy does not end the running event in GameMaker, so the direction and position
    // can still be read for the spark.
    const double direction = Unit_GetNumber(self, BuiltinVar::direction);
    const double radians = direction * GAME_PI / 180;
    // The spark stands 24 pixels ahead along the flight. The sine is subtracted because y grows
    // downwards: direction 90 gives x and y - 24.
    const int spark = Game_Create(self, other, Unit_GetNumber(self, BuiltinVar::x) + Unit_Cos(radians) * 24,
                                  Unit_GetNumber(self, BuiltinVar::y) - Unit_Real(Call_sin(self, other, radians)) * 24,
                                  Obj::obj_spark);
    Unit_SetByTarget(spark, BuiltinVar::image_angle, Call_random(self, other, 360));
    Unit_SetByTarget(spark, BuiltinVar::direction, CUnitValue(direction));
}

void ovl_Object_obj_bullet_Collision_2(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Touch(self, other);
    frame.Line(2);
    // Touch has already taken 1 point, so a bolt costs 2 in all. With 2 points left the target
    // falls to 0 and the bolt goes too; with 5 it falls to 3 and the bolt stays.
    if (BoltStrike(self, other, 1) && Unit_Below(Unit_Own(other, Slot::hp), 1)) Call_instance_destroy(self, other);
    frame.Line(3);
    if (GunIs(kGunRocket))
    {
        Explosion(self, other);
        Blast(self, other);
    }
    else if (GunIs(kGunSniper))
        Damage(other, 4);
    frame.Line(4);
    Bleed(self, other, Obj::obj_zombie_blood);
    frame.Line(5);
    if (SpriteIs(self, Spr::spr_rocket))
    {
        StopRocket(self, other);
        RocketHitSound(self, other);
        CreateHere(self, other, Obj::obj_hole);
    }
    Attach(frame, 6, self, other);
}

void ovl_Object_obj_bullet_Collision_1(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Touch(self, other);
    frame.Line(2);
    if (BoltStrike(self, other, 0))
        ; // the bolt sticks
    else if (GunIs(kGunRocket))
    {
        StopRocket(self, other);
        RocketHitSound(self, other);
        Explosion(self, other);
        // The struck soldier is itself within the blast, so a direct hit by a moving rocket costs
        // 1 + 4 = 5 points.
        Blast(self, other);
        CreateHere(self, other, Obj::obj_hole);
    }
    else if (GunIs(kGunSniper))
        Damage(other, 4);
    frame.Line(3);
    Bleed(self, other, Obj::obj_blood);
    Attach(frame, 4, self, other);
}

void ovl_Object_obj_bullet_Draw_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // The copy at the previous position is drawn first, at a quarter of full opacity, so the
    // bullet lies over its own trail. Image -1 stands for the current one.
    if (SpriteIs(self, Spr::spr_bullet) || SpriteIs(self, Spr::spr_bullet2))
        Call_draw_sprite_ext(self, other, Unit_Get(self, BuiltinVar::sprite_index), -1,
                             Unit_Get(self, BuiltinVar::xprevious), Unit_Get(self, BuiltinVar::yprevious),
                             Unit_Get(self, BuiltinVar::image_xscale), Unit_Get(self, BuiltinVar::image_yscale),
                             Unit_Get(self, BuiltinVar::image_angle), kWhite, 0.25);
    else if (frame.Line(2), SpriteIs(self, Spr::spr_flame))
    {
        const double x = Unit_GetNumber(self, BuiltinVar::x), y = Unit_GetNumber(self, BuiltinVar::y);
        // The second flame stands halfway back: with x at 120 and xprevious at 100 it is drawn at
        // 110.
        Call_draw_sprite_ext(self, other, Spr::spr_flame, 0, x - (x - Unit_GetNumber(self, BuiltinVar::xprevious)) / 2,
                             y - (y - Unit_GetNumber(self, BuiltinVar::yprevious)) / 2,
                             Unit_Get(self, BuiltinVar::image_xscale), Unit_Get(self, BuiltinVar::image_yscale),
                             Unit_Get(self, BuiltinVar::image_angle), kWhite, 1);
    }
    frame.Line(3);
    Call_draw_self(self, other);
}
