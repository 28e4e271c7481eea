// The soldier (object 1): set-up with the caps per mode and level and the zombie replacement, sight and death in its
// step, random turns, the wall bounce, removal and drawing; its hit points and the wall rescue it shares with zombies.
#include "game/PlayHelpers.h"
#include "game/ResourceIds.h"

namespace
{
// Colours are blue-green-red numbers, red in the lowest byte: 4235519 is blue 64, green 160, red
// 255. White as a tint leaves the sprite's own colours unchanged.
constexpr double kWhite = 16777215, kOrange = 4235519;

// The alarm of a random turn: random(120), at least 1 (an alarm of 0 steps never fires, so a draw below 0.5 would
// end the soldier's turns for good).
double TurnDelay(CInstance* self, CInstance* other)
{
    return std::fmax(1.0, Unit_Real(Call_random(self, other, 120.0)));
}
} // namespace

// Adds one to the count under `key` in whatever save file is open, so the caller must open it
// first and close it afterwards, as the soldier's step does. A key not yet in the file reads as 0,
// and the first kill writes 1.
void Play_CountKill(CInstance* self, CInstance* other, const char* key)
{
    const double kills = Unit_Real(Call_ini_read_real(self, other, "TotalKills", key, 0.0));
    Unit_CallScript(&ovl_Script_ini_write_real2, self, other, "TotalKills", key, kills + 1);
}

RValue& ovl_Script_scr_set_enemy_hp(CInstance* self, CInstance*, RValue& result, int, RValue**)
{
    CUnitFrame frame(__func__);
    Unit_ScriptResult(result);
    frame.Line(1);
    if (Play_IsCustom(Unit_Global(Slot::mode)))
    {
        // A setting that holds none of the four texts plays as "Normal".
        const RValue& setting = Unit_Global(Slot::hp_custom);
        double hp = 4;
        if (Unit_TextEquals(setting, "Very High"))
            hp = 32;
        else if (Unit_TextEquals(setting, "High"))
            hp = 16;
        else if (Unit_TextEquals(setting, "Low"))
            hp = 1;
        Unit_Slot(self, Slot::hp) = CUnitValue(hp);
        return result;
    }
    frame.Line(2);
    // Outside custom mode the level plays no part: the hit points are 4 throughout, the same as
    // the custom "Normal".
    Unit_Slot(self, Slot::hp) = CUnitValue(4.0);
    return result;
}

// Counts in `wall_stuck` the steps in a row that the instance overlaps a wall without having
// moved, and at the fifth shifts it to a free spot nearby. It relies on being called once per
// step, and on the slot being set to 0 before the first call.
RValue& ovl_Script_scr_enemy_wall_stuck(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    CUnitFrame frame(__func__);
    Unit_ScriptResult(result);
    frame.Line(1);
    const double x = Play_Real(self, BuiltinVar::x), y = Play_Real(self, BuiltinVar::y);
    if (!Unit_True(Call_place_meeting(self, other, x, y, Obj::obj_wall)))
    {
        Unit_Slot(self, Slot::wall_stuck) = CUnitValue(0.0);
        return result;
    }
    frame.Line(2);
    // xprevious and yprevious hold the position of the step before. An instance that is still
    // moving, even inside a wall, starts again at 0.
    if (Unit_Compare(Unit_Get(self, BuiltinVar::x), Unit_Get(self, BuiltinVar::xprevious)) == 0 &&
        Unit_Compare(Unit_Get(self, BuiltinVar::y), Unit_Get(self, BuiltinVar::yprevious)) == 0)
        Unit_Slot(self, Slot::wall_stuck) = CUnitValue(Play_Slot(self, Slot::wall_stuck) + 1);
    else
        Unit_Slot(self, Slot::wall_stuck) = CUnitValue(0.0);
    frame.Line(3);
    // The test is for exactly 5, so the search below runs once per stay: at 6 and beyond it is
    // skipped until moving or leaving the wall has set the count back to 0.
    if (!Unit_Equals(Unit_Slot(self, Slot::wall_stuck), 5)) return result;
    // The four straight shifts of 24 pixels come before the diagonal ones, which are longer (about
    // 34), and the first free spot wins. If all eight are blocked, the instance stays where it is.
    static const int offsets[8][2] = {{-24, 0}, {24, 0}, {0, -24}, {0, 24}, {-24, -24}, {24, -24}, {-24, 24}, {24, 24}};
    for (const auto& offset : offsets)
        if (!Unit_True(Call_place_meeting(self, other, x + offset[0], y + offset[1], Obj::obj_wall)))
        {
            Unit_Set(self, BuiltinVar::x, CUnitValue(x + offset[0]));
            Unit_Set(self, BuiltinVar::y, CUnitValue(y + offset[1]));
            break;
        }
    return result;
}

