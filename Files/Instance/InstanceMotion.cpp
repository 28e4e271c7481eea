// Instance motion: the polar motion vector (direction, speed) kept equal to its Cartesian form (hspeed, vspeed),
// friction and gravity, and path following. Screen y grows downwards, so direction 90 points up.
#include "Files/Instance/Instance.h"

#include "Files/Path/Path.h"
#include "Files/Path/PathTable.h"

#include <cmath>

namespace
{
constexpr float kDegToRad = 0.017453292f;
constexpr float kRadToDeg = 57.295776f;
constexpr float kSnapDistance = 0.0001f;
// Beyond this many degrees the angle is reduced by one exact remainder before the turn-by-turn wrap, which would
// otherwise take forever (or never end once adding 360 no longer changes the value).
constexpr float kLargeAngle = 3600.0f;

// A value within 0.0001 of an integer becomes that integer (nearest, ties to even), so axis-aligned motion is exact.
float Snap(float v)
{
    const float n = static_cast<float>(std::lrint(v));
    return std::fabs(v - n) < kSnapDistance ? n : v;
}

// What AdvancePath does once the position is no longer strictly between 0 and 1. A value outside
// this list ends the path at position 1.
enum EPathEndAction
{
    PATH_END_STOP = 0,
    PATH_END_RESTART = 1,
    PATH_END_CONTINUE = 2,
    PATH_END_REVERSE = 3,
};

// The path an instance can follow: it exists and has a length above 0.
const CPath* FollowablePath(int index)
{
    const CPath* path = Path_Get(index);
    return path != nullptr && path->GetLength() > 0.0f ? path : nullptr;
}
} // namespace

// Code that writes m_hspeed or m_vspeed directly must call this afterwards to keep both forms
// equal. For hspeed 3 and vspeed -4 the direction becomes about 53.13 and the speed 5.
void CInstance::UpdateDirectionAndSpeed()
{
    float direction;
    // Vertical motion gets an exact angle without atan2. With both components 0 the direction
    // becomes 0, so a caller that wants to keep the direction of a stopped instance must not come
    // through here.
    if (m_hspeed == 0.0f)
        direction = m_vspeed > 0.0f ? 270.0f : (m_vspeed < 0.0f ? 90.0f : 0.0f);
    else
    {
        const float a = std::atan2(m_vspeed, m_hspeed) * kRadToDeg;
        // atan2 counts clockwise on screen because y grows downwards, so the angle is mirrored:
        // hspeed 3 and vspeed 4 give 53.13, stored as 306.87.
        direction = a > 0.0f ? 360.0f - a : -a;
    }
    // Snapping can lift an angle just below a full turn to 360, which the remainder brings back to
    // 0.
    m_direction = static_cast<float>(std::fmod(static_cast<double>(Snap(direction)), 360.0));
    m_speed = Snap(std::sqrt(m_hspeed * m_hspeed + m_vspeed * m_vspeed));
    MarkDirty();
}

// The opposite derivation, from direction and speed. It leaves m_direction alone, so a speed of 0
// does not lose the direction. Snapping clears rounding residue: direction 90 and speed 4 give
// exactly 0 and -4.
void CInstance::UpdateHVSpeed()
{
    const float radians = m_direction * kDegToRad;
    m_hspeed = Snap(std::cos(radians) * m_speed);
    m_vspeed = Snap(-(std::sin(radians) * m_speed));
    MarkDirty();
}

void CInstance::SetDirection(float d)
{
    // The stored angle ends up from 0 up to but not including 360: -90 becomes 270, and 3610 is
    // reduced to 10 here. Exactly 360 passes both loops and becomes 0 in the last remainder.
    if (std::fabs(d) > kLargeAngle) d = static_cast<float>(std::fmod(static_cast<double>(d), 360.0));
    while (d < 0.0f)
        d += 360.0f;
    while (d > 360.0f)
        d -= 360.0f;
    m_direction = static_cast<float>(std::fmod(static_cast<double>(d), 360.0));
    UpdateHVSpeed();
}

