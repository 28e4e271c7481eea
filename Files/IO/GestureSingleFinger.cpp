/*
 * Turns the presses of one pointer device into tap, double tap, drag and flick events. Each
 * recogniser is a small state machine that refreshes its position, tests whether the device is
 * still held, and then posts an event, hands over to a new recogniser or waits. A hand-over adds
 * the successor and marks the current one finished; the successor is updated in the same frame, so
 * no frame is lost. The tap count setting decides whether taps are reported at once with a running
 * count or held back until a double tap is ruled out.
 */
#include "Files/IO/Gesture.h"

#include "Files/Graphics/Views.h"
#include "Files/IO/GestureSettings.h"
#include "Files/Support/Support_DS.h"
#include "Files/Function/Function_GUI.h"

#include <cmath>

namespace
{

// Never reset, so ids keep rising for the whole run; a press that turns from unknown into a drag
// gets a new id.
int32_t s_nextGestureId = 0;

} // namespace

CGesture::CGesture(int32_t kind, int64_t time)
    : m_id(s_nextGestureId++), m_kind(kind), m_startTime(time), m_lastUpdateTime(time)
{
}

CSingleFingerGesture::CSingleFingerGesture(int32_t kind, int32_t device, int64_t time, int32_t x, int32_t y,
                                           int32_t startX, int32_t startY)
    : CGesture(kind, time), m_device(device), m_x(x), m_y(y), m_startX(startX), m_startY(startY)
{
}

bool CSingleFingerGesture::Held() const
{
    return GestureDevice_Held(m_device);
}

void CSingleFingerGesture::UpdatePosition(int64_t)
{
    // After a release the position, previous position and step keep the values of the last held
    // frame, which the tap and drag end events and the flick speed rely on.
    if (!Held()) return;
    m_previousX = m_x;
    m_previousY = m_y;
    m_x = GetDeviceMouseRawX(m_device);
    m_y = GetDeviceMouseRawY(m_device);
    m_stepX = m_x - m_previousX;
    m_stepY = m_y - m_previousY;
    // The view is chosen once, at the first held update that finds one, so later points are
    // converted through the same view even when the finger leaves it.
    if (m_viewIndex == -1) m_viewIndex = GR_View_FindAtWindowPos(m_x, m_y);
}

bool CSingleFingerGesture::WaitingForDrag(int64_t time) const
{
    // Both limits must hold. The distance is the step of one frame, not the way from the start, so
    // a slow finger passes it and becomes a drag by time: with the default settings a still press
    // waits at 160000 microseconds and is a drag beyond that.
    return time - m_startTime <= g_GestureSettings.dragTime &&
           Gesture_InchLength(static_cast<float>(m_stepX), static_cast<float>(m_stepY)) <=
               g_GestureSettings.dragDistance;
}

float CSingleFingerGesture::InchesFromStart() const
{
    return Gesture_InchLength(static_cast<float>(m_x - m_startX), static_cast<float>(m_y - m_startY));
}

int32_t CSingleFingerGesture::MakeEventMap(int32_t x, int32_t y, int32_t previousX, int32_t previousY)
{
    float rx, ry, prx, pry, gx, gy, pgx, pgy, sgx, sgy, srx, sry;
    const auto f = [](int32_t v) { return static_cast<float>(v); };
    Gesture_ToRoom(m_viewIndex, f(x), f(y), &rx, &ry);
    Gesture_ToRoom(m_viewIndex, f(previousX), f(previousY), &prx, &pry);
    Gesture_ToGUI(f(x), f(y), &gx, &gy);
    Gesture_ToGUI(f(previousX), f(previousY), &pgx, &pgy);
    Gesture_ToGUI(f(m_startX), f(m_startY), &sgx, &sgy);
    Gesture_ToRoom(m_viewIndex, f(m_startX), f(m_startY), &srx, &sry);
    // The map passes to the event it is posted with and is destroyed with it at the next gesture
    // frame, so each event needs a map of its own.
    const int32_t map = DS_MapCreate();
    const std::pair<const char*, double> values[] = {
        {"gesture", m_id},
        {"touch", m_device},
        {"posX", rx},
        {"posY", ry},
        {"rawposX", x},
        {"rawposY", y},
        {"guiposX", gx},
        {"guiposY", gy},
        {"diffX", rx - prx},
        {"diffY", ry - pry},
        {"rawdiffX", x - previousX},
        {"rawdiffY", y - previousY},
        {"guidiffX", gx - pgx},
        {"guidiffY", gy - pgy},
        {"rawstartposX", m_startX},
        {"rawstartposY", m_startY},
        {"guistartposX", sgx},
        {"guistartposY", sgy},
        {"viewstartposX", srx},
        {"viewstartposY", sry},
    };
    for (const auto& [key, value] : values)
        Gesture_MapAddReal(map, key, value);
    return map;
}

