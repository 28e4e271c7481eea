// The zombie (object 2): hit points by the gun setting and the level, the chase towards the nearest player around
// solid instances, death with a kill in the slot file, yielding to a younger zombie, the deadly touch, the death
// voice and drawing.
#include "game/PlayHelpers.h"
#include "game/ResourceIds.h"

namespace
{

// Runs a zombie from spawn to death. Create fixes its hit points and its speed factor, the latter
// from BaseSpeed, which gives 1 outside custom games and for a setting it does not list. Begin
// Step then eases the heading, destroys the zombie once hp is below 1, recomputes the speed from
// the level and moves. The collision events either undo a move or zero the other's hp, and the
// Destroy event removes attached bullets and plays the voice.
double BaseSpeed()
{
    if (!Play_IsCustom(Unit_Global(Slot::mode))) return 1.0;
    const RValue& setting = Unit_Global(Slot::speed_custom);
    if (Unit_TextEquals(setting, "Very High")) return 1.65;
    if (Unit_TextEquals(setting, "High")) return 1.6;
    if (Unit_TextEquals(setting, "Normal")) return 1.3;
    return 1.0;
}
} // namespace

void ovl_Object_obj_zombie_Create_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Unit_Slot(self, Slot::direction2) = Unit_Get(self, BuiltinVar::direction);
    frame.Line(2);
    Unit_CallScript(&ovl_Script_scr_set_enemy_hp, self, other);
    frame.Line(3);
    Unit_Slot(self, Slot::zspeed) = CUnitValue(BaseSpeed());
    Unit_Slot(self, Slot::zombspeed) = CUnitValue(0.0);
    frame.Line(4);
    // The weapon scales the hit points before the level bonus is added, so the bonus is not
    // divided: hp 6 with weapon 0 at level 14 gives 6 / 3 + 1 = 3.
    const RValue& weapon = Unit_Global(Slot::weapon);
    const double hp = Play_Slot(self, Slot::hp);
    if (Unit_Equals(weapon, 3) || Unit_Equals(weapon, 5) || Unit_Equals(weapon, 6))
        Unit_Slot(self, Slot::hp) = CUnitValue(hp / 4);
    else if (Unit_Equals(weapon, 0))
        Unit_Slot(self, Slot::hp) = CUnitValue(hp / 3);
    else if (Unit_Equals(weapon, 8))
        Unit_Slot(self, Slot::hp) = CUnitValue(hp / 2);
    else if (Unit_Equals(weapon, 2))
        Unit_Slot(self, Slot::hp) = CUnitValue(hp / 1.5);
    frame.Line(5);
    // One more point for every 14 full levels: 0 up to level 13, 1 from 14, 2 from 28.
    const double more = Unit_Real(Call_floor(self, other, Unit_Real(Unit_Global(Slot::level)) / 14));
    Unit_Slot(self, Slot::hp) = CUnitValue(Play_Slot(self, Slot::hp) + more);
    frame.Line(6);
    Unit_Slot(self, Slot::got_shot_flash) = CUnitValue(0.0);
    Unit_Slot(self, Slot::wall_stuck) = CUnitValue(0.0);
}

