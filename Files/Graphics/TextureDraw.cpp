#include "Files/Graphics/TextureDraw.h"

#include "Files/Base/RValueConvert.h"

#include "Files/Graphics/Camera.h"
#include "Files/Graphics/DrawColour.h"
#include "Files/Graphics/TextureTable.h"
#include "Files/Graphics_API/CommonOpenGL/Device.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"
#include "Files/Runner/HeaderChunk.h"

#include <algorithm>
#include <cmath>

namespace
{
bool s_CornerId = false;

struct SQuad
{
    float x[4], y[4]; // top-left, top-right, bottom-right, bottom-left
    uint32_t c[4];
    float uL, vT, uR, vB;
};

// The corners a quad's four vertices take, and how its two triangles are made of them: the triangles are those of
// the six vertices top-left, top-right, bottom-right, bottom-right, bottom-left, top-left (standard), top-left,
// top-right, bottom-left, top-right, bottom-right, bottom-left (part) and bottom-left, top-left, top-right,
// top-right, bottom-right, bottom-left (tiled), each vertex in the same place.
struct SCornerOrder
{
    int corners[4];
    EQuadOrder order;
};
constexpr SCornerOrder kStandard = {{0, 1, 2, 3}, QUAD_ROUND};
constexpr SCornerOrder kPartOrder = {{0, 1, 3, 2}, QUAD_ZIGZAG};
constexpr SCornerOrder kTiledOrder = {{3, 0, 1, 2}, QUAD_ROUND};

uint32_t AlphaTrunc(float alpha)
{
    float a = alpha * 255.0f;
    return a > 255.0f ? 255u : (a < 0.0f ? 0u : static_cast<uint32_t>(a));
}

uint32_t AlphaRound(float alpha)
{
    float a = std::min(std::max(alpha * 255.0f, 0.0f), 255.0f);
    return static_cast<uint32_t>(std::lrint(a));
}

uint32_t Colour(uint32_t colour, uint32_t alphaByte)
{
    return (colour & 0xFFFFFFu) | (alphaByte << 24);
}

void SetColours(SQuad& q, uint32_t c)
{
    q.c[0] = q.c[1] = q.c[2] = q.c[3] = c;
}

void ApplyCornerIds(SQuad& q)
{
    if (!s_CornerId) return;
    constexpr uint32_t kBits[4] = {0u, 1u, 0x10000u, 0x10001u};
    for (int i = 0; i < 4; ++i)
        q.c[i] = (q.c[i] & ~0x10001u) | kBits[i];
}

void Emit(SVertexPCT* v, const SQuad& q, const SCornerOrder& order)
{
    const float us[4] = {q.uL, q.uR, q.uR, q.uL}, vs[4] = {q.vT, q.vT, q.vB, q.vB};
    float z = GR_Draw_GetDepth();
    for (int i = 0; i < 4; ++i)
    {
        int k = order.corners[i];
        v[i] = {q.x[k], q.y[k], z, q.c[k], us[k], vs[k]};
    }
}

bool Write(SGLTexture* texture, const SQuad& q, const SCornerOrder& order = kStandard)
{
    auto* v = static_cast<SVertexPCT*>(GR_Batch_AllocQuads(texture, 24, 1, order.order));
    if (!v) return false;
    Emit(v, q, order);
    return true;
}

// Axis-aligned rectangle.
void Rect(SQuad& q, float x1, float y1, float x2, float y2)
{
    q.x[0] = x1, q.y[0] = y1;
    q.x[1] = x2, q.y[1] = y1;
    q.x[2] = x2, q.y[2] = y2;
    q.x[3] = x1, q.y[3] = y2;
}

// Extents around a pivot, rotated when |angle| reaches the threshold.
void Extents(SQuad& q, float px, float py, float left, float top, float right, float bottom, float angle,
             float threshold)
{
    const float dx[4] = {-left, right, right, -left}, dy[4] = {-top, -top, bottom, bottom};
    if (std::fabs(angle) < threshold)
    {
        for (int i = 0; i < 4; ++i)
            q.x[i] = px + dx[i], q.y[i] = py + dy[i];
        return;
    }
    float c = std::cos(angle), s = std::sin(angle);
    for (int i = 0; i < 4; ++i)
    {
        q.x[i] = px + dx[i] * c + dy[i] * s;
        q.y[i] = py - dx[i] * s + dy[i] * c;
    }
}

// A rectangle of w x h turning about its top-left corner (x, y).
void Part(SQuad& q, float x, float y, float w, float h, float angle, float threshold)
{
    if (std::fabs(angle) < threshold)
    {
        Rect(q, x, y, x + w, y + h);
        return;
    }
    float c = std::cos(angle), s = std::sin(angle);
    q.x[0] = x, q.y[0] = y;
    q.x[1] = x + w * c, q.y[1] = y - w * s;
    q.x[3] = x + h * s, q.y[3] = y + h * c;
    q.x[2] = q.x[1] + q.x[3] - x, q.y[2] = q.y[1] + q.y[3] - y;
}

// The page of a texture slot in use, found once (null when there is none).
STexturePage* Slot(int index)
{
    return GR_Texture_GetPage(index);
}

STexturePage* PageOf(const TKTPageEntry* entry)
{
    return entry ? Slot(entry->tex) : nullptr;
}

void SlotUV(SQuad& q, const STexturePage* p)
{
    q.uL = q.vT = 0;
    q.uR = p->width * p->texelWidth;
    q.vB = p->height * p->texelHeight;
}

void PageUV(SQuad& q, const TKTPageEntry* e, const STexturePage* p)
{
    q.uL = e->x * p->texelWidth;
    q.vT = e->y * p->texelHeight;
    q.uR = (e->x + e->w) * p->texelWidth;
    q.vB = (e->y + e->h) * p->texelHeight;
}

void FixCrop(TKTPageEntry* e)
{
    if (e->cropW == 0) e->cropW = 1;
    if (e->cropH == 0) e->cropH = 1;
}

// The cropping shared by the page part drawers; false when nothing remains to draw.
bool CropPart(const TKTPageEntry* e, const STexturePage* p, float left, float top, float width, float height, float& x,
              float& y, float xscale, float yscale, float angle, float& w, float& h, SQuad& q)
{
    float c = std::cos(angle), s = std::sin(angle);
    float l2, t2;
    if (e->xoff > left)
    {
        float d = e->xoff - left;
        width -= d;
        x += std::trunc(c * xscale * d);
        y -= std::trunc(s * yscale * d);
        l2 = 0;
    }
    else
        l2 = left - e->xoff;
    if (e->yoff > top)
    {
        float d = e->yoff - top;
        height -= d;
        x += std::trunc(s * xscale * d);
        y += std::trunc(c * yscale * d);
        t2 = 0;
    }
    else
        t2 = top - e->yoff;
    w = e->cropW < l2 + width ? e->cropW - l2 : width;
    h = e->cropH < t2 + height ? e->cropH - t2 : height;
    if (w <= 0 || h <= 0) return false;
    float rx = static_cast<float>(e->w) / e->cropW, ry = static_cast<float>(e->h) / e->cropH;
    q.uL = (rx * l2 + e->x) * p->texelWidth;
    q.vT = (ry * t2 + e->y) * p->texelHeight;
    q.uR = (rx * (w + l2) + e->x) * p->texelWidth;
    q.vB = (ry * (h + t2) + e->y) * p->texelHeight;
    return true;
}
} // namespace

