/*
 * Recognises pinches and rotations made by two touches and turns them into events.
 * Gesture_StartPairs tests pairs of held touches, by their motion since the press for a pinch and
 * by their recent samples for a rotation, and adds a gesture when a pair qualifies. The gesture's
 * first Update fixes the midpoint and the receiving instances and posts the start event; later
 * ones post changes until a finger lifts, then the end event. Touches are looked up by id on each
 * Update, so the touch records must be brought up to date first.
 */
#include "Files/IO/Gesture.h"

#include "Files/Graphics/Views.h"
#include "Files/IO/GestureSettings.h"
#include "Files/Support/Support_DS.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace
{

constexpr float kDegreesPerRadian = 57.295776f;

float Radians(float degrees)
{
    return degrees / kDegreesPerRadian;
}

float SampleInches(const SGestureSample& a, const SGestureSample& b)
{
    return Gesture_InchLength(static_cast<float>(b.x - a.x), static_cast<float>(b.y - a.y));
}

// A two-finger gesture of that kind uses both touches, or any two-finger gesture uses exactly one of them.
bool PairTaken(const std::vector<CGesture*>& gestures, int32_t kind, int32_t a, int32_t b)
{
    for (const CGesture* gesture : gestures)
    {
        if (gesture->GetTouchCount() != 2) continue;
        const bool usesA = gesture->IsUsingDevice(a);
        const bool usesB = gesture->IsUsingDevice(b);
        // With touches 1 and 2 already pinching, the pair 1 and 3 is refused for both kinds, while
        // 1 and 2 may still start a rotation because only the same kind blocks the same pair.
        if (usesA != usesB) return true;
        if (usesA && usesB && gesture->m_kind == kind) return true;
    }
    return false;
}

// Decides from the total motion since each press, in inches, not from the last step. A pair
// qualifies when a finger has moved far enough and its path runs along the line between the
// fingers, either towards the other finger or away from it.
bool PairPinches(const SGestureTouch& a, const SGestureTouch& b)
{
    const SGestureSample& la = a.Latest();
    const SGestureSample& lb = b.Latest();
    const float mAx = la.ix - a.start.ix, mAy = la.iy - a.start.iy;
    const float mBx = lb.ix - b.start.ix, mBy = lb.iy - b.start.iy;
    const float lengthA = std::hypot(mAx, mAy), lengthB = std::hypot(mBx, mBy);
    const float distance = g_GestureSettings.pinchDistance;
    if (lengthA <= distance && lengthB <= distance) return false;

    float ux = lb.ix - la.ix, uy = lb.iy - la.iy;
    const float between = std::hypot(ux, uy);
    // Fingers at the same point have no direction between them; the zero vector avoids a division
    // by zero and makes both projections 0.
    ux = between > 0 ? ux / between : 0;
    uy = between > 0 ? uy / between : 0;
    // The cosine of the angle between finger A's motion and the direction to finger B: 1 is
    // straight at B, -1 straight away. For B the sign is turned, since the direction to A is the
    // opposite one.
    const float dA = lengthA > 0 ? (ux * mAx + uy * mAy) / lengthA : 0;
    const float dB = lengthB > 0 ? -(ux * mBx + uy * mBy) / lengthB : 0;
    const float towards = std::cos(Radians(g_GestureSettings.pinchAngleTowards));
    const float away = std::cos(Radians(g_GestureSettings.pinchAngleAway));
    // A larger cosine means a smaller angle, so this accepts motion within pinchAngleTowards of
    // the other finger or within pinchAngleAway of the opposite direction.
    const auto pinching = [towards, away](float d) { return d > towards || d < -away; };

    // A finger that has hardly moved has no usable direction and would make the division below
    // unstable, so the moving finger decides alone.
    if (lengthA < 0.001f || lengthB < 0.001f) return pinching(lengthB < 0.001f ? dA : dB);
    const float opposite = std::cos(Radians(g_GestureSettings.oppositeMotionAngle));
    // Both fingers moved, so their paths must be nearly opposite. With an angle of 30 degrees the
    // limit is -0.866, and only paths more than 150 degrees apart go on; two fingers dragged side
    // by side stop here.
    if ((mAx * mBx + mAy * mBy) / (lengthA * lengthB) >= -opposite) return false;
    return pinching(dA) || pinching(dB);
}

// Walks both rings back from the latest samples and adds up how far the line between the fingers
// turned. The walk runs backwards in time, so the sum has the opposite sign to the real turn; only
// its size is used.
bool PairRotates(const SGestureTouch& a, const SGestureTouch& b, int64_t time)
{
    const int64_t cutoff = time - g_GestureSettings.rotateTime;
    int ia = (a.write + GESTURE_RING_SIZE - 1) % GESTURE_RING_SIZE;
    int ib = (b.write + GESTURE_RING_SIZE - 1) % GESTURE_RING_SIZE;
    bool havePrevious = false;
    float previous = 0, accumulated = 0;
    int64_t reached = time;
    for (;;)
    {
        const SGestureSample& sa = a.ring[ia];
        const SGestureSample& sb = b.ring[ib];
        // The earliest time seen so far. A touch pair whose history does not go back to the cutoff
        // fails the final test, however far it turned.
        reached = std::min({reached, sa.time, sb.time});
        float angle;
        if (Gesture_Angle(sa, sb, &angle))
        {
            if (havePrevious)
            {
                const float sum = accumulated + Gesture_WrapAngle(angle - previous);
                // The total may shrink but not cross zero: 0.3 and a step of -0.1 gives 0.2 and
                // goes on, while 0.1 and a step of -0.3 ends the walk with 0.1 kept.
                if ((accumulated > 0 && sum < 0) || (accumulated < 0 && sum > 0)) break;
                accumulated = sum;
            }
            previous = angle;
            havePrevious = true;
        }
        if (sa.time < cutoff && sb.time < cutoff) break;
        // The newer of the two samples steps back, and both do on equal times, which keeps the
        // compared positions close in time. With A at 120 and B at 100 only A moves.
        const bool stepA = sa.time >= sb.time, stepB = sb.time >= sa.time;
        // The walk must stop at the oldest sample, because the slot before it is not part of the
        // history.
        if ((stepA && ia == a.oldest) || (stepB && ib == b.oldest)) break;
        if (stepA) ia = (ia + GESTURE_RING_SIZE - 1) % GESTURE_RING_SIZE;
        if (stepB) ib = (ib + GESTURE_RING_SIZE - 1) % GESTURE_RING_SIZE;
    }
    return reached <= cutoff && std::fabs(accumulated) > Radians(g_GestureSettings.rotateAngle);
}

} // namespace

