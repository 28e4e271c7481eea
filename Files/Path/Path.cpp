/*
 * Turns a path's control points into a polyline of nodes and answers position queries along it.
 * Changes to the points or settings end in Recompute, which rebuilds the nodes, straight or
 * smoothed, and then their running lengths and the path's total length and time. GetPosition reads
 * those results without changing them, so a new mutator must call Recompute too.
 */
#include "Files/Path/Path.h"

#include <algorithm>
#include <cmath>

namespace
{
// A full array grows to the new count plus these.
constexpr size_t kPointGrowth = 5;
constexpr size_t kNodeGrowth = 10;
} // namespace

// Sets the growth step itself instead of leaving it to push_back: a full list of 6 points asks for
// room for 12.
void CPath::ReserveOnePoint()
{
    if (m_points.size() == m_points.capacity()) m_points.reserve(m_points.size() + 1 + kPointGrowth);
}

// Returns the new point's index. The whole node list is rebuilt on each call, so Load is cheaper
// for many points.
int CPath::AddPoint(float x, float y, float speed)
{
    ReserveOnePoint();
    m_points.push_back({x, y, speed});
    Recompute();
    return GetNumber() - 1;
}

void CPath::Clear()
{
    // Swapping with an empty temporary releases the memory, which clear() would not do. Kind,
    // closed flag and precision are kept.
    std::vector<SPathPoint>().swap(m_points);
    std::vector<SPathNode>().swap(m_nodes);
    Recompute();
}

void CPath::SetKind(uint32_t kind)
{
    // The parameter is unsigned, so a negative value arrives as a huge one and also becomes 0.
    m_kind = kind <= 1 ? static_cast<int32_t>(kind) : 0;
    Recompute();
}

void CPath::SetClosed(bool closed)
{
    m_closed = closed;
    Recompute();
}

void CPath::SetPrecision(int32_t precision)
{
    m_precision = std::clamp(precision, 0, 8);
    Recompute();
}

void CPath::Load(int32_t kind, bool closed, int32_t precision, const SPathPoint* points, int count)
{
    m_kind = kind;
    m_closed = closed;
    m_precision = precision;
    std::vector<SPathPoint>(points, points + count).swap(m_points); // exactly the loaded size
    Recompute();
}

// The node's length stays 0 until Recompute fills it in.
void CPath::AddNode(float x, float y, float speed)
{
    // Ten more nodes at a time, and half as many again on long lists: a fixed step alone makes building the
    // nodes of a long smooth path quadratic.
    if (m_nodes.size() == m_nodes.capacity())
        m_nodes.reserve(m_nodes.size() + 1 + std::max(kNodeGrowth, m_nodes.size() / 2));
    m_nodes.push_back({x, y, speed, 0.0f});
}

void CPath::ComputeStraight()
{
    for (const SPathPoint& p : m_points)
        AddNode(p.x, p.y, p.speed);
    // The loop is closed by repeating the first point as a last node; a single closed point gives
    // two equal nodes and length 0.
    if (m_closed && !m_points.empty()) AddNode(m_points[0].x, m_points[0].y, m_points[0].speed);
}

namespace
{
// A piece of depth d emits at most 2^d - 1 nodes, so 16 allows 65535.
constexpr int kMaxSubdivisionDepth = 16;

SPathNode Mid(const SPathNode& a, const SPathNode& b)
{
    return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.speed + b.speed) * 0.5f, 0.0f};
}

SPathNode NodeOf(const SPathPoint& p)
{
    return {p.x, p.y, p.speed, 0.0f};
}

float SquaredDistance(const SPathNode& a, const SPathNode& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}
} // namespace

// Points strictly inside the quadratic piece A-B-C (control point B), in order along the curve; short control legs
// are not split further.
void CPath::Subdivide(const SPathNode& a, const SPathNode& b, const SPathNode& c, int depth)
{
    if (depth <= 0) return;
    // The curve's point at its halfway parameter, (A + 2B + C) / 4: x values 0, 10, 10 give 7.5.
    // Speed is weighted the same way.
    const SPathNode m = {(a.x + 2.0f * b.x + c.x) * 0.25f, (a.y + 2.0f * b.y + c.y) * 0.25f,
                         (a.speed + 2.0f * b.speed + c.speed) * 0.25f, 0.0f};
    // Compares squares, so the limit is a control leg of 4 units. Left half, middle, right half is
    // the order that keeps the nodes in sequence.
    if (SquaredDistance(b, a) > 16.0f) Subdivide(a, Mid(a, b), m, depth - 1);
    AddNode(m.x, m.y, m.speed);
    if (SquaredDistance(b, c) > 16.0f) Subdivide(m, Mid(b, c), c, depth - 1);
}