void GR_Draw_SetCornerId(bool enable)
{
    s_CornerId = enable;
}

bool GR_Draw_GetCornerId()
{
    return s_CornerId;
}

bool GR_Texture_Draw(int texture, float x, float y)
{
    STexturePage* p = Slot(texture);
    if (!p) return false;
    SQuad q;
    Rect(q, x, y, x + p->width, y + p->height);
    SlotUV(q, p);
    SetColours(q, Colour(0xFFFFFF, AlphaTrunc(GR_Draw_GetAlpha())));
    ApplyCornerIds(q);
    return Write(p->texture, q);
}

bool GR_TPage_Draw(TKTPageEntry* e, float x, float y)
{
    STexturePage* p = PageOf(e);
    if (!p) return false;
    FixCrop(e);
    SQuad q;
    Rect(q, x + e->xoff, y + e->yoff, x + e->xoff + e->cropW, y + e->yoff + e->cropH);
    PageUV(q, e, p);
    SetColours(q, Colour(0xFFFFFF, AlphaTrunc(GR_Draw_GetAlpha())));
    ApplyCornerIds(q);
    return Write(p->texture, q);
}

bool GR_TPage_DrawPos(TKTPageEntry* e, uint32_t colour, float x1, float y1, float x2, float y2, float x3, float y3,
                      float x4, float y4, float alpha)
{
    STexturePage* p = PageOf(e);
    if (!p) return false;
    SQuad q;
    q.x[0] = x1, q.y[0] = y1, q.x[1] = x2, q.y[1] = y2, q.x[2] = x3, q.y[2] = y3, q.x[3] = x4, q.y[3] = y4;
    PageUV(q, e, p);
    SetColours(q, Colour(colour, AlphaTrunc(alpha)));
    ApplyCornerIds(q);
    return Write(p->texture, q);
}

