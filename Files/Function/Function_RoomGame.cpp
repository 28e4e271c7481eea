// The room and game control built-ins: each only posts a request that the frame loop carries out after the current
// stage, or hands over to the saved-game code. Then the two transition built-ins kept for compatibility, sleep, and
// the geometry tests.
#include "Files/Function/Function_Game.h"

#include "Files/Code/ArgReaders.h"
#include "Files/Command/Command.h"
#include "Files/Function/Function_Geometry.h"
#include "Files/Function/Function_SaveGame.h"
#include "Files/Room/RoomTable.h"
#include "Files/Support/Time.h"

namespace
{
void F_RoomGoto(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    Command_RoomGoto(TKGI32(args, 0));
}
void F_RoomGotoPrevious(RValue&, CInstance*, CInstance*, int, RValue*)
{
    Command_RoomGotoPrevious();
}
void F_RoomGotoNext(RValue&, CInstance*, CInstance*, int, RValue*)
{
    Command_RoomGotoNext();
}
void F_RoomRestart(RValue&, CInstance*, CInstance*, int, RValue*)
{
    Command_RoomRestart();
}

// room_previous(room) and room_next(room): -1 for a room that does not exist or is the first (last) of the order.
void F_RoomPrevious(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    const int room = TKGI32(args, 0);
    Game_SetReal(result, !Room_Exists(room) || room == Room_First() ? -1 : Room_Previous(room));
}
void F_RoomNext(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    const int room = TKGI32(args, 0);
    Game_SetReal(result, !Room_Exists(room) || room == Room_Last() ? -1 : Room_Next(room));
}

void F_GameEnd(RValue&, CInstance*, CInstance*, int, RValue*)
{
    Command_GameEnd();
}
void F_GameRestart(RValue&, CInstance*, CInstance*, int, RValue*)
{
    Command_GameRestart();
}

// transition_define and transition_exists are kept for old games: they do nothing.
void F_TransitionNone(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    Game_SetReal(result, -1.0);
}

void F_Sleep(RValue&, CInstance*, CInstance*, int, RValue* args)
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
