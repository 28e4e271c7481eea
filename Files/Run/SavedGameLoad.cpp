#include "Files/Base/StringValue.h"
#include "Files/Base/ValueString.h"
#include "Files/Buffer/BufferValues.h"
#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Graphics/Camera.h"
#include "Files/IO/VirtualKeys.h"
#include "Files/Instance/Instance.h"
#include "Files/Object/ObjectTable.h"
#include "Files/Run/RunState.h"
#include "Files/Run/PendingLists.h"
#include "Files/IO/Mac/LoadSave.h"
#include "Files/IO/Mac/LoadSave.h"
#include "Files/Run/RoomSequence.h"
#include "Files/Room/Layer.h"
#include "Files/Room/RoomTable.h"
#include "Files/Room/RoomViews.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/SavedGame.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Runner/Paths.h"
#include "Files/Support/Console.h"
#include "Files/Support/MemoryManager.h"
#include "Files/Variable/GlobalVariables.h"
#include "Files/Variable/GlobalsSave.h"
#include "Files/Debug/Debug_Link.h"

#include <cstring>

namespace
{
// The pending load: a buffer of the game's (by id, so that a buffer deleted meanwhile is noticed) or the buffer a
// file load made, which is freed once the load has been carried out.
int s_QueuedBuffer = -1;
int s_FileLoadBuffer = -1;

void ReadCaption(IBuffer* buffer, bool (*setter)(CInstance*, int, RValue*))
{
    char* text = buffer->ReadString();
    RValue value;
    RValue_CreateString(&value, text != nullptr ? text : "");
    value.flags = 0;
    setter(nullptr, 0, &value);
    RValue_Release(&value);
    MemoryManager::Free(text);
}

void ReadRunGlobals(IBuffer* buffer, int* room)
{
    Buffer_ReadS32(buffer); // game_id: the running game keeps its own
    *room = Buffer_ReadS32(buffer);
    RoomChangeCode = Buffer_ReadS32(buffer);
    g_TransitionKind = Buffer_ReadS32(buffer);
    g_Score = Buffer_ReadS32(buffer);
    g_bShowScore = Buffer_ReadBool(buffer);
    g_bCaptionSet = Buffer_ReadBool(buffer);
    ReadCaption(buffer, SV_CaptionScore);
    g_Lives = Buffer_ReadS32(buffer);
    g_bShowLives = Buffer_ReadBool(buffer);
    ReadCaption(buffer, SV_CaptionLives);
    g_Health = Buffer_ReadF64(buffer);
    g_bShowHealth = Buffer_ReadBool(buffer);
    ReadCaption(buffer, SV_CaptionHealth);
    g_CursorSprite = Buffer_ReadS32(buffer);
    g_StepCounter = Buffer_ReadS32(buffer);
    g_bDrawEvents = Buffer_ReadBool(buffer);
}

void DeleteRoomInstances(CRoom* room)
{
    if (room == nullptr) return;
    room->DeleteActiveInstances();
    room->DeleteDeactivatedInstances();
}

// Every instance of the game goes: those of the current room and of every kept room, and whatever else the id table
// holds. The rooms themselves stay for the caller to delete.
void DeleteAllInstances()
{
    DeleteRoomInstances(g_CurrentRoom);
    for (int i = 0; i < Run_RoomStateCount(); ++i)
        if (Run_RoomState(i) != g_CurrentRoom) DeleteRoomInstances(Run_RoomState(i));
    Object_FreeInstanceLists();
    Instance_DeleteAll();
}

// Deletes every room state; the cameras read from the saved game must survive, so the rooms' views let go of theirs.
void DeleteRoomStates(int newCount)
{
    if (g_bNewFormatData)
        for (int i = 0; i < Run_RoomStateCount(); ++i)
            if (CRoom* room = Run_RoomState(i))
                for (SRoomView* view : room->m_pViews)
                    view->camera = -1;
    if (g_CurrentRoom != nullptr && g_bNewFormatData)
        for (SRoomView* view : g_CurrentRoom->m_pViews)
            view->camera = -1;
    Run_SizeRoomStates(newCount);
    g_CurrentRoom = nullptr;
}

// Reads a saved game after its format number. False when the buffer does not fit the running game or is damaged; the
// world may then be partly replaced.
bool ReadSavedGame(IBuffer* buffer)
{
    int room = -1;
    ReadRunGlobals(buffer, &room);
    if (!Variable_LoadGlobals(buffer)) return false;
    if (!g_CameraManager.ReadState(buffer)) return false;

    DeleteAllInstances();
    const int32_t states = Buffer_ReadS32(buffer);
    const int32_t nextInstanceId = Buffer_ReadS32(buffer);
    const int32_t nextTileId = Buffer_ReadS32(buffer);
    // Ids are handed out upwards from positive starts, so a saved world's next ids are positive.
    if (states < 0 || states > Buffer_Remaining(buffer) / 4 || nextInstanceId <= 0 || nextTileId <= 0) return false;
    DeleteRoomStates(states);
    g_LastInstanceId = nextInstanceId - 1;
    g_LastTileId = nextTileId - 1;
    for (int32_t i = 0; i < states; ++i)
    {
        const int32_t present = Buffer_ReadS32(buffer);
        if (present == 0) continue;
        if (present != 1 || Buffer_AtEnd(buffer)) return false;
        auto* state = new CRoom();
        Run_SetRoomState(i, state);
        state->Deserialise(buffer, i == room);
    }

    CRoom* current = Run_RoomState(room);
    if (current == nullptr) return false;
    g_CurrentRoomIndex = room;
    g_CurrentRoom = current;
    Room_FitWindow();
    for (CInstance* instance = current->m_Active.m_pFirst; instance != nullptr; instance = instance->m_pNext)
        if (InstanceIdHash->Find(instance->m_id) == nullptr)
        {
            InstanceIdHash->Insert(instance->m_id, instance);
            Layer_AddInstance(current, instance);
        }
    return IO_VirtualKeysRead(buffer);
}

// A world with a physics room cannot be written (the room writer reports a fatal error), so no copy of it is kept.
bool CanKeepCopy()
{
    for (int i = 0; i < Run_RoomStateCount(); ++i)
        if (Run_RoomState(i) != nullptr && Run_RoomState(i)->m_physicsWorld) return false;
    return true;
}

// Loads the saved game at the buffer's position. The format number is tested before anything is replaced; a failure
// after it puts the game back as it was from a copy written just before.
bool LoadSavedGame(IBuffer* buffer)
{
    if (Buffer_ReadS32(buffer) != SAVED_GAME_FORMAT) return false;
    const bool keepCopy = CanKeepCopy();
    Buffer_Standard copy(keepCopy ? 131072 : 0, BUFFER_GROW, 1);
    if (keepCopy) Run_WriteSavedGame(&copy);
    if (ReadSavedGame(buffer)) return true;
    DebugConsole->Output("WARNING: Game load failed, the saved game does not fit this game\n");
    if (keepCopy)
    {
        copy.Seek(0, 0);
        Buffer_ReadS32(&copy);
        ReadSavedGame(&copy);
    }
    return false;
}
} // namespace

