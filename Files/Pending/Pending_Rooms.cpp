#include "Files/Pending/Pending_Rooms.h"

#include "Files/Pending/Pending_FrameLoop.h"
#include "Files/Room/Room_Class.h"

#include <vector>

namespace
{
std::vector<CRoom*>& RoomStates()
{
    static auto* states = new std::vector<CRoom*>();
    return *states;
}
} // namespace

void Run_ForEachPendingObjectChange(TRoomInstanceVisitor, void*) {}
void Run_ForEachPendingActivation(TRoomInstanceVisitor, void*) {}
void InitLayerFunctions() {}

CRoom* Run_RoomState(int index)
{
    return index >= 0 && index < Run_RoomStateCount() ? RoomStates()[static_cast<size_t>(index)] : nullptr;
}

int Run_RoomStateCount()
{
    return static_cast<int>(RoomStates().size());
}

void Run_SizeRoomStates(int count)
{
    for (CRoom*& room : RoomStates())
    {
        if (room == g_CurrentRoom) g_CurrentRoom = nullptr;
        delete room;
        room = nullptr;
    }
    RoomStates().assign(static_cast<size_t>(count > 0 ? count : 0), nullptr);
}

void Run_SetRoomState(int index, CRoom* room)
{
    if (index < 0) return;
    if (index >= Run_RoomStateCount()) RoomStates().resize(static_cast<size_t>(index) + 1, nullptr);
    RoomStates()[static_cast<size_t>(index)] = room;
}
