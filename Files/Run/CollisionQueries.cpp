/*
 * Answers instance queries by drawing candidates either from the room's and objects' lists or from
 * the spatial index, and testing each one with its own collision methods. A shape query travels as
 * an SQuery holding the shape, the filters and the result; WalkTarget or IndexVisitor feeds it
 * candidates until it reports that it is complete. Placement queries move the caller to the trial
 * position, test there and move it back before returning. SpatialIndex_Update comes before each
 * index search made here, so that the search works on an updated tree.
 */
#include "Files/Run/CollisionQueries.h"

#include "Files/Base/ObjectBase.h"
#include "Files/Instance/Instance.h"
#include "Files/Instance/InstanceList.h"
#include "Files/Object/Object.h"
#include "Files/Object/ObjectTable.h"
#include "Files/Option/Options.h"
#include "Files/Run/RunState.h"
#include "Files/Run/PendingLists.h"
#include "Files/Command/Command.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Room/RoomTable.h"
#include "Files/Run/SpatialIndex.h"
#include "Files/Support/Console.h"

#include <algorithm>
#include <string>
#include <cmath>

namespace
{
enum class EShape
{
    Point,
    Rectangle,
    Ellipse,
    Line,
    Placed, // another instance: the caller at its trial position
};

// One query: the shape and how candidates are chosen, and what was found.
struct SQuery
{
    EShape shape;
    bool precise;
    float x1, y1, x2, y2;
    CInstance* self;
    int target;
    // Leaves self out of the candidates.
    bool notMe;
    TInstanceCollector* list;
    // Console text for an index search whose target is negative but not TARGET_ALL.
    const char* negativeTargetNote;
    CInstance* hit = nullptr;

