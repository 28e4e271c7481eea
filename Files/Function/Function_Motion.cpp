// The motion and placement built-ins of the calling instance: place_*, move_*, motion_set/add, distance_to_* and
// path_start/end. They act on self and do nothing without one.
#include "Files/Code/Builtins.h"
#include "Files/Function/Function_Game.h"

#include "Files/Code/ArgReaders.h"
#include "Files/Instance/Instance.h"
#include "Files/Object/InstanceIterator.h"
#include "Files/Room/RoomTable.h"
#include "Files/Run/CollisionQueries.h"
#include "Files/Run/MoveCommands.h"
#include "Files/Sprite/SpriteTable.h"
#include "Files/Support/Random.h"

#include <cmath>
#include <cstdlib>

namespace
{
// Tries that move_random makes before it gives up and leaves the instance in place.
constexpr int kMoveRandomAttempts = 100;
// What distance_to_object answers without self or without a live target. It is also the starting
// minimum, so a real distance beyond it is never reported.
constexpr double kDistanceNone = 1000000.0;

void SetBool(RValue& result, bool value)
{
    Game_SetReal(result, value ? 1.0 : 0.0);
}

// Has to run before m_bbox is read, since a box flagged dirty no longer matches the instance. The
// flag spares the work when nothing has changed.
void RefreshBox(CInstance* instance)
{
    if (instance->m_bboxDirty) instance->ComputeBoundingBox(true);
}

// Without self the place counts as free. The short circuit also keeps the null pointer away from
// Command_PlaceFree.
TK_BUILTIN(F_PlaceFree)
{
    SetBool(result, self == nullptr || Command_PlaceFree(self, TKGF(args, 0), TKGF(args, 1)));
}

TK_BUILTIN(F_PlaceEmpty)
{
    SetBool(result, self == nullptr || Command_PlaceEmpty(self, TKGF(args, 0), TKGF(args, 1)));
}

// place_meeting(x, y, target): -1 and -2 stand for the ids of self and other; noone meets nothing.
TK_BUILTIN(F_PlaceMeeting)
{
    int target = TKGI32(args, 2);
    // The keywords become instance ids here, so the collision query gets a concrete instance to
    // test against.
    if (target == TARGET_SELF && self != nullptr) target = self->m_id;
    if (target == TARGET_OTHER && other != nullptr) target = other->m_id;
    // SetBool returns void, which is why it can stand in the return statement of a void built-in.
    if (target == TARGET_NOONE || self == nullptr) return SetBool(result, false);
    SetBool(result, Command_PlaceMeeting(self, target, TKGF(args, 0), TKGF(args, 1)));
}

// Whether a coordinate lies within 0.001 of the nearest multiple of the snap (halves to even).
bool OnGrid(double position, double snap)
{
    // With a snap of 16, position 47.9995 is nearest to 3 * 16 = 48 and off by 0.0005, so it is on
    // the grid; 40 rounds to 2 * 16 = 32, is off by 8 and is not. The snap must not be 0, which
    // the caller sees to.
    return std::fabs(position - std::nearbyint(position / snap) * snap) < 0.001;
}

TK_BUILTIN(F_PlaceSnapped)
{
    if (self == nullptr) return;
    const double hsnap = TKGR(args, 0), vsnap = TKGR(args, 1);
    // A snap of 0 or less leaves its axis unchecked and also avoids the division in OnGrid. With
    // snaps 16 and 0 only x has to fit.
    SetBool(result, (hsnap <= 0.0 || OnGrid(self->m_x, hsnap)) && (vsnap <= 0.0 || OnGrid(self->m_y, vsnap)));
}

// A draw in 0 .. |range| - 1; a range of 0 takes 0 without asking the generator.
int32_t DrawOffset(int32_t range)
{
    // Skipping the draw also leaves the random sequence where it was, so later numbers from the
    // same seed do not shift.
    return range == 0 ? 0 : Random_Int(range);
}

// Floor, not a plain cast, so that negative values go down too: with snap 16, 37 becomes 32 and -5
// becomes -16. A snap of 0 or less returns the value unchanged.
float SnapDown(float value, int32_t snap)
{
    return snap > 0 ? static_cast<float>(static_cast<int32_t>(std::floor(value / static_cast<float>(snap))) * snap)
                    : value;
}

TK_BUILTIN(F_MoveRandom)
{
    // No result is set, so the script is not told whether a free place was found.
    if (self != nullptr) Game_MoveRandom(self, TKGI32(args, 0), TKGI32(args, 1), kMoveRandomAttempts);
}

TK_BUILTIN(F_MoveSnap)
{
    if (self != nullptr) Command_MoveSnap(self, TKGF(args, 0), TKGF(args, 1));
}

TK_BUILTIN(F_MoveTowardsPoint)
{
    if (self != nullptr) Command_MoveTowardsPoint(self, TKGF(args, 0), TKGF(args, 1), TKGF(args, 2));
}

// move_contact(direction): towards solid instances from a free place, else out of them.
TK_BUILTIN(F_MoveContactDefault)
{
    if (self == nullptr) return;
    const float direction = TKGF(args, 0);
    // The -1 fills the distance parameter, which this one-argument form does not take from the
    // script, and false limits it to solid instances as in the _solid variants.
    if (Command_PlaceFree(self, self->m_x, self->m_y))
        Command_MoveContact(self, false, direction, -1.0f);
    else
        Command_MoveOutside(self, false, direction, -1.0f);
}

// A template parameter picks the variant, so one body serves two table rows: false for the _solid
// name, true for the _all name.
template <bool all> TK_BUILTIN(F_MoveContact)
{
    if (self != nullptr) Command_MoveContact(self, all, TKGF(args, 0), TKGF(args, 1));
}

template <bool all> TK_BUILTIN(F_MoveOutside)
{
    if (self != nullptr) Command_MoveOutside(self, all, TKGF(args, 0), TKGF(args, 1));
}

template <bool all> TK_BUILTIN(F_MoveBounce)
{
    if (self != nullptr) Command_MoveBounce(self, TKGB(args, 0), all);
}

// move_wrap(horizontal, vertical, margin): past the margin on one side, back in on the other.
TK_BUILTIN(F_MoveWrap)
{
    if (self == nullptr) return;
    const bool horizontal = TKGB(args, 0), vertical = TKGB(args, 1);
    const float margin = TKGF(args, 2);
    int width = 0, height = 0;
    Room_CurrentSize(&width, &height);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    if (horizontal)
    {
        // With width 640 and margin 16, x = -20 becomes -20 + 640 + 32 = 652. That is still within
        // 656, so the next test does not send it back. An instance exactly on the margin stays.
        if (self->m_x < -margin) self->SetPosition(self->m_x + w + 2.0f * margin, self->m_y);
        if (self->m_x > w + margin) self->SetPosition(self->m_x - w - 2.0f * margin, self->m_y);
    }
    // Reads m_x after any horizontal wrap, so an instance that left through a corner wraps on both
    // axes in one call.
    if (vertical)
    {
        if (self->m_y < -margin) self->SetPosition(self->m_x, self->m_y + h + 2.0f * margin);
        if (self->m_y > h + margin) self->SetPosition(self->m_x, self->m_y - h - 2.0f * margin);
    }
}

TK_BUILTIN(F_MotionSet)
{
    if (self == nullptr) return;
    self->SetDirection(TKGF(args, 0));
    self->SetSpeed(TKGF(args, 1));
}

TK_BUILTIN(F_MotionAdd)
{
    if (self != nullptr) self->AddMotion(TKGF(args, 0), TKGF(args, 1));
}

// The distance from a point to self's box: 0 inside or on it.
TK_BUILTIN(F_DistanceToPoint)
{
    if (self == nullptr) return;
    const double x = TKGR(args, 0), y = TKGR(args, 1);
    // The box may be out of date after a move, and the reference below must see the fresh edges.
    RefreshBox(self);
    const SInstanceBBox& box = self->m_bbox;
    // The offset is signed, but squaring drops the sign. For a box from 10 to 20 on both axes and
    // the point (7, 24), dx is -3, dy is 4 and the distance 5.
    const double dx = x < box.left ? x - box.left : x > box.right ? x - box.right : 0.0;
    const double dy = y < box.top ? y - box.top : y > box.bottom ? y - box.bottom : 0.0;
    Game_SetReal(result, std::sqrt(dx * dx + dy * dy));
}

// The gap between two boxes along one axis, 0 where they overlap.
float BoxGap(int32_t aLow, int32_t aHigh, int32_t bLow, int32_t bHigh)
{
    // The sign only tells which box comes first: 0..10 against 15..25 gives -5, and swapped it
    // gives 5. The caller squares it.
    if (aHigh < bLow) return static_cast<float>(aHigh - bLow);
    if (bHigh < aLow) return static_cast<float>(aLow - bHigh);
    return 0.0f;
}

// The smallest distance between self's box and the box of a live instance of the target other than self.
TK_BUILTIN(F_DistanceToObject)
{
    double best = kDistanceNone;
    if (self != nullptr)
        for (CInstanceIterator it(TKGI32(args, 0), self, other, false); CInstance* a = it.Get(); it.Next())
        {
            // Self is left out because its distance to itself would be 0 and beat all others. The
            // continue still runs it.Next().
            if (a == self || a->m_marked || a->m_deactivated) continue;
            RefreshBox(a);
            // Done inside the loop so that self's box is only brought up to date when there is a
            // live target to compare with.
            RefreshBox(self);
            const float gx = BoxGap(a->m_bbox.left, a->m_bbox.right, self->m_bbox.left, self->m_bbox.right);
            const float gy = BoxGap(a->m_bbox.top, a->m_bbox.bottom, self->m_bbox.top, self->m_bbox.bottom);
            const float d = std::sqrt(gx * gx + gy * gy);
            if (d < best) best = d;
        }
    Game_SetReal(result, best);
}

// path_start(path, speed, end action, absolute)
TK_BUILTIN(F_PathStart)
{
    if (self == nullptr) return;
    // StartPath wants the opposite sense of the script's absolute flag, hence the negation.
    self->StartPath(TKGI32(args, 0), TKGF(args, 1), TKGI32(args, 2), !TKGB(args, 3), 1.0f, 0.0f);
}

TK_BUILTIN(F_PathEnd)
{
    // Ending a path is starting path -1 at speed 0, so both built-ins go through StartPath.
    if (self != nullptr) self->StartPath(-1, 0.0f, 0, false, 1.0f, 0.0f);
}

// move_bounce and move_bounce_solid are the same function. move_contact is not a short name for
// move_contact_solid: it takes one argument and may move self outwards instead.
const SBuiltinEntry kMotionBuiltins[] = {
    {"place_free", F_PlaceFree, 2, false},
    {"place_empty", F_PlaceEmpty, 2, false},
    {"place_meeting", F_PlaceMeeting, 3, false},
    {"place_snapped", F_PlaceSnapped, 2, false},
    {"move_random", F_MoveRandom, 2, false},
    {"move_snap", F_MoveSnap, 2, false},
    {"move_towards_point", F_MoveTowardsPoint, 3, false},
    {"move_contact", F_MoveContactDefault, 1, false},
    {"move_contact_solid", F_MoveContact<false>, 2, false},
    {"move_contact_all", F_MoveContact<true>, 2, false},
    {"move_outside_solid", F_MoveOutside<false>, 2, false},
    {"move_outside_all", F_MoveOutside<true>, 2, false},
    {"move_bounce", F_MoveBounce<false>, 1, false},
    {"move_bounce_solid", F_MoveBounce<false>, 1, false},
    {"move_bounce_all", F_MoveBounce<true>, 1, false},
    {"move_wrap", F_MoveWrap, 3, false},
    {"motion_set", F_MotionSet, 2, false},
    {"motion_add", F_MotionAdd, 2, false},
    {"distance_to_point", F_DistanceToPoint, 2, false},
    {"distance_to_object", F_DistanceToObject, 1, false},
    {"path_start", F_PathStart, 4, false},
    {"path_end", F_PathEnd, 0, false},
};
} // namespace

