// Small helpers of the play units (soldiers, zombies, enemy shots, banner, level end): the mode tests, reads of a
// number variable, the slot file name and the positional sound every play sound is started with.
#pragma once

#include "game/UnitBuiltins.h"

#include <cmath>

// Custom level modes (2 and 3) and the zombie modes (4 and 5), compared with the epsilon.
inline bool Play_IsCustom(const RValue& mode)
{
    return Unit_Equals(mode, 2) || Unit_Equals(mode, 3);
}
inline bool Play_IsZombies(const RValue& mode)
{
    return Unit_Equals(mode, 4) || Unit_Equals(mode, 5);
}
// The two-player modes 1, 3 and 5.
inline bool Play_IsTwoPlayer(const RValue& mode)
{
    return Unit_Equals(mode, 1) || Unit_Equals(mode, 3) || Unit_Equals(mode, 5);
}
// Survival or zombies as the level flow reads it: `mode` below 2 or above 3.
inline bool Play_IsLevelMode(const RValue& mode)
{
    return Unit_Below(mode, 2) || Unit_Above(mode, 3);
}
// A flag read truncated toward zero and tested above 0 (a value of at least 1).
inline bool Play_TruncTrue(const RValue& value)
{
    return std::trunc(Unit_Real(value)) > 0;
}
inline double Play_Real(CInstance* self, int builtinVar)
{
    return Unit_Real(Unit_Get(self, builtinVar));
}
inline double Play_Slot(CInstance* self, int slot)
{
    return Unit_Real(Unit_Slot(self, slot));
}
// The slot's save file: "Kestrova_Save" followed by the text of `user` (nothing when it holds no text).
inline CUnitValue Play_SaveName()
{
    return Unit_Text({"Kestrova_Save", Unit_TextOf(Unit_Global(Slot::user))});
}
// A sound at the instance's place: z 0, fall-off reference and maximum 400, factor 1, priority 1.
inline CUnitValue Play_SoundAt(CInstance* self, double sound, bool loop)
{
    return Call_audio_play_sound_at(self, nullptr, sound, Play_Real(self, BuiltinVar::x),
                                    Play_Real(self, BuiltinVar::y), 0.0, 400.0, 400.0, 1.0, loop ? 1.0 : 0.0, 1.0);
}
// Adds one to a key of section "TotalKills" of the open slot file.
void Play_CountKill(CInstance* self, CInstance* other, const char* key);
// Removes every projectile of the object stuck in the instance (its `attached` is the instance's id).
void Play_RemoveAttached(CInstance* self, CInstance* other, int object);
// The banner band of the level start and end screens across view 0 at half its height.
void Play_DrawBand(CInstance* self, CInstance* other);
// Draws the sprite at the instance's frame turned to `direction2`, tinted orange while the hit flash is above 0.
void Play_DrawFacing(CInstance* self, CInstance* other, double sprite);
