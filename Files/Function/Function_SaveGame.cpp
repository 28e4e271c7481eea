/*
 * Passes save and load requests from scripts, by string or by buffer number, to the saved-game
 * code and leaves the result cell untouched.
 */
#include "Files/Function/Function_SaveGame.h"

#include "Files/Base/RValue.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Run/SavedGame.h"

namespace
{
TK_BUILTIN(F_GameSave)
{
    Run_GameSave(TKGS(args, 0));
}

TK_BUILTIN(F_GameLoad)
{
    Run_GameLoad(TKGS(args, 0));
}

TK_BUILTIN(F_GameSaveBuffer)
{
    Run_SaveToBuffer(TKGI32(args, 0));
}

TK_BUILTIN(F_GameLoadBuffer)
{
    Run_QueueLoadBuffer(TKGI32(args, 0));
}
} // namespace

// Each entry takes one argument, so the functions read args[0] without checking argc.
const SBuiltinEntry kSaveGameBuiltins[] = {
    {"game_save", F_GameSave, 1, false},
    {"game_load", F_GameLoad, 1, false},
    {"game_save_buffer", F_GameSaveBuffer, 1, false},
    {"game_load_buffer", F_GameLoadBuffer, 1, false},
};

void InitSaveGameFunctions()
{
    Builtin_RegisterTable(kSaveGameBuiltins);
}
