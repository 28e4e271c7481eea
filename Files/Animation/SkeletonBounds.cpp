// CSkeletonInstance bounds and collisions: the instance box from the bounding polygons, the polygons for the
// built-ins, and point, line, rectangle, ellipse, sprite-mask and skeleton-against-skeleton tests.
#include "Files/Animation/SkeletonAnimation_Class.h"

#include "Files/Sprite/Sprite.h"
#include "Files/Sprite/SpriteTable.h"

#include <algorithm>
#include <cmath>

namespace
{
// Degrees to radians: 90 becomes about 1.5708.
constexpr float kDegRad = 3.14159265358979f / 180.0f;

// Truncated toward zero, held within +-1e9 (NaN gives 0): bounds of any skeleton convert to integers.
int32_t ToInt(float v)
{
    // The clamp comes before the cast because converting a float outside the integer range is
    // undefined. Infinities give 0 as well, not the limit.
    return std::isfinite(v) ? static_cast<int32_t>(std::clamp(v, -1e9f, 1e9f)) : 0;
}
} // namespace

// Poses the skeleton, then reports the edges around its bounding polygons. Like the collision
// tests below, it reads m_pBounds straight after Pose without calling SkBounds_Update, so Pose has
// to leave the bounds current.
bool CSkeletonInstance::GetBoundingBox(int32_t* box, int frame, float x, float y, float xscale, float yscale,
                                       float angle)
{
    if (m_pSkeleton == nullptr) return false;
    Pose(frame, nullptr, x, y, xscale, yscale, angle);
    // Without polygons there is no extent to report, and box is left unwritten.
    if (m_pBounds->polygons.empty()) return false;
    // Adding 0.5 before the truncation rounds a positive edge to the nearest integer: 10.6 gives
    // 11 and 10.4 gives 10.
    box[0] = ToInt(m_pBounds->minX + 0.5f);
    box[1] = ToInt(m_pBounds->minY + 0.5f);
    box[2] = ToInt(m_pBounds->maxX + 0.5f);
    box[3] = ToInt(m_pBounds->maxY + 0.5f);
    return true;
}

// Works on the pose the bones hold now instead of posing, and returns the edges unrounded.
bool CSkeletonInstance::GetMinMax(float* out)
{
    if (m_pSkeleton == nullptr) return false;
    // World transforms first: the bounds are computed from them, so the other order would measure
    // the previous pose.
    SkSkeleton_UpdateWorldTransform(m_pSkeleton);
    SkBounds_Update(m_pBounds, m_pSkeleton, true);
    if (m_pBounds->polygons.empty()) return false;
    out[0] = m_pBounds->minX;
    out[1] = m_pBounds->minY;
    out[2] = m_pBounds->maxX;
    out[3] = m_pBounds->maxY;
    return true;
}

int CSkeletonInstance::GetNumBounds()
{
    if (m_pSkeleton == nullptr) return 0;
    // Refreshes the bounds but not the world transforms; only a count is returned here, no
    // coordinates.
    SkBounds_Update(m_pBounds, m_pSkeleton, true);
    return static_cast<int>(m_pBounds->polygons.size());
}

// Polygon number index as a flat x, y list, with the name of the attachment it came from. The
// count is in points, so 8 floats report 4. The name pointer belongs to the attachment; vertices
// may be null when only name and count are wanted. On failure no output is written.
bool CSkeletonInstance::GetBounds(int index, const char** name, int* count, std::vector<float>* vertices)
{
    if (m_pSkeleton == nullptr) return false;
    SkSkeleton_UpdateWorldTransform(m_pSkeleton);
    SkBounds_Update(m_pBounds, m_pSkeleton, true);
    if (index < 0 || static_cast<size_t>(index) >= m_pBounds->polygons.size()) return false;
    *name = m_pBounds->boxes[index]->name.c_str();
    *count = static_cast<int>(m_pBounds->polygons[index].vertices.size() / 2);
    if (vertices != nullptr) *vertices = m_pBounds->polygons[index].vertices;
    return true;
}

