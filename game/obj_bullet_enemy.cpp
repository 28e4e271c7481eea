// A soldier's projectile (object 5): its kind by the soldiers' gun, visibility and flame alarms, bleeding of a stuck
// bolt, smoke and flame growth, walls (only while a soldier is left), hits on players with the rocket's 38-pixel
// blast, and the red drawing.
#include "game/PlayHelpers.h"
#include "game/ResourceIds.h"

namespace
{
// Runs a soldier's projectile much like the player's, with the gun read from the soldiers and the
// damage dealt to players. Create picks sprite and alarms, Step makes smoke, grows a flame or
// keeps a stuck bolt on its target, and the collision events settle damage and removal. The slots
// hit and attached are shared by these events: hit marks a bolt that has struck, attached names
// the last player touched. The colours keep red in the lowest byte, so 255 is pure red and
// 4235519, or 0x40A0FF, is red 255, green 160, blue 64.
constexpr double kRed = 255, kOrange = 4235519, kDarkGray = 4210752, kExplosion = 0;
constexpr double kPi = 3.14159265358979;

// The gun of the soldiers, read afresh: `image_index` of the first soldier (undefined when none is left).
bool GunIs(int gun)
{
    // Undefined equals no gun number, so with no soldier left all these tests fail and the callers
    // take their plain bullet path.
    return Unit_Equals(Unit_GetByTarget(Obj::obj_enemy, BuiltinVar::image_index), gun);
}

void Create(CInstance* self, CInstance* other, int object)
{
    Call_instance_create(self, other, Unit_Get(self, BuiltinVar::x), Unit_Get(self, BuiltinVar::y), object);
}

void RocketHitSound(CInstance* self)
{
    if (Unit_Above(Unit_Global(Slot::vol_sound), 0)) Play_SoundAt(self, Snd::snd_rocket_hit, false);
}

void Explosion(CInstance* self, CInstance* other)
{
    Call_effect_create_above(self, other, kExplosion, Unit_Get(self, BuiltinVar::x), Unit_Get(self, BuiltinVar::y), 0.0,
                             kDarkGray);
}

// Every player whose box is less than 38 pixels from the rocket's loses 3.5 hit points.
void PlayerBlast(CInstance* self, CInstance* other)
{
    // Taken before the loop, in which the players take turns as the instance that measures. The
    // limit is strict, so a player at exactly 38 pixels is not hurt.
    const CUnitValue rocket(Unit_Id(self));
    for (CUnitWith w(self, other, Obj::obj_player); w.Next();)
        if (Unit_Below(Call_distance_to_object(w.Self(), w.Other(), rocket), 38))
            Unit_Slot(w.Self(), Slot::hp) = CUnitValue(Play_Slot(w.Self(), Slot::hp) - 3.5);
}

void DrawAt(CInstance* self, CInstance* other, const RValue& sprite, const RValue& frame, double x, double y,
            double colour, double alpha)
{
    Call_draw_sprite_ext(self, other, sprite, frame, x, y, Unit_Get(self, BuiltinVar::image_xscale),
                         Unit_Get(self, BuiltinVar::image_yscale), Unit_Get(self, BuiltinVar::image_angle), colour,
                         alpha);
}
} // namespace

void ovl_Object_obj_bullet_enemy_Create_0(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // Only one branch runs. The comma in the later conditions marks the line before the gun is
    // tested.
    if (GunIs(3))
    {
        Unit_Set(self, BuiltinVar::sprite_index, CUnitValue(Spr::spr_rocket));
        // Alarm 3 makes the projectile visible after 2 steps here, 1 for a bolt, 3 for gun 5 and 2
        // for the rest. A flame shows itself at once and uses alarm 2 for its end.
        Unit_Set(self, BuiltinVar::alarm, CUnitValue(2.0), 3);
    }
    else if (frame.Line(2), GunIs(6))
    {
        Unit_Set(self, BuiltinVar::sprite_index, CUnitValue(Spr::spr_bolt));
        Unit_Set(self, BuiltinVar::alarm, CUnitValue(1.0), 3);
    }
    else if (frame.Line(3), GunIs(9))
    {
        Unit_Set(self, BuiltinVar::sprite_index, CUnitValue(Spr::spr_flame));
        Unit_Set(self, BuiltinVar::visible, CUnitValue(1.0));
        Unit_Set(self, BuiltinVar::alarm, CUnitValue(10.0), 2);
        Unit_Set(self, BuiltinVar::image_xscale, CUnitValue(0.2));
        Unit_Set(self, BuiltinVar::image_yscale, CUnitValue(0.2));
    }
    else if (frame.Line(4), GunIs(5))
        Unit_Set(self, BuiltinVar::alarm, CUnitValue(3.0), 3);
    else
    {
        frame.Line(5);
        Unit_Set(self, BuiltinVar::alarm, CUnitValue(2.0), 3);
    }
    frame.Line(6);
    // Both start at 0, meaning not stuck and no target. The player collision relies on these
    // values for its first contact.
    Unit_Slot(self, Slot::hit) = CUnitValue(0.0);
    Unit_Slot(self, Slot::attached) = CUnitValue(0.0);
}

