#include "Files/Command/Command.h"

#include "Files/Base/ValueString.h"
#include "Files/Run/RunState.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Variable/GlobalVariables.h"

namespace
{
void ReleaseCaption(CValueString*& caption)
{
    if (caption != nullptr) caption->Release();
    caption = nullptr;
}
} // namespace

void Run_ResetState()
{
    // The game state's reset lets the three captions go.
    Variable_ResetGameState();
    g_pCaptionScore = new CValueString("Score: ");
    g_pCaptionLives = new CValueString("Lives: ");
    g_pCaptionHealth = new CValueString("Health: ");
    g_bRunning = false;
    g_bPaused = false;
    g_StepCounter = 0;
    g_bDrawEvents = true;
    g_GameHeader.gameId = 0;
    RoomChangeCode = ROOM_CHANGE_NONE;
}

void Run_FreeState()
{
    ReleaseCaption(g_pCaptionScore);
    ReleaseCaption(g_pCaptionLives);
    ReleaseCaption(g_pCaptionHealth);
    g_GameHeader.gameId = 0;
    g_GameHeader.configName.clear();
    g_GameHeader.projectName.clear();
    g_GameHeader.displayName.clear();
}

void Run_SetCurrentRoom(CRoom* room)
{
    g_CurrentRoom = room;
}
