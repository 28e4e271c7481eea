// Editing a path's control points: insertion, change and deletion by index, the centre-based transformations,
// reversal, appending and assignment. Every change recomputes the nodes.
#include "Files/Path/Path.h"

#include <algorithm>
#include <cmath>

void CPath::InsertPoint(int index, float x, float y, float speed)
{
    // An index equal to the number of points is allowed here and adds the point at the end;
    // ChangePoint and DeletePoint need an existing point.
    if (index < 0 || index > GetNumber()) return;
    ReserveOnePoint();
    // begin() is taken after ReserveOnePoint because growing the array invalidates iterators
    // obtained before it.
    m_points.insert(m_points.begin() + index, {x, y, speed});
    Recompute();
}

void CPath::ChangePoint(int index, float x, float y, float speed)
{
    if (index < 0 || index >= GetNumber()) return;
    m_points[static_cast<size_t>(index)] = {x, y, speed};
    Recompute();
}

void CPath::DeletePoint(int index)
{
    if (index < 0 || index >= GetNumber()) return;
    m_points.erase(m_points.begin() + index);
    Recompute();
}

SPathPoint CPath::GetPoint(int index) const
{
    if (index < 0 || index >= GetNumber()) return {0.0f, 0.0f, 1.0f};
    return m_points[static_cast<size_t>(index)];
}

void CPath::Shift(float dx, float dy)
{
    for (SPathPoint& p : m_points)
        p.x += dx, p.y += dy;
    Recompute();
}

// Each point is turned into an offset from the centre, changed by f in place, and moved back. With
// points at x 10 and 30 the centre is 20, so Mirror turns the offsets -10 and 10 into 10 and -10
// and the two x values swap.
template <typename F> void CPath::TransformAboutCentre(F f)
{
    // The limits start inverted so that the first point replaces both; without points the centre
    // comes out as 0 and the second loop changes nothing.
    float minX = 1e8f, minY = 1e8f, maxX = -1e8f, maxY = -1e8f;
    for (const SPathPoint& p : m_points)
    {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    const float cx = (minX + maxX) / 2.0f, cy = (minY + maxY) / 2.0f;
    for (SPathPoint& p : m_points)
    {
        float x = p.x - cx, y = p.y - cy;
        f(&x, &y);
        p.x = x + cx, p.y = y + cy;
    }
    Recompute();
}

void CPath::Mirror()
{
    TransformAboutCentre([](float* x, float*) { *x = -*x; });
}

void CPath::Flip()
{
    TransformAboutCentre([](float*, float* y) { *y = -*y; });
}

void CPath::Rotate(float angle)
{
    const float r = angle * 0.017453292f, c = std::cos(r), s = std::sin(r);
    TransformAboutCentre(
        [c, s](float* x, float* y)
        {
            // Both results are computed before either is stored, since ny still needs the old x.
            // At 90 degrees the offset (1, 0) becomes (0, -1), which is counter-clockwise where y
            // grows downward.
            const float nx = c * *x + s * *y, ny = c * *y - s * *x;
            *x = nx, *y = ny;
        });
}

void CPath::Scale(float xscale, float yscale)
{
    // A negative factor also mirrors that axis, and 0 collapses the points onto the centre line.
    TransformAboutCentre([xscale, yscale](float* x, float* y) { *x *= xscale, *y *= yscale; });
}

void CPath::Reverse()
{
    if (GetNumber() < 2) return;
    // Whole points are swapped, so each speed stays with its position.
    std::reverse(m_points.begin(), m_points.end());
    Recompute();
}

void CPath::Append(const CPath* other)
{
    if (other == nullptr || other->m_points.empty()) return;
    // Exactly the combined size; the path may be appended to itself.
    std::vector<SPathPoint> points;
    points.reserve(m_points.size() + other->m_points.size());
    // m_points is only read until the swap, so appending a path to itself turns A, B into A, B, A,
    // B.
    points.insert(points.end(), m_points.begin(), m_points.end());
    points.insert(points.end(), other->m_points.begin(), other->m_points.end());
    m_points.swap(points);
    Recompute();
}

void CPath::Assign(const CPath& other)
{
    if (&other == this) return;
    // The fields are copied directly instead of through the setters, so values that Load stored
    // outside the setters' ranges carry over unchanged and the nodes are recomputed once.
    m_kind = other.m_kind;
    m_closed = other.m_closed;
    m_precision = other.m_precision;
    std::vector<SPathPoint>(other.m_points).swap(m_points); // exactly the source's size
    Recompute();
}