void ovl_Object_obj_enemy_Create_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Unit_Slot(self, Slot::fire) = CUnitValue(0.0);
    // The id of the minigun sound, -1 until Alarm 0 starts one. It must be set here, as the step
    // and the Destroy event hand it to the audio scripts whatever gun the soldier has.
    Unit_Slot(self, Slot::minigun) = CUnitValue(-1.0);
    Unit_Slot(self, Slot::minigunPlaying) = CUnitValue(0.0);
    // image_index holds the number of the gun, so the animation must stand still; a running one
    // would change the weapon.
    Unit_Set(self, BuiltinVar::image_speed, CUnitValue(0.0));
    Unit_Slot(self, Slot::direction2) = CUnitValue(0.0);
    Unit_Slot(self, Slot::wall_stuck) = CUnitValue(0.0);

    frame.Line(2);
    const RValue& mode = Unit_Global(Slot::mode);
    const bool custom = Play_IsCustom(mode);
    if (custom)
    {
        // A setting that holds none of the four texts plays as "Normal".
        const RValue& setting = Unit_Global(Slot::speed_custom);
        // "High" is the full 3.7 of the other modes, "Normal" is 0.875 of it and "Low" 0.75, the
        // floor of the level formula below.
        double speed = 3.2375;
        if (Unit_TextEquals(setting, "Very High"))
            speed = 4.4;
        else if (Unit_TextEquals(setting, "High"))
            speed = 3.7;
        else if (Unit_TextEquals(setting, "Low"))
            speed = 2.775;
        Unit_Set(self, BuiltinVar::speed, CUnitValue(speed));
    }
    else
    {
        const double level = Unit_Real(Unit_Global(Slot::level));
        // The factor stays at 0.75 up to level 18, then grows by 0.008 per level and reaches 1 at
        // level 50. Level 30 gives 0.6 + 0.24 = 0.84, a speed of about 3.11.
        const double factor = Unit_Real(Call_clamp(self, other, 0.6 + level / 125, 0.75, 1.0));
        Unit_Set(self, BuiltinVar::speed, CUnitValue(3.7 * factor));
    }

    frame.Line(3);
    Unit_Set(self, BuiltinVar::direction, Call_random(self, other, 360.0));
    frame.Line(4);
    Unit_CallScript(&ovl_Script_scr_set_enemy_hp, self, other);

    frame.Line(5);
    const bool survival = Unit_Below(mode, 2);
    // In survival the map chooses the gun, elsewhere the `weapon` setting does. The fourth map
    // room (k = 3) gives image 3, which Alarm 0 reads as gun 3. This needs the ten map rooms to be
    // numbered without gaps, in the order of the guns.
    for (int k = 0; k <= 9; ++k)
    {
        const bool match = survival ? Unit_Equals(Unit_Get(self, BuiltinVar::room), Room::rm_map_building + k)
                                    : Unit_Equals(Unit_Global(Slot::weapon), k);
        if (match)
        {
            Unit_Set(self, BuiltinVar::image_index, CUnitValue(k));
            break;
        }
    }

    frame.Line(6);
    Unit_Set(self, BuiltinVar::alarm, CUnitValue(TurnDelay(self, other)), 1);

    frame.Line(7);
    if (survival)
    {
        // The count includes this soldier, which already exists, so reaching the limit removes it:
        // with limit 2 the second soldier goes and one stays. At level 12 the limit is 4 and three
        // can live; above level 20 the limit stays 0 and there is no cap.
        const double n = Unit_Real(Call_instance_number(self, other, Obj::obj_enemy));
        const RValue& level = Unit_Global(Slot::level);
        double limit = 0;
        if (!Unit_Above(level, 5))
            limit = 2;
        else if (!Unit_Above(level, 10))
            limit = 3;
        else if (!Unit_Above(level, 15))
            limit = 4;
        else if (!Unit_Above(level, 20))
            limit = 5;
        if (limit > 0 && !Unit_Below(CUnitValue(n), limit)) Call_instance_destroy(self, other);
    }

    // instance_destroy does not end the running event. The flag keeps a soldier removed by the
    // custom cap from still being replaced by a zombie below.
    bool capped = false;
    frame.Line(8);
    // Here the soldier goes only when the count exceeds the setting, so the full `enemy_count` can
    // live: with 3, the fourth soldier sees 3 < 4 and is removed.
    if (custom && Unit_Compare(Unit_Global(Slot::enemy_count), Call_instance_number(self, other, Obj::obj_enemy)) < 0)
    {
        Call_instance_destroy(self, other);
        capped = true;
    }

    frame.Line(9);
    if (!capped && (Play_IsZombies(mode) || (custom && Unit_TextEquals(Unit_Global(Slot::zombies_custom), "On"))))
    {
        Call_instance_create(self, other, Unit_Get(self, BuiltinVar::x), Unit_Get(self, BuiltinVar::y),
                             Obj::obj_zombie);
        Call_instance_destroy(self, other);
    }

    frame.Line(10);
    // This only selects the time line. It starts to run when Alarm 0 fires gun 8.
    Unit_Set(self, BuiltinVar::timeline_index, CUnitValue(TimeLine::tln_threeshot_enemy));
    Unit_Slot(self, Slot::got_shot_flash) = CUnitValue(0.0);
}