namespace
{
// The debugger's "Load game" tag, sent when the game data allows debugger features.
void TagLoad()
{
    if (g_bNewFormatData && !g_GameHeader.debugOff) Debug_AddTag(2, "Load game");
}
} // namespace

bool Run_QueueLoadBuffer(int bufferIndex)
{
    if (s_FileLoadBuffer >= 0)
    {
        DebugConsole->Output("WARNING: Load game being ignored due to load game already queued\n");
        return false;
    }
    if (Buffer_Get(bufferIndex) == nullptr)
    {
        DebugConsole->Output("WARNING: No buffer available for %d\n", bufferIndex);
        return false;
    }
    s_QueuedBuffer = bufferIndex;
    TagLoad();
    return true;
}

void Run_GameLoad(const char* name)
{
    if (name == nullptr)
    {
        DebugConsole->Output("WARNING: Game load failed, null filename passed\n");
        return;
    }
    char path[PATH_BUFFER_SIZE] = "";
    int32_t length = 0;
    void* data = nullptr;
    if (LoadSave_SaveFileExists(name))
    {
        LoadSave_MapToSaveArea(path, sizeof(path), name);
        data = LoadSave_ReadSaveFile(name, &length);
    }
    else if (LoadSave_BundleFileExists(name))
    {
        LoadSave_MapToBundle(path, sizeof(path), name);
        data = LoadSave_ReadBundleFile(name, &length);
    }
    if (data == nullptr)
    {
        DebugConsole->Output("WARNING: Game load failed, %s not found\n", path);
        return;
    }
    if (Run_LoadQueued())
    {
        DebugConsole->Output("WARNING: Load game being ignored due to load game already queued\n");
        MemoryManager::Free(data);
        return;
    }
    const int index = Buffer_Create(length, BUFFER_GROW, 1);
    IBuffer* buffer = Buffer_Get(index);
    if (length > 0) std::memcpy(buffer->m_pData, data, static_cast<size_t>(length));
    MemoryManager::Free(data);
    s_QueuedBuffer = index;
    s_FileLoadBuffer = index;
    TagLoad();
}

bool Run_LoadQueued()
{
    return s_QueuedBuffer >= 0;
}

bool Run_PerformQueuedLoad()
{
    if (s_QueuedBuffer < 0) return false;
    const int index = s_QueuedBuffer;
    const int fileBuffer = s_FileLoadBuffer;
    s_QueuedBuffer = s_FileLoadBuffer = -1;
    IBuffer* buffer = Buffer_Get(index);
    bool loaded = false;
    if (buffer == nullptr)
        DebugConsole->Output("WARNING: No buffer available for %d\n", index);
    else
        loaded = LoadSavedGame(buffer);
    if (fileBuffer >= 0) Buffer_Free(fileBuffer);
    return loaded;
}