    bool Test(CInstance* candidate) const
    {
        switch (shape)
        {
            case EShape::Point:
                return candidate->CollisionPoint(precise, x1, y1);
            case EShape::Rectangle:
                return candidate->CollisionRectangle(precise, x1, y1, x2, y2);
            case EShape::Ellipse:
                return candidate->CollisionEllipse(precise, x1, y1, x2, y2);
            case EShape::Line:
                return candidate->CollisionLine(precise, x1, y1, x2, y2);
            case EShape::Placed:
                // The candidate is tested against self, which must already stand at the trial
                // position; the query's coordinates play no part.
                return candidate->CollisionInstance(self, true);
        }
        return false;
    }
    // Records a hit; true when the query is complete.
    bool Take(CInstance* candidate)
    {
        // With a collector the query never completes early, so the walk goes on through all
        // candidates and hit stays null.
        if (list != nullptr)
        {
            list->push_back(candidate);
            return false;
        }
        hit = candidate;
        return true;
    }
    // Tests a candidate the walk has not skipped; true when the query is complete.
    bool Visit(CInstance* candidate)
    {
        // Marked and deactivated instances never count as hits, whichever list they were found in.
        if (candidate->m_marked || candidate->m_deactivated) return false;
        if (notMe && candidate == self) return false;
        return Test(candidate) && Take(candidate);
    }
};

SQuery MakeQuery(EShape shape, CInstance* self, int target, bool precise, bool notMe, TInstanceCollector* list,
                 float x1, float y1, float x2, float y2)
{
    SQuery q{shape, precise, x1, y1, x2, y2, self, target, notMe, list, "not sure if this should happen\n"};
    return q;
}

// List walk: the active list for all, the one instance for an id, the object's with-descendants list otherwise.
void WalkTarget(SQuery& q)
{
    if (q.target == TARGET_ALL)
    {
        SInstanceList* active = Room_CurrentActiveList();
        for (CInstance* i = active != nullptr ? active->m_pFirst : nullptr; i != nullptr;)
        {
            CInstance* next = i->m_pNext;
            if (q.Visit(i)) return;
            i = next;
        }
        return;
    }
    if (q.target >= INSTANCE_ID_BASE)
    {
        // Visit would turn self away too; this spares the lookup.
        if (q.notMe && q.self != nullptr && q.target == q.self->m_id) return;
        if (CInstance* i = Instance_Find(q.target)) q.Visit(i);
        return;
    }
    const CObject* object = Object_Data(q.target);
    if (object == nullptr) return;
    for (SInstanceNode* n = object->m_allInstances.m_pFirst; n != nullptr;)
    {
        SInstanceNode* next = n->m_pNext;
        if (n->m_pInstance != nullptr && q.Visit(n->m_pInstance)) return;
        n = next;
    }
}

// Whether a query on the target searches the spatial index: never for an id, and for an object only when it has at
// least as many instances as the tree is tall.
bool UsesIndex(int target)
{
    if (!SpatialIndexEnabled || SpatialIndex == nullptr || target >= INSTANCE_ID_BASE) return false;
    // Negative targets other than TARGET_ALL also go to the index, where IndexVisitor puts each
    // candidate through the object test.
    if (target < 0) return true;
    const CObject* object = Object_Data(target);
    // With a root level of 3, an object with 2 instances is walked through its list, and one with
    // 3 is searched in the tree.
    return object != nullptr && object->m_allInstances.m_count >= SpatialIndex->RootLevel();
}

// An index search can return instances of any object, so membership is tested per candidate; the
// list walk needs no such test because it starts from the object's own with-descendants list.
bool BelongsToTarget(const CInstance* instance, int target)
{
    return instance->m_objectIndex == target ||
           (instance->m_pObject != nullptr && instance->m_pObject->IsChildOf(target));
}

// Returns true to go on searching and false to stop, the reverse of SQuery::Visit. Candidates of
// another object kind, marked ones and deactivated ones are passed over.
bool IndexVisitor(CInstance* candidate, void* context)
{
    SQuery& q = *static_cast<SQuery*>(context);
    if (candidate->m_objectKind != OBJECT_KIND_INSTANCE || candidate->m_marked || candidate->m_deactivated) return true;
    if (q.target != TARGET_ALL)
    {
        if (q.target < 0) DebugConsole->Output("%s", q.negativeTargetNote);
        if (!BelongsToTarget(candidate, q.target)) return true;
    }
    // A placed instance must not count as meeting itself, even though its query is made with notMe
    // false.
    if ((q.notMe || q.shape == EShape::Placed) && candidate == q.self) return true;
    return !(q.Test(candidate) && q.Take(candidate));
}

// Query coordinates become whole pixels rounding down, so that on either side of 0 the index search rejects exactly
// the boxes the instance tests reject.
int Pixel(float v)
{
    // A plain cast would round towards 0: -0.5 would become 0, where floor gives -1.
    return static_cast<int>(std::floor(v));
}

// The corners may come in any order: (10, 2) and (4.7, -0.5) give 4, -1, 10, 2.
TSpatialTree::Rect PixelRect(float x1, float y1, float x2, float y2)
{
    return {Pixel(std::min(x1, x2)), Pixel(std::min(y1, y2)), Pixel(std::max(x1, x2)), Pixel(std::max(y1, y2))};
}

CInstance* Result(const SQuery& q)
{
    return q.list != nullptr ? nullptr : q.hit;
}

// A shape query: rectangles and segments search the index where it pays, every other query walks the lists.
CInstance* RunShapeQuery(EShape shape, CInstance* self, int target, bool precise, bool notMe, TInstanceCollector* list,
                         float x1, float y1, float x2, float y2)
{
    SQuery q = MakeQuery(shape, self, target, precise, notMe, list, x1, y1, x2, y2);
    const bool indexed = (shape == EShape::Rectangle || shape == EShape::Line) && UsesIndex(target);
    if (!indexed)
    {
        WalkTarget(q);
        return Result(q);
    }
    SpatialIndex_Update();
    if (shape == EShape::Rectangle)
    {
        // The rounded rectangle only narrows the candidates; IndexVisitor tests each of them
        // against the unrounded coordinates kept in q.
        SpatialIndex->Search(PixelRect(x1, y1, x2, y2), nullptr, IndexVisitor, &q);
        return Result(q);
    }
    // The segment starts at the end with the smaller x (the second one when both x are equal).
    const int ax = Pixel(x1), ay = Pixel(y1);
    const int bx = Pixel(x2), by = Pixel(y2);
    const bool firstStarts = ax < bx;
    const int sx = firstStarts ? ax : bx, sy = firstStarts ? ay : by;
    const int ex = firstStarts ? bx : ax, ey = firstStarts ? by : ay;
    // The segment is passed as a start and an extent whose x part is never negative: from (8, 1)
    // to (3, 5) the start is (3, 5) and the extent (5, -4).
    SpatialIndex->SearchSegment(static_cast<float>(sx), static_cast<float>(sy), static_cast<float>(ex - sx),
                                static_cast<float>(ey - sy), nullptr, IndexVisitor, &q);
    return Result(q);
}

// Context of a place check through the index. It needs only a yes or no, so no candidate is kept.
struct SPlaceQuery
{
    CInstance* self;
    bool solidOnly;
    bool met;
};

// Stops the search at the first contact, since one is enough to decide. Self is left out by id,
// and non-solid candidates are left out when only solid ones matter.
bool PlaceVisitor(CInstance* candidate, void* context)
{
    SPlaceQuery& q = *static_cast<SPlaceQuery*>(context);
    if (candidate->m_objectKind != OBJECT_KIND_INSTANCE || candidate->m_marked || candidate->m_deactivated) return true;
    if (candidate->m_id == q.self->m_id || (q.solidOnly && !candidate->m_solid)) return true;
    q.met = candidate->CollisionInstance(q.self, true);
    return !q.met;
}

// Whether self placed at (x, y) meets nothing (solidOnly: no solid instance).
bool PlaceIsFree(CInstance* self, bool solidOnly, float x, float y)
{
    const float oldX = self->m_x, oldY = self->m_y;
    self->SetPosition(x, y);
    SPlaceQuery q{self, solidOnly, false};
    if (SpatialIndexEnabled && SpatialIndex != nullptr)
    {
        SpatialIndex_Update();
        // The search rectangle comes from self's bounding box; without this a box left stale by
        // the move would search the wrong surroundings.
        if (self->m_bboxDirty) self->ComputeBoundingBox(true);
        SpatialIndex->Search(SpatialIndex_BoxRect(self), nullptr, PlaceVisitor, &q);
    }
    else if (SInstanceList* active = Room_CurrentActiveList())
    {
        for (CInstance* i = active->m_pFirst; i != nullptr && !q.met; i = i->m_pNext)
            if (!solidOnly || i->m_solid) q.met = i->CollisionInstance(self, true);
    }
    self->SetPosition(oldX, oldY);
    // With neither an index nor an active list nothing is tested, and the place counts as free.
    return !q.met;
}

bool Live(const CInstance* i)
{
    return !i->m_marked && !i->m_deactivated;
}

// Nearest (sign 1) or furthest (sign -1) by squared distance; the first candidate wins a tie.
CInstance* ByDistance(int target, float x, float y, bool nearest)
{
    CInstance* best = nullptr;
    // Starting values for a candidate to beat: a squared distance is at least 0, so even an
    // instance exactly at the point exceeds -1. A square that overflows to infinity can never be
    // the nearest.
    float bestDistance = nearest ? 3.4028235e38f : -1.0f;
    auto consider = [&](CInstance* i)
    {
        if (!Live(i)) return;
        const float dx = i->m_x - x, dy = i->m_y - y;
        const float d = dx * dx + dy * dy;
        // Squares keep the order of the distances, so no root is needed: offsets (3, 4) give 25
        // and (1, 5) give 26, and the first is nearer.
        if (nearest ? d < bestDistance : d > bestDistance)
        {
            bestDistance = d;
            best = i;
        }
    };
    if (target == TARGET_ALL)
    {
        if (SInstanceList* active = Room_CurrentActiveList())
            for (CInstance* i = active->m_pFirst; i != nullptr; i = i->m_pNext)
                consider(i);
    }
    else if (target >= 0 && target < INSTANCE_ID_BASE)
    {
        if (const CObject* object = Object_Data(target))
            for (SInstanceNode* n = object->m_allInstances.m_pFirst; n != nullptr; n = n->m_pNext)
                if (n->m_pInstance != nullptr) consider(n->m_pInstance);
    }
    // An instance id matches neither branch, so it gives null, as does a negative target other
    // than TARGET_ALL.
    return best;
}
} // namespace

