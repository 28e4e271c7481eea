/*
 * Moves an instance towards a goal by testing each place before going there. The linear step keeps
 * to the straight line and stands still when blocked; the potential step tries directions fanning
 * out from the goal direction, within turning limits held in one shared record. The two path
 * functions run these same steps in a loop on the real instance, add each position to a path, and
 * depend on a scope object to put the instance back at every return.
 */
#include "Files/Motion/Motion_Planning.h"

#include "Files/Instance/Instance.h"
#include "Files/Path/Path.h"
#include "Files/Run/CollisionQueries.h"

#include <cmath>

namespace
{
constexpr float kPathPointSpeed = 100.0f;
constexpr int kStalledStepLimit = 100;

struct SPotentialSettings
{
    float maxRotation;
    float rotationStep;
    float lookAhead;
    bool rotateOnSpot;
};

SPotentialSettings g_Potential = {30.0f, 10.0f, 3.0f, true};

bool PlaceIsFree(CInstance* instance, int target, bool checkAll, float x, float y)
{
    if (target == TARGET_ALL) return checkAll ? Command_PlaceEmpty(instance, x, y) : Command_PlaceFree(instance, x, y);
    return !Command_PlaceMeeting(instance, target, x, y);
}

// The direction of a displacement: 0 right, 90 up (y grows downwards).
float DirectionOf(float dx, float dy)
{
    if (dx != 0.0f)
    {
        // The angle is negated because y grows downwards: a move of (1, 1) gives 45 here and
        // becomes 315, while (1, -1) gives -45 and becomes 45.
        const float a = std::atan2(dy, dx) * 57.2957763671875f;
        return a > 0.0f ? 360.0f - a : -a;
    }
    return dy > 0.0f ? 270.0f : dy < 0.0f ? 90.0f : 0.0f;
}

float DistanceTo(const CInstance* instance, float x, float y)
{
    const float dx = x - instance->m_x, dy = y - instance->m_y;
    return std::sqrt(dx * dx + dy * dy);
}

void MoveTo(CInstance* instance, float x, float y)
{
    instance->SetDirection(DirectionOf(x - instance->m_x, y - instance->m_y));
    instance->SetPosition(x, y);
}

float AtLeastOne(float value)
{
    return value >= 1.0f ? value : 1.0f; // NaN too
}

// The instance's place and direction before a path walk, put back afterwards (position first).
struct SSavedPlace
{
    CInstance* instance;
    float x, y, direction;

    explicit SSavedPlace(CInstance* i) : instance(i), x(i->m_x), y(i->m_y), direction(i->m_direction) {}
    ~SSavedPlace()
    {
        instance->SetPosition(x, y);
        instance->SetDirection(direction);
    }
    SSavedPlace(const SSavedPlace&) = delete;
    SSavedPlace& operator=(const SSavedPlace&) = delete;
};

void StartPathAt(CPath* path, const CInstance* instance)
{
    path->Clear();
    path->SetKind(0);
    path->SetClosed(false);
    path->AddPoint(instance->m_x, instance->m_y, kPathPointSpeed);
}
} // namespace

bool Motion_LinearStep(CInstance* instance, int target, bool checkAll, float goalX, float goalY, float step)
{
    // Leaving here keeps the direction; MoveTo would set it to 0 for a move of no length.
    if (instance->m_x == goalX && instance->m_y == goalY) return true;
    const float d = DistanceTo(instance, goalX, goalY);
    const bool reached = d <= step;
    // Goes the share step / d of the way: from (0, 0) to (30, 40) with step 10, d is 50 and the
    // new place is (6, 8).
    const float x = reached ? goalX : instance->m_x + (goalX - instance->m_x) * step / d;
    const float y = reached ? goalY : instance->m_y + (goalY - instance->m_y) * step / d;
    if (PlaceIsFree(instance, target, checkAll, x, y)) MoveTo(instance, x, y);
    return reached;
}

void Motion_PotentialSettings(bool rotateOnSpot, float maxRotation, float rotationStep, float lookAhead)
{
    // The minimum of 1 on the rotation step also makes the search loop in Motion_PotentialStep
    // advance and end.
    g_Potential = {AtLeastOne(maxRotation), AtLeastOne(rotationStep), AtLeastOne(lookAhead), rotateOnSpot};
}

