// Placeholder for the game-control built-ins' typed game_end entry; the game-control work replaces it.
#pragma once

// Ends the game at the end of the current step (room-change code -100).
void F_GameEnd_Direct();
