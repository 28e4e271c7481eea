/*
 * Keeps a table of collision-shape definitions by id and prepares them for the engine. A shape
 * setter drops the old shape and chooses a kind; polygons and chains then gather points through
 * AddPoint, and ApplyPoints builds the engine shape from that list, refusing geometry the engine
 * cannot take. PhysicsFixture_Bind looks a definition up, requires a current world and passes both
 * fixture and instance to CPhysicsWorld::CreateBody for each eligible target. Ids come from a
 * counter that deletions do not reset.
 */
#include "Files/Physics/PhysicsFixture_Class.h"

#include "Files/Code/ErrorRaise.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Instance/Instance.h"
#include "Files/Object/ChainedHash.h"
#include "Files/Object/InstanceIterator.h"
#include "Files/Object/Object.h"
#include "Files/Physics/PhysicsGuards.h"
#include "Files/Physics/PhysicsWorld_Class.h"
#include "Files/Support/MemoryManager.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
constexpr int kFixtureBuckets = 1024;
constexpr int kPolygonPoints = 8;
// Slightly below zero, so that points on a straight line, whose cross product is 0, still pass
// despite small rounding errors.
constexpr float kConvexTolerance = -0.00001f;

CHash<CPhysicsFixture>* s_Fixtures = nullptr;
int32_t s_NextFixtureId = 1;

CHash<CPhysicsFixture>& Fixtures()
{
    // The table is made on first use, so a lookup after PhysicsFixture_DeleteAll creates a new,
    // empty one.
    if (s_Fixtures == nullptr) s_Fixtures = new CHash<CPhysicsFixture>(kFixtureBuckets);
    return *s_Fixtures;
}

const char* ObjectName(const CInstance* instance)
{
    const char* name = instance != nullptr && instance->m_pObject != nullptr ? instance->m_pObject->GetName() : nullptr;
    return name != nullptr ? name : "<undefined>";
}

// Twice the signed area of the triangle o, a, b: positive for one turning direction, negative for
// the other and 0 for points in line. With o = (0,0), a = (1,0) and b = (0,1) it is 1.
float Cross(const b2Vec2& o, const b2Vec2& a, const b2Vec2& b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// True when the engine can build a polygon from the points: after welding the points it would weld, their convex
// hull (without collinear points) has at least 3 corners and an area.
bool PolygonIsBuildable(const b2Vec2* points, int count)
{
    std::vector<b2Vec2> unique;
    // The same distance the engine uses when it merges polygon points, so this test counts the
    // points the engine would keep.
    const float weld = 0.5f * b2_linearSlop;
    for (int i = 0; i < count; ++i)
    {
        bool close = false;
        for (const b2Vec2& u : unique)
            close = close || b2DistanceSquared(points[i], u) < weld * weld;
        if (!close) unique.push_back(points[i]);
    }
    if (unique.size() < 3) return false;
    // The hull walk below needs the points ordered by x and then by y.
    std::sort(unique.begin(), unique.end(),
              [](const b2Vec2& a, const b2Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<b2Vec2> hull(2 * unique.size());
    size_t k = 0;
    for (size_t i = 0; i < unique.size(); ++i)
    {
        // First half of the hull: a corner is dropped while the turn through it is not strictly
        // positive. The equality also drops collinear points.
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], unique[i]) <= 0.0f)
            --k;
        hull[k++] = unique[i];
    }
    // Second half, walking back to the first point. The bound t stops the loop from removing
    // corners that belong to the first half.
    for (size_t i = unique.size() - 1, t = k + 1; i > 0; --i)
    {
        while (k >= t && Cross(hull[k - 2], hull[k - 1], unique[i - 1]) <= 0.0f)
            --k;
        hull[k++] = unique[i - 1];
    }
    // The walk ends on its starting point, so that point is stored twice: a square leaves five
    // entries and four corners.
    const size_t corners = k > 0 ? k - 1 : 0;
    if (corners < 3) return false;
    float area = 0.0f;
    // Reading hull[i + 1] needs no modulo because the repeated first point follows the last
    // corner. Each term is twice a triangle's area, hence the half in the return.
    for (size_t i = 0; i < corners; ++i)
        area += Cross(b2Vec2(0.0f, 0.0f), hull[i], hull[i + 1]);
    return 0.5f * area > 16.0f * b2_epsilon;
}

