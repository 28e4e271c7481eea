/*
 * Sets the run's global state to its start values and releases it at shutdown. The three captions
 * are counted strings owned through global pointers, so both paths drop the old reference before
 * changing a pointer.
 */
#include "Files/Command/Command.h"

#include "Files/Base/ValueString.h"
#include "Files/Run/RunState.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Variable/GlobalVariables.h"

namespace
{
void SetCaption(CValueString*& caption, const char* text)
{
    // Releasing the old caption first lets the reset run repeatedly without leaking strings.
    if (caption != nullptr) caption->Release();
    caption = new CValueString(text);
}

void ReleaseCaption(CValueString*& caption)
{
    if (caption != nullptr) caption->Release();
    // Null marks the caption as gone, so a second release or a later reset won't release it again.
    caption = nullptr;
}
} // namespace

void Run_ResetState()
{
    Variable_ResetGameState();
    SetCaption(g_pCaptionScore, "Score: ");
    SetCaption(g_pCaptionLives, "Lives: ");
    SetCaption(g_pCaptionHealth, "Health: ");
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
