/*
 * Places a mask rectangle in the room and answers whether other shapes meet it. There are two
 * forms: Collision_ComputeBox yields an upright integer box, which the point, rectangle, ellipse,
 * line and box tests take, while Collision_OrientedBox yields four turned corners for the
 * separating-axis tests. Extents are built with one pixel added at the far side, and the upright
 * box takes it off again as its last step because its edges are inclusive. The functions keep no
 * state, so the only order needed is to build a box before testing it.
 */
#include "Files/Collision/CollisionBox.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
constexpr float DEG_TO_RAD = 0.017453292f;

// Coordinates outside the int range (and NaN) give the lowest value that one more step down still holds.
constexpr int32_t kLowestCoordinate = INT32_MIN + 1;

int32_t Convert(float v, bool truncate)
{
    // With the default rounding mode 2.5 becomes 2 and 3.5 becomes 4, while truncation turns both
    // 1.5 and -1.5 towards zero, to 1 and -1.
    const double d = truncate ? std::trunc(static_cast<double>(v)) : std::nearbyint(static_cast<double>(v));
    // The range is checked in double before the cast, since casting an out-of-range value to int
    // is undefined. The negated form also catches NaN, for which both comparisons are false.
    if (!(d >= kLowestCoordinate && d <= INT32_MAX)) return kLowestCoordinate;
    return static_cast<int32_t>(d);
}

// Differences of mask edges and origins from the file can leave the int range: taken in 64 bits.
float Span(int32_t a, int32_t b)
{
    return static_cast<float>(static_cast<int64_t>(a) - b);
}

// Extents of the mask around its origin, scaled: left, right, top, bottom (before rotation).
void Extents(const tagTKRECT& m, int32_t ox, int32_t oy, float xscale, float yscale, float e[4])
{
    // For a mask 0..15 with origin 8 and scale 2 this gives -16 and (15 - 8 + 1) * 2 = 16. A
    // negative scale makes e[0] larger than e[1], so users must not take the pairs as sorted.
    e[0] = Span(std::min(m.left, m.right), ox) * xscale;
    e[1] = (Span(std::max(m.left, m.right), ox) + 1) * xscale;
    e[2] = Span(std::min(m.top, m.bottom), oy) * yscale;
    e[3] = (Span(std::max(m.top, m.bottom), oy) + 1) * yscale;
}

// Projection range of n points on the axis; a NaN axis leaves NaN bounds, which separate.
void Project(float nx, float ny, const double* xs, const double* ys, int n, float* lo, float* hi)
{
    *lo = *hi = nx * static_cast<float>(xs[0]) + ny * static_cast<float>(ys[0]);
    for (int i = 1; i < n; ++i)
    {
        const float p = nx * static_cast<float>(xs[i]) + ny * static_cast<float>(ys[i]);
        if (p < *lo) *lo = p;
        if (p > *hi) *hi = p;
    }
}

// True when the two point sets are separated on the normal of the edge p -> q.
bool SeparatedOn(double px, double py, double qx, double qy, const double* ax, const double* ay, int an,
                 const double* bx, const double* by, int bn)
{
    const float ex = static_cast<float>(qx - px), ey = static_cast<float>(qy - py);
    // An edge of zero length gives 1 / 0 = infinity and then a NaN normal, so the shapes are
    // reported as separated.
    const double inv = 1.0 / std::sqrt(static_cast<double>(ex * ex + ey * ey));
    const float nx = static_cast<float>(-ey * inv), ny = static_cast<float>(ex * inv);
    float lo1, hi1, lo2, hi2;
    Project(nx, ny, ax, ay, an, &lo1, &hi1);
    Project(nx, ny, bx, by, bn, &lo2, &hi2);
    // Strict comparisons make touching ranges separate: 0..4 and 4..8 fail at 4 > 4. Keep the
    // negated form, because it turns NaN bounds into true.
    return !(hi1 > lo2 && lo1 < hi2);
}
} // namespace

bool Collision_TruncatesBoxes(bool spatialIndexEnabled, bool roundedCollisionBoxes)
{
    return spatialIndexEnabled && !roundedCollisionBoxes;
}