bool GR_Texture_DrawStretched(int texture, uint32_t colour, float x, float y, float width, float height, float alpha)
{
    STexturePage* p = Slot(texture);
    if (!p) return false;
    SQuad q;
    Rect(q, x, y, x + width, y + height);
    SlotUV(q, p);
    SetColours(q, Colour(colour, AlphaTrunc(alpha)));
    return Write(p->texture, q);
}

bool GR_Texture_DrawExt(int texture, uint32_t colour, float xo, float yo, float x, float y, float xscale, float yscale,
                        float angle, float alpha)
{
    STexturePage* p = Slot(texture);
    if (!p) return false;
    if (p->width == 0 || p->height == 0)
    {
        p->width = p->height = 8;
        p->texelWidth = p->texelHeight = 0.125f;
    }
    SQuad q;
    Extents(q, x, y, xo * xscale, yo * yscale, (p->width - xo) * xscale, (p->height - yo) * yscale, angle, 0.001f);
    SlotUV(q, p);
    SetColours(q, Colour(colour, AlphaTrunc(alpha)));
    return Write(p->texture, q);
}

bool GR_TPage_DrawExt(TKTPageEntry* e, uint32_t colour, float xo, float yo, float x, float y, float xscale,
                      float yscale, float angle, float alpha)
{
    STexturePage* p = PageOf(e);
    if (!p) return false;
    FixCrop(e);
    float ox = xo - e->xoff, oy = yo - e->yoff;
    SQuad q;
    Extents(q, x, y, ox * xscale, oy * yscale, (e->cropW - ox) * xscale, (e->cropH - oy) * yscale, angle, 0.001f);
    PageUV(q, e, p);
    SetColours(q, Colour(colour, AlphaTrunc(alpha)));
    ApplyCornerIds(q);
    return Write(p->texture, q);
}