// Consecutive chain points (and the closing pair of a loop) must be further apart than the engine's slop.
bool ChainIsBuildable(const std::vector<b2Vec2>& points, bool loop)
{
    // A loop needs three points to enclose anything, an open chain two to form a segment. Checking
    // the size first also protects the back() and front() calls below.
    if (points.size() < (loop ? 3u : 2u)) return false;
    for (size_t i = 1; i < points.size(); ++i)
        if (b2DistanceSquared(points[i - 1], points[i]) <= b2_linearSlop * b2_linearSlop) return false;
    return !loop || b2DistanceSquared(points.back(), points.front()) > b2_linearSlop * b2_linearSlop;
}

b2ChainShape* MakeChain(const std::vector<b2Vec2>& points, bool loop)
{
    auto* chain = new b2ChainShape();
    if (loop)
        chain->CreateLoop(points.data(), static_cast<int32>(points.size()));
    else
    {
        // Ghost vertices extend the end segments, so that a body sliding off an end meets no corner.
        const size_t n = points.size();
        // Mirrors the second point through the first: a chain starting (0,0), (1,0) gets the ghost
        // (-1,0). This needs at least two points, which ChainIsBuildable has checked.
        const b2Vec2 previous = 2.0f * points[0] - points[1];
        const b2Vec2 next = 2.0f * points[n - 1] - points[n - 2];
        chain->CreateChain(points.data(), static_cast<int32>(n), previous, next);
    }
    return chain;
}
} // namespace

CPhysicsFixture::CPhysicsFixture()
{
    m_def.friction = 0.2f;
    m_def.restitution = 0.0f;
    m_def.density = 0.0f;
    m_def.isSensor = false;
    // Category 1 with a full mask collides with every category whose own mask accepts it; group 0
    // leaves the decision to these bits.
    m_def.filter.categoryBits = 1;
    m_def.filter.maskBits = 0xFFFF;
    m_def.filter.groupIndex = 0;
}

CPhysicsFixture::~CPhysicsFixture()
{
    FreeShape();
}

// The fixture owns its shape, back chain and point list, and all three go together. Resetting the
// count and kind lets the next setter start empty, while the material and filter in m_def stay.
void CPhysicsFixture::FreeShape()
{
    delete m_def.shape;
    m_def.shape = nullptr;
    delete m_pBackChain;
    m_pBackChain = nullptr;
    TK_FREE(m_pPoints);
    m_pPoints = nullptr;
    m_pointCount = 0;
    m_pointCapacity = 0;
    m_shapeKind = EPhysicsShape::None;
}

void CPhysicsFixture::SetPointCapacity(int capacity)
{
    // Two floats per point. The capacity must not be below m_pointCount, because all current
    // points are copied; the old block is freed only after that copy.
    auto* points = static_cast<float*>(TK_ALLOC_CLEAR(sizeof(float) * 2 * size_t(capacity)));
    if (m_pPoints != nullptr) std::memcpy(points, m_pPoints, sizeof(float) * 2 * size_t(m_pointCount));
    TK_FREE(m_pPoints);
    m_pPoints = points;
    m_pointCapacity = capacity;
}

void CPhysicsFixture::SetCircleShape(float radius)
{
    // Comes first in every setter because it resets the kind to None, which would otherwise undo
    // the assignment below.
    FreeShape();
    auto* circle = new b2CircleShape();
    circle->m_radius = radius;
    m_def.shape = circle;
    m_shapeKind = EPhysicsShape::Circle;
}

void CPhysicsFixture::SetBoxShape(float halfWidth, float halfHeight)
{
    FreeShape();
    auto* box = new b2PolygonShape();
    box->SetAsBox(halfWidth, halfHeight);
    m_def.shape = box;
    m_shapeKind = EPhysicsShape::Box;
}

