#include "Files/Base/RValue.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Command/Command.h"

namespace
{
// room_goto(index[, transition]): the transition kind is not used.
void F_RoomGoto(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    Command_RoomGoto(TKGI32(args, 0));
}
void F_RoomGotoNext(RValue&, CInstance*, CInstance*, int, RValue*)
{
    Command_RoomGotoNext();
}
void F_RoomGotoPrevious(RValue&, CInstance*, CInstance*, int, RValue*)
{
    Command_RoomGotoPrevious();
}
void F_RoomRestart(RValue&, CInstance*, CInstance*, int, RValue*)
{
    Command_RoomRestart();
}
void F_GameEnd(RValue&, CInstance*, CInstance*, int, RValue*)
{
    Command_GameEnd();
}
void F_GameRestart(RValue&, CInstance*, CInstance*, int, RValue*)
{
    Command_GameRestart();
}
} // namespace

void Command_RegisterRoomGameFunctions()
{
    Builtin_Register("room_goto", F_RoomGoto, -1, false);
    Builtin_Register("room_goto_previous", F_RoomGotoPrevious, 0, false);
    Builtin_Register("room_goto_next", F_RoomGotoNext, 0, false);
    Builtin_Register("room_restart", F_RoomRestart, 0, false);
    Builtin_Register("game_end", F_GameEnd, 0, false);
    Builtin_Register("game_restart", F_GameRestart, 0, false);
}
