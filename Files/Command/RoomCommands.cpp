/*
 * Turns room and game commands into a request held in RoomChangeCode, which is either a room index
 * or one of the ROOM_CHANGE codes. Nothing is switched here, so a later command simply overwrites
 * an earlier request. Room moves go through GotoChecked, which replaces an unknown index with the
 * quit code.
 */
#include "Files/Command/Command.h"

#include "Files/Code/ErrorReport.h"
#include "Files/Debug/Debug_Link.h"
#include "Files/Room/RoomTable.h"
#include "Files/Run/RunState.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Variable/GlobalVariables.h"
#include "Files/Debug/Debug_Link.h"
#include "Files/Runner/HeaderChunk.h"

#include <string>

namespace
{
void Quit(const char* message)
{
    Error_ReportWithContext(message, true);
    RoomChangeCode = ROOM_CHANGE_QUIT;
}

void CheckRoomExists()
{
    // The index is read back from RoomChangeCode, so it must be stored before this check.
    if (!Room_Exists(RoomChangeCode)) Quit(("Unexisting room number: " + std::to_string(RoomChangeCode)).c_str());
}

void GotoChecked(int index)
{
    RoomChangeCode = index;
    g_TransitionKind = 0;
    CheckRoomExists();
}
} // namespace

void Command_RoomGoto(int index)
{
    GotoChecked(index);
}

void Command_RoomGotoPrevious()
{
    // The ends of the room order are tested before asking for a neighbour, and going past one is a
    // fatal error.
    if (g_CurrentRoomIndex == Room_First())
    {
        Quit("Moving to previous room before the first room.");
        return;
    }
    GotoChecked(Room_Previous(g_CurrentRoomIndex));
}

void Command_RoomGotoNext()
{
    if (g_CurrentRoomIndex == Room_Last())
    {
        Quit("Moving to next room after the last room.");
        return;
    }
    GotoChecked(Room_Next(g_CurrentRoomIndex));
}

void Command_RoomRestart()
{
    GotoChecked(g_CurrentRoomIndex);
}

void Command_GameEnd()
{
    RoomChangeCode = ROOM_CHANGE_END_GAME;
}

void Command_GameRestart()
{
    RoomChangeCode = ROOM_CHANGE_RESTART;
    // The restart is requested either way; only the debug tag depends on the data format and
    // header flag.
    if (g_bNewFormatData && !g_GameHeader.debugOff) Debug_AddTag(2, "Game restarted");
}

void F_GameEnd_Direct()
{
    Command_GameEnd();
}

void F_GameRestart_Direct()
{
    Command_GameRestart();
}

void F_RoomGotoNext_Direct()
{
    Command_RoomGotoNext();
}
