// Per-pixel collision tests of precise sprites. Room pixels inside the overlap of the boxes are mapped into frame
// pixels and looked up in the masks; the loops avoid trigonometry without rotation and division without scaling.
#include "Files/Sprite/Sprite.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
constexpr float kDegToRad = 0.017453292f;

// One sprite instance placed in the room: its frame's mask, position, scale and rotation.
struct SMaskPlacement
{
    const CSprite* sprite;
    const CMask* mask;
    int x, y;
    float xscale, yscale;
    float cosA, sinA;

    // Room pixels that can map inside the frame (scaled and rotated as given): the box of the frame's four corners
    // placed in the room, two pixels wider on every side for the rounding of the mapping. False when the placement has
    // no finite box.
    bool Extent(int64_t* left, int64_t* top, int64_t* right, int64_t* bottom) const
    {
        double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
        for (int corner = 0; corner < 4; ++corner)
        {
            const double u = ((corner & 1) ? sprite->m_width : 0) - sprite->m_xOrigin;
            const double v = ((corner & 2) ? sprite->m_height : 0) - sprite->m_yOrigin;
            const double su = u * xscale, sv = v * yscale;
            const double dx = su * cosA - sv * sinA, dy = su * sinA + sv * cosA;
            minX = std::min(minX, dx), maxX = std::max(maxX, dx);
            minY = std::min(minY, dy), maxY = std::max(maxY, dy);
        }
        constexpr double kReach = 4.0e18;
        if (!(minX > -kReach && maxX < kReach && minY > -kReach && maxY < kReach)) return false;
        *left = x + static_cast<int64_t>(std::floor(minX)) - 2;
        *right = x + static_cast<int64_t>(std::ceil(maxX)) + 2;
        *top = y + static_cast<int64_t>(std::floor(minY)) - 2;
        *bottom = y + static_cast<int64_t>(std::ceil(maxY)) + 2;
        return true;
    }
    // Whether frame pixel (column, row) is solid; without a mask the whole frame is.
    bool Solid(int column, int row) const
    {
        if (column < 0 || column >= sprite->m_width || row < 0 || row >= sprite->m_height) return false;
        return mask == nullptr || mask->data[row * sprite->m_width + column] != 0;
    }
};

// Inverse mapping of one sprite instance for the sprite-against-sprite test.
struct SPlacement : SMaskPlacement
{
    // Both angles 0, some scale not 1: truncation toward zero, so a value between -1 and 0 counts as column 0. A
    // value outside the frame gives -1 below it and the frame size above it, so the mapping stays monotonic.
    int ScaledColumn(int64_t X) const
    {
        const float dx = static_cast<float>(X - x) + (xscale < 0 ? 1.0f : 0.0f);
        return FrameIndex(sprite->m_xOrigin + dx * (1.0f / xscale), sprite->m_width);
    }
    int ScaledRow(int64_t Y) const
    {
        const float dy = static_cast<float>(Y - y) + (yscale < 0 ? 1.0f : 0.0f);
        return FrameIndex(sprite->m_yOrigin + dy * (1.0f / yscale), sprite->m_height);
    }
    int FrameIndex(float v, int size) const
    {
        if (!(v > -1.0f)) return -1;
        if (!(v < static_cast<float>(size))) return size;
        // Without a mask every pixel of the frame is solid: one index stands for all of them, so a frame claiming
        // billions of pixels makes one run.
        return mask == nullptr ? 0 : static_cast<int>(v);
    }
    bool SolidRotated(int X, int Y) const
    {
        const float dx = static_cast<float>(static_cast<int64_t>(X) - x) + (xscale < 0 ? 1.0f : 0.0f);
        const float dy = static_cast<float>(static_cast<int64_t>(Y) - y) + (yscale < 0 ? 1.0f : 0.0f);
        const float column = sprite->m_xOrigin + (dx * cosA + dy * sinA) / xscale;
        const float row = sprite->m_yOrigin + (dy * cosA - dx * sinA) / yscale;
        if (!(column >= 0 && column < sprite->m_width && row >= 0 && row < sprite->m_height)) return false;
        return Solid(static_cast<int>(column), static_cast<int>(row));
    }
};