namespace
{
bool TexturePart(int texture, const uint32_t* colours, float left, float top, float width, float height, float x,
                 float y, float xscale, float yscale, float angle, float threshold)
{
    STexturePage* p = Slot(texture);
    if (!p) return false;
    SQuad q;
    Part(q, x, y, width * xscale, height * yscale, angle, threshold);
    q.uL = left * p->texelWidth;
    q.vT = top * p->texelHeight;
    q.uR = (left + width) * p->texelWidth;
    q.vB = (top + height) * p->texelHeight;
    for (int i = 0; i < 4; ++i)
        q.c[i] = colours[i];
    return Write(p->texture, q);
}

bool PagePart(TKTPageEntry* e, const uint32_t* colours, float left, float top, float width, float height, float x,
              float y, float xscale, float yscale, float angle, float threshold, const SCornerOrder& order)
{
    STexturePage* p = PageOf(e);
    if (!p) return false;
    SQuad q;
    float w, h;
    if (!CropPart(e, p, left, top, width, height, x, y, xscale, yscale, angle, w, h, q)) return true;
    Part(q, x, y, w * xscale, h * yscale, angle, threshold);
    for (int i = 0; i < 4; ++i)
        q.c[i] = colours[i];
    ApplyCornerIds(q);
    return Write(p->texture, q, order);
}
} // namespace

bool GR_Texture_DrawPart(int texture, uint32_t colour, float left, float top, float width, float height, float x,
                         float y, float xscale, float yscale, float angle, float alpha)
{
    uint32_t c = Colour(colour, AlphaTrunc(alpha));
    const uint32_t cs[4] = {c, c, c, c};
    return TexturePart(texture, cs, left, top, width, height, x, y, xscale, yscale, angle, 0.001f);
}

bool GR_TPage_DrawPart(TKTPageEntry* e, uint32_t colour, float left, float top, float width, float height, float x,
                       float y, float xscale, float yscale, float angle, float alpha)
{
    uint32_t c = Colour(colour, AlphaTrunc(alpha));
    const uint32_t cs[4] = {c, c, c, c};
    return PagePart(e, cs, left, top, width, height, x, y, xscale, yscale, angle, 0.001f, kPartOrder);
}

bool GR_Texture_DrawGeneral(int texture, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float left, float top,
                            float width, float height, float x, float y, float xscale, float yscale, float angle,
                            float alpha)
{
    uint32_t a = AlphaTrunc(alpha);
    const uint32_t cs[4] = {Colour(c1, a), Colour(c2, a), Colour(c3, a), Colour(c4, a)};
    return TexturePart(texture, cs, left, top, width, height, x, y, xscale, yscale, angle, 0.0001f);
}

bool GR_TPage_DrawGeneral(TKTPageEntry* e, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float left, float top,
                          float width, float height, float x, float y, float xscale, float yscale, float angle,
                          float alpha)
{
    uint32_t a = AlphaRound(alpha);
    const uint32_t cs[4] = {Colour(c1, a), Colour(c2, a), Colour(c3, a), Colour(c4, a)};
    return PagePart(e, cs, left, top, width, height, x, y, xscale, yscale, angle, 0.0001f, kStandard);
}