void CInstance::SetSpeed(float s)
{
    // An equal value returns before the components are recomputed and the instance is marked
    // dirty.
    if (!(s != m_speed)) return;
    m_speed = s;
    UpdateHVSpeed();
}

void CInstance::SetHSpeed(float h)
{
    if (!(h != m_hspeed)) return;
    m_hspeed = h;
    UpdateDirectionAndSpeed();
}

void CInstance::SetVSpeed(float v)
{
    if (!(v != m_vspeed)) return;
    m_vspeed = v;
    UpdateDirectionAndSpeed();
}

// The vectors are added in Cartesian form, then the polar form is rebuilt. The vertical part is
// subtracted because up is negative: hspeed 3 plus a motion of 4 in direction 90 gives vspeed -4
// and speed 5.
void CInstance::AddMotion(float dir, float s)
{
    const float radians = dir * kDegToRad;
    m_hspeed += std::cos(radians) * s;
    m_vspeed -= std::sin(radians) * s;
    UpdateDirectionAndSpeed();
}

void CInstance::ApplyFrictionAndGravity()
{
    if (m_friction != 0.0f)
    {
        // Friction pulls the speed towards 0 from either side: with friction 0.5, 2 becomes 1.5
        // and -2 becomes -1.5. A speed of 0.3 would become -0.2, and that change of sign is what
        // the next test catches. A negative friction speeds the instance up.
        const float n = m_speed > 0.0f ? m_speed - m_friction : m_speed + m_friction;
        if ((m_speed > 0.0f && n < 0.0f) || (m_speed < 0.0f && n > 0.0f))
        {
            // Friction never reverses the motion: it stops it.
            m_speed = m_hspeed = m_vspeed = 0.0f;
            MarkDirty();
        }
        else if (m_speed != 0.0f && n != m_speed)
        {
            m_speed = n;
            UpdateHVSpeed();
        }
    }
    // Gravity is added after friction, so this step's pull is not slowed by it, and it also acts
    // on an instance at rest.
    if (m_gravity != 0.0f)
    {
        const float radians = m_gravityDirection * kDegToRad;
        m_hspeed += std::cos(radians) * m_gravity;
        m_vspeed -= std::sin(radians) * m_gravity;
        UpdateDirectionAndSpeed();
    }
}

void CInstance::StartPath(int pathIndex, float speed, int endAction, bool relative, float scale, float orientation)
{
    m_pathIndex = pathIndex;
    if (pathIndex < 0) return;
    // A negative index means that no path is followed, so a path that cannot be followed is stored
    // as -1.
    const CPath* path = FollowablePath(pathIndex);
    if (path == nullptr)
    {
        m_pathIndex = -1;
        return;
    }
    m_pathSpeed = speed;
    // A negative speed travels backwards and therefore begins at the far end.
    m_pathPosition = m_pathPositionPrevious = speed < 0.0f ? 1.0f : 0.0f;
    m_pathScale = scale;
    // The negated comparison turns down NaN as well as negative scales.
    if (!(scale >= 0.0f))
    {
        m_pathIndex = -1;
        return;
    }
    m_pathOrientation = orientation;
    m_pathEndAction = endAction;
    // A relative path is laid from where the instance stands, so nothing jumps here.
    if (relative)
    {
        m_pathOriginX = m_x;
        m_pathOriginY = m_y;
        return;
    }
    // An absolute path moves the instance to the end it starts from, but the origin is the point
    // at position 0 even when travelling backwards, because AdvancePath measures its offsets from
    // that point.
    const float start = m_pathPosition;
    SetPosition(path->GetX(start), path->GetY(start));
    m_pathOriginX = path->GetX(0.0f);
    m_pathOriginY = path->GetY(0.0f);
}