// The first position after `from` (up to `last`) where a monotonic mapping of room positions to frame positions
// changes, found by doubling steps and halving: a scaled sprite covers long runs of room pixels with one frame pixel.
template <typename TMap> int64_t NextChange(const TMap& map, int64_t from, int64_t last)
{
    const int value = map(from);
    int64_t same = from, step = 1;
    int64_t differs = last + 1;
    while (same < last)
    {
        const int64_t probe = std::min(same + step, last);
        if (map(probe) != value)
        {
            differs = probe;
            break;
        }
        same = probe;
        step *= 2;
    }
    while (differs - same > 1)
    {
        const int64_t middle = same + (differs - same) / 2;
        (map(middle) == value ? same : differs) = middle;
    }
    return differs;
}

// A run of room positions over which both sprites map to the same frame column (or row).
struct SRun
{
    int first, second;
};

// The runs of an axis of the overlap, in order: at most about the two frame sizes together, however large the
// overlap, so scaled sprites are tested per pair of frame pixels instead of per room pixel.
template <typename TMap1, typename TMap2>
std::vector<SRun> AxisRuns(const TMap1& map1, const TMap2& map2, int64_t from, int64_t last)
{
    std::vector<SRun> runs;
    for (int64_t at = from; at <= last;)
    {
        runs.push_back({map1(at), map2(at)});
        at = std::min(NextChange(map1, at, last), NextChange(map2, at, last));
    }
    return runs;
}

// Mapping of the shape tests: a room pixel is sampled at its centre relative to the instance.
struct SShapeMapping : SMaskPlacement
{
    bool SolidTransformed(float i, float j) const
    {
        const float dx = i - (x - 0.5f), dy = j - (y - 0.5f);
        const int column = static_cast<int>(std::floor((dx * cosA + dy * sinA) / xscale + sprite->m_xOrigin));
        const int row = static_cast<int>(std::floor((dy * cosA - dx * sinA) / yscale + sprite->m_yOrigin));
        return Solid(column, row);
    }
};

// The part of [left, right] x [top, bottom] whose pixels can map inside the placement's frame.
void ClipToFrame(const SMaskPlacement& p, int64_t* left, int64_t* top, int64_t* right, int64_t* bottom)
{
    int64_t l, t, r, b;
    if (!p.Extent(&l, &t, &r, &b)) return;
    *left = std::max(*left, l), *right = std::min(*right, r);
    *top = std::max(*top, t), *bottom = std::min(*bottom, b);
}

// Common start of the shape tests: unpacks, then decides early. Returns 1 (true), 0 (false) or -1 (go on).
int ShapeTestStart(CSprite& sprite, int frame, float xscale, float yscale, float angle, SShapeMapping& out)
{
    sprite.UnpackMasks();
    const CMask* mask = nullptr;
    if (sprite.m_bMasksBuilt && !sprite.m_masks.empty())
    {
        const int count = static_cast<int>(sprite.m_masks.size());
        int k = frame % count;
        if (k < 0) k += count;
        mask = &sprite.m_masks[k];
    }
    if (mask == nullptr) return 1;
    if (sprite.m_numFrames <= 0) return 0;
    const float a = -angle * kDegToRad;
    out = {&sprite, mask, 0, 0, xscale, yscale, std::cos(a), std::sin(a)};
    return -1;
}
} // namespace