// Measures the direction in radians from the +y axis, from 0 up to a full turn: (1, 0) gives a
// quarter turn and (-1, 0) three quarters. Returns false for coincident points and then leaves
// *angle untouched.
bool Gesture_Angle(const SGestureSample& from, const SGestureSample& to, float* angle)
{
    const float dx = to.ix - from.ix, dy = to.iy - from.iy;
    const float length = std::hypot(dx, dy);
    if (length <= 0) return false;
    // Rounding can push the quotient just past 1, where acos gives NaN, hence the clamp. acos
    // covers only half a turn, so a negative dx is mirrored into the other half.
    const float a = std::acos(std::clamp(dy / length, -1.0f, 1.0f));
    *angle = dx < 0 ? 2 * std::numbers::pi_v<float> - a : a;
    return true;
}

// Brings a difference of two angles to the shorter way round. Going from 6.2 to 0.1 gives -6.1,
// which becomes about 0.18, a small turn forwards instead of nearly a full one back.
float Gesture_WrapAngle(float angle)
{
    constexpr float pi = std::numbers::pi_v<float>;
    while (angle > pi)
        angle -= 2 * pi;
    while (angle < -pi)
        angle += 2 * pi;
    return angle;
}

CTwoFingerGesture::CTwoFingerGesture(int32_t kind, int32_t touch1, int32_t touch2, int64_t time)
    : CGesture(kind, time), m_touch1(touch1), m_touch2(touch2)
{
}

// Fills both pointers even when it returns false, and either may then be null. A touch marked
// released is still found but does not count as held.
bool CTwoFingerGesture::BothHeld(SGestureTouch*& first, SGestureTouch*& second) const
{
    first = GestureTouches_Find(Gesture_Touches(), m_touch1);
    second = GestureTouches_Find(Gesture_Touches(), m_touch2);
    return first != nullptr && second != nullptr && !first->released && !second->released;
}

