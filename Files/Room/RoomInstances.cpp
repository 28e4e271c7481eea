/*
 * Keeps a room's instances on two doubly linked lists: the active one in ascending order of depth,
 * the deactivated one in order of arrival. A new instance is linked by depth, then entered in the
 * global id hash, a layer and the spatial index; deletion takes it out of its layer, the hash and
 * its list before freeing it. Changing m_deactivated does not move an instance by itself.
 * UpdateActiveLists does that later, so flag and list can disagree in between.
 */
#include "Files/Room/Room_Class.h"

#include "Files/Code/CodeList.h"
#include "Files/Code/Event.h"
#include "Files/Run/RunState.h"
#include "Files/Run/PendingLists.h"
#include "Files/Instance/Instance.h"
#include "Files/Object/Object.h"
#include "Files/IO/Mac/LoadSave.h"
#include "Files/Run/SpatialIndex.h"
#include "Files/Room/Layer.h"
#include "Files/Room/RoomTable.h"

namespace
{
constexpr int kSpatialRebuildThreshold = 251;

// The instance must be on the list passed in: at either end of the chain it is this list's first
// or last pointer that is rewritten, and this list's count that drops. Its own links are cleared
// so it can be linked again.
void Unlink(SInstanceList& list, CInstance* instance)
{
    if (instance->m_pPrev != nullptr)
        instance->m_pPrev->m_pNext = instance->m_pNext;
    else
        list.m_pFirst = instance->m_pNext;
    if (instance->m_pNext != nullptr)
        instance->m_pNext->m_pPrev = instance->m_pPrev;
    else
        list.m_pLast = instance->m_pPrev;
    instance->m_pNext = instance->m_pPrev = nullptr;
    --list.m_count;
}

bool Contains(const SInstanceList& list, const CInstance* instance)
{
    for (const CInstance* i = list.m_pFirst; i != nullptr; i = i->m_pNext)
        if (i == instance) return true;
    return false;
}
} // namespace

void CRoom::InsertByDepth(CInstance* instance)
{
    ++m_Active.m_count;
    // The search runs from the tail to the first instance that is not deeper, so equal depths keep
    // their order of arrival. With depths 0, 10, 10, 20, a new 10 goes behind the second 10;
    // ending on null means the front of the list, or an empty list.
    CInstance* after = m_Active.m_pLast;
    while (after != nullptr && after->m_sortDepth > instance->m_depth)
        after = after->m_pPrev;
    instance->m_pPrev = after;
    instance->m_pNext = after != nullptr ? after->m_pNext : m_Active.m_pFirst;
    if (instance->m_pNext != nullptr)
        instance->m_pNext->m_pPrev = instance;
    else
        m_Active.m_pLast = instance;
    if (after != nullptr)
        after->m_pNext = instance;
    else
        m_Active.m_pFirst = instance;
    // The depth it was filed under is kept apart, so a later change of m_depth does not upset the
    // comparisons made by later insertions.
    instance->m_sortDepth = instance->m_depth;
}

void CRoom::AppendDeactivated(CInstance* instance)
{
    instance->m_pNext = nullptr;
    instance->m_pPrev = m_Deactivated.m_pLast;
    if (m_Deactivated.m_pLast != nullptr)
        m_Deactivated.m_pLast->m_pNext = instance;
    else
        m_Deactivated.m_pFirst = instance;
    m_Deactivated.m_pLast = instance;
    ++m_Deactivated.m_count;
}

CInstance* CRoom::AddInstance(int objectIndex, float x, float y)
{
    const int id = ++g_LastInstanceId;
    auto* instance = new CInstance(x, y, id, objectIndex, true);
    instance->CreatePhysicsFixture(this);
    InsertByDepth(instance);
    InstanceIdHash->Insert(instance->m_id, instance);
    Layer_AddInstance(this, instance);
    SpatialIndex_AddInstance(instance);
    return instance;
}

CInstance* CRoom::AddInstanceAtDepth(int depth, int objectIndex, float x, float y)
{
    const int id = ++g_LastInstanceId;
    auto* instance = new CInstance(x, y, id, objectIndex, true);
    // Must be set before InsertByDepth, which files the instance by m_depth.
    instance->m_depth = static_cast<float>(depth);
    instance->CreatePhysicsFixture(this);
    InsertByDepth(instance);
    InstanceIdHash->Insert(instance->m_id, instance);
    Layer_AddInstance(this, instance);
    SpatialIndex_AddInstance(instance);
    return instance;
}