// Tries random positions until one is free and moves self there; after the given number of
// failures self stays where it is. Self must not be null, as it is read straight away.
void Game_MoveRandom(CInstance* self, int32_t hsnap, int32_t vsnap, int attempts)
{
    int width = 0, height = 0;
    Room_CurrentSize(&width, &height);
    int32_t left = 0, top = 0, right = width, bottom = height;
    if (Sprite_Exists(self->m_spriteIndex) || Sprite_Exists(self->m_maskIndex))
    {
        RefreshBox(self);
        const float x = self->m_x, y = self->m_y;
        const SInstanceBBox& box = self->m_bbox;
        // Keeps the whole box inside the room by allowing for its reach around the origin. With x
        // = 100, a box from 84 to 115 and width 640, left is 100 - 84 = 16 and right is 640 + 100
        // - 115 = 625.
        left = static_cast<int32_t>(std::lrint(x - static_cast<float>(box.left)));
        right = static_cast<int32_t>(std::lrint(static_cast<float>(width) + x - static_cast<float>(box.right)));
        top = static_cast<int32_t>(std::lrint(y - static_cast<float>(box.top)));
        bottom = static_cast<int32_t>(std::lrint(static_cast<float>(height) + y - static_cast<float>(box.bottom)));
    }
    // In that example the range is 609, so x runs from 16 to 624 and the box ends at 639 at most.
    // The range turns negative when the box is larger than the room.
    const int32_t hrange = right - left, vrange = bottom - top;
    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        // Horizontal before vertical in separate statements fixes the order in which the generator
        // is used.
        const int32_t h = DrawOffset(hrange);
        const int32_t v = DrawOffset(vrange);
        // Snapping comes after the offset, so the position tested and stored lies on the grid:
        // left 16 plus offset 30 is 46, which a snap of 16 turns into 32.
        const float x = SnapDown(static_cast<float>(left + h), hsnap);
        const float y = SnapDown(static_cast<float>(top + v), vsnap);
        if (Command_PlaceFree(self, x, y))
        {
            self->SetPosition(x, y);
            return;
        }
    }
}

void Game_RegisterMotionFunctions()
{
    Builtin_RegisterTable(kMotionBuiltins);
}
