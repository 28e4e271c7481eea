// Sprite drawing back ends: pick the frame, skip sprites outside the view, hand the frame to the graphics core.
#include "Files/Sprite/Sprite.h"

#include "Files/Animation/SkeletonAnimation_Class.h"
#include "Files/Debug/Profiler.h"
#include "Files/Graphics/DrawMode.h"
#include "Files/Graphics_API/CommonOpenGL/Device.h"

#include "Files/Support/Console.h"

#include <algorithm>
#include <cmath>

namespace
{
// Pi divided by 180: an angle of 90 becomes about 1.5708 radians.
constexpr float kDegToRad = 0.017453292f;

// True when a sprite of reach h around (x, y) lies wholly outside the view being drawn.
bool OutsideView(float h, float x, float y)
{
    // With culling switched off, no sprite counts as outside, so the callers go on to draw it.
    if (GR_D3D_GetNoCull()) return false;
    int left, top, right, bottom;
    GR_D3D_UpdateCullRect();
    GR_D3D_GetCullRect(&left, &top, &right, &bottom);
    // Each side is tested on its own, and a sprite that just reaches the edge is kept. With left =
    // 0 and h = 16, x = -20 gives 20 > 16 and is skipped, while x = -16 gives 16 > 16, which is
    // false, and is drawn.
    return static_cast<float>(top) - y > h || y - static_cast<float>(bottom) > h || static_cast<float>(left) - x > h ||
           x - static_cast<float>(right) > h;
}

void ReportRefusal(const char* name)
{
    // A sprite may have no name, and a null pointer must not reach %s, so an empty string takes
    // its place.
    DebugConsole->Output("Error attempting to draw sprite %s\n", name != nullptr ? name : "");
}
} // namespace

// Brings a into the range from 0 up to b by keeping the fractional part of a / b. Because floor
// rounds down, negative values wrap upwards: a = -1, b = 4 gives (-0.25 + 1) * 4 = 3, and a = 9, b
// = 4 gives 0.25 * 4 = 1.
float Sprite_WrapValue(float a, float b)
{
    // Without a positive range there is nothing to wrap into, and zero would divide by zero, so a
    // comes back unchanged.
    if (b <= 0) return a;
    return (a / b - std::floor(a / b)) * b;
}

void CSprite::Draw(int frame, uint32_t colour, float x, float y, float xscale, float yscale, float angle,
                   float alpha) const
{
    CProfileSection profile(PROFILE_SPRITE_DRAW);
    // The wrapped index f serves the bitmap arrays below; the skeleton and vector branches are
    // handed the caller's unwrapped frame. A negative f means there is no frame to draw.
    const int f = WrapFrame(frame);
    if (f < 0) return;
    if (m_kind != SPRITE_KIND_SKELETON && !GR_D3D_Get3DMode())
    {
        // Mirrored sprites have negative scales, so the sizes are compared. A radius of 20 with
        // xscale -2 and yscale 1 reaches max(40, 20) = 40; the larger axis is used because the
        // sprite may be rotated.
        const float h = std::max(std::fabs(m_radius * xscale), std::fabs(m_radius * yscale));
        if (OutsideView(h, x, y)) return;
    }
    if (m_kind == SPRITE_KIND_SKELETON)
    {
        if (m_pSkeleton != nullptr) m_pSkeleton->Draw(frame, colour, x, y, xscale, yscale, angle, alpha);
        return;
    }
    if (m_kind == SPRITE_KIND_VECTOR)
    {
        DrawVectorFrame(frame, colour, static_cast<float>(m_xOrigin), static_cast<float>(m_yOrigin), x, y, xscale,
                        yscale, angle, alpha);
        return;
    }
    if (m_kind != SPRITE_KIND_BITMAP) return;
    // Only the page and texture calls take radians; the skeleton and vector branches above got the
    // angle as it was passed in.
    const float rad = angle * kDegToRad;
    // Page entries win when the sprite has them. Otherwise the frame's own texture is used, and a
    // frame beyond the end of m_ownTextures passes -1 instead of reading past the vector.
    const bool drawn = m_ppTPE != nullptr
                           ? GR_TPage_DrawExt(m_ppTPE[f], colour, static_cast<float>(m_xOrigin),
                                              static_cast<float>(m_yOrigin), x, y, xscale, yscale, rad, alpha)
                           : GR_Texture_DrawExt(f < static_cast<int>(m_ownTextures.size()) ? m_ownTextures[f] : -1,
                                                colour, static_cast<float>(m_xOrigin), static_cast<float>(m_yOrigin), x,
                                                y, xscale, yscale, rad, alpha);
    if (!drawn) ReportRefusal(m_pName);
}