void CPath::ComputeSmooth()
{
    const int n = GetNumber();
    if (n == 0) return;
    // A precision read from game data is stored unchanged; the subdivision stays within 16 levels.
    const int depth = std::clamp(m_precision, 0, kMaxSubdivisionDepth);
    // An open path starts and ends exactly on its outer points; the pieces between run from leg
    // midpoint to leg midpoint. Two points make no piece and give a straight line.
    if (!m_closed)
    {
        AddNode(m_points[0].x, m_points[0].y, m_points[0].speed);
        for (int i = 0; i + 2 < n; ++i)
        {
            const SPathNode p0 = NodeOf(m_points[i]), p1 = NodeOf(m_points[i + 1]), p2 = NodeOf(m_points[i + 2]);
            Subdivide(Mid(p0, p1), p1, Mid(p1, p2), depth);
        }
        AddNode(m_points[n - 1].x, m_points[n - 1].y, m_points[n - 1].speed);
        return;
    }
    // One piece per point, with indices wrapping round, so the curve has no end points of its own.
    for (int i = 0; i < n; ++i)
    {
        const SPathNode p0 = NodeOf(m_points[i]), p1 = NodeOf(m_points[(i + 1) % n]),
                        p2 = NodeOf(m_points[(i + 2) % n]);
        Subdivide(Mid(p0, p1), p1, Mid(p1, p2), depth);
    }
    // A closed path whose pieces emit nothing (precision 0) keeps no nodes.
    if (!m_nodes.empty())
    {
        const SPathNode first = m_nodes.front();
        AddNode(first.x, first.y, first.speed);
    }
}

void CPath::Recompute()
{
    // Keeps the capacity, so a rebuild of similar size does not allocate again.
    m_nodes.clear();
    if (m_kind == 1)
        ComputeSmooth();
    else
        ComputeStraight();
    m_length = 0.0f;
    m_time = 0.0f;
    // The totals are already zeroed, so an empty path reports no stale length or time.
    if (m_nodes.empty()) return;
    m_nodes[0].length = 0.0f;
    for (size_t i = 1; i < m_nodes.size(); ++i)
    {
        const SPathNode& prev = m_nodes[i - 1];
        SPathNode& node = m_nodes[i];
        const float d = std::sqrt(SquaredDistance(node, prev));
        m_length += d;
        node.length = m_length;
        // Distance over a hundredth of the average speed: 200 units between speeds 50 and 150 add
        // 200.
        m_time += d / ((prev.speed + node.speed) * 0.005f);
    }
}

// The parameter is a fraction of the length, not of the time, and is clamped to 0..1. Without
// nodes the result is (0, 0) at speed 100; output pointers may be null.
void CPath::GetPosition(float t, float* x, float* y, float* speed) const
{
    SPathNode r = {0.0f, 0.0f, 100.0f, 0.0f};
    const int count = GetNodeCount();
    if (count > 0)
    {
        t = std::clamp(t, 0.0f, 1.0f);
        if (count == 1 || m_length == 0.0f || t == 0.0f)
            r = m_nodes.front();
        else if (t == 1.0f)
            r = m_nodes.back();
        else
        {
            const float s = m_length * t;
            int i = 0;
            // Stopping at count - 2 keeps i + 1 a valid node. With lengths 0, 10, 40 and t = 0.5,
            // s is 20, i is 1 and the factor below is 1/3.
            while (i < count - 2 && s >= m_nodes[i + 1].length)
                ++i;
            const SPathNode& a = m_nodes[i];
            const SPathNode& b = m_nodes[i + 1];
            r = a;
            const float segment = b.length - a.length;
            // Coincident nodes would divide by zero; the first of them is used as it is.
            if (segment != 0.0f)
            {
                const float f = (s - a.length) / segment;
                r.x += (b.x - a.x) * f;
                r.y += (b.y - a.y) * f;
                r.speed += (b.speed - a.speed) * f;
            }
        }
    }
    if (x != nullptr) *x = r.x;
    if (y != nullptr) *y = r.y;
    if (speed != nullptr) *speed = r.speed;
}

// Runs a full search for one value; GetPosition fetches several at once.
float CPath::GetX(float t) const
{
    float x = 0.0f;
    GetPosition(t, &x, nullptr, nullptr);
    return x;
}

float CPath::GetY(float t) const
{
    float y = 0.0f;
    GetPosition(t, nullptr, &y, nullptr);
    return y;
}

float CPath::GetSpeed(float t) const
{
    float speed = 0.0f;
    GetPosition(t, nullptr, nullptr, &speed);
    return speed;
}
