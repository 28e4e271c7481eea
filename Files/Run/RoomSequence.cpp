/*
 * Moves play from one room to the next. EndRoom runs the closing events, copies persistent
 * instances into the carried list, and then keeps or deletes the room; StartRoom takes the kept
 * room or builds a fresh copy, merges the carried instances and runs the opening events. Both work
 * through g_CurrentRoom, g_CurrentRoomIndex and one slot per room, where null means that the next
 * visit counts as a first one. EndRoom must come before StartRoom, because it finds the old room's
 * slot by the current index and fills the list that StartRoom empties.
 */
#include "Files/Run/RoomSequence.h"

#include "Files/Base/RValue.h"
#include "Files/Code/CodeExecute.h"
#include "Files/Code/Event.h"
#include "Files/Graphics/Camera.h"
#include "Files/IO/InputState.h"
#include "Files/IO/VirtualKeys.h"
#include "Files/Instance/Instance.h"
#include "Files/Object/Object.h"
#include "Files/Particle/Effects.h"
#include "Files/Particle/ParticleSystem.h"
#include "Files/Run/SpatialIndex.h"
#include "Files/Room/Layer.h"
#include "Files/Room/RoomTable.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/RoomViews.h"
#include "Files/Run/EventStages.h"
#include "Files/Run/PendingLists.h"
#include "Files/Run/RunState.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Support/Console.h"
#include "Files/Support/MemoryManager.h"
#include "Files/Support/TestSwitches.h"
#include "Files/Variable/GlobalObject.h"
#include "Files/Debug/Debug_Link.h"

#include <cstdlib>
#include <vector>

CInstance* g_pDummyInstance = nullptr;

namespace
{
struct SRoomStates
{
    std::vector<CRoom*> rooms;       // play copies by room index; null when not kept
    std::vector<CInstance*> carried; // persistent instances on their way to the next room
};

SRoomStates& States()
{
    static auto* states = new SRoomStates();
    return *states;
}

void DeleteCarried()
{
    // The carried list owns its copies, so they are deleted here when no room takes them over.
    for (CInstance* instance : States().carried)
        delete instance;
    States().carried.clear();
}

// The instance is passed for both instance arguments, and the code's result is released unused.
void RunCode(CCode* code, CInstance* self)
{
    RValue result;
    Code_Execute(self, self, code, &result, true);
    RValue_Release(&result);
}

// A kept room's sleeping instances rejoin their objects' lists and the id table.
void WakeKeptRoom(CRoom* room)
{
    // Reverses the loop in EndRoom that took these instances out of their objects' lists and the
    // id table.
    for (CInstance* i = room->m_Active.m_pFirst; i != nullptr; i = i->m_pNext)
    {
        if (i->m_pObject != nullptr) i->m_pObject->AddInstance(i);
        InstanceIdHash->Insert(i->m_id, i);
    }
    // EndRoom dropped the index when it put the room to sleep.
    SpatialIndex_Rebuild();
}

CInstance* FindActive(CRoom* room, int id)
{
    for (CInstance* i = room->m_Active.m_pFirst; i != nullptr; i = i->m_pNext)
        if (i->m_id == id) return i;
    return nullptr;
}

void TakeCarriedInstances(CRoom* room)
{
    std::vector<CInstance*> carried;
    // The swap empties the shared list first, so each copy has one owner while it is merged and
    // deleted.
    carried.swap(States().carried);
    for (CInstance* c : carried)
    {
        // A fresh copy of a room can already hold the carried id: the instance was placed there,
        // left with the player and now returns. The room's instance then takes over the carried
        // state, so that the id does not occur twice.
        if (CInstance* found = FindActive(room, c->m_id))
        {
            if (g_bNewFormatData)
            {
                found->m_depth = c->m_depth;
                Layer_RemoveInstance(room, found);
            }
            found->CopyFrom(c, true);
            // Its creation events already ran in an earlier room; RunCreationEvents skips it once
            // because of this flag.
            found->m_skipRoomStartCreation = true;
            found->m_onLayer = false;
            found->m_layerId = -1;
            Layer_AddInstance(room, found);
        }
        else
        {
            auto* instance = new CInstance(c->m_x, c->m_y, c->m_id, c->m_objectIndex, false);
            // The depth has to be in place before InsertByDepth chooses the position.
            if (g_bNewFormatData) instance->m_depth = c->m_depth;
            instance->CopyFrom(c, true);
            room->InsertByDepth(instance);
            InstanceIdHash->Insert(instance->m_id, instance);
            // The index was built before the carried instances arrived: enter this one so queries find it.
            SpatialIndex_AddInstance(instance);
            instance->m_onLayer = false;
            instance->m_layerId = -1;
            Layer_AddInstance(room, instance);
            instance->m_skipRoomStartCreation = true;
        }
        // The room now has its own instance with this state, so the carried copy is finished with.
        delete c;
    }
}

void RunCreationEvents(CRoom* room)
{
    for (int n = 0; n < room->m_createdIdCount; ++n)
    {
        // Looked up by id on each turn, because events of an earlier instance may have removed
        // this one; null is skipped.
        CInstance* instance = Instance_Find(room->m_pCreatedIds[n]);
        if (instance == nullptr) continue;
        if (instance->m_skipRoomStartCreation)
        {
            // The flag is used up here, so it suppresses creation a single time.
            instance->m_skipRoomStartCreation = false;
            continue;
        }
        if (instance->m_marked) continue;
        // The order is fixed: pre-create event, pre-creation code, create event, creation code.
        // m_createDone is set only after all four.
        PerformEventOn(instance, instance, EVENT_PRE_CREATE, 0);
        if (instance->m_pPreCreationCode != nullptr) RunCode(instance->m_pPreCreationCode, instance);
        PerformEventOn(instance, instance, EVENT_CREATE, 0);
        if (instance->m_pCreationCode != nullptr) RunCode(instance->m_pCreationCode, instance);
        instance->m_createDone = true;
    }
    // The id list serves one pass; with the count at 0, another call would do nothing.
    TK_FREE(room->m_pCreatedIds);
    room->m_pCreatedIds = nullptr;
    room->m_createdIdCount = 0;
}

void RunRoomCreationCode(CRoom* room)
{
    if (room->m_pCreationCode == nullptr) return;
    if ((g_GameHeader.flags & kHeaderFlagECMAScript) != 0 && g_pGlobalObject != nullptr)
    {
        // Code runs on any object through the instance-typed self, as the interpreter's calls do; what reads
        // instance fields checks the object's kind first.
        RunCode(room->m_pCreationCode, reinterpret_cast<CInstance*>(g_pGlobalObject));
    }
    else
    {
        // A temporary instance at 0,0 with id 0 acts as self. It is not entered in the room or the
        // id table here, and lives only for this call.
        g_pDummyInstance = new CInstance(0.0f, 0.0f, 0, 0, false);
        RunCode(room->m_pCreationCode, g_pDummyInstance);
        delete g_pDummyInstance;
        g_pDummyInstance = nullptr;
    }
    if (g_bHeadlessRoomExit) std::exit(0);
}
} // namespace

