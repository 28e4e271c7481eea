/*
 * Ends the game by storing the room-change code -100 in the shared RoomChangeCode.
 */
#include "Files/Pending/Pending_GameControl.h"

#include "Files/Pending/Pending_RunnerCore.h"

void F_GameEnd_Direct()
{
    RoomChangeCode = -100;
}
