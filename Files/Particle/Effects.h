// The one-call effects: ready-made explosions, rings, smoke, rain, snow and the like, drawn through two particle
// systems of their own (one below the instances, one above) with 35 particle types made on first use.
#pragma once

// Effect kinds 0..11 (ef_explosion .. ef_snow); sizes 0 small, 2 large, anything else medium.
void Effect_Create(bool below, int kind, float x, float y, int size, int colour);
// Clears the particles of both effect systems.
void Effect_Clear();
// The time factor f: effects last the same real time at game speeds above 30.
float Effect_TimeFactor();
// Forgets that the effect types exist (their table was emptied).
void Effect_ForgetTypes();
// The ids of the effect systems (-1 while not made).
int Effect_BelowSystem();
int Effect_AboveSystem();