void ovl_Object_obj_zombie_Step_1(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Unit_CallScript(&ovl_Script_scr_enemy_wall_stuck, self, other);

    frame.Line(2);
    const CUnitValue direction = Unit_Get(self, BuiltinVar::direction);
    if (Unit_Compare(Unit_Slot(self, Slot::direction2), direction) != 0)
    {
        // Closes a tenth of the gap each step, the short way round: from 350 towards 10 the
        // difference is -20, so direction2 becomes 352 instead of swinging back through 180.
        const double gap = Unit_Real(Call_angle_difference(self, other, Unit_Slot(self, Slot::direction2), direction));
        Unit_Slot(self, Slot::direction2) = CUnitValue(Play_Slot(self, Slot::direction2) - gap / 10);
    }

    frame.Line(3);
    const RValue& mode = Unit_Global(Slot::mode);
    if (Unit_Below(Unit_Slot(self, Slot::hp), 1))
    {
        // The Destroy event runs inside this call, but the instance lasts until the current event
        // ends, so the rest of the step still has a valid self. The kill has to be counted between
        // opening and closing the slot file.
        Call_instance_destroy(self, other);
        Unit_CallScript(&ovl_Script_open_savefile, self, other, Play_SaveName());
        if (Play_IsCustom(mode))
            Play_CountKill(self, other, "Custom");
        else if (Play_IsZombies(mode))
            Play_CountKill(self, other, "Zombies");
        Unit_CallScript(&ovl_Script_close_savefile, self, other, 1.0);
    }

    frame.Line(4);
    const double d = (Unit_Equals(mode, 0) || Unit_Equals(mode, 2) || Unit_Equals(mode, 4)) ? -0.04 : 0.0;
    const RValue& level = Unit_Global(Slot::level);
    const double zspeed = Play_Slot(self, Slot::zspeed);
    // Level 1 gives 2.2 times zspeed and level 12 gives 4.4; from 13 on the factor stays at 4.65,
    // so the speed stops growing.
    if (Unit_Below(level, 13))
        Unit_Slot(self, Slot::zombspeed) = CUnitValue((2 + Unit_Real(level) / 5) * zspeed + d);
    else
        Unit_Slot(self, Slot::zombspeed) = CUnitValue(4.65 * zspeed + d);

    frame.Line(5);
    if (Unit_Above(Unit_Slot(self, Slot::got_shot_flash), 0))
        Unit_Slot(self, Slot::got_shot_flash) = CUnitValue(Play_Slot(self, Slot::got_shot_flash) - 0.1);

    frame.Line(6);
    // Operation 2 means greater than, so this asks for more than zero players. Without it
    // instance_nearest could find none and the step would have no target.
    if (Unit_True(Call_action_if_number(self, other, Obj::obj_player, 0.0, 2.0)))
    {
        const int target = Unit_Target(Call_instance_nearest(self, other, Unit_Get(self, BuiltinVar::x),
                                                             Unit_Get(self, BuiltinVar::y), Obj::obj_player));
        // Moves the position directly, without the speed variable; the final 0 makes it avoid
        // solid instances only.
        Call_action_potential_step(self, other, Unit_GetByTarget(target, BuiltinVar::x),
                                   Unit_GetByTarget(target, BuiltinVar::y), Unit_Slot(self, Slot::zombspeed), 0.0);
    }
    else
        Unit_Set(self, BuiltinVar::speed, CUnitValue(0.0));

    frame.Line(7);
    // image_angle also turns the collision mask, so the heading is applied only with
    // spr_enemy_mask; any other mask stays upright.
    Unit_Set(self, BuiltinVar::image_angle,
             Unit_Equals(Unit_Get(self, BuiltinVar::mask_index), Spr::spr_enemy_mask)
                 ? CUnitValue(Unit_Slot(self, Slot::direction2))
                 : CUnitValue(0.0));
}

void ovl_Object_obj_zombie_Collision_2(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // Younger instances have higher ids, so of two zombies heading within 20 degrees of each other
    // the older steps back and the younger goes on. If both stepped back, they would hold each
    // other up.
    if (Unit_Id(other) > Unit_Id(self) &&
        std::fabs(Unit_Real(Call_angle_difference(self, other, Unit_Slot(self, Slot::direction2),
                                                  Unit_Slot(other, Slot::direction2)))) < 20)
    {
        Unit_Set(self, BuiltinVar::x, Unit_Get(self, BuiltinVar::xprevious));
        Unit_Set(self, BuiltinVar::y, Unit_Get(self, BuiltinVar::yprevious));
    }
}

void ovl_Object_obj_zombie_Collision_0(CInstance*, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // The other instance is not destroyed here; only its hp drops to 0.
    Unit_Slot(other, Slot::hp) = CUnitValue(0.0);
}

void ovl_Object_obj_zombie_Destroy_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Play_RemoveAttached(self, other, Obj::obj_bullet);
    frame.Line(2);
    if (Unit_Above(Unit_Global(Slot::voice), 0))
        Play_SoundAt(self,
                     Unit_Real(Call_choose(self, other, Snd::snd_zm1, Snd::snd_zm2, Snd::snd_zm3, Snd::snd_zm4,
                                           Snd::snd_zm5, Snd::snd_zm6, Snd::snd_zm7, Snd::snd_zm8)),
                     false);
}

void ovl_Object_obj_zombie_Draw_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Play_DrawFacing(self, other, Spr::spr_zombie);
}
