#include "Files/TimeLine/TimeLineStage.h"

#include "Files/Code/Event.h"
#include "Files/Instance/Instance.h"
#include "Files/Instance/InstanceList.h"
#include "Files/Run/RunState.h"
#include "Files/Room/RoomTable.h"
#include "Files/TimeLine/TimeLine.h"
#include "Files/TimeLine/TimeLineTable.h"

namespace
{
// Runs the moments passed between the position before and after this stage: ascending for a speed of 0 or more,
// descending for a negative speed. A speed of 0 runs what code skipped since the last stage.
void RunMoments(CInstance* instance, const CTimeLine* timeLine, float p, float s, float next)
{
    const int index = instance->m_timelineIndex;
    if (s < 0.0f)
    {
        const int last = timeLine->LastAtOrBefore(next);
        for (int m = timeLine->LastAtOrBefore(p); m > last; --m)
            Event_PerformMoment(instance, instance, index, m);
        return;
    }
    const int from = timeLine->FirstAtOrAfter(s == 0.0f ? instance->m_timelinePreviousPosition : p);
    const int to = timeLine->FirstAtOrAfter(next);
    for (int m = from; m < to; ++m)
        Event_PerformMoment(instance, instance, index, m);
}

void HandleInstance(CInstance* instance, int64_t stamp)
{
    if (instance->m_marked || instance->m_deactivated || instance->m_stampAtCreate > stamp) return;
    if (!instance->m_timelineRunning || instance->m_timelineIndex < 0) return;
    const CTimeLine* timeLine = TimeLine_Data(instance->m_timelineIndex);
    if (timeLine == nullptr || timeLine->GetCount() == 0) return;

    const float p = instance->m_timelinePosition;
    const float s = instance->m_timelineSpeed;
    const float next = p + s;
    RunMoments(instance, timeLine, p, s, next);

    // A moment may have changed or deleted the time line, so the loop looks it up again for its last moment.
    if (instance->m_timelinePosition == p) instance->m_timelinePosition = next;
    instance->m_timelinePreviousPosition = p;
    if (!instance->m_timelineLoop) return;
    const CTimeLine* current = TimeLine_Data(instance->m_timelineIndex);
    if (current == nullptr || current->GetCount() == 0) return;
    const float lastTime = static_cast<float>(current->GetTime(current->GetCount() - 1));
    if (s >= 0.0f)
    {
        if (instance->m_timelinePosition > lastTime) instance->m_timelinePosition = 0.0f;
    }
    else if (instance->m_timelinePosition < 0.0f)
        instance->m_timelinePosition = lastTime;
}
} // namespace

void Run_HandleTimeLines()
{
    SInstanceList* active = Room_CurrentActiveList();
    if (active == nullptr) return;
    const int64_t stamp = Event_TakePass();
    for (CInstance* instance = active->m_pFirst; instance != nullptr;)
    {
        CInstance* next = instance->m_pNext;
        HandleInstance(instance, stamp);
        instance = next;
    }
}
