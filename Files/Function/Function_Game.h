// The game-control built-ins: instances, activation, motion and placement, collision queries, motion planning, rooms,
// the game and geometry. InitGameFunctions registers the whole family, one registrar per theme, in that order.
#pragma once
#include "Files/Base/RValue.h"
#include "Files/Code/Builtins.h"

#include <cstddef>
#include <cstdint>

class CInstance;

void InitGameFunctions();

void Game_RegisterInstanceFunctions();       // Function_Instance.cpp
void Game_RegisterActivationFunctions();     // Function_Activation.cpp
void Game_RegisterMotionFunctions();         // Function_Motion.cpp
void Game_RegisterCollisionFunctions();      // Function_Collision.cpp
void Game_RegisterMotionPlanningFunctions(); // Function_MotionPlanning.cpp
void Game_RegisterRoomGameFunctions();       // Function_RoomGame.cpp

// move_random's search: up to the given number of random places inside the room (the whole box kept inside it,
// snapped down to the grid), self moved to the first free one.
void Game_MoveRandom(CInstance* self, int32_t hsnap, int32_t vsnap, int attempts);

// Results of the family: a real, and a found instance as its id (none: the given value) or, when the game returns
// instances as references, as an object value (none: a null reference).
inline void Game_SetReal(RValue& result, double value)
{
    result.val = value;
    result.flags = 0;
    result.kind = KIND_REAL;
}
void Game_SetInstance(RValue& result, CInstance* instance, double none, bool asReference);
// Whether built-ins that create or find an instance give the instance itself rather than its id.
bool Game_InstanceReferenceMode();