namespace
{
// First tile position at or before the area start: the remainder of the start with the tile's sign rule, then moved
// by whole tiles to the last position whose tile reaches the area. The move is made at once and in either direction
// (an area far from the origin would otherwise take millions of steps, and one left of the start was left bare);
// the loops settle any rounding of the jump.
constexpr double kTileReach = 1125899906842624.0; // 2^50: positions stay within this, so stepping cannot overflow

long TileStart(long start, long size, double areaStart)
{
    long s = start % size;
    if (s > 0) s -= size;
    const double area = std::clamp<double>(areaStart, -kTileReach, kTileReach);
    s += static_cast<long>(std::floor((area - s) / size)) * size;
    while (s + size < area)
        s += size;
    while (s >= area)
        s -= size;
    return s;
}

// How many tiles along one axis are drawn as one. Tiles smaller than a pixel of the target cannot show as tiles,
// and a view far larger than its port would ask for millions of them, so such tiles are drawn stretched to about a
// pixel: the area is still covered, with about one tile per pixel.
float TileGroup(float tile, double viewSpan, int pixels)
{
    if (!(tile > 0) || !(viewSpan > 0)) return 1;
    // A port without area shows nothing: it counts as one pixel, so a handful of tiles are drawn.
    const double perPixel = viewSpan / std::max(pixels, 1);
    return tile >= perPixel ? 1.0f : static_cast<float>(std::ceil(perPixel / tile));
}

// Widens the scales of the tiled axes so that no tile is smaller than a pixel of the current view's port.
void GroupTinyTiles(bool htiled, bool vtiled, float width, float height, float* xscale, float* yscale)
{
    // The viewport as GL holds it: a port wider than GL allows is narrowed, and its pixels show more of the view.
    int L, T, R, B, px, py, pw, ph;
    GR_D3D_GetViewRect(&L, &T, &R, &B);
    GR_D3D_GetViewport(&px, &py, &pw, &ph);
    int gx, gy, gw, gh;
    GR_D3D_GetGLViewport(&gx, &gy, &gw, &gh);
    if (gw > 0 && gh > 0) pw = std::min(pw, gw), ph = std::min(ph, gh);
    if (htiled) *xscale *= TileGroup(width * *xscale, static_cast<double>(R) - L, pw);
    if (vtiled) *yscale *= TileGroup(height * *yscale, static_cast<double>(B) - T, ph);
}
} // namespace

bool GR_Texture_DrawTiled(int texture, bool htiled, bool vtiled, uint32_t colour, float xo, float yo, float x, float y,
                          float xscale, float yscale, float areaLeft, float areaTop, float areaWidth, float areaHeight,
                          float alpha)
{
    STexturePage* p = Slot(texture);
    if (!p) return false;
    GroupTinyTiles(htiled, vtiled, static_cast<float>(p->width), static_cast<float>(p->height), &xscale, &yscale);
    long tw = Real_ToInt64(p->width * xscale), th = Real_ToInt64(p->height * yscale);
    if (tw < 1 || th < 1) return false;
    uint32_t c = Colour(colour, AlphaRound(alpha));
    // The tiled axes cover the area only where the view reaches the target, a tile wider on each side for the
    // image's origin.
    int L, T, R, B;
    if (!GR_D3D_GetVisibleViewRect(&L, &T, &R, &B)) return true;
    double startX = areaLeft, endX = static_cast<double>(areaLeft) + areaWidth;
    double startY = areaTop, endY = static_cast<double>(areaTop) + areaHeight;
    if (htiled)
        startX = std::max(startX, static_cast<double>(L) - tw), endX = std::min(endX, static_cast<double>(R) + tw);
    if (vtiled)
        startY = std::max(startY, static_cast<double>(T) - th), endY = std::min(endY, static_cast<double>(B) + th);
    endX = std::min(endX, kTileReach);
    endY = std::min(endY, kTileReach);
    long sx = htiled ? TileStart(std::lrint(x), tw, startX) : std::lrint(x);
    if (sx >= endX) return true;
    float left = xo * xscale, top = yo * yscale, right = (p->width - xo) * xscale, bottom = (p->height - yo) * yscale;
    float uR = p->width * p->texelWidth, vB = p->height * p->texelHeight;
    float z = GR_Draw_GetDepth();
    for (long cx = sx; htiled ? cx < endX : cx == sx; cx += tw)
    {
        long sy = vtiled ? TileStart(std::lrint(y), th, startY) : std::lrint(y);
        for (long cy = sy; cy < endY && (vtiled || cy == sy); cy += th)
        {
            auto* v = static_cast<SVertexPCT*>(GR_Batch_AllocVerts(PR_TRIANGLEFAN, p->texture, 24, 4));
            if (!v) return true;
            float fx = static_cast<float>(cx), fy = static_cast<float>(cy);
            v[0] = {fx - left, fy - top, z, c, 0, 0};
            v[1] = {fx + right, fy - top, z, c, uR, 0};
            v[2] = {fx + right, fy + bottom, z, c, uR, vB};
            v[3] = {fx - left, fy + bottom, z, c, 0, vB};
        }
    }
    return true;
}