CInstance* Command_CollisionPoint(CInstance* self, int target, bool precise, bool notMe, TInstanceCollector* list,
                                  float x, float y)
{
    // The point is passed as both corners; the point test reads only the first.
    return RunShapeQuery(EShape::Point, self, target, precise, notMe, list, x, y, x, y);
}

CInstance* Command_CollisionRectangle(CInstance* self, int target, bool precise, bool notMe, TInstanceCollector* list,
                                      float x1, float y1, float x2, float y2)
{
    return RunShapeQuery(EShape::Rectangle, self, target, precise, notMe, list, x1, y1, x2, y2);
}

CInstance* Command_CollisionEllipse(CInstance* self, int target, bool precise, bool notMe, TInstanceCollector* list,
                                    float x1, float y1, float x2, float y2)
{
    return RunShapeQuery(EShape::Ellipse, self, target, precise, notMe, list, x1, y1, x2, y2);
}

CInstance* Command_CollisionLine(CInstance* self, int target, bool precise, bool notMe, TInstanceCollector* list,
                                 float x1, float y1, float x2, float y2)
{
    return RunShapeQuery(EShape::Line, self, target, precise, notMe, list, x1, y1, x2, y2);
}

CInstance* Command_InstancePosition(int target, TInstanceCollector* list, float x, float y)
{
    // There is no caller here, so nobody is left out, and the precise test is always asked for.
    // The lists are walked even when the spatial index is on.
    SQuery q = MakeQuery(EShape::Point, nullptr, target, true, false, list, x, y, x, y);
    WalkTarget(q);
    return Result(q);
}