CRoom* Run_RoomState(int index)
{
    if (index < 0 || index >= Run_RoomStateCount()) return nullptr;
    return States().rooms[static_cast<size_t>(index)];
}

int Run_RoomStateCount()
{
    return static_cast<int>(States().rooms.size());
}

void Run_SetRoomState(int index, CRoom* room)
{
    if (index < 0) return;
    // New slots are null: storing at index 5 with 3 slots grows the array to 6 and leaves 3 and 4
    // empty.
    if (index >= Run_RoomStateCount()) States().rooms.resize(static_cast<size_t>(index) + 1, nullptr);
    States().rooms[static_cast<size_t>(index)] = room;
}

int Run_CarriedCount()
{
    return static_cast<int>(States().carried.size());
}

void Run_FreeCarriedInstances()
{
    DeleteCarried();
    States().carried.shrink_to_fit();
}

void StartRoom(int index, bool firstRoomOfGame)
{
    Effect_Clear();
    // Reset before any event runs, so a room change requested by the events below is still there
    // afterwards.
    RoomChangeCode = ROOM_CHANGE_NONE;
    if (firstRoomOfGame) IO_Clear();
    // A room order of a damaged file can name a room the game does not have: it starts no room, as an empty order.
    if (index < 0 || !Room_Exists(index)) return;
    if (TestSwitches_Get().roomLog) DebugConsole->Output("room %d\n", index);
    std::vector<CRoom*>& rooms = States().rooms;
    if (rooms.size() <= static_cast<size_t>(index)) rooms.resize(static_cast<size_t>(index) + 1, nullptr);
    g_CurrentRoomIndex = index;
    CRoom*& slot = rooms[static_cast<size_t>(index)];
    // Also true on a return to a room that was not kept, since EndRoom empties its slot.
    const bool firstVisit = slot == nullptr;
    if (!firstVisit)
    {
        g_CurrentRoom = slot;
        WakeKeptRoom(slot);
    }
    else
    {
        slot = new CRoom();
        g_CurrentRoom = slot;
        slot->CopyFrom(Room_Data(index), false, true);
    }
    CRoom* room = slot;
    Room_FitWindow();
    // A kept room had its index rebuilt while waking, so this normally serves a fresh room.
    if (!SpatialIndex_InUse()) SpatialIndex_Rebuild();
    if (g_bNewFormatData) g_CameraManager.StartRoom();
    Layer_StartRoom(room);
    Particle_RoomStart();

    // Carried instances join before the creation events, so the code of new instances can already
    // find them.
    TakeCarriedInstances(room);
    if (firstVisit) RunCreationEvents(room);
    // Marked instances are removed after each stage, before the next stage runs.
    room->RemoveMarked();
    if (firstRoomOfGame)
    {
        PerformEventAll(EVENT_OTHER, EVENT_OTHER_GAME_START);
        room->RemoveMarked();
    }
    // Runs after the instances' creation and game start, but before room start. A kept room skips
    // it.
    if (firstVisit) RunRoomCreationCode(room);
    PerformEventAll(EVENT_OTHER, EVENT_OTHER_ROOM_START);
    room->RemoveMarked();
}