tagTKRECT Collision_ComputeBox(const tagTKRECT& m, int32_t ox, int32_t oy, float x, float y, float xscale, float yscale,
                               float angle, bool truncate)
{
    tagTKRECT box;
    // A NaN angle is handled as no rotation.
    if (angle == 0.0f || std::isnan(angle))
    {
        box.left = Convert(Span(m.left, ox) * xscale + x, truncate);
        // The far edge is measured from the converted left edge, so the size doesn't vary with the
        // fraction of x. A mask 0..15 at x = 10.5 with scale 1 rounds to left 10, then 10 + 16 =
        // 26, and ends as 10..25.
        box.right = Convert(static_cast<float>(box.left) + xscale * (Span(m.right, m.left) + 1), truncate);
        // A negative scale puts the far edge first. With scale -1, x = 100 and mask 0..15 the
        // edges are 100 and 84; they are swapped while still exclusive, and the later step down
        // gives 84..99.
        if (box.left > box.right) std::swap(box.left, box.right);
        box.top = Convert(Span(m.top, oy) * yscale + y, truncate);
        box.bottom = Convert(static_cast<float>(box.top) + yscale * (Span(m.bottom, m.top) + 1), truncate);
        if (box.top > box.bottom) std::swap(box.top, box.bottom);
        box.right -= 1;
        box.bottom -= 1;
        return box;
    }
    float e[4];
    Extents(m, ox, oy, xscale, yscale, e);
    const float l = e[0], r = e[1], t = e[2], b = e[3];
    const float c = std::cos(angle * DEG_TO_RAD), s = std::sin(angle * DEG_TO_RAD);
    // A corner (u, v) lands at (x + c*u + s*v, y - s*u + c*v). As u and v vary independently, the
    // smallest sum is the sum of the smallest terms, so no corners need to be listed. A 16 x 8
    // mask with its origin at the top left, placed at (100, 100) and turned 90 degrees, gives
    // 100..107 by 84..99.
    box.left = Convert(std::min(c * l, c * r) + x + std::min(s * t, s * b), truncate);
    box.right = Convert(x + std::max(c * l, c * r) + std::max(s * t, s * b), truncate) - 1;
    box.top = Convert(std::min(c * t, c * b) - std::max(s * l, s * r) + y, truncate);
    box.bottom = Convert(std::max(c * t, c * b) - std::min(s * l, s * r) + y, truncate) - 1;
    return box;
}

SOrientedBox Collision_OrientedBox(const tagTKRECT& m, int32_t ox, int32_t oy, float x, float y, float xscale,
                                   float yscale, float angle)
{
    float e[4];
    Extents(m, ox, oy, xscale, yscale, e);
    const float c = std::cos(angle * DEG_TO_RAD), s = std::sin(angle * DEG_TO_RAD);
    // The pairs walk round the rectangle, so corners 0, 1, 2 span two adjacent edges. The
    // separating-axis tests rely on this order.
    const float u[4] = {e[0], e[1], e[1], e[0]};
    const float v[4] = {e[2], e[2], e[3], e[3]};
    SOrientedBox box;
    for (int i = 0; i < 4; ++i)
    {
        // Corners are rounded to whole coordinates but keep the extra far pixel of Extents, unlike
        // the inclusive integer box.
        box.x[i] = static_cast<double>(std::lrint(static_cast<double>(x + c * u[i] + s * v[i])));
        box.y[i] = static_cast<double>(std::lrint(static_cast<double>(y - s * u[i] + c * v[i])));
    }
    return box;
}

bool Collision_PointInBox(const tagTKRECT& box, float x, float y)
{
    // Each side is half open: a box with columns 10..25 holds x = 25.9 but not 26. A NaN
    // coordinate fails the test.
    return static_cast<float>(box.left) <= x && x < static_cast<float>(box.right + 1) &&
           static_cast<float>(box.top) <= y && y < static_cast<float>(box.bottom + 1);
}

bool Collision_RectangleMeetsBox(const tagTKRECT& box, float x1, float y1, float x2, float y2)
{
    // The corners may come in any order. Against columns 10..25 a rectangle starting at 26 misses,
    // while one ending exactly at 10 meets.
    return !(std::min(x1, x2) >= static_cast<float>(box.right + 1) || std::max(x1, x2) < static_cast<float>(box.left) ||
             std::min(y1, y2) >= static_cast<float>(box.bottom + 1) || std::max(y1, y2) < static_cast<float>(box.top));
}

bool Collision_EllipseIsFlat(float x1, float y1, float x2, float y2)
{
    // The rounding matches that of Collision_EllipseMeetsBox, so both agree on which ellipses are
    // flat.
    return std::lrint(x1) == std::lrint(x2) || std::lrint(y1) == std::lrint(y2);
}

