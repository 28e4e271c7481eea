/*
 * Queues instances for three kinds of deferred change and applies them together. The add functions
 * append to lists that refuse duplicates, and UpdateActiveLists drains them: activations first,
 * then object changes, then depths, so the depth re-sort sees the active list as the activation
 * pass left it. The lists hold bare pointers and own nothing, so an instance has to leave them
 * before it is deleted.
 */
#include "Files/Run/PendingLists.h"

#include "Files/Debug/Profiler.h"
#include "Files/Instance/Instance.h"
#include "Files/Instance/InstanceList.h"
#include "Files/Room/RoomTable.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/RunState.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr size_t kInitialCapacity = 32;

struct SPendingList
{
    std::vector<CInstance*> items;
    SPendingList() { items.reserve(kInitialCapacity); }
    void Add(CInstance* instance)
    {
        // An instance queued twice keeps its first position.
        if (std::find(items.begin(), items.end(), instance) == items.end()) items.push_back(instance);
    }
    void Remove(CInstance* instance) { items.erase(std::remove(items.begin(), items.end(), instance), items.end()); }
};

SPendingList& Activation()
{
    // Built on first use and never deleted, so the list stays usable during static destruction at
    // exit.
    static auto* list = new SPendingList();
    return *list;
}
SPendingList& ObjectChanges()
{
    static auto* list = new SPendingList();
    return *list;
}
SPendingList& DepthChanges()
{
    static auto* list = new SPendingList();
    return *list;
}

// Stops at the first visit that returns false. Instances queued during the walk are not visited.
void Walk(const SPendingList& list, TRoomInstanceVisitor visit, void* context)
{
    // A visit may change the list: walk a copy.
    const std::vector<CInstance*> items = list.items;
    for (CInstance* instance : items)
        if (!visit(instance, context)) return;
}

// Re-inserts the depth list's active instances into the room's active list by their new depths.
void ResortDepths(CRoom* room)
{
    std::vector<CInstance*>& items = DepthChanges().items;
    if (room != nullptr)
    {
        // All moved instances come out before any goes back, so the search below only meets
        // neighbours whose m_sortDepth matches their position.
        std::vector<CInstance*> moved;
        for (CInstance* instance : items)
            if (!instance->m_deactivated && room->m_Active.Remove(instance)) moved.push_back(instance);
        for (CInstance* instance : moved)
        {
            // The list ascends by m_sortDepth. With 10, 20, 20, 30 and a new depth of 20, the walk
            // back passes 30 and stops at the second 20; after is null when every neighbour sorts
            // higher.
            CInstance* after = room->m_Active.m_pLast;
            while (after != nullptr && after->m_sortDepth > instance->m_depth)
                after = after->m_pPrev;
            room->m_Active.InsertAfter(after, instance);
            // The sort key changes only along with the position, since m_depth may already differ
            // while the instance waits in the queue.
            instance->m_sortDepth = instance->m_depth;
        }
    }
    // Emptied without a room too, so no entry waits for a later one.
    items.clear();
}
} // namespace

void Run_AddToActivationList(CInstance* instance)
{
    Activation().Add(instance);
}
int Run_ActivationCount()
{
    return static_cast<int>(Activation().items.size());
}
CInstance* Run_ActivationAt(int index)
{
    // The index is not checked: it must lie from 0 to Run_ActivationCount() - 1.
    return Activation().items[static_cast<size_t>(index)];
}
void Run_AddToObjectChangeList(CInstance* instance)
{
    ObjectChanges().Add(instance);
}
int Run_ObjectChangeCount()
{
    return static_cast<int>(ObjectChanges().items.size());
}
CInstance* Run_ObjectChangeAt(int index)
{
    return ObjectChanges().items[static_cast<size_t>(index)];
}
void Run_AddToDepthList(CInstance* instance)
{
    DepthChanges().Add(instance);
}
int Run_DepthListCount()
{
    return static_cast<int>(DepthChanges().items.size());
}

void Run_ForEachPendingObjectChange(TRoomInstanceVisitor visit, void* context)
{
    Walk(ObjectChanges(), visit, context);
}
void Run_ForEachPendingActivation(TRoomInstanceVisitor visit, void* context)
{
    Walk(Activation(), visit, context);
}

void Run_RemoveInstanceFromLists(CInstance* instance)
{
    Activation().Remove(instance);
    // Either room list may be null, and is then skipped.
    if (SInstanceList* active = Room_CurrentActiveList()) active->Remove(instance);
    if (SInstanceList* inactive = Room_CurrentDeactivatedList()) inactive->Remove(instance);
    DepthChanges().Remove(instance);
    ObjectChanges().Remove(instance);
}

void Run_RemoveFromDepthList(CInstance* instance)
{
    DepthChanges().Remove(instance);
}

void Run_RemoveFromPendingLists(CInstance* instance)
{
    Activation().Remove(instance);
    DepthChanges().Remove(instance);
    ObjectChanges().Remove(instance);
}

void Run_ClearPendingLists()
{
    ObjectChanges().items.clear();
    DepthChanges().items.clear();
}

void Run_ClearActivationList()
{
    Activation().items.clear();
}

void UpdateActiveLists()
{
    CProfileSection profile(PROFILE_UPDATE_ACTIVE_LISTS);
    if (!Activation().items.empty())
    {
        if (g_CurrentRoom != nullptr) g_CurrentRoom->UpdateActiveLists();
        Activation().items.clear();
    }
    // Relinking may queue nothing new, but walk a copy all the same.
    const std::vector<CInstance*> changed = ObjectChanges().items;
    // Cleared before relinking, so a change queued by a relink stays for the next call instead of
    // being wiped.
    ObjectChanges().items.clear();
    for (CInstance* instance : changed)
        instance->RelinkAfterObjectChange();
    if (!DepthChanges().items.empty()) ResortDepths(g_CurrentRoom);
}