bool Command_PositionMeeting(int target, float x, float y)
{
    return Command_InstancePosition(target, nullptr, x, y) != nullptr;
}

CInstance* Command_InstancePlace(CInstance* self, int target, TInstanceCollector* list, float x, float y)
{
    // Kept to undo the trial move; the tests below see self at (x, y).
    const float oldX = self->m_x, oldY = self->m_y;
    self->SetPosition(x, y);
    SQuery q = MakeQuery(EShape::Placed, self, target, true, false, list, x, y, x, y);
    q.negativeTargetNote = "Not sure if this should happen\n";
    if (UsesIndex(target))
    {
        SpatialIndex_Update();
        // The box must belong to the trial position before it is used as the search rectangle.
        if (self->m_bboxDirty) self->ComputeBoundingBox(false);
        SpatialIndex->Search(SpatialIndex_BoxRect(self), nullptr, IndexVisitor, &q);
    }
    else
        WalkTarget(q);
    // Done only after the search or walk has finished, because each candidate test reads self's
    // position.
    self->SetPosition(oldX, oldY);
    return Result(q);
}

bool Command_PlaceMeeting(CInstance* self, int target, float x, float y)
{
    return Command_InstancePlace(self, target, nullptr, x, y) != nullptr;
}

bool Command_PlaceEmpty(CInstance* self, float x, float y)
{
    // Instances block the place whether they are solid or not.
    return PlaceIsFree(self, false, x, y);
}