// Moves the position along, applies the end action, and only then works out the place, so the
// instance is put where the end action left it. Returns true when an end was reached with a speed
// other than 0.
bool CInstance::AdvancePath()
{
    if (m_pathIndex < 0) return false;
    const CPath* path = FollowablePath(m_pathIndex);
    if (path == nullptr) return false;

    const float theta = m_pathOrientation * kDegToRad;
    const float c = std::cos(theta), s = std::sin(theta);
    float factor = 100.0f;
    path->GetPosition(m_pathPosition, nullptr, nullptr, &factor);
    // The position is a fraction of the path, so the speed is divided by its length, and by the
    // scale so that a larger path is not run faster. Factor 100, scale 2, speed 4 and length 200
    // give 0.01, which is 4 pixels on the scaled path.
    m_pathPosition += (factor / (m_pathScale * 100.0f)) * m_pathSpeed / path->GetLength();

    bool reachedEnd = false;
    if (!(m_pathPosition > 0.0f && m_pathPosition < 1.0f))
    {
        reachedEnd = m_pathSpeed != 0.0f;
        switch (m_pathEndAction)
        {
            case PATH_END_STOP:
                if (m_pathSpeed > 0.0f)
                {
                    // The path pointer stays in use below, so the instance is still placed on the
                    // end point in this last step.
                    m_pathIndex = -1;
                    m_pathPosition = 1.0f;
                }
                else if (m_pathSpeed < 0.0f)
                {
                    m_pathIndex = -1;
                    m_pathPosition = 0.0f;
                }
                break;
            case PATH_END_RESTART:
                // Shifting by a whole path keeps the overshoot: 1.03 becomes 0.03, and -0.03
                // becomes 0.97.
                m_pathPosition += m_pathPosition >= 0.0f ? -1.0f : 1.0f;
                break;
            case PATH_END_CONTINUE:
            {
                // The path is moved on by its start-to-end vector, rotated and scaled as the path is drawn.
                const float dx = path->GetX(1.0f) - path->GetX(0.0f);
                const float dy = path->GetY(1.0f) - path->GetY(0.0f);
                const float mx = (s * dy + c * dx) * m_pathScale;
                const float my = (c * dy - s * dx) * m_pathScale;
                if (m_pathPosition < 0.0f)
                {
                    m_pathOriginX -= mx;
                    m_pathOriginY -= my;
                    m_pathPosition += 1.0f;
                }
                else
                {
                    m_pathOriginX += mx;
                    m_pathOriginY += my;
                    m_pathPosition -= 1.0f;
                }
                break;
            }
            case PATH_END_REVERSE:
                // The overshoot is reflected and the sign of the speed is forced to match: 1.04
                // becomes 0.96 moving backwards, and -0.04 becomes 0.04 moving forwards.
                if (m_pathPosition >= 0.0f)
                {
                    m_pathPosition = 2.0f - m_pathPosition;
                    m_pathSpeed = -std::fabs(m_pathSpeed);
                }
                else
                {
                    m_pathPosition = -m_pathPosition;
                    m_pathSpeed = std::fabs(m_pathSpeed);
                }
                break;
            default:
                m_pathIndex = -1;
                m_pathPosition = 1.0f;
                break;
        }
    }

    // The offset from the path's first point is rotated, scaled and added to the origin. With
    // orientation 90 an offset of (10, 0) becomes (0, -10), which points up.
    const float qx = path->GetX(m_pathPosition) - path->GetX(0.0f);
    const float qy = path->GetY(m_pathPosition) - path->GetY(0.0f);
    const float tx = m_pathOriginX + (s * qy + c * qx) * m_pathScale;
    const float ty = m_pathOriginY + (c * qy - s * qx) * m_pathScale;
    // The motion vector shows this step's movement (direction stays), but the path, not the speed, moves it.
    if (tx - m_x != m_hspeed)
    {
        m_hspeed = tx - m_x;
        UpdateDirectionAndSpeed();
    }
    if (ty - m_y != m_vspeed)
    {
        m_vspeed = ty - m_y;
        UpdateDirectionAndSpeed();
    }
    // The fields are cleared by hand because UpdateDirectionAndSpeed would reset the direction to
    // 0 along with the speed.
    if (m_speed != 0.0f)
    {
        m_speed = m_hspeed = m_vspeed = 0.0f;
        MarkDirty();
    }
    SetPosition(tx, ty);
    return reachedEnd;
}