bool CSkeletonInstance::CollidePoint(int frame, float x, float y, float xscale, float yscale, float angle, float px,
                                     float py)
{
    if (m_pSkeleton == nullptr) return false;
    Pose(frame, nullptr, x, y, xscale, yscale, angle);
    return SkBounds_ContainsPoint(m_pBounds, px, py) != nullptr;
}

bool CSkeletonInstance::CollideLine(int frame, float x, float y, float xscale, float yscale, float angle, float x1,
                                    float y1, float x2, float y2)
{
    if (m_pSkeleton == nullptr) return false;
    Pose(frame, nullptr, x, y, xscale, yscale, angle);
    return SkBounds_IntersectsSegment(m_pBounds, x1, y1, x2, y2) != nullptr;
}

bool CSkeletonInstance::CollideRectangle(int frame, float x, float y, float xscale, float yscale, float angle, float x1,
                                         float y1, float x2, float y2)
{
    if (m_pSkeleton == nullptr) return false;
    Pose(frame, nullptr, x, y, xscale, yscale, angle);
    // The rectangle is tested as one diagonal and its four sides. The diagonal comes first and can
    // hit a polygon that lies inside without touching a side.
    const float segments[5][4] = {
        {x1, y1, x2, y2}, {x1, y1, x2, y1}, {x2, y1, x2, y2}, {x2, y2, x1, y2}, {x1, y2, x1, y1}};
    for (const auto& s : segments)
        if (SkBounds_IntersectsSegment(m_pBounds, s[0], s[1], s[2], s[3]) != nullptr) return true;
    return false;
}

// Tests every edge of the other skeleton's polygons against this skeleton's polygons, stopping at
// the first hit.
bool CSkeletonInstance::CollideSkeleton(int frame, float x, float y, float xscale, float yscale, float angle,
                                        CSkeletonInstance* other, int otherFrame, float ox, float oy, float oxscale,
                                        float oyscale, float oangle)
{
    if (m_pSkeleton == nullptr || other == nullptr || other->m_pSkeleton == nullptr) return false;
    Pose(frame, nullptr, x, y, xscale, yscale, angle);
    // Both must be posed before any edge is read, since each pose renews its own instance's
    // bounds.
    other->Pose(otherFrame, nullptr, ox, oy, oxscale, oyscale, oangle);
    for (const SkPolygon& polygon : other->m_pBounds->polygons)
    {
        const std::vector<float>& v = polygon.vertices;
        const size_t n = v.size() / 2;
        for (size_t j = 0; j < n; ++j)
        {
            // Wraps to close the polygon: with 4 points, j = 3 pairs with k = 0. An empty polygon
            // never gets here, so n is not zero.
            const size_t k = (j + 1) % n;
            if (SkBounds_IntersectsSegment(m_pBounds, v[2 * j], v[2 * j + 1], v[2 * k], v[2 * k + 1]) != nullptr)
                return true;
        }
    }
    return false;
}

