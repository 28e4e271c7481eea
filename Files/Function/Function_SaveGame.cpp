#include "Files/Function/Function_SaveGame.h"

#include "Files/Base/RValue.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Run/SavedGame.h"

namespace
{
void F_GameSave(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    Run_GameSave(TKGS(args, 0));
}

void F_GameLoad(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    Run_GameLoad(TKGS(args, 0));
}

void F_GameSaveBuffer(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    Run_SaveToBuffer(TKGI32(args, 0));
}

void F_GameLoadBuffer(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    Run_QueueLoadBuffer(TKGI32(args, 0));
}
} // namespace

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
