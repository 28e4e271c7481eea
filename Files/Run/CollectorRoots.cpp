// The collector's roots that live in the room in play: its instances and the dummy instance of room-level code.
#include "Files/Run/CollectorRoots.h"

#include "Files/Base/GarbageCollector.h"
#include "Files/Instance/Instance.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/RoomSequence.h"
#include "Files/Run/RunState.h"

namespace
{
void MarkList(const SInstanceList& list, uint32_t* bitmap, int capacity)
{
    for (CInstance* instance = list.m_pFirst; instance != nullptr; instance = instance->m_pNext)
        GC_MarkObject(instance, bitmap, capacity);
}
} // namespace

void GCRoots_MarkRoomInstances(uint32_t* bitmap, int capacity)
{
    if (g_CurrentRoom == nullptr) return;
    MarkList(g_CurrentRoom->m_Active, bitmap, capacity);
    MarkList(g_CurrentRoom->m_Deactivated, bitmap, capacity);
}

TKObjectBase* GCRoots_DummyInstance()
{
    return g_pDummyInstance;
}
