#pragma once
// The gesture recognisers: one object per gesture being followed, advanced once per frame. A press starts as an
// unknown gesture and becomes a tap or a drag; a tap may spawn a double tap and a drag; pairs of touches start
// pinches and rotations. Events they post are delivered to instances as ev_gesture events at the end of the frame.
#include "Files/IO/GestureTouches.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

// Event sub-types; the global form of each is the local one plus GESTURE_GLOBAL_OFFSET.
enum EGestureEvent : int32_t
{
    GESTURE_TAP = 0,
    GESTURE_DOUBLE_TAP = 1,
    GESTURE_DRAG_START = 2,
    GESTURE_DRAGGING = 3,
    GESTURE_DRAG_END = 4,
    GESTURE_FLICK = 5,
    GESTURE_PINCH_START = 6,
    GESTURE_PINCH_IN = 7,
    GESTURE_PINCH_OUT = 8,
    GESTURE_PINCH_END = 9,
    GESTURE_ROTATE_START = 10,
    GESTURE_ROTATING = 11,
    GESTURE_ROTATE_END = 12,
};
constexpr int32_t GESTURE_GLOBAL_OFFSET = 64;

enum EGestureKind : int32_t
{
    GESTURE_KIND_UNKNOWN = 0,
    GESTURE_KIND_TAP = 1,
    GESTURE_KIND_DOUBLE_TAP = 2,
    GESTURE_KIND_DRAG = 3,
    GESTURE_KIND_PINCH = 4,
    GESTURE_KIND_ROTATE = 5,
};
constexpr int32_t GESTURE_STATE_FINISHED = -1;

using TInstanceIdList = std::vector<int32_t>;

class CGesture
{
public:
    CGesture(int32_t kind, int64_t time);
    virtual ~CGesture() = default;
    virtual void Update(int64_t time) = 0;
    virtual bool IsTrackingDevice(int32_t) const { return false; }
    virtual bool IsUsingDevice(int32_t) const { return false; }
    virtual int32_t GetTouchCount() const = 0;

    int32_t m_id;
    int32_t m_kind;
    TInstanceIdList m_instances;
    int32_t m_state = 0;
    int64_t m_startTime;
    int64_t m_lastUpdateTime;
};

class CSingleFingerGesture : public CGesture
{
public:
    CSingleFingerGesture(int32_t kind, int32_t device, int64_t time, int32_t x, int32_t y, int32_t startX,
                         int32_t startY);
    bool IsTrackingDevice(int32_t device) const override { return device == m_device; }
    int32_t GetTouchCount() const override { return 1; }
    void UpdatePosition(int64_t time);
    // The one-finger map of a point and its previous point.
    int32_t MakeEventMap(int32_t x, int32_t y, int32_t previousX, int32_t previousY);

protected:
    bool Held() const;
    // Still too early and too still to be a drag.
    bool WaitingForDrag(int64_t time) const;
    float InchesFromStart() const;

public:
    int32_t m_device;
    int32_t m_viewIndex = -1;
    int32_t m_x, m_y;
    int32_t m_previousX = 0, m_previousY = 0;
    int32_t m_startX, m_startY;
    int32_t m_stepX = 0, m_stepY = 0;
    int32_t m_tapCount = 0;
};

class CGestureUnknown : public CSingleFingerGesture
{
public:
    CGestureUnknown(int32_t device, int64_t time, int32_t x, int32_t y);
    void Update(int64_t time) override;
};

class CGestureTap : public CSingleFingerGesture
{
public:
    CGestureTap(int32_t device, int64_t time, int32_t x, int32_t y, int32_t startX, int32_t startY);
    void Update(int64_t time) override;

private:
    void PostTap(int32_t x, int32_t y, int32_t previousX, int32_t previousY);
    void UpdateCounting(int64_t time);
    void UpdateSingle(int64_t time);
};

class CGestureDoubleTap : public CSingleFingerGesture
{
public:
    CGestureDoubleTap(int32_t device, int64_t time, int32_t x, int32_t y);
    void Update(int64_t time) override;
};

class CGestureDrag : public CSingleFingerGesture
{
public:
    CGestureDrag(int32_t device, int64_t time, int32_t x, int32_t y);
    void Update(int64_t time) override;
};

class CTwoFingerGesture : public CGesture
{
public:
    CTwoFingerGesture(int32_t kind, int32_t touch1, int32_t touch2, int64_t time);
    bool IsUsingDevice(int32_t touchId) const override { return touchId == m_touch1 || touchId == m_touch2; }
    int32_t GetTouchCount() const override { return 2; }

protected:
    // Both touches' records, or false when either has gone or been released.
    bool BothHeld(SGestureTouch*& first, SGestureTouch*& second) const;
    // A map of the 15 keys the two-finger maps share, with the centre point under the given key stem.
    int32_t MakeEventMap(const char* centre, float cx, float cy) const;
    // The first update of either gesture: the pair's midpoint, the instances that listen there for the given
    // subtypes and the view under it. False, with the gesture finished, when either touch has gone already.
    bool BeginAtMidpoint(const SGestureTouch* first, const SGestureTouch* second,
                         std::initializer_list<int32_t> subTypes);

public:
    int32_t m_touch1, m_touch2;
    float m_centreX = 0, m_centreY = 0; // the pinch's midpoint or the rotation's pivot (window)
    int32_t m_viewIndex = -1;
};

class CGesturePinch : public CTwoFingerGesture
{
public:
    CGesturePinch(int32_t touch1, int32_t touch2, int64_t time)
        : CTwoFingerGesture(GESTURE_KIND_PINCH, touch1, touch2, time)
    {
    }
    void Update(int64_t time) override;

    float m_startDistance = 0, m_previousDistance = 0;

private:
    void Post(int32_t subType, float relative, float absolute);
};

class CGestureRotate : public CTwoFingerGesture
{
public:
    CGestureRotate(int32_t touch1, int32_t touch2, int64_t time)
        : CTwoFingerGesture(GESTURE_KIND_ROTATE, touch1, touch2, time)
    {
    }
    void Update(int64_t time) override;

    float m_previousAngle = 0, m_accumulatedAngle = 0;

private:
    void Post(int32_t subType, float relative, float absolute);
};

// Services of the gesture frame to the recognisers.
void Gesture_Add(CGesture* gesture);
// Appends an event of this frame with its map and its own copy of the instance list.
void Gesture_Post(int32_t subType, int32_t map, const TInstanceIdList& instances);
// Adds (without repeats) the instances under a window point whose objects handle the gesture sub-type.
void Gesture_CollectInstances(int32_t x, int32_t y, int32_t subType, TInstanceIdList& list);
TGestureTouchList& Gesture_Touches();
// The angle of the vector between two samples in inches (radians, 0..2pi); false for a zero-length vector.
bool Gesture_Angle(const SGestureSample& from, const SGestureSample& to, float* angle);
float Gesture_WrapAngle(float angle);
void Gesture_MapAddReal(int32_t map, const char* key, double value);
// A window point in room coordinates through a view (-1: the view under the point) and in GUI coordinates.
void Gesture_ToRoom(int32_t view, float x, float y, float* rx, float* ry);
void Gesture_ToGUI(float x, float y, float* gx, float* gy);

// Starts pinches and rotations for pairs of touches that begin them.
void Gesture_StartPairs(int64_t time, std::vector<CGesture*>& gestures);
