// The menu smoke that obj_control keeps: drawn by the menu rooms' background object right after the background.
#pragma once

#include "game/Unit.h"

// Draws both smoke systems with nearest texture filtering, then switches linear filtering back on: every menu room
// draws with it (its controller switches it on at room start), and the game's data has no getter for it.
void Control_DrawMenuSmoke(CInstance* self, CInstance* other);