bool CSprite::CollisionSprite(int frame1, const tagTKRECT& box1, int x1, int y1, CSprite* sprite2, float xscale1,
                              float yscale1, float angle1, float xscale2, float yscale2, float angle2, int frame2,
                              const tagTKRECT& box2, int x2, int y2)
{
    if (sprite2 == nullptr || m_numFrames <= 0 || sprite2->m_numFrames <= 0) return false;
    UnpackMasks();
    sprite2->UnpackMasks();
    const int left = std::max(box1.left, box2.left), right = std::min(box1.right, box2.right);
    const int top = std::max(box1.top, box2.top), bottom = std::min(box1.bottom, box2.bottom);
    if (left > right || top > bottom) return false;

    const float a1 = -angle1 * kDegToRad, a2 = -angle2 * kDegToRad;
    const SPlacement p1{{this, MaskFor(frame1), x1, y1, xscale1, yscale1, std::cos(a1), std::sin(a1)}};
    const SPlacement p2{{sprite2, sprite2->MaskFor(frame2), x2, y2, xscale2, yscale2, std::cos(a2), std::sin(a2)}};

    if (angle1 == 0.0f && angle2 == 0.0f)
    {
        if (xscale1 == 1.0f && yscale1 == 1.0f && xscale2 == 1.0f && yscale2 == 1.0f)
        {
            // Only room pixels inside both frames can be solid in both: the boxes may be far larger.
            const int64_t left1 = static_cast<int64_t>(x1) - m_xOrigin, top1 = static_cast<int64_t>(y1) - m_yOrigin;
            const int64_t left2 = static_cast<int64_t>(x2) - sprite2->m_xOrigin;
            const int64_t top2 = static_cast<int64_t>(y2) - sprite2->m_yOrigin;
            const int64_t fromX = std::max<int64_t>({left, left1, left2});
            const int64_t toX = std::min<int64_t>({right, left1 + m_width - 1, left2 + sprite2->m_width - 1});
            const int64_t fromY = std::max<int64_t>({top, top1, top2});
            const int64_t toY = std::min<int64_t>({bottom, top1 + m_height - 1, top2 + sprite2->m_height - 1});
            for (int64_t X = fromX; X <= toX; ++X)
                for (int64_t Y = fromY; Y <= toY; ++Y)
                    if (p1.Solid(static_cast<int>(X - left1), static_cast<int>(Y - top1)) &&
                        p2.Solid(static_cast<int>(X - left2), static_cast<int>(Y - top2)))
                        return true;
            return false;
        }
        const std::vector<SRun> columns = AxisRuns([&](int64_t X) { return p1.ScaledColumn(X); },
                                                   [&](int64_t X) { return p2.ScaledColumn(X); }, left, right);
        const std::vector<SRun> rows = AxisRuns([&](int64_t Y) { return p1.ScaledRow(Y); },
                                                [&](int64_t Y) { return p2.ScaledRow(Y); }, top, bottom);
        for (const SRun& column : columns)
            for (const SRun& row : rows)
                if (p1.Solid(column.first, row.first) && p2.Solid(column.second, row.second)) return true;
        return false;
    }
    // Only room pixels that can map inside both frames are tried: the boxes may be far larger.
    int64_t fromX = left, toX = right, fromY = top, toY = bottom;
    ClipToFrame(p1, &fromX, &fromY, &toX, &toY);
    ClipToFrame(p2, &fromX, &fromY, &toX, &toY);
    for (int64_t X = fromX; X <= toX; ++X)
        for (int64_t Y = fromY; Y <= toY; ++Y)
            if (p1.SolidRotated(static_cast<int>(X), static_cast<int>(Y)) &&
                p2.SolidRotated(static_cast<int>(X), static_cast<int>(Y)))
                return true;
    return false;
}

bool CSprite::CollisionPoint(int frame, const tagTKRECT& /*box*/, int x, int y, int px, int py, float xscale,
                             float yscale, float angle)
{
    SShapeMapping m{};
    const int start = ShapeTestStart(*this, frame, xscale, yscale, angle, m);
    if (start >= 0) return start == 1;
    m.x = x;
    m.y = y;
    if (std::fabs(angle) < 0.0001f)
    {
        const float dx = px - (x - 0.5f), dy = py - (y - 0.5f);
        return m.Solid(static_cast<int>(std::floor(m_xOrigin + dx / xscale)),
                       static_cast<int>(std::floor(m_yOrigin + dy / yscale)));
    }
    return m.SolidTransformed(static_cast<float>(px), static_cast<float>(py));
}

bool CSprite::CollisionRectangle(int frame, const tagTKRECT& box, int x, int y, const tagTKRECT& rect, float xscale,
                                 float yscale, float angle)
{
    SShapeMapping m{};
    const int start = ShapeTestStart(*this, frame, xscale, yscale, angle, m);
    if (start >= 0) return start == 1;
    m.x = x;
    m.y = y;
    int64_t left = std::max(box.left, rect.left), right = std::min(box.right, rect.right);
    int64_t top = std::max(box.top, rect.top), bottom = std::min(box.bottom, rect.bottom);
    ClipToFrame(m, &left, &top, &right, &bottom);
    const bool plain = xscale == 1.0f && yscale == 1.0f && std::fabs(angle) < 0.0001f;
    for (int i = static_cast<int>(left); i <= right; ++i)
        for (int j = static_cast<int>(top); j <= bottom; ++j)
        {
            if (plain)
            {
                // Truncation toward zero: the pixel just left of or above the frame maps to column or row 0.
                const int column = static_cast<int>(i - (x - 0.5f) + m_xOrigin);
                const int row = static_cast<int>(j - (y - 0.5f) + m_yOrigin);
                if (m.Solid(column, row)) return true;
            }
            else if (m.SolidTransformed(static_cast<float>(i), static_cast<float>(j)))
                return true;
        }
    return false;
}

