#pragma once
// The walk shared by the event stages: each object of an event's list in order, each of its own instances in order
// (the next node is read before the visit), skipping instances marked for removal, deactivated, or created after the
// stage took its stamp.
#include "Files/Instance/Instance.h"
#include "Files/Object/ObjectEventLists.h"
#include "Files/Object/ObjectTable.h"

#include <cstdint>

template <typename TVisit> void Run_ForEachHandler(int type, int subType, int64_t stamp, TVisit visit)
{
    const int count = ObjectEventList_Count(type, subType);
    for (int position = 0; position < count; ++position)
    {
        const int objectIndex = ObjectEventList_Get(type, subType, position);
        if (Object_Data(objectIndex) == nullptr) continue;
        for (SInstanceNode* node = Object_FirstInstanceNode(objectIndex); node != nullptr;)
        {
            SInstanceNode* next = InstanceNode_Next(node);
            CInstance* instance = InstanceNode_Instance(node);
            if (instance != nullptr && !instance->m_marked && !instance->m_deactivated &&
                instance->m_stampAtCreate <= stamp)
                visit(instance);
            node = next;
        }
    }
}