void ovl_Object_obj_bullet_enemy_Alarm_3(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Unit_Set(self, BuiltinVar::visible, CUnitValue(1.0));
}

void ovl_Object_obj_bullet_enemy_Alarm_2(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Call_instance_destroy(self, other);
}

void ovl_Object_obj_bullet_enemy_Alarm_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // Arms itself again, so a stuck bolt drops blood every 30 steps until it is removed.
    Unit_Set(self, BuiltinVar::alarm, CUnitValue(30.0), 0);
    frame.Line(2);
    Create(self, other, Obj::obj_blood);
}

void ovl_Object_obj_bullet_enemy_Step_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    const double x = Play_Real(self, BuiltinVar::x), y = Play_Real(self, BuiltinVar::y);
    // A rocket leaves no smoke until alarm 3 has made it visible.
    if (Unit_Equals(Unit_Get(self, BuiltinVar::sprite_index), Spr::spr_rocket) &&
        Unit_True(Unit_Get(self, BuiltinVar::visible)))
    {
        const double dx = x - Play_Real(self, BuiltinVar::xprevious), dy = y - Play_Real(self, BuiltinVar::yprevious);
        Call_instance_create(self, other, x, y, Obj::obj_smoke);
        // The second puff fills the gap halfway back: for a move from 100 to 120 the two stand at
        // 120 and 110.
        Call_instance_create(self, other, x - dx / 2, y - dy / 2, Obj::obj_smoke);
    }
    else if (frame.Line(2), Unit_Equals(Unit_Get(self, BuiltinVar::sprite_index), Spr::spr_flame))
    {
        Unit_Set(self, BuiltinVar::image_xscale, CUnitValue(Play_Real(self, BuiltinVar::image_xscale) + 0.2));
        Unit_Set(self, BuiltinVar::image_yscale, CUnitValue(Play_Real(self, BuiltinVar::image_yscale) + 0.2));
    }
    else if (frame.Line(3),
             Unit_True(Unit_Slot(self, Slot::hit)) && Unit_True(Call_instance_exists(self, other, Obj::obj_player)))
    {
        // attached was set in the collision that set hit, so it names a player by the time this
        // branch runs. Copying the position in each step makes the bolt travel with that player.
        const int target = Unit_Target(Unit_Slot(self, Slot::attached));
        Unit_Set(self, BuiltinVar::x, Unit_GetByTarget(target, BuiltinVar::x));
        Unit_Set(self, BuiltinVar::y, Unit_GetByTarget(target, BuiltinVar::y));
        Unit_Set(self, BuiltinVar::speed, CUnitValue(0.0));
    }
}

void ovl_Object_obj_bullet_enemy_Collision_3(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // Without a soldier the gun cannot be read, and a rocket, bolt or flame would be taken for a
    // plain bullet. The wall is ignored instead.
    if (!Unit_True(Call_instance_exists(self, other, Obj::obj_enemy))) return;
    if (GunIs(6) || GunIs(3) || GunIs(9))
    {
        if (GunIs(3))
        {
            Explosion(self, other);
            PlayerBlast(self, other);
            Unit_CallScript(&ovl_Script_audio_stop_sound_id_2, self, other, Unit_Slot(self, Slot::myRocket));
            RocketHitSound(self);
            Create(self, other, Obj::obj_hole);
            Call_instance_destroy(self, other);
        }
        else
            Unit_Set(self, BuiltinVar::speed, CUnitValue(0.0));
        return;
    }
    frame.Line(2);
    Call_instance_destroy(self, other);
    const double a = Play_Real(self, BuiltinVar::direction) * kPi / 180;
    // The removed bullet can still be read, as GameMaker finishes the running event. The spark
    // goes 24 pixels ahead; direction 0 gives x + 24 and the same y, direction 90 gives y - 24.
    CUnitValue spark =
        Call_instance_create(self, other, Play_Real(self, BuiltinVar::x) + Unit_Cos(a) * 24,
                             Play_Real(self, BuiltinVar::y) - Unit_Real(Call_sin(self, other, a)) * 24, Obj::obj_spark);
    Unit_SetByTarget(Unit_Target(spark), BuiltinVar::image_angle, Call_random(self, other, 360.0));
    Unit_SetByTarget(Unit_Target(spark), BuiltinVar::direction, Unit_Get(self, BuiltinVar::direction));
}

