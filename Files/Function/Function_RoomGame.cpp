// The room and game control built-ins: each only posts a request that the frame loop carries out after the current
// stage, or hands over to the saved-game code. Then the two transition built-ins kept for compatibility, sleep, and
// the geometry tests.
#include "Files/Code/Builtins.h"
#include "Files/Function/Function_Game.h"

#include "Files/Code/ArgReaders.h"
#include "Files/Command/Command.h"
#include "Files/Function/Function_Geometry.h"
#include "Files/Function/Function_SaveGame.h"
#include "Files/Room/RoomTable.h"
#include "Files/Support/Time.h"

namespace
{
TK_BUILTIN(F_RoomGoto)
{
    Command_RoomGoto(TKGI32(args, 0));
}
TK_BUILTIN(F_RoomGotoPrevious)
{
    Command_RoomGotoPrevious();
}
TK_BUILTIN(F_RoomGotoNext)
{
    Command_RoomGotoNext();
}
TK_BUILTIN(F_RoomRestart)
{
    Command_RoomRestart();
}

// room_previous(room) and room_next(room): -1 for a room that does not exist or is the first (last) of the order.
TK_BUILTIN(F_RoomPrevious)
{
    const int room = TKGI32(args, 0);
    Game_SetReal(result, !Room_Exists(room) || room == Room_First() ? -1 : Room_Previous(room));
}
TK_BUILTIN(F_RoomNext)
{
    const int room = TKGI32(args, 0);
    Game_SetReal(result, !Room_Exists(room) || room == Room_Last() ? -1 : Room_Next(room));
}

TK_BUILTIN(F_GameEnd)
{
    Command_GameEnd();
}
TK_BUILTIN(F_GameRestart)
{
    Command_GameRestart();
}

// transition_define and transition_exists are kept for old games: they do nothing.
TK_BUILTIN(F_TransitionNone)
{
    Game_SetReal(result, -1.0);
}

TK_BUILTIN(F_Sleep)
{
    Time_SleepMicroseconds(static_cast<int64_t>(TKGI32(args, 0)) * 1000);
}

const SBuiltinEntry kRoomBuiltins[] = {
    {"room_goto", F_RoomGoto, 1, false},
    {"room_goto_previous", F_RoomGotoPrevious, 0, false},
    {"room_goto_next", F_RoomGotoNext, 0, false},
    {"room_restart", F_RoomRestart, 0, false},
    {"room_previous", F_RoomPrevious, 1, false},
    {"room_next", F_RoomNext, 1, false},
    {"game_end", F_GameEnd, 0, false},
    {"game_restart", F_GameRestart, 0, false},
};

const SBuiltinEntry kCompatibilityBuiltins[] = {
    {"transition_define", F_TransitionNone, 2, true},
    {"transition_exists", F_TransitionNone, 1, true},
    {"sleep", F_Sleep, 1, false},
};
} // namespace

void Game_RegisterRoomGameFunctions()
{
    Builtin_RegisterTable(kRoomBuiltins);
    InitSaveGameFunctions();
    Builtin_RegisterTable(kCompatibilityBuiltins);
    Game_RegisterGeometryFunctions();
}