void EndRoom(bool gameEnding)
{
    if (g_bNewFormatData) g_CameraManager.EndRoom();
    CRoom* room = g_CurrentRoom;
    if (room == nullptr) return;
    room->RemoveMarked();
    // The requested change is set aside while the closing events run, then restored. On the way to
    // room 3 the events see ROOM_CHANGE_NONE, and 3 replaces whatever they wrote.
    const int pending = RoomChangeCode;
    RoomChangeCode = ROOM_CHANGE_NONE;
    PerformEventAll(EVENT_OTHER, EVENT_OTHER_ROOM_END);
    VirtualKeys_ResetStates();
    room->RemoveMarked();
    if (gameEnding)
    {
        room->CleanUpPersistentInstances();
        PerformEventAll(EVENT_OTHER, EVENT_OTHER_GAME_END);
        room->RemoveMarked();
    }
    RoomChangeCode = pending;

    // Drops leftovers, so the list holds only instances from the room being left.
    DeleteCarried();
    for (CInstance* i = room->m_Active.m_pFirst; i != nullptr; i = i->m_pNext)
    {
        // Deactivated persistent instances are not carried.
        if (i->m_marked || i->m_deactivated || !i->m_persistent) continue;
        // A copy travels because the original belongs to the room, which may be deleted below.
        auto* copy = new CInstance(i->m_x, i->m_y, i->m_id, i->m_objectIndex, false);
        copy->CopyFrom(i, false);
        States().carried.push_back(copy);
        i->m_marked = true;
    }
    room->RemoveMarked();
    Particle_RoomEnd();

    // Gives the slot reference something to bind to when the index is out of range. It is null, so
    // it cannot equal room, and the room is then deleted.
    CRoom* dummy = nullptr;
    CRoom*& slot = g_CurrentRoomIndex >= 0 && g_CurrentRoomIndex < Run_RoomStateCount()
                       ? States().rooms[static_cast<size_t>(g_CurrentRoomIndex)]
                       : dummy;
    if (room->m_persistent && slot == room)
    {
        for (CInstance* i = room->m_Active.m_pFirst; i != nullptr; i = i->m_pNext)
        {
            if (i->m_marked || i->m_deactivated || i->m_persistent) continue;
            // A sleeping instance must not be reached through its object's list or its id while
            // another room plays. The room still owns it, and WakeKeptRoom enters it again.
            if (i->m_pObject != nullptr) i->m_pObject->RemoveInstance(i);
            Layer_RemoveInstance(room, i);
            InstanceIdHash->DeleteValue(i->m_id, i);
        }
        Layer_EndRoom(room);
        SpatialIndex_Drop();
    }
    else
    {
        Layer_EndRoom(room);
        // Emptied before the delete, so no slot points at a freed room and the next visit builds a
        // fresh copy.
        if (slot == room) slot = nullptr;
        delete room;
        g_CurrentRoom = nullptr;
    }
    // Activations queued in this room must not be applied in the next one.
    Run_ClearActivationList();
}

void SwitchRoom(int index)
{
    if (g_bNewFormatData && !g_GameHeader.debugOff)
        Debug_AddTag(2, "Room switch from %s to %s", Room_GetName(g_CurrentRoomIndex), Room_GetName(index));
    MemoryManager::LogEvent("SwitchRoom to %s", Room_GetName(index));
    EndRoom(false);
    StartRoom(index, false);
}

void Run_DeleteRoomStates()
{
    for (CRoom*& room : States().rooms)
    {
        // The current room normally sits in one of these slots, so its pointer is cleared before
        // the room goes.
        if (room == g_CurrentRoom) g_CurrentRoom = nullptr;
        delete room;
        room = nullptr;
    }
    States().rooms.clear();
    g_CurrentRoom = nullptr;
}

void Run_SizeRoomStates(int count)
{
    Run_DeleteRoomStates();
    // A negative count gives no slots.
    States().rooms.assign(static_cast<size_t>(count > 0 ? count : 0), nullptr);
    DeleteCarried();
}