void ovl_Object_obj_bullet_enemy_Collision_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // Once obj_game_over exists, a hit changes nothing: no damage, no blood, no removal.
    if (Unit_True(Call_instance_exists(self, other, Obj::obj_game_over))) return;
    // Both helpers work on live values: the speed and the hit points are read again at each call,
    // so successive losses add up.
    auto moving = [&] { return !Unit_Equals(Unit_Get(self, BuiltinVar::speed), 0); };
    auto hurt = [&](double amount) { Unit_Slot(other, Slot::hp) = CUnitValue(Play_Slot(other, Slot::hp) - amount); };
    frame.Line(2);
    if (moving()) hurt(1);
    frame.Line(3);
    // The strike counts once, because hit is set at once and the Step then stops the bolt. With
    // the contact point above, a bolt costs 2.
    if (GunIs(6) && Unit_Equals(Unit_Slot(self, Slot::hit), 0) && moving())
    {
        Unit_Slot(self, Slot::hit) = CUnitValue(1.0);
        hurt(1);
        Unit_Set(self, BuiltinVar::alarm, CUnitValue(30.0), 0);
        // A player with 2.5 points is left with 0.5, which is below 1, so the bolt is removed and
        // does not stay to bleed.
        if (Unit_Below(Unit_Slot(other, Slot::hp), 1)) Call_instance_destroy(self, other);
    }
    frame.Line(4);
    if (GunIs(3))
    {
        Unit_CallScript(&ovl_Script_audio_stop_sound_id_2, self, other, Unit_Slot(self, Slot::myRocket));
        RocketHitSound(self);
        Explosion(self, other);
        // The struck player is inside the blast as well, so a moving rocket takes 1 + 3.5 = 4.5
        // points from him and 3.5 from another player in reach.
        PlayerBlast(self, other);
        Create(self, other, Obj::obj_hole);
        Call_instance_destroy(self, other);
    }
    else if (GunIs(5))
        hurt(4);
    frame.Line(5);
    // A bolt that has just struck has hit at 1 and is left out here; its blood comes from alarm 0.
    if (Unit_Equals(Unit_Slot(self, Slot::hit), 0) && moving() && !GunIs(3)) Create(self, other, Obj::obj_blood);
    frame.Line(6);
    // With blood switched off, a flash on the player stands in for it. This must run before
    // attached is set below, or the test for 0 would fail on the first contact.
    if ((Unit_Equals(Unit_Global(Slot::blood), 0) || !Unit_True(Unit_Global(Slot::allow_blood))) &&
        Unit_Equals(Unit_Slot(self, Slot::attached), 0) && moving())
        Unit_Slot(other, Slot::got_shot_flash) = CUnitValue(0.5);
    frame.Line(7);
    Unit_Slot(self, Slot::attached) = CUnitValue(Unit_Id(other));
    frame.Line(8);
    // A bolt has to survive its hit to ride on the player; the other kinds end here.
    if (!GunIs(6)) Call_instance_destroy(self, other);
}

void ovl_Object_obj_bullet_enemy_Draw_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    const CUnitValue sprite = Unit_Get(self, BuiltinVar::sprite_index);
    const double x = Play_Real(self, BuiltinVar::x), y = Play_Real(self, BuiltinVar::y);
    // GameMaker takes image -1 as the instance's current one.
    const CUnitValue current(-1.0);
    if (Unit_Equals(sprite, Spr::spr_flame))
    {
        DrawAt(self, other, sprite, current, x, y, kOrange, 1);
        // The second flame is drawn over the first, halfway to the previous position and at full
        // opacity: for x 120 and xprevious 100 it stands at 110.
        DrawAt(self, other, CUnitValue(Spr::spr_flame), CUnitValue(0.0),
               x - (x - Play_Real(self, BuiltinVar::xprevious)) / 2,
               y - (y - Play_Real(self, BuiltinVar::yprevious)) / 2, kOrange, 1);
        return;
    }
    frame.Line(2);
    DrawAt(self, other, sprite, current, x, y, kRed, 1);
    // Only the two bullet sprites get a trail, drawn at the previous position with a quarter of
    // the opacity. Rockets and bolts are drawn once.
    if (Unit_Equals(sprite, Spr::spr_bullet) || Unit_Equals(sprite, Spr::spr_bullet2))
        DrawAt(self, other, sprite, current, Play_Real(self, BuiltinVar::xprevious),
               Play_Real(self, BuiltinVar::yprevious), kRed, 0.25);
}