bool GR_TPage_DrawTiled(TKTPageEntry* e, bool htiled, bool vtiled, uint32_t colour, float xo, float yo, float x,
                        float y, float xscale, float yscale, float, float, float, float, float alpha)
{
    STexturePage* p = PageOf(e);
    if (!p || xscale < 0.0001f || yscale < 0.0001f) return false;
    if (g_bNewFormatData)
    {
        CCamera* active = g_CameraManager.GetActiveCamera();
        if (active && !active->Is2D()) htiled = vtiled = false;
    }
    if (!htiled && !vtiled) return GR_TPage_DrawExt(e, colour, xo, yo, x, y, xscale, yscale, 0, alpha);
    GroupTinyTiles(htiled, vtiled, e->origW, e->origH, &xscale, &yscale);
    // Only the part of the view that reaches the target is tiled: a port far larger than it would otherwise ask for
    // a tile per pixel of the whole port.
    int L, T, R, B;
    if (!GR_D3D_GetVisibleViewRect(&L, &T, &R, &B)) return true;
    const float viewW = static_cast<float>(static_cast<double>(R) - L);
    const float viewH = static_cast<float>(static_cast<double>(B) - T);
    float sx = e->origW * xscale, sy = e->origH * yscale;
    if (!(sx > 0) || !(sy > 0)) return false; // a page entry without a size has no tiles
    float hspan = sx, x0 = x, vspan = sy, y0 = y;
    if (htiled)
    {
        hspan = std::trunc((sx - 1 + viewW) / sx + 2) * sx;
        x0 = (L - sx) + std::fmod(x - L, sx);
    }
    if (vtiled)
    {
        vspan = std::trunc((sy - 1 + viewH) / sy + 2) * sy;
        y0 = (T - sy) + std::fmod(y - T, sy);
    }
    // NaN and huge spans (zero or huge scales from the game) count as no columns or rows.
    long columns = Real_ToInt64(hspan / sx), rows = Real_ToInt64(vspan / sy);
    if (columns <= 0 || rows <= 0) return true;
    FixCrop(e);
    SQuad q;
    PageUV(q, e, p);
    SetColours(q, Colour(colour, AlphaTrunc(alpha)));
    ApplyCornerIds(q);
    float qw = e->cropW * xscale, qh = e->cropH * yscale;
    long remaining = rows * columns, chunkLeft = 0;
    SVertexPCT* v = nullptr;
    for (long r = 0; r < rows; ++r)
        for (long c = 0; c < columns; ++c)
        {
            if (chunkLeft == 0)
            {
                long n = std::min<long>(GR_Batch_MaxVerts() / 4, remaining);
                v = static_cast<SVertexPCT*>(GR_Batch_AllocQuads(p->texture, 24, static_cast<int>(n), QUAD_ROUND));
                if (!v) return true;
                chunkLeft = n;
            }
            float left = x0 + e->xoff * xscale + c * sx, top = y0 + e->yoff * yscale + r * sy;
            Rect(q, left, top, left + qw, top + qh);
            Emit(v, q, kTiledOrder);
            v += 4;
            --chunkLeft;
            --remaining;
        }
    return true;
}

bool GR_Texture_DrawQuad(SGLTexture* texture, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float x1, float y1,
                         float x2, float y2, float x3, float y3, float x4, float y4, float uL, float vT, float uR,
                         float vB)
{
    SQuad q;
    q.x[0] = x1, q.y[0] = y1, q.x[1] = x2, q.y[1] = y2, q.x[2] = x3, q.y[2] = y3, q.x[3] = x4, q.y[3] = y4;
    q.c[0] = c1, q.c[1] = c2, q.c[2] = c3, q.c[3] = c4;
    q.uL = uL, q.vT = vT, q.uR = uR, q.vB = vB;
    return Write(texture, q);
}