void ovl_Object_obj_enemy_Step_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    if (Unit_True(Call_instance_exists(self, other, Obj::obj_player)))
    {
        const int target = Unit_Target(Call_instance_nearest(self, other, Unit_Get(self, BuiltinVar::x),
                                                             Unit_Get(self, BuiltinVar::y), Obj::obj_player));
        const CUnitValue tx = Unit_GetByTarget(target, BuiltinVar::x), ty = Unit_GetByTarget(target, BuiltinVar::y);
        frame.Line(2);
        // The line runs from the soldier to the nearest player; one wall anywhere across it blocks
        // the sight.
        const CUnitValue wall = Call_collision_line(self, other, Unit_Get(self, BuiltinVar::x),
                                                    Unit_Get(self, BuiltinVar::y), tx, ty, Obj::obj_wall, 1.0, 1.0);
        if (Unit_True(wall))
        {
            // Without sight the soldier looks where it walks. Setting `fire` to 0 makes a pending
            // Alarm 0 return without arming itself again, which ends the volleys, and clearing
            // `minigunPlaying` lets the minigun sound start anew at the next sighting.
            Unit_Slot(self, Slot::direction2) = Unit_Get(self, BuiltinVar::direction);
            Unit_Slot(self, Slot::fire) = CUnitValue(0.0);
            Unit_Slot(self, Slot::minigunPlaying) = CUnitValue(0.0);
            Unit_CallScript(&ovl_Script_audio_stop_sound_id_2, self, other, Unit_Slot(self, Slot::minigun));
        }
        else
        {
            frame.Line(3);
            // The alarm is set once, when `fire` goes from 0 to 1. Set in every step of sight, it
            // would be pushed back to 25 each time and no shot would come.
            if (Unit_Equals(Unit_Slot(self, Slot::fire), 0))
            {
                Unit_Slot(self, Slot::fire) = CUnitValue(1.0);
                const double delay = Unit_Equals(Unit_Get(self, BuiltinVar::image_index), 7) ? 18 : 25;
                Unit_Set(self, BuiltinVar::alarm, CUnitValue(delay), 0);
            }
            // The aim follows the player in each step of sight, so a later shot uses the newest
            // angle rather than the one at the sighting.
            Unit_Slot(self, Slot::direction2) =
                Call_point_direction(self, other, Unit_Get(self, BuiltinVar::x), Unit_Get(self, BuiltinVar::y), tx, ty);
        }
    }

    frame.Line(2);
    if (Unit_Below(Unit_Slot(self, Slot::hp), 1))
    {
        // The rest of the step still runs after this call, so the kill can be counted with the
        // instance's own context.
        Call_instance_destroy(self, other);
        Unit_CallScript(&ovl_Script_open_savefile, self, other, Play_SaveName());
        const RValue& mode = Unit_Global(Slot::mode);
        if (Play_IsCustom(mode))
            Play_CountKill(self, other, "Custom");
        else if (Unit_Below(mode, 2))
            Play_CountKill(self, other, "Survival");
        Unit_CallScript(&ovl_Script_close_savefile, self, other, 1.0);
    }

    frame.Line(3);
    // The flash fades by 0.1 a step, so one set to 1 tints the soldier for about ten steps.
    if (Unit_Above(Unit_Slot(self, Slot::got_shot_flash), 0))
        Unit_Slot(self, Slot::got_shot_flash) = CUnitValue(Play_Slot(self, Slot::got_shot_flash) - 0.1);
    frame.Line(4);
    Unit_CallScript(&ovl_Script_scr_enemy_wall_stuck, self, other);
    frame.Line(5);
    // Drawing uses `direction2` directly, so image_angle serves here to turn the collision mask,
    // and only when that mask is spr_enemy_mask. With another mask it stays unturned.
    Unit_Set(self, BuiltinVar::image_angle,
             Unit_Equals(Unit_Get(self, BuiltinVar::mask_index), Spr::spr_enemy_mask)
                 ? CUnitValue(Unit_Slot(self, Slot::direction2))
                 : CUnitValue(0.0));
}