bool CSprite::CollisionEllipse(int frame, const tagTKRECT& box, int x, int y, const tagTKRECT& rect, float xscale,
                               float yscale, float angle)
{
    SShapeMapping m{};
    const int start = ShapeTestStart(*this, frame, xscale, yscale, angle, m);
    if (start >= 0) return start == 1;
    m.x = x;
    m.y = y;
    const int ecx = (rect.left + rect.right) / 2, ecy = (rect.top + rect.bottom) / 2;
    const int hx = (rect.right - rect.left) / 2, hy = (rect.bottom - rect.top) / 2;
    int64_t left = std::max(box.left, rect.left), right = std::min(box.right, rect.right);
    int64_t top = std::max(box.top, rect.top), bottom = std::min(box.bottom, rect.bottom);
    ClipToFrame(m, &left, &top, &right, &bottom);
    const bool plain = xscale == 1.0f && yscale == 1.0f && std::fabs(angle) < 0.0001f;
    for (int i = static_cast<int>(left); i <= right; ++i)
        for (int j = static_cast<int>(top); j <= bottom; ++j)
        {
            // A flat ellipse (half axis 0) has no inside but its centre line; dividing by 0 gives inf or nan.
            const float u = hx != 0 ? static_cast<float>(i - ecx) / hx : (i == ecx ? 0.0f : INFINITY);
            const float v = hy != 0 ? static_cast<float>(j - ecy) / hy : (j == ecy ? 0.0f : INFINITY);
            const float d = u * u + v * v;
            if (plain)
            {
                // Rounded to the nearest integer: values up to 1.5 count as inside.
                if (std::isfinite(d) && std::lrint(d) <= 1 && m.Solid(i + m_xOrigin - x, j + m_yOrigin - y))
                    return true;
            }
            else if (d <= 1.0f && m.SolidTransformed(static_cast<float>(i), static_cast<float>(j)))
                return true;
        }
    return false;
}

bool CSprite::CollisionLine(int frame, const tagTKRECT& box, int x, int y, int x1, int y1, int x2, int y2, float xscale,
                            float yscale, float angle)
{
    if (x1 == x2 || y1 == y2)
        return CollisionRectangle(frame, box, x, y, {x1, std::min(y1, y2), x2, std::max(y1, y2)}, xscale, yscale,
                                  angle);
    SShapeMapping m{};
    const int start = ShapeTestStart(*this, frame, xscale, yscale, angle, m);
    if (start >= 0) return start == 1;
    m.x = x;
    m.y = y;
    if (std::abs(x2 - x1) < std::abs(y2 - y1))
    {
        // Step along y from the end with the smaller y.
        const int ys = std::min(y1, y2), ye = std::max(y1, y2);
        const int xs = y1 < y2 ? x1 : x2, xe = y1 < y2 ? x2 : x1;
        const float slope = static_cast<float>(xe - xs) / static_cast<float>(ye - ys);
        for (int Y = std::max(box.top, ys); Y <= std::min(box.bottom, ye); ++Y)
            if (m.SolidTransformed(xs + (Y - ys) * slope, static_cast<float>(Y))) return true;
        return false;
    }
    const int xs = std::min(x1, x2), xe = std::max(x1, x2);
    const int ys = x1 < x2 ? y1 : y2, ye = x1 < x2 ? y2 : y1;
    const float slope = static_cast<float>(ye - ys) / static_cast<float>(xe - xs);
    for (int X = std::max(box.left, xs); X <= std::min(box.right, xe); ++X)
        if (m.SolidTransformed(static_cast<float>(X), ys + (X - xs) * slope)) return true;
    return false;
}
