/*
 * Answers whether a point or rectangle lies inside a rectangle, triangle or circle, for scripts by
 * name and for other C++ code through the Geometry_ functions. The handlers at the bottom read
 * their arguments as floats, call a test or compute it in place, and store a number in the result.
 * The tests keep no state, so calls may come in whatever order. The rectangle tests share one
 * scale of answers: 0, 1 or 2.
 */
#include "Files/Function/Function_Geometry.h"

#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Function/Function_Game.h"

#include <algorithm>
#include <cmath>

// Writes the point as corner 1 plus u times side 1-3 plus v times side 1-2. For corners (0,0),
// (4,0), (0,4) and point (1,1), u and v both come to 0.25, so it is inside. The edge opposite
// corner 1 is outside because u + v must stay below 1.
bool Geometry_PointInTriangle(float px, float py, float x1, float y1, float x2, float y2, float x3, float y3)
{
    const float ax = x3 - x1, ay = y3 - y1;
    const float bx = x2 - x1, by = y2 - y1;
    const float cx = px - x1, cy = py - y1;
    const float aa = ax * ax + ay * ay, ab = ax * bx + ay * by, bb = bx * bx + by * by;
    const float ac = ax * cx + ay * cy, bc = bx * cx + by * cy;
    // The divisor is 0 when the corners lie on one line; the infinity times a zero u or v is then
    // NaN, which fails the comparisons.
    const float inv = 1.0f / (aa * bb - ab * ab);
    const float u = bb * ac - ab * bc, v = aa * bc - ab * ac;
    return inv * u >= 0.0f && inv * v >= 0.0f && inv * (u + v) < 1.0f;
}

// Both rectangles are sorted first, so corners may come in either order. Touching edges count as
// overlap: x 0..10 against x 10..20 gives 2. A source that encloses the destination also gives 2.
int Geometry_RectangleInRectangle(float sx1, float sy1, float sx2, float sy2, float dx1, float dy1, float dx2,
                                  float dy2)
{
    const float sl = std::min(sx1, sx2), sr = std::max(sx1, sx2), st = std::min(sy1, sy2), sb = std::max(sy1, sy2);
    const float dl = std::min(dx1, dx2), dr = std::max(dx1, dx2), dt = std::min(dy1, dy2), db = std::max(dy1, dy2);
    if (sr < dl || dr < sl || sb < dt || db < st) return 0;
    if (sl >= dl && sr <= dr && st >= dt && sb <= db) return 1;
    return 2;
}

int Geometry_RectangleInTriangle(float sx1, float sy1, float sx2, float sy2, float x1, float y1, float x2, float y2,
                                 float x3, float y3)
{
    const float corners[4][2] = {{sx1, sy1}, {sx2, sy1}, {sx2, sy2}, {sx1, sy2}};
    int inside = 0;
    for (const auto& c : corners)
        inside += Geometry_PointInTriangle(c[0], c[1], x1, y1, x2, y2, x3, y3) ? 1 : 0;
    // Just the four corners decide: four inside give 1, one to three give 2, none gives 0.
    return inside == 4 ? 1 : inside > 0 ? 2 : 0;
}

int Geometry_RectangleInCircle(float sx1, float sy1, float sx2, float sy2, float cx, float cy, float r)
{
    // Clamps the centre to the rectangle to find its nearest point, which needs sx1 <= sx2 and sy1
    // <= sy2.
    const float nx = std::min(std::max(sx1, cx), sx2), ny = std::min(std::max(sy1, cy), sy2);
    const float r2 = r * r;
    if ((nx - cx) * (nx - cx) + (ny - cy) * (ny - cy) > r2) return 0;
    const float corners[4][2] = {{sx1, sy1}, {sx2, sy1}, {sx2, sy2}, {sx1, sy2}};
    // A disc is convex, so four corners within it mean the whole rectangle is.
    for (const auto& c : corners)
        if ((c[0] - cx) * (c[0] - cx) + (c[1] - cy) * (c[1] - cy) > r2) return 2;
    return 1;
}

namespace
{
// point_in_rectangle(px, py, x1, y1, x2, y2): the corners are not reordered.
TK_BUILTIN(F_PointInRectangle)
{
    const float px = TKGF(args, 0), py = TKGF(args, 1);
    const bool inside = TKGF(args, 2) <= px && px <= TKGF(args, 4) && TKGF(args, 3) <= py && py <= TKGF(args, 5);
    Game_SetReal(result, inside ? 1.0 : 0.0);
}

TK_BUILTIN(F_PointInTriangle)
{
    const bool inside = Geometry_PointInTriangle(TKGF(args, 0), TKGF(args, 1), TKGF(args, 2), TKGF(args, 3),
                                                 TKGF(args, 4), TKGF(args, 5), TKGF(args, 6), TKGF(args, 7));
    Game_SetReal(result, inside ? 1.0 : 0.0);
}

TK_BUILTIN(F_PointInCircle)
{
    const float dx = TKGF(args, 0) - TKGF(args, 2), dy = TKGF(args, 1) - TKGF(args, 3);
    // The rim counts as inside, and a negative radius contains nothing.
    Game_SetReal(result, std::sqrt(dx * dx + dy * dy) <= TKGF(args, 4) ? 1.0 : 0.0);
}

TK_BUILTIN(F_RectangleInRectangle)
{
    Game_SetReal(result, Geometry_RectangleInRectangle(TKGF(args, 0), TKGF(args, 1), TKGF(args, 2), TKGF(args, 3),
                                                       TKGF(args, 4), TKGF(args, 5), TKGF(args, 6), TKGF(args, 7)));
}

TK_BUILTIN(F_RectangleInTriangle)
{
    Game_SetReal(result, Geometry_RectangleInTriangle(TKGF(args, 0), TKGF(args, 1), TKGF(args, 2), TKGF(args, 3),
                                                      TKGF(args, 4), TKGF(args, 5), TKGF(args, 6), TKGF(args, 7),
                                                      TKGF(args, 8), TKGF(args, 9)));
}

TK_BUILTIN(F_RectangleInCircle)
{
    Game_SetReal(result, Geometry_RectangleInCircle(TKGF(args, 0), TKGF(args, 1), TKGF(args, 2), TKGF(args, 3),
                                                    TKGF(args, 4), TKGF(args, 5), TKGF(args, 6)));
}

// The number in a row must cover the highest argument index its handler reads: point_in_triangle
// reads 0 to 7, hence 8.
const SBuiltinEntry kGeometryBuiltins[] = {
    {"point_in_rectangle", F_PointInRectangle, 6, true},
    {"point_in_triangle", F_PointInTriangle, 8, true},
    {"point_in_circle", F_PointInCircle, 5, true},
    {"rectangle_in_rectangle", F_RectangleInRectangle, 8, true},
    {"rectangle_in_triangle", F_RectangleInTriangle, 10, true},
    {"rectangle_in_circle", F_RectangleInCircle, 7, true},
};
} // namespace

void Game_RegisterGeometryFunctions()
{
    Builtin_RegisterTable(kGeometryBuiltins);
}
