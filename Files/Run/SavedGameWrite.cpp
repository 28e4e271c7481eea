/*
 * Serialises a running game into one flat buffer: a fixed sequence of scalar globals and captions,
 * then the variables and the camera, then the room states, and the virtual keys last.
 * Run_WriteSavedGame sets that order and both ways of saving go through it, one into a buffer
 * found by index, the other into a temporary buffer whose bytes go to a named file. The scalar
 * fields are written without names, so a reader must take them in the same order and with the same
 * types.
 */
#include "Files/Base/ValueString.h"
#include "Files/Buffer/BufferValues.h"
#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Graphics/Camera.h"
#include "Files/IO/VirtualKeys.h"
#include "Files/Run/RunState.h"
#include "Files/Run/PendingLists.h"
#include "Files/IO/Mac/LoadSave.h"
#include "Files/Run/RoomSequence.h"
#include "Files/Room/RoomTable.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/SavedGame.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Support/Console.h"
#include "Files/Variable/GlobalVariables.h"
#include "Files/Variable/GlobalsSave.h"
#include "Files/Debug/Debug_Link.h"

namespace
{
// A starting size of 128 KiB, not a limit, since the buffer is created with BUFFER_GROW.
constexpr int kFileSaveBufferSize = 131072;

// A null caption and one without text both become an empty string, so the field is present either
// way and those after it keep their place.
void WriteCaption(IBuffer* buffer, const CValueString* caption)
{
    buffer->WriteString(caption != nullptr && caption->m_pText != nullptr ? caption->m_pText : "");
}
} // namespace

void Run_WriteSavedGame(IBuffer* buffer)
{
    Buffer_WriteS32(buffer, SAVED_GAME_FORMAT);
    Buffer_WriteS32(buffer, g_GameHeader.gameId);
    Buffer_WriteS32(buffer, g_CurrentRoomIndex);
    Buffer_WriteS32(buffer, RoomChangeCode);
    Buffer_WriteS32(buffer, g_TransitionKind);
    Buffer_WriteS32(buffer, g_Score);
    Buffer_WriteBool(buffer, g_bShowScore);
    Buffer_WriteBool(buffer, g_bCaptionSet);
    WriteCaption(buffer, g_pCaptionScore);
    Buffer_WriteS32(buffer, g_Lives);
    Buffer_WriteBool(buffer, g_bShowLives);
    WriteCaption(buffer, g_pCaptionLives);
    Buffer_WriteF64(buffer, g_Health);
    Buffer_WriteBool(buffer, g_bShowHealth);
    WriteCaption(buffer, g_pCaptionHealth);
    Buffer_WriteS32(buffer, g_CursorSprite);
    Buffer_WriteS32(buffer, g_StepCounter);
    Buffer_WriteBool(buffer, g_bDrawEvents);

    Variable_SaveGlobals(buffer);
    g_CameraManager.WriteState(buffer);

    const int states = Run_RoomStateCount();
    Buffer_WriteS32(buffer, states);
    // Stored as one past the last id used: a last id of 41 is written as 42.
    Buffer_WriteS32(buffer, g_LastInstanceId + 1);
    Buffer_WriteS32(buffer, g_LastTileId + 1);
    for (int i = 0; i < states; ++i)
    {
        CRoom* room = Run_RoomState(i);
        // The flag is written for an empty slot too, which keeps slot numbers intact: three states
        // with the middle one null give true and data, false, true and data.
        Buffer_WriteBool(buffer, room != nullptr);
        if (room != nullptr) room->Serialise(buffer);
    }
    IO_VirtualKeysWrite(buffer);
}

bool Run_SaveToBuffer(int bufferIndex)
{
    IBuffer* buffer = Buffer_Get(bufferIndex);
    if (buffer == nullptr) return false;
    Run_WriteSavedGame(buffer);
    if (g_bNewFormatData && !g_GameHeader.debugOff) Debug_AddTag(2, "Save game");
    return true;
}

void Run_GameSave(const char* name)
{
    if (name == nullptr) return;
    Buffer_Standard buffer(kFileSaveBufferSize, BUFFER_GROW, 1);
    Run_WriteSavedGame(&buffer);
    // m_Position is passed as the length, so the unused tail of the buffer stays out of the file.
    // A failure is reported on the console alone, as the caller gets no result.
    if (!LoadSave_WriteSaveFile(name, buffer.m_pData, buffer.m_Position))
        DebugConsole->Output("WARNING: Game save failed, %s could not be written\n", name);
}