// Scans the whole pixels where the two boxes overlap. Each is mapped back into the other sprite's
// own pixels, checked there, and only then tested against this skeleton's polygons.
bool CSkeletonInstance::CollideSprite(int frame, float x, float y, float xscale, float yscale, float angle,
                                      int spriteIndex, const int32_t* otherBox, int imageIndex, float ox, float oy,
                                      float oxscale, float oyscale, float oangle)
{
    CSprite* sprite = Sprite_Data(spriteIndex);
    // Zero scales are refused because the mapping below divides by them.
    if (m_pSkeleton == nullptr || sprite == nullptr || sprite->m_numFrames <= 0 || oxscale == 0 || oyscale == 0)
        return false;
    Pose(frame, nullptr, x, y, xscale, yscale, angle);
    if (m_pBounds->polygons.empty()) return false;
    // The masks must be unpacked before m_masks is read.
    sprite->UnpackMasks();
    const int f = sprite->WrapFrame(imageIndex);
    // The second wrap covers sprites with fewer masks than frames: frame 5 with a single mask uses
    // mask 0.
    const CMask* mask = sprite->m_masks.empty() ? nullptr : &sprite->m_masks[f % sprite->m_masks.size()];
    // Boxes that do not overlap give left > right or top > bottom, and the loops do not run.
    const int left = std::max(otherBox[0], ToInt(m_pBounds->minX));
    const int top = std::max(otherBox[1], ToInt(m_pBounds->minY));
    const int right = std::min(otherBox[2], ToInt(m_pBounds->maxX));
    const int bottom = std::min(otherBox[3], ToInt(m_pBounds->maxY));
    const float c = std::cos(-oangle * kDegRad), s = std::sin(-oangle * kDegRad);
    for (int i = left; i <= right; ++i)
        for (int j = top; j <= bottom; ++j)
        {
            const float dx = i - ox, dy = j - oy;
            // Undoes the sprite's rotation about its position. At oangle 90, c is about 0 and s is
            // -1, so a pixel 5 above the origin (dx 0, dy -5) maps to rx 5, ry 0.
            const float rx = dx * c + dy * s, ry = -dx * s + dy * c;
            // Floored before the conversion, as plain truncation would turn -0.4 into column 0 and
            // accept a pixel just outside the sprite.
            const int mx = ToInt(std::floor(rx / oxscale + sprite->m_xOrigin));
            const int my = ToInt(std::floor(ry / oyscale + sprite->m_yOrigin));
            if (mx < 0 || my < 0 || mx >= sprite->m_width || my >= sprite->m_height) continue;
            // Without precise masks, lying within the sprite's width and height is enough. Precise
            // ones need a nonzero byte, stored row by row: column 3 of row 2 in a 32 wide sprite
            // is byte 67.
            if (sprite->m_bPrecise)
            {
                const size_t at = static_cast<size_t>(my) * sprite->m_width + mx;
                if (mask == nullptr || at >= mask->data.size() || mask->data[at] == 0) continue;
            }
            if (SkBounds_ContainsPoint(m_pBounds, static_cast<float>(i), static_cast<float>(j)) != nullptr) return true;
        }
    return false;
}

bool CSkeletonInstance::CollideEllipse(int frame, float x, float y, float xscale, float yscale, float angle, float left,
                                       float top, float right, float bottom)
{
    if (m_pSkeleton == nullptr) return false;
    Pose(frame, nullptr, x, y, xscale, yscale, angle);
    if (m_pBounds->polygons.empty()) return false;
    const int l = ToInt(left), t = ToInt(top);
    const int r = ToInt(right), b = ToInt(bottom);
    // Integer centre and radii: left 0 and right 10 give cx 5 and rx 5.
    const int cx = (l + r) / 2, rx = (r - l) / 2, cy = (t + b) / 2, ry = (b - t) / 2;
    // A span under 2 pixels halves to a zero radius, which would be a divisor below, so it counts
    // as no hit.
    if (rx == 0 || ry == 0) return false;
    const SkBounds& box = *m_pBounds;
    const bool plain = xscale == 1 && yscale == 1 && std::fabs(angle) < 0.0001f;
    const float c = std::cos(-angle * kDegRad), s = std::sin(-angle * kDegRad);
    // Only pixels in both the ellipse's box and the skeleton's box are visited.
    const int x0 = std::max(l, ToInt(box.minX)), x1 = std::min(r, ToInt(box.maxX));
    const int y0 = std::max(t, ToInt(box.minY)), y1 = std::min(b, ToInt(box.maxY));
    for (int i = x0; i <= x1; ++i)
        for (int j = y0; j <= y1; ++j)
        {
            // Scaled so the rim lies at 1. With centre 5, 5 and radii 5, pixel (10, 5) gives
            // exactly 1 and stays, while (10, 6) gives 1.04 and is skipped.
            const float ex = static_cast<float>(i - cx) / rx, ey = static_cast<float>(j - cy) / ry;
            if (ex * ex + ey * ey > 1) continue;
            float px = static_cast<float>(i), py = static_cast<float>(j);
            if (!plain)
            {
                // Into the skeleton's unscaled, unrotated frame about its position.
                const float dx = px - x, dy = py - y;
                px = x + (dx * c - dy * s) / xscale;
                py = y + (dx * s + dy * c) / yscale;
            }
            if (px < box.minX || px > box.maxX || py < box.minY || py > box.maxY) continue;
            if (SkBounds_ContainsPoint(m_pBounds, static_cast<float>(i), static_cast<float>(j)) != nullptr) return true;
        }
    return false;
}