void ovl_Object_obj_enemy_Alarm_1(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // The alarm arms itself again before the distance test, so a soldier close to a wall skips
    // this turn but not the later ones.
    Unit_Set(self, BuiltinVar::alarm, CUnitValue(TurnDelay(self, other)), 1);
    frame.Line(2);
    if (Unit_Above(Call_distance_to_object(self, other, Obj::obj_wall), 5))
        Unit_Set(self, BuiltinVar::direction, Call_random(self, other, 360.0));
}

void ovl_Object_obj_enemy_Collision_3(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Call_move_bounce_solid(self, other, 0.0);
}

// Removes every projectile of the given object stuck in the instance (its `attached` is the instance's id).
void Play_RemoveAttached(CInstance* self, CInstance* other, int object)
{
    // Taken before the loop, because inside it the current instance is the projectile and no
    // longer the soldier.
    const CUnitValue id(Unit_Id(self));
    for (CUnitWith w(self, other, object); w.Next();)
        if (Unit_Compare(Unit_Slot(w.Self(), Slot::attached), id) == 0) Call_instance_destroy(w.Self(), w.Other());
}

// Runs for deaths in the step and for removals in Create alike. The minigun sound has to be
// stopped here, as a destroyed soldier has no further step to do it.
void ovl_Object_obj_enemy_Destroy_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Play_RemoveAttached(self, other, Obj::obj_bullet);
    frame.Line(2);
    if (Unit_True(Unit_CallScript(&ovl_Script_audio_is_playing_id_2, self, other, Unit_Slot(self, Slot::minigun))))
        Unit_CallScript(&ovl_Script_audio_stop_sound_id_2, self, other, Unit_Slot(self, Slot::minigun));
}

// Draws the sprite turned to `direction2`, tinted orange while the hit flash is above 0.
void Play_DrawFacing(CInstance* self, CInstance* other, double sprite)
{
    const double colour = Unit_Above(Unit_Slot(self, Slot::got_shot_flash), 0) ? kOrange : kWhite;
    Call_draw_sprite_ext(self, other, sprite, Unit_Get(self, BuiltinVar::image_index), Unit_Get(self, BuiltinVar::x),
                         Unit_Get(self, BuiltinVar::y), 1.0, 1.0, Unit_Slot(self, Slot::direction2), colour, 1.0);
}

void ovl_Object_obj_enemy_Draw_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Play_DrawFacing(self, other, Spr::spr_enemy);
}
