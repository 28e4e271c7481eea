#include "Files/Function/Function_Collision.h"

#include "Files/Base/ObjectBase.h"
#include "Files/Base/RValue.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Instance/Instance.h"
#include "Files/Object/Object.h"
#include "Files/Room/RoomTable.h"
#include "Files/Run/CollisionQueries.h"
#include "Files/Run/MoveCommands.h"
#include "Files/Run/SpatialIndex.h"

#include <cstddef>

namespace
{
void SetReal(RValue& result, double value)
{
    result.val = value;
    result.flags = 0;
    result.kind = KIND_REAL;
}

void SetBool(RValue& result, bool value)
{
    SetReal(result, value ? 1.0 : 0.0);
}

// The id of a found instance, noone for none.
void SetInstance(RValue& result, const CInstance* instance)
{
    SetReal(result, instance != nullptr ? instance->m_id : TARGET_NOONE);
}

bool IsLive(const CInstance* instance)
{
    return instance != nullptr && !instance->m_marked && !instance->m_deactivated;
}

// collision_point(x, y, target, precise, not me)
void F_CollisionPoint(RValue& result, CInstance* self, CInstance*, int, RValue* args)
{
    SetInstance(result, Command_CollisionPoint(self, TKGI32(args, 2), TKGB(args, 3), TKGB(args, 4), nullptr,
                                               TKGF(args, 0), TKGF(args, 1)));
}

// collision_rectangle, collision_ellipse and collision_line share (x1, y1, x2, y2, target, precise, not me).
using TShapeCommand = CInstance* (*)(CInstance*, int, bool, bool, TInstanceCollector*, float, float, float, float);
template <TShapeCommand command> void F_CollisionShape(RValue& result, CInstance* self, CInstance*, int, RValue* args)
{
    SetInstance(result, command(self, TKGI32(args, 4), TKGB(args, 5), TKGB(args, 6), nullptr, TKGF(args, 0),
                                TKGF(args, 1), TKGF(args, 2), TKGF(args, 3)));
}

// collision_circle(x, y, radius, target, precise, not me): the ellipse of the circle's square.
void F_CollisionCircle(RValue& result, CInstance* self, CInstance*, int, RValue* args)
{
    const float x = TKGF(args, 0), y = TKGF(args, 1), r = TKGF(args, 2);
    SetInstance(result, Command_CollisionEllipse(self, TKGI32(args, 3), TKGB(args, 4), TKGB(args, 5), nullptr, x - r,
                                                 y - r, x + r, y + r));
}

void F_InstancePosition(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    SetInstance(result, Command_InstancePosition(TKGI32(args, 2), nullptr, TKGF(args, 0), TKGF(args, 1)));
}

void F_InstancePlace(RValue& result, CInstance* self, CInstance*, int, RValue* args)
{
    if (self == nullptr) return SetInstance(result, nullptr);
    SetInstance(result, Command_InstancePlace(self, TKGI32(args, 2), nullptr, TKGF(args, 0), TKGF(args, 1)));
}

// -1 and -2 stand for the ids of self and other when they exist.
int ResolveSelfOther(int target, const CInstance* self, const CInstance* other)
{
    if (target == TARGET_SELF && self != nullptr) return self->m_id;
    if (target == TARGET_OTHER && other != nullptr) return other->m_id;
    return target;
}

bool IndexPointVisitor(CInstance* candidate, void* context)
{
    auto* q = static_cast<std::pair<int, int*>*>(context);
    const int target = q->first;
    if (candidate->m_objectKind != OBJECT_KIND_INSTANCE || candidate->m_marked || candidate->m_deactivated) return true;
    const bool belongs = target >= INSTANCE_ID_BASE ? candidate->m_id == target
                         : target == TARGET_ALL
                             ? true
                             : candidate->m_objectIndex == target ||
                                   (candidate->m_pObject != nullptr && candidate->m_pObject->IsChildOf(target));
    if (!belongs) return true;
    int* point = q->second;
    if (!candidate->CollisionPoint(true, static_cast<float>(point[0]), static_cast<float>(point[1]))) return true;
    point[2] = 1;
    return false;
}

// position_meeting(x, y, target): a scan, or a one-point search of the spatial index at the truncated point.
bool PositionMeeting(int target, float x, float y)
{
    CObject* object = nullptr;
    switch (Command_CollisionSearchMode(target, &object))
    {
        case 2:
            return Command_PositionMeeting(target, x, y);
        case 1:
        {
            if (SpatialIndex == nullptr) return Command_PositionMeeting(target, x, y);
            SpatialIndex_Update();
            int point[3] = {static_cast<int>(x), static_cast<int>(y), 0};
            std::pair<int, int*> context{target, point};
            SpatialIndex->Search({point[0], point[1], point[0], point[1]}, nullptr, IndexPointVisitor, &context);
            return point[2] != 0;
        }
        default:
            return false;
    }
}

void F_PositionMeeting(RValue& result, CInstance* self, CInstance* other, int, RValue* args)
{
    SetBool(result, false);
    const int target = ResolveSelfOther(TKGI32(args, 2), self, other);
    SetBool(result, PositionMeeting(target, TKGF(args, 0), TKGF(args, 1)));
}

void F_PositionEmpty(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    SetBool(result, !Command_PositionMeeting(TARGET_ALL, TKGF(args, 0), TKGF(args, 1)));
}

void F_PositionDestroy(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    Command_PositionDestroy(TKGF(args, 0), TKGF(args, 1));
}

// position_change(x, y, object, perform events)
void F_PositionChange(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    Command_PositionChange(TKGI32(args, 2), TKGB(args, 3), TKGF(args, 0), TKGF(args, 1));
}

void F_PlaceFree(RValue& result, CInstance* self, CInstance*, int, RValue* args)
{
    SetBool(result, self == nullptr || Command_PlaceFree(self, TKGF(args, 0), TKGF(args, 1)));
}

void F_PlaceEmpty(RValue& result, CInstance* self, CInstance*, int, RValue* args)
{
    SetBool(result, self == nullptr || Command_PlaceEmpty(self, TKGF(args, 0), TKGF(args, 1)));
}

void F_PlaceMeeting(RValue& result, CInstance* self, CInstance* other, int, RValue* args)
{
    const int target = ResolveSelfOther(TKGI32(args, 2), self, other);
    if (target == TARGET_NOONE || self == nullptr) return SetBool(result, false);
    SetBool(result, Command_PlaceMeeting(self, target, TKGF(args, 0), TKGF(args, 1)));
}

void F_InstanceNumber(RValue& result, CInstance* self, CInstance* other, int, RValue* args)
{
    SetReal(result, F_InstanceNumber_Direct(self, other, TKGI32(args, 0)));
}

template <bool nearest> void F_InstanceByDistance(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    const float x = TKGF(args, 0), y = TKGF(args, 1);
    const int target = TKGI32(args, 2);
    SetInstance(result, nearest ? Command_InstanceNearest(target, x, y) : Command_InstanceFurthest(target, x, y));
}

template <bool all> void F_MoveContact(RValue&, CInstance* self, CInstance*, int, RValue* args)
{
    if (self != nullptr) Command_MoveContact(self, all, TKGF(args, 0), TKGF(args, 1));
}

template <bool all> void F_MoveOutside(RValue&, CInstance* self, CInstance*, int, RValue* args)
{
    if (self != nullptr) Command_MoveOutside(self, all, TKGF(args, 0), TKGF(args, 1));
}

template <bool all> void F_MoveBounce(RValue&, CInstance* self, CInstance*, int, RValue* args)
{
    if (self != nullptr) Command_MoveBounce(self, TKGB(args, 0), all);
}

// move_contact(direction): towards solid instances from a free place, else out of them.
void F_MoveContactDefault(RValue&, CInstance* self, CInstance*, int, RValue* args)
{
    if (self == nullptr) return;
    const float direction = TKGF(args, 0);
    if (Command_PlaceFree(self, self->m_x, self->m_y))
        Command_MoveContact(self, false, direction, -1.0f);
    else
        Command_MoveOutside(self, false, direction, -1.0f);
}

void F_MoveSnap(RValue&, CInstance* self, CInstance*, int, RValue* args)
{
    if (self != nullptr) Command_MoveSnap(self, TKGF(args, 0), TKGF(args, 1));
}

void F_MoveTowardsPoint(RValue&, CInstance* self, CInstance*, int, RValue* args)
{
    if (self != nullptr) Command_MoveTowardsPoint(self, TKGF(args, 0), TKGF(args, 1), TKGF(args, 2));
}

// move_wrap(horizontal, vertical, margin): past the margin on one side, back in on the other.
void F_MoveWrap(RValue&, CInstance* self, CInstance*, int, RValue* args)
{
    if (self == nullptr) return;
    const bool horizontal = TKGB(args, 0), vertical = TKGB(args, 1);
    const float margin = TKGF(args, 2);
    int width = 0, height = 0;
    Room_CurrentSize(&width, &height);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    if (horizontal)
    {
        if (self->m_x < -margin) self->SetPosition(self->m_x + w + 2.0f * margin, self->m_y);
        if (self->m_x > w + margin) self->SetPosition(self->m_x - w - 2.0f * margin, self->m_y);
    }
    if (vertical)
    {
        if (self->m_y < -margin) self->SetPosition(self->m_x, self->m_y + h + 2.0f * margin);
        if (self->m_y > h + margin) self->SetPosition(self->m_x, self->m_y - h - 2.0f * margin);
    }
}

struct SCollisionEntry
{
    const char* name;
    BuiltinFunc function;
    int argCount;
};

const SCollisionEntry kEntries[] = {
    {"place_free", F_PlaceFree, 2},
    {"place_empty", F_PlaceEmpty, 2},
    {"place_meeting", F_PlaceMeeting, 3},
    {"move_snap", F_MoveSnap, 2},
    {"move_towards_point", F_MoveTowardsPoint, 3},
    {"move_contact", F_MoveContactDefault, 1},
    {"move_contact_solid", F_MoveContact<false>, 2},
    {"move_contact_all", F_MoveContact<true>, 2},
    {"move_outside_solid", F_MoveOutside<false>, 2},
    {"move_outside_all", F_MoveOutside<true>, 2},
    {"move_bounce", F_MoveBounce<false>, 1},
    {"move_bounce_solid", F_MoveBounce<false>, 1},
    {"move_bounce_all", F_MoveBounce<true>, 1},
    {"move_wrap", F_MoveWrap, 3},
    {"collision_point", F_CollisionPoint, 5},
    {"collision_rectangle", F_CollisionShape<Command_CollisionRectangle>, 7},
    {"collision_circle", F_CollisionCircle, 6},
    {"collision_ellipse", F_CollisionShape<Command_CollisionEllipse>, 7},
    {"collision_line", F_CollisionShape<Command_CollisionLine>, 7},
    {"instance_position", F_InstancePosition, 3},
    {"instance_place", F_InstancePlace, 3},
    {"position_empty", F_PositionEmpty, 2},
    {"position_meeting", F_PositionMeeting, 3},
    {"position_destroy", F_PositionDestroy, 2},
    {"position_change", F_PositionChange, 4},
    {"instance_number", F_InstanceNumber, 1},
    {"instance_nearest", F_InstanceByDistance<true>, 3},
    {"instance_furthest", F_InstanceByDistance<false>, 3},
};
} // namespace

int F_InstanceNumber_Direct(CInstance* self, CInstance* other, int target)
{
    if (target == TARGET_SELF) return IsLive(self) ? 1 : 0;
    if (target == TARGET_OTHER) return IsLive(other) ? 1 : 0;
    return Command_InstanceNumber(target);
}

void InitCollisionFunctions()
{
    for (const SCollisionEntry& e : kEntries)
        Builtin_Register(e.name, e.function, e.argCount, false);
}