void CSprite::DrawSimple(int frame, float x, float y) const
{
    CProfileSection profile(PROFILE_SPRITE_DRAW_SIMPLE);
    const int f = WrapFrame(frame);
    if (f < 0) return;
    // The scale is fixed at 1 here, so the plain radius is the reach.
    if (m_kind != SPRITE_KIND_SKELETON && OutsideView(static_cast<float>(m_radius), x, y)) return;
    if (m_kind == SPRITE_KIND_SKELETON)
    {
        // Full white, scale 1, angle 0 and alpha 1 are the neutral values that stand for a plain
        // draw.
        if (m_pSkeleton != nullptr) m_pSkeleton->Draw(frame, 0xFFFFFFFFu, x, y, 1, 1, 0, 1);
        return;
    }
    if (m_kind == SPRITE_KIND_VECTOR)
    {
        DrawVectorFrame(frame, 0xFFFFFFFFu, static_cast<float>(m_xOrigin), static_cast<float>(m_yOrigin), x, y, 1, 1, 0,
                        1);
        return;
    }
    if (m_kind != SPRITE_KIND_BITMAP) return;
    // The simple draw calls take no origin, so it is subtracted here: x = 100 with an x origin of
    // 16 draws from 84.
    const float dx = x - m_xOrigin, dy = y - m_yOrigin;
    const bool drawn =
        m_ppTPE != nullptr
            ? GR_TPage_Draw(m_ppTPE[f], dx, dy)
            : GR_Texture_Draw(f < static_cast<int>(m_ownTextures.size()) ? m_ownTextures[f] : -1, dx, dy);
    if (!drawn) ReportRefusal(m_pName);
}

// Draws the frame onto four corners given by the caller, so origin, scale and angle play no part.
// It works from page entries alone, with no fallback to m_ownTextures, and does no view test.
void CSprite::DrawPos(int frame, uint32_t colour, float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                      float y4, float alpha) const
{
    const int f = WrapFrame(frame);
    if (f < 0 || m_kind != SPRITE_KIND_BITMAP || m_ppTPE == nullptr) return;
    if (!GR_TPage_DrawPos(m_ppTPE[f], colour, x1, y1, x2, y2, x3, y3, x4, y4, alpha)) ReportRefusal(m_pName);
}

// Turns a target size into scales and draws with a zero origin, so the sprite's own origin does
// not shift the result. Skeleton sprites draw nothing here.
void CSprite::DrawStretched(int frame, uint32_t colour, float x, float y, float width, float height, float alpha) const
{
    const int f = WrapFrame(frame);
    // The sprite's size is a divisor below, so a zero width or height has to be turned away first.
    if (width <= 0 || height <= 0 || f < 0 || m_width <= 0 || m_height <= 0) return;
    // A sprite 32 wide stretched to 96 gets sx = 3.
    const float sx = width / m_width, sy = height / m_height;
    if (m_kind == SPRITE_KIND_VECTOR) return DrawVectorFrame(frame, colour, 0, 0, x, y, sx, sy, 0, alpha);
    if (m_kind != SPRITE_KIND_BITMAP) return;
    const bool drawn = m_ppTPE != nullptr
                           ? GR_TPage_DrawExt(m_ppTPE[f], colour, 0, 0, x, y, sx, sy, 0, alpha)
                           : GR_Texture_DrawExt(f < static_cast<int>(m_ownTextures.size()) ? m_ownTextures[f] : -1,
                                                colour, 0, 0, x, y, sx, sy, 0, alpha);
    if (!drawn) ReportRefusal(m_pName);
}

