/*
 * Moves an instance or changes its velocity on behalf of the move built-ins. Contact, outside and
 * bounce probe positions with Command_PlaceFreeOrEmpty, where the flag chooses which instances
 * count as obstacles, and change the instance only through its setters. Angles are in degrees and
 * y grows downwards, which is why the sine is subtracted.
 */
#include "Files/Run/MoveCommands.h"

#include "Files/Instance/Instance.h"
#include "Files/Room/RoomTable.h"
#include "Files/Run/CollisionQueries.h"
#include "Files/Sprite/Sprite.h"
#include "Files/Sprite/SpriteTable.h"

#include <cmath>

namespace
{
constexpr float DEG_TO_RAD = 0.017453292f;
constexpr int DEFAULT_STEPS = 1000;
constexpr int BOUNCE_TRIES = 35;

// Rounds to whole steps, so a positive distance of 0.5 or less gives no steps at all, not the
// default 1000.
int StepCount(float maxDistance)
{
    return maxDistance > 0.0f ? static_cast<int>(std::lrint(static_cast<double>(maxDistance))) : DEFAULT_STEPS;
}

bool FreeAt(CInstance* self, bool all, double x, double y)
{
    return Command_PlaceFreeOrEmpty(self, all, static_cast<float>(x), static_cast<float>(y));
}
} // namespace

// Each axis goes to the nearest grid line, and a grid size of 0 or less leaves it alone. With a
// grid of 16, 25 becomes 32. Halfway cases go to the even multiple under the default rounding
// mode, so 24 and 40 both become 32.
void Command_MoveSnap(CInstance* self, float hsnap, float vsnap)
{
    float x = self->m_x, y = self->m_y;
    if (hsnap > 0.0f) x = static_cast<float>(std::lrint(static_cast<double>(x / hsnap))) * hsnap;
    if (vsnap > 0.0f) y = static_cast<float>(std::lrint(static_cast<double>(y / vsnap))) * vsnap;
    self->SetPosition(x, y);
}

void Command_MoveTowardsPoint(CInstance* self, float x, float y, float speed)
{
    self->SetHSpeed(x - self->m_x);
    self->SetVSpeed(y - self->m_y);
    // Set last: the offset put in above serves only for its direction, and its length must not
    // remain as the speed.
    self->SetSpeed(speed);
}

void Command_Wrap(CInstance* self, bool horizontal, bool vertical)
{
    float w = 0.0f, h = 0.0f;
    if (const CSprite* sprite = Sprite_Data(self->m_spriteIndex))
    {
        w = static_cast<float>(sprite->m_width) * self->m_imageXScale;
        h = static_cast<float>(sprite->m_height) * self->m_imageYScale;
    }
    int roomWidth = 0, roomHeight = 0;
    Room_CurrentSize(&roomWidth, &roomHeight);
    const float rw = static_cast<float>(roomWidth), rh = static_cast<float>(roomHeight);
    if (horizontal)
    {
        // The speed test stops an instance from being sent straight back. In a room 640 wide, a
        // 32-pixel sprite moving right at x 640 goes to -32, which is below 0 but not moving left.
        if (self->m_hspeed < 0.0f && self->m_x < 0.0f) self->SetPosition(self->m_x + w + rw, self->m_y);
        if (self->m_hspeed > 0.0f && self->m_x >= rw) self->SetPosition(self->m_x - (w + rw), self->m_y);
    }
    if (vertical)
    {
        if (self->m_vspeed < 0.0f && self->m_y < 0.0f) self->SetPosition(self->m_x, self->m_y + h + rh);
        if (self->m_vspeed > 0.0f && self->m_y >= rh) self->SetPosition(self->m_x, self->m_y - (h + rh));
    }
}

// Tests each pixel step before taking it, so the instance stops at the last free position; one
// that starts blocked does not move.
void Command_MoveContact(CInstance* self, bool all, float direction, float maxDistance)
{
    const int steps = StepCount(maxDistance);
    const float c = std::cos(direction * DEG_TO_RAD), s = std::sin(direction * DEG_TO_RAD);
    if (!Command_PlaceFreeOrEmpty(self, all, self->m_x, self->m_y)) return;
    for (int i = 0; i < steps; ++i)
    {
        const float x = self->m_x + c, y = self->m_y - s;
        if (!Command_PlaceFreeOrEmpty(self, all, x, y)) return;
        self->SetPosition(x, y);
    }
}

// The reverse of contact: it steps while blocked and may still be blocked when the steps run out.
void Command_MoveOutside(CInstance* self, bool all, float direction, float maxDistance)
{
    const int steps = StepCount(maxDistance);
    const float c = std::cos(direction * DEG_TO_RAD), s = std::sin(direction * DEG_TO_RAD);
    for (int i = 0; i < steps && !Command_PlaceFreeOrEmpty(self, all, self->m_x, self->m_y); ++i)
        self->SetPosition(self->m_x + c, self->m_y - s);
}

void Command_MoveBounce(CInstance* self, bool advanced, bool all)
{
    bool bounced = false;
    if (!Command_PlaceFreeOrEmpty(self, all, self->m_x, self->m_y))
    {
        // Both bounce methods probe from this restored position.
        self->SetPosition(self->m_xprevious, self->m_yprevious);
        bounced = true;
    }
    if (advanced)
    {
        const int d = static_cast<int>(std::lrint(static_cast<double>(self->m_direction) * 0.1)) * 10;
        const double x = self->m_x, y = self->m_y, speed = self->m_speed;
        auto freeAt = [&](int angle)
        {
            const double rad = angle * static_cast<double>(DEG_TO_RAD);
            return FreeAt(self, all, x + std::cos(rad) * speed, y - std::sin(rad) * speed);
        };
        // Searches 10 degrees at a time to either side of the rounded heading for the first free
        // one. At a vertical wall on the right with heading 40, a stops at -90 and b at 90, giving
        // 180 - 40 - 90 + 90 = 140, the mirrored heading. If neither side finds a free heading,
        // the two offsets cancel and the instance turns back.
        int a = d;
        for (int i = 0; i < BOUNCE_TRIES; ++i)
        {
            a -= 10;
            if (freeAt(a)) break;
            bounced = true;
        }
        int b = d;
        for (int i = 0; i < BOUNCE_TRIES; ++i)
        {
            b += 10;
            if (freeAt(b)) break;
            bounced = true;
        }
        if (bounced) self->SetDirection(static_cast<float>(180 - d + a + b));
        return;
    }
    const float x = self->m_x, y = self->m_y, hs = self->m_hspeed, vs = self->m_vspeed;
    const bool hBlocked = !Command_PlaceFreeOrEmpty(self, all, x + hs, y);
    const bool vBlocked = !Command_PlaceFreeOrEmpty(self, all, x, y + vs);
    const bool dBlocked = !Command_PlaceFreeOrEmpty(self, all, x + hs, y + vs);
    // Blocked only on the diagonal means a corner was met head on, so both components reverse, as
    // they do when both axes are blocked.
    if ((hBlocked && vBlocked) || (!hBlocked && !vBlocked && dBlocked))
    {
        self->SetHSpeed(-hs);
        self->SetVSpeed(-vs);
    }
    else if (hBlocked)
        self->SetHSpeed(-hs);
    else if (vBlocked)
        self->SetVSpeed(-vs);
}