bool Motion_PotentialTryDirection(CInstance* instance, int target, bool checkAll, float direction, float step)
{
    // A direction that is not a number would never normalise.
    if (!std::isfinite(direction)) return false;
    // Both angles are brought into 0 up to 360 before they are compared; a wanted 0 rises to 360
    // and comes back to 0.
    float wanted = direction;
    while (!(wanted > 0.0f))
        wanted += 360.0f;
    while (wanted >= 360.0f)
        wanted -= 360.0f;
    float current = instance->m_direction;
    while (current < 0.0f)
        current += 360.0f;
    while (current >= 360.0f)
        current -= 360.0f;
    // The shorter way round counts: from 350 to 10 the difference is 340, so the turn is 20, which
    // the starting limit of 30 allows.
    float turn = std::fabs(current - wanted);
    if (turn > 180.0f) turn = 360.0f - turn;
    if (turn > g_Potential.maxRotation) return false;

    const float r = direction * 0.017453292f;
    const float c = std::cos(r), s = std::sin(r);
    const float x = instance->m_x, y = instance->m_y;
    const float ahead = g_Potential.lookAhead * step;
    if (!PlaceIsFree(instance, target, checkAll, x + ahead * c, y - ahead * s)) return false;
    if (!PlaceIsFree(instance, target, checkAll, x + step * c, y - step * s)) return false;
    instance->SetDirection(direction);
    instance->SetPosition(x + step * c, y - step * s);
    return true;
}

bool Motion_PotentialStep(CInstance* instance, int target, bool checkAll, float goalX, float goalY, float step)
{
    if (instance->m_x == goalX && instance->m_y == goalY) return true;
    if (DistanceTo(instance, goalX, goalY) <= step)
    {
        if (PlaceIsFree(instance, target, checkAll, goalX, goalY)) MoveTo(instance, goalX, goalY);
        return true;
    }
    const float goal = DirectionOf(goalX - instance->m_x, goalY - instance->m_y);
    // Tries the goal direction, then both sides of it at growing offsets. With a goal of 90 and a
    // rotation step of 10 the order is 90, 80, 100, 70, 110 and so on up to an offset of 170; the
    // first success ends the step.
    for (float offset = 0.0f; offset < 180.0f; offset += g_Potential.rotationStep)
        if (Motion_PotentialTryDirection(instance, target, checkAll, goal - offset, step) ||
            Motion_PotentialTryDirection(instance, target, checkAll, goal + offset, step))
            return false;
    // No direction was free within the turning limit. Turning on the spot brings other directions
    // within reach of the next call.
    if (g_Potential.rotateOnSpot) instance->SetDirection(instance->m_direction + g_Potential.maxRotation);
    return false;
}

bool Motion_LinearPath(CInstance* instance, CPath* path, int target, bool checkAll, float goalX, float goalY,
                       float step)
{
    if (path == nullptr || !(step > 0.0f)) return false;
    SSavedPlace saved(instance);
    StartPathAt(path, instance);
    float lastX = instance->m_x, lastY = instance->m_y;
    for (;;)
    {
        if (Motion_LinearStep(instance, target, checkAll, goalX, goalY, step))
        {
            path->AddPoint(goalX, goalY, kPathPointSpeed);
            return true;
        }
        // The same place would give the same result for ever, so a step that did not move the
        // instance ends the walk. This covers a blocked place and a step too small to change the
        // coordinates.
        if (instance->m_x == lastX && instance->m_y == lastY) return false;
        lastX = instance->m_x;
        lastY = instance->m_y;
        path->AddPoint(lastX, lastY, kPathPointSpeed);
    }
}

bool Motion_PotentialPath(CInstance* instance, CPath* path, int target, bool checkAll, float goalX, float goalY,
                          float step, float factor)
{
    // A factor that is not a finite number would set no length limit, and a walk that keeps moving never ends.
    if (!(step > 0.0f) || path == nullptr || !(factor >= 1.0f) || std::isinf(factor)) return false;
    SSavedPlace saved(instance);
    StartPathAt(path, instance);
    // With a factor of 4 and a goal 200 away, the walk is given up once the path is longer than
    // 800.
    const float limit = factor * DistanceTo(instance, goalX, goalY);
    float lastLength = 0.0f;
    int stalled = 0;
    while (!Motion_PotentialStep(instance, target, checkAll, goalX, goalY, step))
    {
        path->AddPoint(instance->m_x, instance->m_y, kPathPointSpeed);
        const float length = path->GetLength();
        if (length > limit) return false;
        // An unchanged length means the instance at most turned on the spot. A hundred such steps
        // in a row are accepted, the next one fails, and any real move starts the count again.
        if (length == lastLength)
        {
            if (stalled == kStalledStepLimit) return false;
            ++stalled;
        }
        else
            stalled = 0;
        lastLength = length;
    }
    path->AddPoint(goalX, goalY, kPathPointSpeed);
    return true;
}