// Passes a rectangle of the frame on at the caller's position. The sprite's origin is not applied,
// the angle is fixed at 0 and there is no view test.
void CSprite::DrawPart(int frame, uint32_t colour, float left, float top, float width, float height, float x, float y,
                       float xscale, float yscale, float alpha) const
{
    const int f = WrapFrame(frame);
    if (f < 0 || m_kind != SPRITE_KIND_BITMAP) return;
    const bool drawn =
        m_ppTPE != nullptr
            ? GR_TPage_DrawPart(m_ppTPE[f], colour, left, top, width, height, x, y, xscale, yscale, 0, alpha)
            : GR_Texture_DrawPart(f < static_cast<int>(m_ownTextures.size()) ? m_ownTextures[f] : -1, colour, left, top,
                                  width, height, x, y, xscale, yscale, 0, alpha);
    if (!drawn) ReportRefusal(m_pName);
}

void CSprite::DrawGeneral(int frame, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float left, float top,
                          float width, float height, float x, float y, float xscale, float yscale, float angle,
                          float alpha) const
{
    const int f = WrapFrame(frame);
    if (f < 0 || m_kind != SPRITE_KIND_BITMAP) return;
    const float a = angle * kDegToRad;
    // The centre follows the signed half scale (a mirrored part extends the other way); the reach is a distance,
    // so it uses its size: a negative reach would cull mirrored sprites that are in view.
    const float r = 0.5f * std::max(xscale, yscale);
    // The part turns about (x, y), so its centre turns too. For a 40 by 20 part at scale 1, angle
    // 0 puts the centre at (x + 20, y + 10); at 90 degrees it lies at (x + 10, y - 20), since y
    // grows downwards.
    const float cx = x + r * (width * std::cos(a) + height * std::sin(a));
    const float cy = y + r * (height * std::cos(a) - width * std::sin(a));
    // Half the diagonal, which covers the part at any angle: 40 by 20 at scale 1 gives about 22.4.
    const float d = std::fabs(r) * std::sqrt(width * width + height * height);
    if (OutsideView(d, cx, cy)) return;
    const bool drawn =
        m_ppTPE != nullptr
            ? GR_TPage_DrawGeneral(m_ppTPE[f], c1, c2, c3, c4, left, top, width, height, x, y, xscale, yscale, a, alpha)
            : GR_Texture_DrawGeneral(f < static_cast<int>(m_ownTextures.size()) ? m_ownTextures[f] : -1, c1, c2, c3, c4,
                                     left, top, width, height, x, y, xscale, yscale, a, alpha);
    if (!drawn) ReportRefusal(m_pName);
}

void CSprite::DrawTiled(int frame, bool htiled, bool vtiled, uint32_t colour, float x, float y, float xscale,
                        float yscale, float areaLeft, float areaTop, float areaWidth, float areaHeight,
                        float alpha) const
{
    const int f = WrapFrame(frame);
    // Vector sprites have their own tiling routine, which gets the caller's frame and no origin
    // from here; the bitmap calls below are passed the origin.
    if (f >= 0 && m_kind == SPRITE_KIND_VECTOR)
        return DrawVectorTiled(frame, htiled, vtiled, colour, x, y, xscale, yscale, areaLeft, areaTop, areaWidth,
                               areaHeight, alpha);
    if (f < 0 || m_kind != SPRITE_KIND_BITMAP) return;
    const float xo = static_cast<float>(m_xOrigin), yo = static_cast<float>(m_yOrigin);
    const bool drawn = m_ppTPE != nullptr
                           ? GR_TPage_DrawTiled(m_ppTPE[f], htiled, vtiled, colour, xo, yo, x, y, xscale, yscale,
                                                areaLeft, areaTop, areaWidth, areaHeight, alpha)
                           : GR_Texture_DrawTiled(f < static_cast<int>(m_ownTextures.size()) ? m_ownTextures[f] : -1,
                                                  htiled, vtiled, colour, xo, yo, x, y, xscale, yscale, areaLeft,
                                                  areaTop, areaWidth, areaHeight, alpha);
    if (!drawn) ReportRefusal(m_pName);
}
