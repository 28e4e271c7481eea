/*
 * Walks the instances a target stands for as a cursor: Init chooses the source and the first
 * position, Get reads it and Next advances. A single instance and the active list are simple
 * walks. An object target passes through several sources in turn: the object's instance list,
 * pending object changes, pending activations and, on request, the room's deactivated list. In
 * those states Settle leaves the cursor on a match or at the end, which is why Get can read the
 * position without testing it.
 */
#include "Files/Object/InstanceIterator.h"

#include "Files/Instance/Instance.h"
#include "Files/Instance/InstanceList.h"
#include "Files/Object/Object.h"
#include "Files/Object/ObjectTable.h"
#include "Files/Run/PendingLists.h"
#include "Files/Room/RoomTable.h"

CInstanceIterator::CInstanceIterator(int target, CInstance* self, CInstance* other, bool includeDeactivated)
{
    Init(target, self, other, includeDeactivated);
}

// Resets every cursor first, so an iterator can be started again with another target.
void CInstanceIterator::Init(int target, CInstance* self, CInstance* other, bool includeDeactivated)
{
    m_target = target;
    m_bIncludeDeactivated = includeDeactivated;
    m_pNode = nullptr;
    m_pActive = m_pDeactivated = m_pSingle = nullptr;
    m_pObject = nullptr;
    m_listIndex = 0;
    if (target == INSTANCE_TARGET_ALL)
    {
        // This target covers the active list alone: pending lists are not visited and
        // includeDeactivated has no effect.
        SInstanceList* active = Room_CurrentActiveList();
        m_pActive = active != nullptr ? active->m_pFirst : nullptr;
        m_state = kAll;
        return;
    }
    if (target == INSTANCE_TARGET_OTHER || target == INSTANCE_TARGET_SELF || target >= INSTANCE_ID_FIRST)
    {
        // A null self or other, or an id that is not found, gives an empty sequence, because Get
        // then returns null at once.
        m_pSingle = target == INSTANCE_TARGET_OTHER  ? other
                    : target == INSTANCE_TARGET_SELF ? self
                                                     : Instance_Find(target);
        m_state = kSingle;
        return;
    }
    m_pObject = Object_Data(target);
    if (m_pObject == nullptr)
    {
        m_state = kDone;
        return;
    }
    // m_allInstances also holds the instances of descendant objects, so no parent test is needed
    // in this state.
    m_pNode = m_pObject->m_allInstances.m_pFirst;
    m_state = kObjectList;
    Settle();
}

void CInstanceIterator::Settle()
{
    for (;;)
    {
        switch (m_state)
        {
            case kObjectList:
                // A node without an instance ends this list just as a null node does.
                if (m_pNode != nullptr && m_pNode->m_pInstance != nullptr) return;
                m_state = kObjectChange;
                m_listIndex = 0;
                break;
            case kObjectChange:
                // Pending entries match on the exact object index only. The count is asked again
                // on each step, so entries added during the walk are reached too.
                for (; m_listIndex < Run_ObjectChangeCount(); ++m_listIndex)
                    if (Run_ObjectChangeAt(m_listIndex)->m_objectIndex == m_target) return;
                m_state = kActivation;
                m_listIndex = 0;
                break;
            case kActivation:
                for (; m_listIndex < Run_ActivationCount(); ++m_listIndex)
                    if (Run_ActivationAt(m_listIndex)->m_objectIndex == m_target) return;
                m_listIndex = 0;
                if (!m_bIncludeDeactivated)
                {
                    m_state = kDone;
                    return;
                }
                m_state = kDeactivated;
                {
                    SInstanceList* list = Room_CurrentDeactivatedList();
                    m_pDeactivated = list != nullptr ? list->m_pFirst : nullptr;
                }
                break;
            case kDeactivated:
                for (; m_pDeactivated != nullptr; m_pDeactivated = m_pDeactivated->m_pNext)
                {
                    const CObject* o = m_pDeactivated->m_pObject;
                    // The deactivated list mixes all objects, so each entry is tested for the
                    // object itself or a descendant of it.
                    if (o != nullptr && (o->m_index == m_target || o->IsChildOf(m_target))) return;
                }
                m_state = kDone;
                return;
            default:
                return;
        }
    }
}

CInstance* CInstanceIterator::Get()
{
    switch (m_state)
    {
        case kAll:
            return m_pActive;
        case kSingle:
            return m_pSingle;
        case kObjectList:
            return m_pNode->m_pInstance;
        case kObjectChange:
            return Run_ObjectChangeAt(m_listIndex);
        case kActivation:
            return Run_ActivationAt(m_listIndex);
        case kDeactivated:
            return m_pDeactivated;
        default:
            return nullptr;
    }
}

void CInstanceIterator::Next()
{
    switch (m_state)
    {
        case kAll:
            if (m_pActive != nullptr) m_pActive = m_pActive->m_pNext;
            return;
        case kSingle:
            m_pSingle = nullptr;
            return;
        case kObjectList:
            // Reads the current node's link, so that node must still exist when Next is called.
            m_pNode = m_pNode->m_pNext;
            break;
        case kObjectChange:
        case kActivation:
            ++m_listIndex;
            break;
        case kDeactivated:
            m_pDeactivated = m_pDeactivated->m_pNext;
            break;
        default:
            return;
    }
    Settle();
}