// Builds the event's map from the current touch records. A touch that is gone reports device -1
// and window position 0, 0, so an end event can still be built after a record was dropped.
int32_t CTwoFingerGesture::MakeEventMap(const char* centre, float cx, float cy) const
{
    SGestureTouch* touches[2] = {GestureTouches_Find(Gesture_Touches(), m_touch1),
                                 GestureTouches_Find(Gesture_Touches(), m_touch2)};
    const int32_t map = DS_MapCreate();
    Gesture_MapAddReal(map, "gesture", m_id);
    for (int n = 0; n < 2; ++n)
        Gesture_MapAddReal(map, n == 0 ? "touch1" : "touch2", touches[n] != nullptr ? touches[n]->device : -1);
    for (int n = 0; n < 2; ++n)
    {
        const float x = touches[n] != nullptr ? static_cast<float>(touches[n]->Latest().x) : 0;
        const float y = touches[n] != nullptr ? static_cast<float>(touches[n]->Latest().y) : 0;
        float rx, ry, gx, gy;
        Gesture_ToRoom(m_viewIndex, x, y, &rx, &ry);
        Gesture_ToGUI(x, y, &gx, &gy);
        const std::string suffix = n == 0 ? "1" : "2";
        Gesture_MapAddReal(map, ("posX" + suffix).c_str(), rx);
        Gesture_MapAddReal(map, ("posY" + suffix).c_str(), ry);
        Gesture_MapAddReal(map, ("rawposX" + suffix).c_str(), x);
        Gesture_MapAddReal(map, ("rawposY" + suffix).c_str(), y);
        Gesture_MapAddReal(map, ("guiposX" + suffix).c_str(), gx);
        Gesture_MapAddReal(map, ("guiposY" + suffix).c_str(), gy);
    }
    float rx, ry, gx, gy;
    Gesture_ToRoom(m_viewIndex, cx, cy, &rx, &ry);
    Gesture_ToGUI(cx, cy, &gx, &gy);
    // The caller's stem names the centre keys: "midpoint" gives midpointX, rawmidpointX and
    // guimidpointX, and the same for Y.
    const std::string stem = centre;
    Gesture_MapAddReal(map, (stem + "X").c_str(), rx);
    Gesture_MapAddReal(map, (stem + "Y").c_str(), ry);
    Gesture_MapAddReal(map, ("raw" + stem + "X").c_str(), cx);
    Gesture_MapAddReal(map, ("raw" + stem + "Y").c_str(), cy);
    Gesture_MapAddReal(map, ("gui" + stem + "X").c_str(), gx);
    Gesture_MapAddReal(map, ("gui" + stem + "Y").c_str(), gy);
    return map;
}

// Fixes what the gesture works with for its whole life: the Update methods do not move the centre
// or collect instances again. Only a missing touch stops it, and the gesture then finishes without
// posting anything.
bool CTwoFingerGesture::BeginAtMidpoint(const SGestureTouch* first, const SGestureTouch* second,
                                        std::initializer_list<int32_t> subTypes)
{
    if (first == nullptr || second == nullptr)
    {
        m_state = GESTURE_STATE_FINISHED;
        return false;
    }
    m_centreX = (first->Latest().x + second->Latest().x) / 2.0f;
    m_centreY = (first->Latest().y + second->Latest().y) / 2.0f;
    // The lookups take whole pixels, so a centre of 12.5 is searched at 12, while the events
    // report the fraction.
    const auto cx = static_cast<int32_t>(m_centreX), cy = static_cast<int32_t>(m_centreY);
    for (int32_t subType : subTypes)
        Gesture_CollectInstances(cx, cy, subType, m_instances);
    m_viewIndex = GR_View_FindAtWindowPos(cx, cy);
    return true;
}

void CGesturePinch::Post(int32_t subType, float relative, float absolute)
{
    const int32_t map = MakeEventMap("midpoint", m_centreX, m_centreY);
    Gesture_MapAddReal(map, "relativescale", relative);
    Gesture_MapAddReal(map, "absolutescale", absolute);
    Gesture_Post(subType, map, m_instances);
}