bool Command_PlaceFree(CInstance* self, float x, float y)
{
    // Only solid instances block the place.
    return PlaceIsFree(self, true, x, y);
}

bool Command_PlaceFreeOrEmpty(CInstance* self, bool all, float x, float y)
{
    return all ? Command_PlaceEmpty(self, x, y) : Command_PlaceFree(self, x, y);
}

// Counts only instances that are neither marked nor deactivated, so the result can be smaller than
// the length of the list it walks.
int Command_InstanceNumber(int target)
{
    int count = 0;
    if (target == TARGET_ALL)
    {
        if (SInstanceList* active = Room_CurrentActiveList())
            for (CInstance* i = active->m_pFirst; i != nullptr; i = i->m_pNext)
                count += Live(i) ? 1 : 0;
        return count;
    }
    if (target >= INSTANCE_ID_BASE)
    {
        const CInstance* i = Instance_Find(target);
        return i != nullptr && Live(i) ? 1 : 0;
    }
    const CObject* object = Object_Data(target);
    if (object == nullptr) return 0;
    for (SInstanceNode* n = object->m_allInstances.m_pFirst; n != nullptr; n = n->m_pNext)
        count += n->m_pInstance != nullptr && Live(n->m_pInstance) ? 1 : 0;
    // Instances that changed into the object this step are not in its lists yet.
    for (int k = 0; k < Run_ObjectChangeCount(); ++k)
    {
        const CInstance* i = Run_ObjectChangeAt(k);
        // With 4 live instances in the object's list and 1 live instance waiting to change into
        // it, the count is 5.
        count += i != nullptr && i->m_objectIndex == target && Live(i) ? 1 : 0;
    }
    return count;
}

CInstance* Command_InstanceNearest(int target, float x, float y)
{
    return ByDistance(target, x, y, true);
}

CInstance* Command_InstanceFurthest(int target, float x, float y)
{
    return ByDistance(target, x, y, false);
}

int Command_CollisionSearchMode(int target, CObject** object)
{
    // This return and the next leave *object untouched, so a caller may read it only after an
    // object target; there it is written even when null.
    if (target >= INSTANCE_ID_BASE || !SpatialIndexEnabled) return 2;
    if (target == TARGET_ALL) return 1;
    CObject* found = Object_Data(target);
    if (object != nullptr) *object = found;
    if (found == nullptr) return -1;
    const int rootLevel = SpatialIndex != nullptr ? SpatialIndex->RootLevel() : 0;
    // The same threshold as in UsesIndex: with a root level of 3, 2 instances give 2 (scan) and 3
    // give 1 (search).
    return found->m_allInstances.m_count < rootLevel ? 2 : 1;
}

void Command_PositionDestroy(float x, float y)
{
    SInstanceList* active = Room_CurrentActiveList();
    for (CInstance* i = active != nullptr ? active->m_pFirst : nullptr; i != nullptr;)
    {
        // Read before the call, because destroying the instance may change its links.
        CInstance* next = i->m_pNext;
        if (i->CollisionPoint(true, x, y) && !i->m_destroyDone) Command_InstanceDestroy(i);
        i = next;
    }
}

void Command_PositionChange(int objectIndex, bool performEvents, float x, float y)
{
    // Checked once before the walk, so an unknown object is reported a single time and no instance
    // is touched.
    if (!Object_Exists(objectIndex))
    {
        Error_ReportWithContext(("Asking to change into non-existing object: " + std::to_string(objectIndex)).c_str(),
                                false);
        return;
    }
    SInstanceList* active = Room_CurrentActiveList();
    for (CInstance* i = active != nullptr ? active->m_pFirst : nullptr; i != nullptr;)
    {
        // Taken first, since the change may run events that alter the list.
        CInstance* next = i->m_pNext;
        if (i->CollisionPoint(true, x, y)) Command_InstanceChange(i, objectIndex, performEvents);
        i = next;
    }
}