bool Collision_EllipseMeetsBox(const tagTKRECT& box, float x1, float y1, float x2, float y2)
{
    if (!Collision_RectangleMeetsBox(box, x1, y1, x2, y2)) return false;
    const long l = std::lrint(std::min(x1, x2)), t = std::lrint(std::min(y1, y2));
    const long r = std::lrint(std::max(x1, x2)), b = std::lrint(std::max(y1, y2));
    if (l == r || t == b) return true; // flat: the rectangle's answer, already given above
    const float cx = (x1 + x2) * 0.5f, cy = (y1 + y2) * 0.5f;
    // At its centre column the ellipse is as tall as its rectangle, and at its centre row as wide.
    // A box reaching either one therefore needs no more than the rectangle test already passed.
    if ((box.left <= cx && cx <= box.right) || (box.top <= cy && cy <= box.bottom)) return true;
    // The sums are halved as integers, so the centre and radii are whole numbers: edges 0 and 11
    // give centre 5 and radius 5.
    const double kx = static_cast<double>((r + l) / 2), ky = static_cast<double>((b + t) / 2);
    const double rx = static_cast<double>((r - l) / 2), ry = static_cast<double>((b - t) / 2);
    const double corners[4][2] = {
        {double(box.left), double(box.top)},
        {double(box.left), double(box.bottom)},
        {double(box.right), double(box.top)},
        {double(box.right), double(box.bottom)},
    };
    for (const auto& p : corners)
    {
        const double dx = (p[0] - kx) / rx, dy = (p[1] - ky) / ry;
        // Dividing by the radii turns the ellipse into a unit circle. For the rectangle 0..20 by
        // 0..10, corner (17, 8) gives 0.49 + 0.36 = 0.85 and is inside; (18, 9) gives 0.64 + 0.64
        // = 1.28 and is outside.
        if (dx * dx + dy * dy <= 1.0) return true;
    }
    return false;
}

bool Collision_LineMeetsBox(const tagTKRECT& box, float x1, float y1, float x2, float y2, float clipped[4])
{
    if (!Collision_RectangleMeetsBox(box, x1, y1, x2, y2)) return false;
    float px = x1, py = y1, qx = x2, qy = y2;
    // The clipping below expects P to be the left end; both coordinates are swapped so the segment
    // stays the same.
    if (x2 < x1)
    {
        std::swap(px, qx);
        std::swap(py, qy);
    }
    const float left = static_cast<float>(box.left), right1 = static_cast<float>(box.right + 1);
    if (px < left)
    {
        // The added 1 keeps the divisor at 1 or more, even for a vertical segment. For (0, 0) to
        // (9, 9) and left = 5, y moves by 5 * 10 / 10 = 5. P's y must change before px does, since
        // the formula reads the old px.
        py += (left - px) * (qy + 1.0f - py) / (qx + 1.0f - px);
        px = left;
    }
    if (qx > right1)
    {
        // This works from the P already moved by the left clip, so the order of the two clips
        // affects the result.
        qy += (right1 - qx) * (qy + 1.0f - py) / (qx + 1.0f - px);
        qx = right1;
    }
    const float top = static_cast<float>(box.top), bottom1 = static_cast<float>(box.bottom + 1);
    // Only the columns were clipped, so an accepted end may still lie above or below the box. If
    // the ends are not both on the same outer side, the segment reaches the box's rows.
    if ((py < top && qy < top) || (py >= bottom1 && qy >= bottom1)) return false;
    clipped[0] = px;
    clipped[1] = py;
    clipped[2] = qx;
    clipped[3] = qy;
    return true;
}

bool Collision_BoxesOverlap(const tagTKRECT& a, const tagTKRECT& b)
{
    return b.left <= a.right && b.right >= a.left && b.top <= a.bottom && b.bottom >= a.top;
}

bool OrientedBox_Overlap(const SOrientedBox& a, const SOrientedBox& b)
{
    const SOrientedBox* boxes[2] = {&a, &b};
    for (const SOrientedBox* o : boxes)
        for (int e = 0; e < 2; ++e)
            if (SeparatedOn(o->x[e], o->y[e], o->x[e + 1], o->y[e + 1], a.x, a.y, 4, b.x, b.y, 4)) return false;
    return true;
}

bool OrientedBox_OverlapSegment(const SOrientedBox& box, const double segment[2][2])
{
    const double sx[2] = {segment[0][0], segment[1][0]};
    const double sy[2] = {segment[0][1], segment[1][1]};
    for (int e = 0; e < 2; ++e)
        if (SeparatedOn(box.x[e], box.y[e], box.x[e + 1], box.y[e + 1], box.x, box.y, 4, sx, sy, 2)) return false;
    // On its own normal the segment shrinks to a single value, which must lie strictly inside the
    // box's range. A segment of zero length has a NaN normal and so never overlaps.
    return !SeparatedOn(sx[0], sy[0], sx[1], sy[1], box.x, box.y, 4, sx, sy, 2);
}
