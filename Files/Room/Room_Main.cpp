/*
 * Keeps the program's single set of room tables: the rooms, their names, the play order, the game
 * image and the game speed. Room_LoadChunk fills the slots from the image and
 * Room_SetOrderFromHeader supplies the order, while Room_Add, Room_Duplicate and Room_Assign later
 * append slots or replace a room. The lookups all go through the same tables, and report a bad
 * index or a failed search with null, -1 or a placeholder name. The functions near the end work on
 * g_CurrentRoom instead and give a neutral answer when it is null. Room_FreeAll empties the tables
 * and clears that pointer.
 */
#include "Files/Room/RoomTable.h"

#include "Files/Base/StringValue.h"
#include "Files/Graphics/GUITransform.h"
#include "Files/Graphics/Views.h"
#include "Files/Instance/Instance.h"
#include "Files/Run/RunState.h"
#include "Files/Room/Room_Class.h"
#include "Files/Support/MemoryManager.h"

#include <cstdio>
#include <cstring>
#include <vector>

int32_t g_LastInstanceId = 0;
int32_t g_LastTileId = 0;

namespace
{
// A room's index is its position in both rooms and names, so the two vectors must grow and shrink
// together. Both own what they point to: rooms go with delete, names with TK_FREE. A null room is
// an empty slot, whose index stays taken.
struct SRoomTables
{
    std::vector<CRoom*> rooms;
    std::vector<char*> names;
    std::vector<int32_t> order;
    SGameImage image;
    double gameSpeed = 0.0;
};

SRoomTables& Tables()
{
    // Created on first use and never deleted, so no destructor runs on the tables at exit; the
    // rooms are released only through the functions below.
    static auto* tables = new SRoomTables();
    return *tables;
}

char* NewRoomName(int index)
{
    // Large enough for the prefix and any int: index 3 gives "__newroom3". The caller owns the
    // copy that is returned.
    char buffer[128];
    std::snprintf(buffer, sizeof(buffer), "__newroom%d", index);
    return String_Dup(buffer);
}
} // namespace

bool GameData_Contains(const void* pointer)
{
    const SGameImage& image = Tables().image;
    const auto* p = static_cast<const uint8_t*>(pointer);
    return p != nullptr && image.base != nullptr && p >= image.base && p <= image.base + image.size;
}

// Rooms of an earlier load are deleted rather than dropped, so loading again leaks nothing. The view and GUI settings
// a game changed (port scale, GUI size, maximise) do not carry over into the next game or a restart.
void Room_ResetTables()
{
    Room_FreeAll();
    GR_View_SetPortScale(1.0f, 1.0f);
    GUI_ResetSettings();
}

// The chunk is a 32-bit count followed by that many 32-bit offsets, which are relative to the
// image base and not to the chunk. When a room fails to load, the slots before it already hold the
// new rooms and the later ones keep what they had.
bool Room_LoadChunk(uint8_t* data, uint32_t size, const SGameImage& image)
{
    SRoomTables& t = Tables();
    t.image = image;
    // Testing size < 4 first keeps size - 4 from wrapping, and dividing avoids an overflow that
    // multiplying the count could cause. A size of 12 allows a count of at most (12 - 4) / 4 = 2.
    if (size < 4 || GameImage_U32(data) > (size - 4) / 4) return false;
    const uint32_t count = GameImage_U32(data);
    // Shrinking a vector of raw pointers frees nothing, so the surplus rooms and names are
    // released before the resize.
    for (size_t i = count; i < t.rooms.size(); ++i)
    {
        delete t.rooms[i];
        TK_FREE(t.names[i]);
    }
    t.rooms.resize(count, nullptr);
    t.names.resize(count, nullptr);
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t offset = GameImage_U32(data + 4 + 4 * i);
        CRoom* room = nullptr;
        char* name = nullptr;
        // An offset of 0 marks an empty slot; it replaces any earlier room there with null.
        if (offset != 0)
        {
            room = new CRoom();
            if (!GameImage_Contains(image, offset, 4) || !room->LoadFromChunk(image.base + offset, image))
            {
                delete room;
                return false;
            }
            name = String_Dup(room->m_pName);
        }
        // The old room goes only once its replacement has loaded.
        delete t.rooms[i];
        TK_FREE(t.names[i]);
        t.rooms[i] = room;
        t.names[i] = name;
    }
    return true;
}

bool Room_Prepare()
{
    return true;
}

void Room_SetOrderFromHeader(const uint8_t* order)
{
    const uint32_t count = GameImage_U32(order);
    Tables().order.resize(count);
    for (uint32_t i = 0; i < count; ++i)
        Tables().order[i] = static_cast<int32_t>(GameImage_U32(order + 4 + 4 * i));
}

void Room_SetLastInstanceId(int32_t id)
{
    g_LastInstanceId = id;
}

void Room_SetLastTileId(int32_t id)
{
    g_LastTileId = id;
}

void Room_SetGameSpeed(double speed)
{
    Tables().gameSpeed = speed;
}

double Room_GameSpeed()
{
    return Tables().gameSpeed;
}

int Room_Count()
{
    return static_cast<int>(Tables().rooms.size());
}

bool Room_Exists(int index)
{
    return Room_Data(index) != nullptr;
}

// Null stands both for an index out of range and for an empty slot, which is why Room_Exists can
// rest on this one test.
CRoom* Room_Data(int index)
{
    if (index < 0 || index >= Room_Count()) return nullptr;
    return Tables().rooms[static_cast<size_t>(index)];
}

const char* Room_GetName(int index)
{
    if (!Room_Exists(index)) return "<undefined>";
    const char* name = Tables().names[static_cast<size_t>(index)];
    return name != nullptr ? name : "<undefined>";
}