CInstance* CRoom::AddInstanceOnLayer(CLayer* layer, int objectIndex, float x, float y)
{
    // Returns before an id is drawn, so a null layer uses up none.
    if (layer == nullptr) return nullptr;
    const int id = ++g_LastInstanceId;
    auto* instance = new CInstance(x, y, id, objectIndex, true);
    instance->m_depth = static_cast<float>(layer->m_depth);
    instance->CreatePhysicsFixture(this);
    InsertByDepth(instance);
    InstanceIdHash->Insert(instance->m_id, instance);
    Layer_AddInstanceToLayer(this, layer, instance);
    SpatialIndex_AddInstance(instance);
    return instance;
}

void CRoom::RemoveMarked()
{
    const int marked = MarkedInstanceCount;
    // From 251 marked instances on, an index in use is dropped before the deletions and rebuilt
    // once afterwards; with 250 it stays in place throughout.
    const bool rebuild = marked >= kSpatialRebuildThreshold && SpatialIndex_InUse();
    if (rebuild) SpatialIndex_Drop();
    for (CInstance* i = m_Active.m_pFirst; i != nullptr;)
    {
        // Read first, because DeleteInstance frees i.
        CInstance* next = i->m_pNext;
        if (i->m_marked)
        {
            Run_RemoveFromDepthList(i);
            DeleteInstance(i);
        }
        i = next;
    }
    if (rebuild) SpatialIndex_Rebuild();
    MarkedInstanceCount = 0;
}

void CRoom::DeleteInstance(CInstance* instance)
{
    Layer_RemoveInstance(this, instance);
    // This instance's own entry: ids read from a file may repeat, and another instance's entry must stay.
    InstanceIdHash->DeleteValue(instance->m_id, instance);
    // Deactivated in the stage that destroyed it, an instance is still on the active list until the lists update.
    if (instance->m_deactivated && Contains(m_Deactivated, instance))
        Unlink(m_Deactivated, instance);
    else
        Unlink(m_Active, instance);
    delete instance;
}

// The passes do not undo each other: an instance brought back by the first has its flag clear, so
// the second leaves it alone. Each move also updates the instance list of its object, if it has
// one.
void CRoom::UpdateActiveLists()
{
    for (CInstance* i = m_Deactivated.m_pFirst; i != nullptr;)
    {
        CInstance* next = i->m_pNext;
        if (!i->m_deactivated)
        {
            Unlink(m_Deactivated, i);
            InsertByDepth(i);
            if (i->m_pObject != nullptr) i->m_pObject->AddInstance(i);
        }
        i = next;
    }
    for (CInstance* i = m_Active.m_pFirst; i != nullptr;)
    {
        CInstance* next = i->m_pNext;
        if (i->m_deactivated)
        {
            Unlink(m_Active, i);
            AppendDeactivated(i);
            if (i->m_pObject != nullptr) i->m_pObject->RemoveInstance(i);
        }
        i = next;
    }
}

// Searches both lists instead of relying on m_deactivated, and does nothing if neither holds the
// instance. The instance is not freed here.
void CRoom::UnlinkInstance(CInstance* instance)
{
    if (Contains(m_Deactivated, instance)) Unlink(m_Deactivated, instance);
    if (Contains(m_Active, instance)) Unlink(m_Active, instance);
}

void CRoom::DeleteActiveInstances()
{
    // Starts from the head each time, so no pointer is held across the delete; Unlink moves
    // m_pFirst on and so ends the loop.
    while (m_Active.m_pFirst != nullptr)
    {
        CInstance* i = m_Active.m_pFirst;
        Layer_RemoveInstance(this, i);
        InstanceIdHash->DeleteValue(i->m_id, i);
        Unlink(m_Active, i);
        Run_RemoveFromPendingLists(i);
        delete i;
    }
}

void CRoom::DeleteDeactivatedInstances()
{
    while (m_Deactivated.m_pFirst != nullptr)
    {
        CInstance* i = m_Deactivated.m_pFirst;
        Layer_RemoveInstance(this, i);
        InstanceIdHash->DeleteValue(i->m_id, i);
        Unlink(m_Deactivated, i);
        delete i;
    }
}

void CRoom::CleanUpPersistentInstances()
{
    for (CInstance* i = m_Active.m_pFirst; i != nullptr; i = i->m_pNext)
        if (i->m_persistent) PerformEventOn(i, i, kEventCleanUp, 0);
}
