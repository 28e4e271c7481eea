/*
 * Turns a with target into a heap array in two stages. GatherIntoWithList walks the lists the
 * target denotes and links the eligible instances into the process-wide g_WithList;
 * With_CollectInstances then counts, drains and copies them. Nothing clears the list at the start,
 * so each collection relies on the previous one having drained it.
 */
#include "Files/Code/WithCollect.h"

#include "Files/Code/WithList.h"
#include "Files/Instance/Instance.h"
#include "Files/Instance/InstanceList.h"
#include "Files/Object/Object.h"
#include "Files/Object/ObjectTable.h"
#include "Files/Run/PendingLists.h"
#include "Files/Room/RoomTable.h"
#include "Files/Support/MemoryManager.h"

namespace
{
constexpr int kAll = -3;
constexpr int kFirstInstanceId = 100000;

bool IsEligible(const CInstance* instance)
{
    return !instance->m_marked && !instance->m_deactivated;
}

void AppendEligible(CInstance* instance)
{
    if (instance != nullptr && IsEligible(instance)) g_WithList.Append(instance);
}

// Appends the pending instances whose current object is the target itself.
void AppendPending(int (*count)(), CInstance* (*at)(int), int target)
{
    const int n = count();
    for (int i = 0; i < n; ++i)
    {
        CInstance* instance = at(i);
        if (instance->m_objectIndex == target) AppendEligible(instance);
    }
}

void GatherIntoWithList(int target)
{
    if (target == kAll)
    {
        if (SInstanceList* active = Room_CurrentActiveList())
            for (CInstance* instance = active->m_pFirst; instance != nullptr; instance = instance->m_pNext)
                AppendEligible(instance);
        return;
    }
    if (target >= kFirstInstanceId)
    {
        AppendEligible(Instance_Find(target));
        return;
    }
    CObject* object = Object_Data(target);
    if (object == nullptr) return;
    for (SInstanceNode* node = object->m_allInstances.m_pFirst; node != nullptr; node = node->m_pNext)
        AppendEligible(node->m_pInstance);
    // Appending an instance that is already linked moves it to the end: with A, B from the
    // object's list and A pending, the result is B, A.
    AppendPending(Run_ObjectChangeCount, Run_ObjectChangeAt, target);
    AppendPending(Run_ActivationCount, Run_ActivationAt, target);
}
} // namespace

int With_CollectInstances(int target, TKObjectBase*** out)
{
    *out = nullptr;
    // The other negative targets leave here with the shared list untouched.
    if (target < 0 && target != kAll) return 0;
    GatherIntoWithList(target);
    const int count = g_WithList.Count();
    if (count == 0) return 0;
    auto** instances = static_cast<CInstance**>(TK_ALLOC(sizeof(CInstance*) * static_cast<size_t>(count)));
    g_WithList.Drain(instances);
    auto** objects = static_cast<TKObjectBase**>(TK_ALLOC(sizeof(TKObjectBase*) * static_cast<size_t>(count)));
    // Converted one by one, since an array of CInstance pointers may not be read as an array of
    // base pointers.
    for (int i = 0; i < count; ++i)
        objects[i] = instances[i];
    TK_FREE(instances);
    *out = objects;
    return count;
}
