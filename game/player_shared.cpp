// The fire request and walking shared by the player's control schemes, and the positional sound start.
#include "game/PlayerShared.h"
#include "game/ResourceIds.h"
#include "game/UnitBuiltins.h"

namespace
{
constexpr int kGunMinigun = 7;

} // namespace

// Compares the global mode with each listed value and stops at the first match; an empty list
// gives false.
bool Game_ModeIn(std::initializer_list<double> modes)
{
    for (double m : modes)
        if (Unit_Equals(Unit_Global(Slot::mode), m)) return true;
    return false;
}

// Called again and again while the trigger is held. The first call with fire 0 and can_fire 1
// starts a shot; later calls, with fire at 1, keep can_fire at 0 and set alarm 1 back to 1. With
// fire 0 and can_fire not 1, nothing happens.
void Player_TriggerHeld(CInstance* self, CInstance* other, bool everyMode)
{
    if (Unit_Equals(Unit_Own(self, Slot::fire), 0) && Unit_Equals(Unit_Own(self, Slot::can_fire), 1))
    {
        Unit_SetOwn(self, Slot::fire, 1);
        if (Unit_Equals(Unit_Get(self, BuiltinVar::image_index), kGunMinigun) &&
            !Unit_True(Unit_Own(self, Slot::minigunPlaying)) &&
            !Unit_True(Unit_CallScript(&ovl_Script_audio_is_playing_2, self, other, Snd::snd_minigun_start,
                                       "snd_minigun_start")))
        {
            // The alarm below is set even when this sound is skipped, so muting or the game mode
            // doesn't change the delay before firing. The sticks pass everyMode as true to get the
            // sound outside one-player mode.
            if ((everyMode || Game_OnePlayerMode()) && Unit_Above(Unit_Global(Slot::vol_sound), 0))
                Unit_CallScript(&ovl_Script_audio_play_sound_2, self, other, Snd::snd_minigun_start, 1, 0,
                                "snd_minigun_start");
            Unit_SetNumber(self, BuiltinVar::alarm, 10, 0);
        }
        else if (Unit_Below(Unit_Get(self, BuiltinVar::alarm, 0), 1))
            Unit_SetNumber(self, BuiltinVar::alarm, 2, 0);
        Unit_SetOwn(self, Slot::can_fire, 0);
    }
    else if (Unit_Equals(Unit_Own(self, Slot::fire), 1))
    {
        Unit_SetOwn(self, Slot::can_fire, 0);
        Unit_SetNumber(self, BuiltinVar::alarm, 1, 1);
    }
}

void Player_TriggerReleased(CInstance* self, CInstance* other)
{
    // Only fire is cleared; can_fire is not given back here, so letting go does not by itself
    // allow the next shot.
    Unit_SetOwn(self, Slot::fire, 0);
    if (Unit_Equals(Unit_Get(self, BuiltinVar::image_index), kGunMinigun) &&
        Unit_True(Unit_Own(self, Slot::minigunPlaying)))
    {
        Unit_SetOwn(self, Slot::minigunPlaying, 0);
        // The slot minigun holds the handle of the playing sound, so just that one is stopped.
        Unit_CallScript(&ovl_Script_audio_stop_sound_id_2, self, other, Unit_Own(self, Slot::minigun));
        if (Unit_Above(Unit_Global(Slot::vol_sound), 0))
            Unit_CallScript(&ovl_Script_audio_play_sound_2, self, other, Snd::snd_minigun_stop, 1, 0,
                            "snd_minigun_stop");
    }
}

void Player_WalkToward(CInstance* self, CInstance* other, double dx, double dy)
{
    // Only the direction of dx, dy counts, not its length. For 1, -1 the angle is 45 degrees,
    // giving hspeed about 3.54 and vspeed about -3.54, so a diagonal is no faster than a straight
    // walk. The sine is negated because angles turn anticlockwise while y grows downwards.
    const double angle = Unit_Real(Call_point_direction(self, other, 0, 0, dx, dy));
    const double radians = angle / 180 * GAME_PI;
    Unit_SetNumber(self, BuiltinVar::vspeed, Unit_Real(Call_sin(self, other, radians)) * -5);
    Unit_SetNumber(self, BuiltinVar::hspeed, Unit_Cos(radians) * 5);
    Unit_Set(self, BuiltinVar::speed, Call_clamp(self, other, Unit_Get(self, BuiltinVar::speed), -5, 5));
}

CUnitValue Game_PlaySoundAt(CInstance* self, CInstance* other, int sound, bool loop)
{
    // Reference and maximum falloff distance are both 400, with factor 1 and priority 1; the sound
    // is placed at the instance's position at the time of the call and does not follow it.
    return Call_audio_play_sound_at(self, other, sound, Unit_Get(self, BuiltinVar::x), Unit_Get(self, BuiltinVar::y), 0,
                                    400, 400, 1, loop ? 1 : 0, 1);
}

int Game_Create(CInstance* self, CInstance* other, double x, double y, int object)
{
    return Unit_Target(Call_instance_create(self, other, x, y, object));
}