CGestureUnknown::CGestureUnknown(int32_t device, int64_t time, int32_t x, int32_t y)
    : CSingleFingerGesture(GESTURE_KIND_UNKNOWN, device, time, x, y, x, y)
{
}

void CGestureUnknown::Update(int64_t time)
{
    UpdatePosition(time);
    // The release is tested before the time limit, so a press whose release is seen in the first
    // frame past the limit is still a tap.
    if (!Held())
    {
        // The tap's previous position stays at the window origin until the device is pressed again.
        Gesture_Add(new CGestureTap(m_device, time, m_x, m_y, m_startX, m_startY));
        m_state = GESTURE_STATE_FINISHED;
        return;
    }
    if (WaitingForDrag(time)) return;
    // The drag begins at the point of the press, not where the finger is now, so its start event
    // finds the instances that were pressed.
    Gesture_Add(new CGestureDrag(m_device, time, m_startX, m_startY));
    m_state = GESTURE_STATE_FINISHED;
}

CGestureTap::CGestureTap(int32_t device, int64_t time, int32_t x, int32_t y, int32_t startX, int32_t startY)
    : CSingleFingerGesture(GESTURE_KIND_TAP, device, time, x, y, startX, startY)
{
}

void CGestureTap::PostTap(int32_t x, int32_t y, int32_t previousX, int32_t previousY)
{
    const int32_t map = MakeEventMap(x, y, previousX, previousY);
    Gesture_MapAddReal(map, "tapcount", m_tapCount);
    TInstanceIdList instances;
    Gesture_CollectInstances(x, y, GESTURE_TAP, instances);
    Gesture_Post(GESTURE_TAP, map, instances);
}

void CGestureTap::Update(int64_t time)
{
    UpdatePosition(time);
    if (g_GestureSettings.tapCount)
        UpdateCounting(time);
    else
        UpdateSingle(time);
}

// Reports each tap at once. State 0 posts the first tap, state 1 waits for another press, and
// state 2 follows that press until it is released, which posts the next count and returns to state
// 1. Three quick taps in one place therefore post tapcount 1, 2 and 3.
void CGestureTap::UpdateCounting(int64_t time)
{
    if (m_state == 0)
    {
        m_tapCount = 1;
        PostTap(m_x, m_y, m_previousX, m_previousY);
        m_startTime = time;
        m_state = 1;
        return;
    }
    if (m_state == 1)
    {
        // Tested before the press, so one that comes too late ends the count and is taken up as a
        // new unknown gesture later in the same frame.
        if (time - m_startTime > g_GestureSettings.doubleTapTime)
        {
            m_state = GESTURE_STATE_FINISHED;
            return;
        }
        if (!Held()) return;
        if (InchesFromStart() < g_GestureSettings.doubleTapDistance)
        {
            m_startTime = time;
            m_state = 2;
            // Only the second press starts a double tap; a third or later one only raises the
            // count.
            if (m_tapCount == 1) Gesture_Add(new CGestureDoubleTap(m_device, time, m_x, m_y));
        }
        else
        {
            m_state = GESTURE_STATE_FINISHED;
        }
        return;
    }
    if (Held())
    {
        if (WaitingForDrag(time)) return;
        // The time limit ran from the latest press, but the start point is still that of the first
        // one.
        Gesture_Add(new CGestureDrag(m_device, time, m_startX, m_startY));
        m_state = GESTURE_STATE_FINISHED;
        return;
    }
    ++m_tapCount;
    PostTap(m_x, m_y, m_previousX, m_previousY);
    m_startTime = time;
    m_state = 1;
}

// Holds the tap back until the double tap time has run out since the release. A second press close
// by in that time replaces the tap with a double tap recogniser, so the first tap is not posted
// here.
void CGestureTap::UpdateSingle(int64_t time)
{
    m_tapCount = 1;
    if (time - m_startTime > g_GestureSettings.doubleTapTime)
    {
        PostTap(m_x, m_y, m_previousX, m_previousY);
        m_state = GESTURE_STATE_FINISHED;
        return;
    }
    if (!Held()) return;
    if (InchesFromStart() < g_GestureSettings.doubleTapDistance)
        Gesture_Add(new CGestureDoubleTap(m_device, time, m_x, m_y));
    else
        PostTap(m_x, m_y, m_previousX, m_previousY);
    m_state = GESTURE_STATE_FINISHED;
}