void CPhysicsFixture::SetEdgeShape(float x1, float y1, float x2, float y2)
{
    FreeShape();
    auto* edge = new b2EdgeShape();
    edge->SetTwoSided(b2Vec2(x1, y1), b2Vec2(x2, y2));
    m_def.shape = edge;
    m_shapeKind = EPhysicsShape::Edge;
    // The end points are also kept as a list beside the shape. ApplyPoints does not read them for
    // an edge, as the shape is already complete.
    SetPointCapacity(2);
    const float points[4] = {x1, y1, x2, y2};
    std::memcpy(m_pPoints, points, sizeof points);
    m_pointCount = 2;
}

void CPhysicsFixture::SetPolygonShape()
{
    FreeShape();
    // An empty shape that makes HasShape true; its corners are filled in by ApplyPoints.
    m_def.shape = new b2PolygonShape();
    m_shapeKind = EPhysicsShape::Polygon;
    SetPointCapacity(kPolygonPoints);
}

void CPhysicsFixture::SetChainShape(bool closed)
{
    FreeShape();
    m_def.shape = new b2ChainShape();
    m_shapeKind = EPhysicsShape::Chain;
    m_bClosed = closed;
    SetPointCapacity(kPolygonPoints);
}

bool CPhysicsFixture::AddPoint(float x, float y)
{
    if (m_shapeKind == EPhysicsShape::Chain)
    {
        // Grows by half: 8, 12, 18, 27. The + 1 guarantees growth for tiny counts, where 1 * 3 / 2
        // would stay 1.
        if (m_pointCount == m_pointCapacity) SetPointCapacity(std::max(m_pointCount * 3 / 2, m_pointCount + 1));
        m_pPoints[2 * m_pointCount] = x;
        m_pPoints[2 * m_pointCount + 1] = y;
        ++m_pointCount;
        return true;
    }
    if (m_shapeKind != EPhysicsShape::Polygon || m_pointCount >= kPolygonPoints) return false;
    m_pPoints[2 * m_pointCount] = x;
    m_pPoints[2 * m_pointCount + 1] = y;
    const int n = ++m_pointCount;
    if (n < 3) return true;
    // Each new point changes the closing edge, so the whole outline is checked again: every other
    // point must lie on the positive side of each edge. For (0,0), (1,0), (1,1) the first edge
    // gives 1 and passes; for (0,0), (1,1), (1,0) it gives -1 and is refused.
    for (int i = 0; i < n; ++i)
    {
        const int next = (i + 1) % n;
        const float ex = m_pPoints[2 * next] - m_pPoints[2 * i], ey = m_pPoints[2 * next + 1] - m_pPoints[2 * i + 1];
        for (int j = 0; j < n; ++j)
        {
            if (j == i || j == next) continue;
            const float px = m_pPoints[2 * j] - m_pPoints[2 * i], py = m_pPoints[2 * j + 1] - m_pPoints[2 * i + 1];
            if (ex * py - ey * px <= kConvexTolerance)
            {
                VM_Error("ERROR: The polygon shape for fixture %d is concave or ordered anti-clockwise", m_id);
                return false;
            }
        }
    }
    return true;
}