void CGesturePinch::Update(int64_t)
{
    SGestureTouch *first, *second;
    const bool held = BothHeld(first, second);
    if (m_state == 0)
    {
        if (!BeginAtMidpoint(first, second,
                             {GESTURE_PINCH_IN, GESTURE_PINCH_OUT, GESTURE_PINCH_START, GESTURE_PINCH_END}))
            return;
        m_startDistance = m_previousDistance = SampleInches(first->Latest(), second->Latest());
        Post(GESTURE_PINCH_START, 1, 1);
        m_state = 1;
        return;
    }
    if (!held)
    {
        Post(GESTURE_PINCH_END, 1, 1);
        m_state = GESTURE_STATE_FINISHED;
        return;
    }
    // The two newest ring samples show whether a finger moved in this update; if neither did, no
    // event is posted.
    const auto moved = [](const SGestureTouch* t)
    { return t->Latest().x != t->BeforeLatest().x || t->Latest().y != t->BeforeLatest().y; };
    if (!moved(first) && !moved(second)) return;
    const float distance = SampleInches(first->Latest(), second->Latest());
    const float absolute = m_startDistance != 0 ? distance / m_startDistance : 1.0f;
    if (m_previousDistance == 0) return;
    // Relative compares with the last measured distance, absolute with the one at the start. From
    // 2 inches at the start and 2.5 before to 3 now, relative is 1.2 and absolute 1.5, posted as a
    // pinch out. An unchanged distance posts nothing.
    const float relative = distance / m_previousDistance;
    m_previousDistance = distance;
    if (relative > 1)
        Post(GESTURE_PINCH_OUT, relative, absolute);
    else if (relative < 1)
        Post(GESTURE_PINCH_IN, relative, absolute);
}

void CGestureRotate::Post(int32_t subType, float relative, float absolute)
{
    const int32_t map = MakeEventMap("pivot", m_centreX, m_centreY);
    Gesture_MapAddReal(map, "relativeangle", relative);
    Gesture_MapAddReal(map, "absoluteangle", absolute);
    Gesture_Post(subType, map, m_instances);
}

void CGestureRotate::Update(int64_t)
{
    SGestureTouch *first, *second;
    const bool held = BothHeld(first, second);
    if (m_state == 0)
    {
        if (!BeginAtMidpoint(first, second, {GESTURE_ROTATING, GESTURE_ROTATE_START, GESTURE_ROTATE_END})) return;
        Gesture_Angle(first->Latest(), second->Latest(), &m_previousAngle);
        Post(GESTURE_ROTATE_START, 0, 0);
        m_state = 1;
        return;
    }
    if (!held)
    {
        // The end event carries no new turn, only the total.
        Post(GESTURE_ROTATE_END, 0, m_accumulatedAngle * kDegreesPerRadian);
        m_state = GESTURE_STATE_FINISHED;
        return;
    }
    float angle;
    if (!Gesture_Angle(first->Latest(), second->Latest(), &angle) || angle == m_previousAngle) return;
    const float delta = Gesture_WrapAngle(angle - m_previousAngle);
    // The total is not wrapped, so it passes 360 degrees when the fingers go round more than once,
    // and it shrinks when they turn back.
    m_accumulatedAngle += delta;
    m_previousAngle = angle;
    Post(GESTURE_ROTATING, delta * kDegreesPerRadian, m_accumulatedAngle * kDegreesPerRadian);
}

// Tries pinches for all pairs before rotations. Starting j after i visits a pair once and never
// matches a touch with itself.
void Gesture_StartPairs(int64_t time, std::vector<CGesture*>& gestures)
{
    TGestureTouchList& touches = Gesture_Touches();
    for (int kind : {GESTURE_KIND_PINCH, GESTURE_KIND_ROTATE})
        for (size_t i = 0; i < touches.size(); ++i)
            for (size_t j = i + 1; j < touches.size(); ++j)
            {
                const SGestureTouch& a = *touches[i];
                const SGestureTouch& b = *touches[j];
                if (a.released || b.released || PairTaken(gestures, kind, a.touchId, b.touchId)) continue;
                if (kind == GESTURE_KIND_PINCH && PairPinches(a, b))
                    Gesture_Add(new CGesturePinch(a.touchId, b.touchId, time));
                else if (kind == GESTURE_KIND_ROTATE && PairRotates(a, b, time))
                    Gesture_Add(new CGestureRotate(a.touchId, b.touchId, time));
            }
}
