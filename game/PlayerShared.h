// What the player's control schemes (keyboard and mouse, gamepad, touch sticks) and the shooters share: the fire
// request, walking along an angle, and the positional sound start of shots and impacts.
#pragma once

#include "game/Unit.h"

#include <initializer_list>

// The pi of the game's degree-to-radian turns.
constexpr double GAME_PI = 3.14159265358979;

// Own variable helpers: a slot of self, read or written as a number.
inline RValue& Unit_Own(CInstance* self, int slot)
{
    return Unit_Slot(self, slot);
}
inline void Unit_SetOwn(CInstance* self, int slot, double value)
{
    Unit_Slot(self, slot) = CUnitValue(value);
}
inline void Unit_SetGlobalNumber(int slot, double value)
{
    Unit_Global(slot) = CUnitValue(value);
}
inline double Unit_GetNumber(CInstance* self, int builtinVar, int index = UNIT_NO_INDEX)
{
    return Unit_Real(Unit_Get(self, builtinVar, index));
}
inline void Unit_SetNumber(CInstance* self, int builtinVar, double value, int index = UNIT_NO_INDEX)
{
    Unit_Set(self, builtinVar, CUnitValue(value), index);
}

// Whether the global mode is one of the given modes; the one-player modes are 0, 2 and 4.
bool Game_ModeIn(std::initializer_list<double> modes);
inline bool Game_OnePlayerMode()
{
    return Game_ModeIn({0, 2, 4});
}

// The trigger is held this step: a new press (fire 0, gate open) starts a firing cycle, with the Mini Gun's spin-up
// when it is not spinning; a held trigger keeps the gate shut and re-arms alarm 1. The spin-up sound plays in the
// one-player modes only, unless everyMode (the touch sticks play it in every mode).
void Player_TriggerHeld(CInstance* self, CInstance* other, bool everyMode = false);
// The trigger is let go: the fire request drops and a spinning Mini Gun winds down with its stop sound.
void Player_TriggerReleased(CInstance* self, CInstance* other);
// Walks at 5 pixels a step along point_direction(0, 0, dx, dy), the speed clamped to -5..5.
void Player_WalkToward(CInstance* self, CInstance* other, double dx, double dy);
// Starts a sound at the instance's position: z 0, falloff 400, 400, 1, priority 1. Answers the sound instance.
CUnitValue Game_PlaySoundAt(CInstance* self, CInstance* other, int sound, bool loop);
// instance_create of an object at (x, y); answers the new instance's id.
int Game_Create(CInstance* self, CInstance* other, double x, double y, int object);