bool CPhysicsFixture::ApplyPoints(const CInstance* instance)
{
    if (m_shapeKind == EPhysicsShape::Chain)
    {
        std::vector<b2Vec2> points;
        for (int i = 0; i < m_pointCount; ++i)
            points.emplace_back(m_pPoints[2 * i], m_pPoints[2 * i + 1]);
        // The check comes before the deletes below, so a refused chain keeps the shapes it had.
        if (!ChainIsBuildable(points, m_bClosed))
        {
            Physics_ReportRefused("physics_fixture_bind: a chain needs 2 points (a loop 3) further apart than the "
                                  "engine's slop");
            return false;
        }
        // Engine chains collide on one side: a reversed copy makes the chain solid from both.
        delete m_def.shape;
        // Null on the first call, which delete accepts; later calls rebuild both chains from the
        // point list.
        delete m_pBackChain;
        m_def.shape = MakeChain(points, m_bClosed);
        std::reverse(points.begin(), points.end());
        m_pBackChain = MakeChain(points, m_bClosed);
        return true;
    }
    if (m_shapeKind == EPhysicsShape::Polygon && m_pPoints != nullptr)
    {
        std::vector<b2Vec2> points;
        for (int i = 0; i < m_pointCount; ++i)
            points.emplace_back(m_pPoints[2 * i], m_pPoints[2 * i + 1]);
        // Fewer than 3 points, or points the engine would weld into a line or a dot, make no polygon.
        if (m_pointCount <= 2 || !PolygonIsBuildable(points.data(), m_pointCount))
        {
            char text[512];
            std::snprintf(text, sizeof text, "Too few vertices in polygon shape fixture for %s", ObjectName(instance));
            Error_ReportWithContext(text, true);
            return false;
        }
        // The definition holds a pointer to const, but SetPolygonShape created the object as
        // non-const, so casting it back is legal. The shape is filled in place and the pointer
        // stays the same.
        static_cast<b2PolygonShape*>(const_cast<b2Shape*>(m_def.shape))->Set(points.data(), m_pointCount);
        return true;
    }
    if (m_shapeKind == EPhysicsShape::Box && m_def.density > 0.0f)
    {
        // A box without area has no mass: the engine would stop the program.
        const auto* box = static_cast<const b2PolygonShape*>(m_def.shape);
        // SetAsBox stores its corners from (-hx, -hy) round to (-hx, hy), which makes vertex 2 the
        // (hx, hy) corner, that is, the half sizes.
        const b2Vec2 corner = box->m_vertices[2];
        // Written as a negated test so that NaN sizes fail as well as zero or negative ones.
        if (!(corner.x > 0.0f && corner.y > 0.0f))
        {
            char text[512];
            std::snprintf(text, sizeof text, "No fixture shape data present for %s\n", ObjectName(instance));
            Error_Show(text, true);
            return false;
        }
    }
    // Also reached when no shape was ever set, so a true result does not mean that a shape exists;
    // HasShape tells that.
    return true;
}

CPhysicsFixture* PhysicsFixture_Create()
{
    auto* fixture = new CPhysicsFixture();
    fixture->m_id = s_NextFixtureId++;
    Fixtures().Insert(fixture->m_id, fixture);
    return fixture;
}

CPhysicsFixture* PhysicsFixture_Find(int id)
{
    return Fixtures().Find(id);
}

bool PhysicsFixture_Delete(int id)
{
    CPhysicsFixture* fixture = Fixtures().Find(id);
    if (fixture == nullptr) return false;
    // The entry leaves the table before the object is freed, so no lookup can return a dead
    // pointer.
    Fixtures().Delete(id);
    delete fixture;
    return true;
}

void PhysicsFixture_DeleteAll()
{
    if (s_Fixtures == nullptr) return;
    // Ids are collected first because deleting would change the table while it is being walked.
    std::vector<int32_t> ids;
    s_Fixtures->ForEach([&ids](int32_t key, CPhysicsFixture*) { ids.push_back(key); });
    for (int32_t id : ids)
        PhysicsFixture_Delete(id);
    delete s_Fixtures;
    s_Fixtures = nullptr;
}

int PhysicsFixture_Bind(CInstance* self, CInstance* other, int fixtureId, int target, float offsetX, float offsetY)
{
    CPhysicsFixture* fixture = PhysicsFixture_Find(fixtureId);
    if (fixture == nullptr)
    {
        Error_ReportWithContext("The physics fixture does not exist", false);
        return -1;
    }
    CPhysicsWorld* world = Physics_CurrentWorld();
    // Checked once before the loop, so a missing world gives one report rather than one per
    // instance.
    if (world == nullptr)
    {
        Error_ReportWithContext("Cannot bind a fixture if no physics world exists for the current room", false);
        return -1;
    }
    int result = -1;
    for (CInstanceIterator it(target, self, other, false); CInstance* instance = it.Get(); it.Next())
    {
        if (instance->m_marked || instance->m_deactivated) continue;
        // Each pass overwrites the result, so the last instance decides it; if no instance
        // qualifies, it stays -1.
        result = world->CreateBody(fixture, instance, offsetX, offsetY);
    }
    return result;
}