// The comparison is case-sensitive, and the lowest index wins when names repeat.
int Room_Find(const char* name)
{
    if (name == nullptr) return -1;
    for (int i = 0; i < Room_Count(); ++i)
    {
        const char* n = Tables().names[static_cast<size_t>(i)];
        if (Tables().rooms[static_cast<size_t>(i)] != nullptr && n != nullptr && std::strcmp(n, name) == 0) return i;
    }
    return -1;
}

int Room_OrderCount()
{
    return static_cast<int>(Tables().order.size());
}

int Room_OrderAt(int position)
{
    if (position < 0 || position >= Room_OrderCount()) return -1;
    return Tables().order[static_cast<size_t>(position)];
}

// An empty order has no first or last room: -1.
int Room_First()
{
    return Room_OrderAt(0);
}

int Room_Last()
{
    // With an empty order this asks for position -1, which Room_OrderAt turns into -1.
    return Room_OrderAt(Room_OrderCount() - 1);
}

int Room_Previous(int room)
{
    const auto& order = Tables().order;
    const size_t n = order.size();
    if (n < 2) return -1;
    // Starts at 1 because position 0 has nothing before it. In the order 4, 7, 9, room 9 gives 7.
    for (size_t i = 1; i < n; ++i)
        if (order[i] == room) return order[i - 1];
    return order[n - 2];
}

int Room_Next(int room)
{
    const auto& order = Tables().order;
    const size_t n = order.size();
    if (n < 2) return -1;
    // Runs from n - 2 down to 0, so order[i + 1] stays in range and the last occurrence of a
    // repeated room counts. In the order 4, 7, 9, room 4 gives 7.
    for (size_t i = n - 1; i-- > 0;)
        if (order[i] == room) return order[i + 1];
    return order[1];
}

// The new room is not entered in the order, so Room_Next and Room_Previous do not lead to it.
int Room_Add()
{
    const int index = static_cast<int>(Tables().names.size());
    char* name = NewRoomName(index);
    auto* room = new CRoom();
    room->m_ownsEntry = true;
    room->CreateBlankEntry(30);
    room->m_pEntryTiles = RoomEntryList_Create(0);
    Tables().names.push_back(name);
    Tables().rooms.push_back(room);
    return index;
}

int Room_Duplicate(int index)
{
    // Stays valid across the push_back below: growing the vector moves the pointers, not the
    // rooms.
    CRoom* source = Room_Data(index);
    if (source == nullptr) return -1;
    const int n = Room_Count();
    auto* room = new CRoom();
    room->m_ownsEntry = true;
    // The duplicate gets a generated name, since names must be found separately by Room_Find.
    Tables().names.push_back(NewRoomName(n));
    Tables().rooms.push_back(room);
    room->CopyFrom(source, false, false);
    return n;
}

// Only the room object is exchanged; the slot keeps its index and its entry in names.
bool Room_Assign(int index, int source)
{
    if (!Room_Exists(index) || !Room_Exists(source)) return false;
    auto* room = new CRoom();
    // The new room keeps copies of the source's entry and entry lists: shared, they would be freed or replaced under
    // it when the source changes them or is itself replaced.
    room->m_ownsEntry = true;
    CRoom*& slot = Tables().rooms[static_cast<size_t>(index)];
    CRoom* replaced = slot;
    slot = room;
    delete replaced;
    room->CopyFrom(Room_Data(source), false, true);
    return true;
}

void Room_FreeAll()
{
    SRoomTables& t = Tables();
    // Cleared first so that the current-room functions do not reach a deleted room.
    g_CurrentRoom = nullptr;
    g_CurrentRoomIndex = -1;
    for (CRoom* room : t.rooms)
        delete room;
    t.rooms.clear();
    t.order.clear();
    for (char* name : t.names)
        TK_FREE(name);
    t.names.clear();
}

void Room_Shutdown()
{
    Room_FreeAll();
    Tables().image = SGameImage();
}

// Both pointers are written without a test, so neither may be null.
bool Room_CurrentSize(int* width, int* height)
{
    if (g_CurrentRoom == nullptr)
    {
        *width = *height = 0;
        return false;
    }
    *width = g_CurrentRoom->m_width;
    *height = g_CurrentRoom->m_height;
    return true;
}

int Room_ViewCamera(int view)
{
    if (g_CurrentRoom == nullptr || view < 0 || view >= ROOM_VIEW_COUNT) return -1;
    return g_CurrentRoom->m_pViews[view]->camera;
}

bool Room_ViewDrawsToScreen(int view)
{
    if (g_CurrentRoom == nullptr || view < 0 || view >= ROOM_VIEW_COUNT) return false;
    const SRoomView* v = g_CurrentRoom->m_pViews[view];
    return v->visible && v->surface == -1;
}

SInstanceList* Room_CurrentActiveList()
{
    return g_CurrentRoom != nullptr ? &g_CurrentRoom->m_Active : nullptr;
}

SInstanceList* Room_CurrentDeactivatedList()
{
    return g_CurrentRoom != nullptr ? &g_CurrentRoom->m_Deactivated : nullptr;
}

void Room_ForEachActiveInstance(TRoomInstanceVisitor visit, void* context)
{
    if (g_CurrentRoom == nullptr) return;
    for (CInstance* i = g_CurrentRoom->m_Active.m_pFirst; i != nullptr;)
    {
        // Read before the call, so the visitor may unlink or delete the instance it is given, but
        // not the one after it. Returning false ends the walk.
        CInstance* next = i->m_pNext;
        if (!visit(i, context)) return;
        i = next;
    }
}

bool Room_IsCurrentPersistent()
{
    return g_CurrentRoom != nullptr && g_CurrentRoom->m_persistent;
}