CGestureDoubleTap::CGestureDoubleTap(int32_t device, int64_t time, int32_t x, int32_t y)
    : CSingleFingerGesture(GESTURE_KIND_DOUBLE_TAP, device, time, x, y, x, y)
{
}

void CGestureDoubleTap::Update(int64_t time)
{
    UpdatePosition(time);
    // With counting on, the tap recogniser comes earlier in the list and posts its tap with count
    // 2 in this same frame, before the double tap.
    if (!Held())
    {
        const int32_t map = MakeEventMap(m_x, m_y, m_previousX, m_previousY);
        TInstanceIdList instances;
        Gesture_CollectInstances(m_x, m_y, GESTURE_DOUBLE_TAP, instances);
        Gesture_Post(GESTURE_DOUBLE_TAP, map, instances);
        m_state = GESTURE_STATE_FINISHED;
        return;
    }
    if (WaitingForDrag(time)) return;
    m_state = GESTURE_STATE_FINISHED;
    // With tap counting on, the tap recogniser makes the drag.
    if (g_GestureSettings.tapCount) return;
    Gesture_Add(new CGestureDrag(m_device, time, m_startX, m_startY));
    // The second press became a drag, so the tap held back by UpdateSingle is posted now. The drag
    // was only appended and is updated later in the pass, so its start event follows this tap.
    const int32_t map = MakeEventMap(m_startX, m_startY, m_startX, m_startY);
    Gesture_MapAddReal(map, "tapcount", 1);
    TInstanceIdList instances;
    Gesture_CollectInstances(m_startX, m_startY, GESTURE_TAP, instances);
    Gesture_Post(GESTURE_TAP, map, instances);
}

CGestureDrag::CGestureDrag(int32_t device, int64_t time, int32_t x, int32_t y)
    : CSingleFingerGesture(GESTURE_KIND_DRAG, device, time, x, y, x, y)
{
}

void CGestureDrag::Update(int64_t time)
{
    UpdatePosition(time);
    if (m_state == 0)
    {
        // The instances are gathered once, at the start point, for all four drag sub-types. They
        // keep receiving the drag wherever the finger goes, and others it passes over do not join.
        Gesture_CollectInstances(m_startX, m_startY, GESTURE_DRAG_START, m_instances);
        for (int32_t subType : {GESTURE_DRAGGING, GESTURE_DRAG_END, GESTURE_FLICK})
            Gesture_CollectInstances(m_startX, m_startY, subType, m_instances);
        Gesture_Post(GESTURE_DRAG_START, MakeEventMap(m_startX, m_startY, m_startX, m_startY), m_instances);
        m_state = 1;
        return;
    }
    if (Held())
    {
        if (m_x != m_previousX || m_y != m_previousY)
            Gesture_Post(GESTURE_DRAGGING, MakeEventMap(m_x, m_y, m_previousX, m_previousY), m_instances);
        return;
    }
    // The last held step is divided by the time since the previous frame. A step of 8 pixels over
    // 16000 microseconds gives 500 pixels per second; at 100 pixels to the inch that is 5 inches
    // per second, above the default 2, so a flick. When no time has passed the speed counts as
    // zero, which avoids a division by zero.
    const double seconds = static_cast<double>(time - m_lastUpdateTime) / 1000000.0;
    const double vx = seconds > 0 ? std::trunc((m_x - m_previousX) / seconds) : 0.0;
    const double vy = seconds > 0 ? std::trunc((m_y - m_previousY) / seconds) : 0.0;
    const bool flick =
        Gesture_InchLength(static_cast<float>(vx), static_cast<float>(vy)) > g_GestureSettings.flickSpeed;
    const int32_t endMap = MakeEventMap(m_x, m_y, m_previousX, m_previousY);
    Gesture_MapAddReal(endMap, "isflick", flick ? 1 : 0);
    Gesture_Post(GESTURE_DRAG_END, endMap, m_instances);
    if (flick)
    {
        // A flick also reaches the instances under the release point, which are added to a copy of
        // the drag's list.
        TInstanceIdList instances = m_instances;
        Gesture_CollectInstances(m_x, m_y, GESTURE_FLICK, instances);
        Gesture_Post(GESTURE_FLICK, MakeEventMap(m_x, m_y, m_previousX, m_previousY), instances);
    }
    m_state = GESTURE_STATE_FINISHED;
}
