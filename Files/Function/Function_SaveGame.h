#pragma once
// game_save, game_load, game_save_buffer and game_load_buffer: the script side of saved games.
void InitSaveGameFunctions();
