#include "Files/Function/Function_Collision.h"

#include "Files/Base/ObjectBase.h"
#include "Files/Base/RValue.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Function/Function_Game.h"
#include "Files/Instance/Instance.h"
#include "Files/Object/Object.h"
#include "Files/Support/Support_DS.h"
#include "Files/Run/SpatialIndex.h"

#include <algorithm>
#include <utility>

namespace
{
void SetBool(RValue& result, bool value)
{
    Game_SetReal(result, value ? 1.0 : 0.0);
}

// The id of a found instance, noone for none.
void SetFound(RValue& result, CInstance* instance)
{
    Game_SetInstance(result, instance, TARGET_NOONE, false);
}

// A query with its hit collector (null for the single form) and the reference point of its ordered list form.
struct SQuery
{
    CInstance* self;
    TInstanceCollector* hits;
    RValue* args;
};

// Runs a query in its single form, or in its list form with the list and ordered flag at args[listArg]: the list is
// checked first, the count of hits is the result and their ids are appended to the list.
template <typename TRun, typename TPoint>
void SingleOrList(RValue& result, CInstance* self, RValue* args, int listArg, TRun run, TPoint point)
{
    if (listArg < 0)
    {
        SetFound(result, run(SQuery{self, nullptr, args}));
        return;
    }
    const int list = TKGI32(args, listArg);
    if (DS_GetList(list) == nullptr) return;
    TInstanceCollector hits;
    run(SQuery{self, &hits, args});
    Game_SetReal(result, static_cast<double>(hits.size()));
    const std::pair<float, float> p = point(args);
    Game_AppendInstanceIds(hits, list, TKGB(args, listArg + 1), p.first, p.second);
}

std::pair<float, float> FirstPoint(RValue* args)
{
    return {TKGF(args, 0), TKGF(args, 1)};
}

std::pair<float, float> BoxCentre(RValue* args)
{
    return {(TKGF(args, 0) + TKGF(args, 2)) / 2.0f, (TKGF(args, 1) + TKGF(args, 3)) / 2.0f};
}

// collision_point(x, y, target, precise, not me [, list, ordered])
template <int listArg> TK_BUILTIN(F_CollisionPoint)
{
    SingleOrList(
        result, self, args, listArg,
        [](const SQuery& q)
        {
            return Command_CollisionPoint(q.self, TKGI32(q.args, 2), TKGB(q.args, 3), TKGB(q.args, 4), q.hits,
                                          TKGF(q.args, 0), TKGF(q.args, 1));
        },
        FirstPoint);
}

// collision_rectangle, collision_ellipse and collision_line share (x1, y1, x2, y2, target, precise, not me [, list,
// ordered]); the rectangle and the ellipse order by the box centre, the line by its first point.
using TShapeCommand = CInstance* (*)(CInstance*, int, bool, bool, TInstanceCollector*, float, float, float, float);
template <TShapeCommand command, int listArg, bool fromCentre> TK_BUILTIN(F_CollisionShape)
{
    SingleOrList(
        result, self, args, listArg,
        [](const SQuery& q)
        {
            return command(q.self, TKGI32(q.args, 4), TKGB(q.args, 5), TKGB(q.args, 6), q.hits, TKGF(q.args, 0),
                           TKGF(q.args, 1), TKGF(q.args, 2), TKGF(q.args, 3));
        },
        fromCentre ? BoxCentre : FirstPoint);
}

// collision_circle(x, y, radius, target, precise, not me [, list, ordered]): the ellipse of the circle's square.
template <int listArg> TK_BUILTIN(F_CollisionCircle)
{
    SingleOrList(
        result, self, args, listArg,
        [](const SQuery& q)
        {
            const float x = TKGF(q.args, 0), y = TKGF(q.args, 1), r = TKGF(q.args, 2);
            return Command_CollisionEllipse(q.self, TKGI32(q.args, 3), TKGB(q.args, 4), TKGB(q.args, 5), q.hits, x - r,
                                            y - r, x + r, y + r);
        },
        FirstPoint);
}

// instance_position(x, y, target [, list, ordered])
template <int listArg> TK_BUILTIN(F_InstancePosition)
{
    SingleOrList(
        result, self, args, listArg,
        [](const SQuery& q)
        { return Command_InstancePosition(TKGI32(q.args, 2), q.hits, TKGF(q.args, 0), TKGF(q.args, 1)); },
        FirstPoint);
}

// instance_place(x, y, target [, list, ordered]): self moved to (x, y) for the test.
template <int listArg> TK_BUILTIN(F_InstancePlace)
{
    SingleOrList(
        result, self, args, listArg,
        [](const SQuery& q)
        {
            if (q.self == nullptr) return static_cast<CInstance*>(nullptr);
            return Command_InstancePlace(q.self, TKGI32(q.args, 2), q.hits, TKGF(q.args, 0), TKGF(q.args, 1));
        },
        FirstPoint);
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

TK_BUILTIN(F_PositionMeeting)
{
    SetBool(result, false);
    const int target = ResolveSelfOther(TKGI32(args, 2), self, other);
    SetBool(result, PositionMeeting(target, TKGF(args, 0), TKGF(args, 1)));
}

TK_BUILTIN(F_PositionEmpty)
{
    SetBool(result, !Command_PositionMeeting(TARGET_ALL, TKGF(args, 0), TKGF(args, 1)));
}

const SBuiltinEntry kCollisionBuiltins[] = {
    {"collision_point", F_CollisionPoint<-1>, 5, false},
    {"collision_point_list", F_CollisionPoint<5>, 7, false},
    {"collision_rectangle", F_CollisionShape<Command_CollisionRectangle, -1, true>, 7, false},
    {"collision_rectangle_list", F_CollisionShape<Command_CollisionRectangle, 7, true>, 9, false},
    {"collision_circle", F_CollisionCircle<-1>, 6, false},
    {"collision_circle_list", F_CollisionCircle<6>, 8, false},
    {"collision_ellipse", F_CollisionShape<Command_CollisionEllipse, -1, true>, 7, false},
    {"collision_ellipse_list", F_CollisionShape<Command_CollisionEllipse, 7, true>, 9, false},
    {"collision_line", F_CollisionShape<Command_CollisionLine, -1, false>, 7, false},
    {"collision_line_list", F_CollisionShape<Command_CollisionLine, 7, false>, 9, false},
    {"instance_position", F_InstancePosition<-1>, 3, false},
    {"instance_position_list", F_InstancePosition<3>, 5, false},
    {"instance_place", F_InstancePlace<-1>, 3, false},
    {"instance_place_list", F_InstancePlace<3>, 5, false},
    {"position_empty", F_PositionEmpty, 2, false},
    {"position_meeting", F_PositionMeeting, 3, false},
};
} // namespace

std::vector<int> Game_OrderInstanceIds(const TInstanceCollector& hits, bool ordered, float px, float py)
{
    std::vector<int> ids;
    ids.reserve(hits.size());
    if (!ordered)
    {
        for (const CInstance* hit : hits)
            ids.push_back(hit->m_id);
        return ids;
    }
    struct SDistance
    {
        int32_t id;
        float squared;
    };
    std::vector<SDistance> records;
    records.reserve(hits.size());
    for (const CInstance* hit : hits)
    {
        const float dx = hit->m_x - px, dy = hit->m_y - py;
        records.push_back({hit->m_id, dx * dx + dy * dy});
    }
    std::sort(records.begin(), records.end(),
              [](const SDistance& a, const SDistance& b) { return a.squared < b.squared; });
    for (const SDistance& record : records)
        ids.push_back(record.id);
    return ids;
}

void Game_AppendInstanceIds(const TInstanceCollector& hits, int list, bool ordered, float px, float py)
{
    for (int id : Game_OrderInstanceIds(hits, ordered, px, py))
        DS_ListAddReal(list, id);
}

void Game_RegisterCollisionFunctions()
{
    Builtin_RegisterTable(kCollisionBuiltins);
}
