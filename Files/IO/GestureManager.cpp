/*
 * Runs the gesture frame around three shared lists: the touch records, the live recognisers and
 * the events of the frame. A frame first destroys the previous frame's events, then updates the
 * touches and the recognisers, which post new events, then delivers these to instances. Finished
 * recognisers are deleted only after delivery, and new presses are looked for last, so an unknown
 * gesture gets its first update in the next frame. The recogniser list owns its objects, and each
 * posted event owns its map.
 */
#include "Files/IO/GestureManager.h"

#include "Files/Base/RValue.h"
#include "Files/Code/Event.h"
#include "Files/Graphics/Views.h"
#include "Files/IO/EventData.h"
#include "Files/IO/Gesture.h"
#include "Files/Instance/Instance.h"
#include "Files/Object/Object.h"
#include "Files/Object/ObjectTable.h"
#include "Files/Support/Support_DS.h"
#include "Files/Function/Function_GUI.h"
#include "Files/Run/EventWalk.h"
#include "Files/Run/RunState.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Support/Time.h"
#include "Platform/Mutex.h"

#include <algorithm>

// Deliver sets this to the map of the event being performed and puts it back to -1 after that
// event's global handlers.
int32_t EventDataMap = -1;

namespace
{

TGestureTouchList s_touches;
std::vector<CGesture*> s_gestures;
std::vector<SGestureEvent> s_events;

void DestroyEvents()
{
    CMutexHold lock(DS_GetMutex());
    for (const SGestureEvent& event : s_events)
        DS_MapDestroy(event.map);
    s_events.clear();
}

void DestroyGestures()
{
    for (CGesture* gesture : s_gestures)
        delete gesture;
    s_gestures.clear();
}

void StartPresses(int64_t time)
{
    for (int device = 0; device < GESTURE_DEVICE_COUNT; ++device)
    {
        if (!GestureDevice_Held(device)) continue;
        // A tap waiting for its next press still tracks the device, so that press goes to the tap
        // and starts no second recogniser.
        const bool tracked = std::any_of(s_gestures.begin(), s_gestures.end(),
                                         [device](const CGesture* g) { return g->IsTrackingDevice(device); });
        if (!tracked)
            Gesture_Add(new CGestureUnknown(device, time, GetDeviceMouseRawX(device), GetDeviceMouseRawY(device)));
    }
}

bool Receives(CInstance* instance, int64_t pass, int32_t subType)
{
    // An id may outlive its instance, hence the null test. The stamp test leaves out instances
    // created after this event's pass was taken, for example by an earlier handler of the same
    // event.
    if (instance == nullptr || instance->m_marked || instance->m_deactivated || instance->m_stampAtCreate > pass)
        return false;
    const CObject* object = Object_Data(instance->m_objectIndex);
    // A drag keeps one list for four sub-types, so a listed instance may lack a handler for this
    // one.
    return object != nullptr && object->HasEvent(EV_GESTURE, subType);
}

void Deliver()
{
    for (const SGestureEvent& event : s_events)
    {
        const int64_t pass = Event_TakePass();
        EventDataMap = event.map;
        for (int32_t id : event.instances)
        {
            CInstance* instance = Instance_Find(id);
            if (Receives(instance, pass, event.subType)) PerformEventOn(instance, instance, EV_GESTURE, event.subType);
        }
        // A tap (0) is also sent as 64 and a flick (5) as 69, after the local handlers and without
        // regard to the instance list.
        const int32_t global = event.subType + GESTURE_GLOBAL_OFFSET;
        Run_ForEachHandler(EV_GESTURE, global, pass,
                           [global](CInstance* instance) { PerformEventOn(instance, instance, EV_GESTURE, global); });
        EventDataMap = -1;
    }
}

} // namespace

void Gesture_Add(CGesture* gesture)
{
    s_gestures.push_back(gesture);
}

void Gesture_Post(int32_t subType, int32_t map, const TInstanceIdList& instances)
{
    s_events.push_back({subType, map, instances});
}

void Gesture_CollectInstances(int32_t x, int32_t y, int32_t subType, TInstanceIdList& list)
{
    int rx = 0, ry = 0;
    GR_View_WindowPosToRoom(x, y, &rx, &ry);
    Run_ForEachHandler(EV_GESTURE, subType, Event_TakePass(),
                       [&list, rx, ry](CInstance* instance)
                       {
                           // Skipping ids already present lets a caller gather several sub-types
                           // into one list.
                           if (std::find(list.begin(), list.end(), instance->m_id) != list.end()) return;
                           if (instance->CollisionPoint(true, static_cast<float>(rx), static_cast<float>(ry)))
                               list.push_back(instance->m_id);
                       });
}

TGestureTouchList& Gesture_Touches()
{
    return s_touches;
}

void Gesture_MapAddReal(int32_t map, const char* key, double value)
{
    RValue cell;
    cell.val = value;
    cell.flags = 0;
    cell.kind = KIND_REAL;
    DS_MapAdd(map, key, cell);
}

void Gesture_ToRoom(int32_t view, float x, float y, float* rx, float* ry)
{
    // The view functions take whole pixels, so a fraction is dropped: 10.9 is looked up as 10.
    int ix = 0, iy = 0;
    if (view == -1)
        GR_View_WindowPosToRoom(static_cast<int>(x), static_cast<int>(y), &ix, &iy);
    else
        GR_View_WindowToRoom(view, static_cast<int>(x), static_cast<int>(y), &ix, &iy);
    *rx = static_cast<float>(ix);
    *ry = static_cast<float>(iy);
}

void Gesture_ToGUI(float x, float y, float* gx, float* gy)
{
    DeviceToGUI(x, y, gx, gy);
}

void GestureManager_Update()
{
    if (!g_bNewFormatData) return;
    const int64_t time = Time_GetMicroseconds();
    DestroyEvents();
    GestureTouches_Update(s_touches, time);
    // Recognisers made during the pass are appended and updated in it too.
    for (size_t n = 0; n < s_gestures.size(); ++n)
    {
        s_gestures[n]->Update(time);
        // Set after the update, so that a recogniser can still measure the time since the previous
        // frame; the flick speed depends on it.
        s_gestures[n]->m_lastUpdateTime = time;
    }
    Deliver();
    std::erase_if(s_gestures,
                  [](CGesture* gesture)
                  {
                      if (gesture->m_state != GESTURE_STATE_FINISHED) return false;
                      delete gesture;
                      return true;
                  });
    // Must follow the removal: a press too far from the last tap finishes the tap recogniser, and
    // only then is the device free for a new unknown gesture in this frame.
    StartPresses(time);
    Gesture_StartPairs(time, s_gestures);
}

void Gesture_Reset()
{
    DestroyGestures();
    DestroyEvents();
}

void IO_FreeHandlers()
{
    Gesture_Reset();
    s_touches.clear();
}

const std::vector<SGestureEvent>& Gesture_FrameEvents()
{
    return s_events;
}
