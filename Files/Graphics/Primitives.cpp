/*
 * Works out shape vertices on the CPU and writes them straight into memory handed out by the
 * vertex batch; when the batch hands out none, that piece of the shape is skipped. Plain calls
 * take the current draw colour, the colour variants put the current draw alpha on the colours they
 * are given, and both then share one general routine per shape. Curves read cosine and sine tables
 * that are built on first use and rebuilt when the precision changes. User primitives instead
 * collect in one shared buffer: begin resets it, vertex calls fill it and end copies it to the
 * batch, so they cannot be nested.
 */
#include "Files/Graphics/Primitives.h"

#include "Files/Code/ErrorRaise.h"
#include "Files/Graphics/ColourWord.h"
#include "Files/Graphics/DrawColour.h"
#include "Files/Graphics/Surface.h"
#include "Files/Graphics/TextureTable.h"
#include "Files/Graphics_API/CommonOpenGL/Device.h"
#include "Files/Graphics_API/CommonOpenGL/Textures.h"
#include "Files/Graphics_API/CommonOpenGL/Transforms.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Small shift that moves whole coordinates off the exact pixel grid, where rounding would
// otherwise decide which pixel a point or line lands on.
constexpr float kOff = 0.01f;
// Upper limit of the circle precision. The tables hold one entry more, because index s_Precision
// repeats the angle of index 0 and closes the curve.
constexpr int kMaxPrecision = 64;

int s_Precision = 24;
float s_Cos[kMaxPrecision + 1];
float s_Sin[kMaxPrecision + 1];
bool s_TablesBuilt = false;

// State of the user primitive between begin and end. entry is set only for a page-entry texture;
// pageWidth and pageHeight are then the size of its page texture, or 0 if there is no such
// texture.
struct SUserPrimitive
{
    int kind = 0;
    int texture = -1;
    TKTPageEntry* entry = nullptr;
    float pageWidth = 0, pageHeight = 0;
    int count = 0;
    SVertexPCT verts[USER_PRIMITIVE_MAX_VERTS];
};
SUserPrimitive s_User;

// Fills indices 0 to s_Precision inclusive, so callers can read i + 1 for the last segment without
// wrapping. With precision 24, index 6 is a quarter turn: cosine 0, sine 1.
void BuildTables()
{
    for (int i = 0; i <= s_Precision; ++i)
    {
        double a = 2.0 * M_PI * i / s_Precision;
        s_Cos[i] = static_cast<float>(std::cos(a));
        s_Sin[i] = static_cast<float>(std::sin(a));
    }
    s_TablesBuilt = true;
}

void EnsureTables()
{
    if (!s_TablesBuilt) BuildTables();
}

// Replaces the alpha of a caller's colour with the current draw alpha, so the colour variants fade
// in the same way as the plain ones.
uint32_t WithAlpha(uint32_t colour)
{
    return Colour_WithAlpha(colour, GR_Draw_GetAlphaByte());
}

// Reserves n vertices of position and colour, 16 bytes each. The stride passed here must match
// SVertexPC, and the result can be null, so callers test it before writing.
SVertexPC* Alloc16(int kind, int n)
{
    return static_cast<SVertexPC*>(GR_Batch_AllocVerts(kind, GR_D3D_GetWhiteTexture(), 16, n));
}

// As Alloc16, but for 24-byte vertices that also carry texture coordinates; Put24 sets those to 0.
SVertexPCT* Alloc24(int kind, int n)
{
    return static_cast<SVertexPCT*>(GR_Batch_AllocVerts(kind, GR_D3D_GetWhiteTexture(), 24, n));
}

void Put16(SVertexPC* v, float x, float y, uint32_t colour)
{
    *v = {x, y, GR_Draw_GetDepth(), colour};
}

void Put24(SVertexPCT* v, float x, float y, uint32_t colour)
{
    *v = {x, y, GR_Draw_GetDepth(), colour, 0.0f, 0.0f};
}

float FixWhole(float v)
{
    return std::trunc(std::floor(v)) == v ? v + kOff : v;
}

// Builds a wide line as a four-corner fan by stepping half the width to either side, at right
// angles to the line. From (0,0) to (10,0) with width 4, h is 2, px is 0 and py is 2, so the
// corners lie at y = 2 and y = -2 before the kOff shift. c1 colours the start and c2 the end.
void LineWidthGeneral(float x1, float y1, float x2, float y2, float w, uint32_t c1, uint32_t c2)
{
    float dx = x2 - x1, dy = y2 - y1;
    float len = std::sqrt(dx * dx + dy * dy);
    // A line of no length has no direction, and the division by len below would fail.
    if (len == 0.0f) return;
    float h = w / 2, px = h * dy / len, py = h * dx / len;
    SVertexPC* v = Alloc16(PR_TRIANGLEFAN, 4);
    if (!v) return;
    x1 += kOff, y1 += kOff, x2 += kOff, y2 += kOff;
    Put16(v + 0, x1 - px, y1 + py, c1);
    Put16(v + 1, x2 - px, y2 + py, c2);
    Put16(v + 2, x2 + px, y2 - py, c2);
    Put16(v + 3, x1 + px, y1 - py, c1);
}

// Draws a filled triangle as a list of three vertices, or an outline as a strip of four whose last
// vertex repeats the first corner to close it.
void TriangleGeneral(float x1, float y1, float x2, float y2, float x3, float y3, uint32_t c1, uint32_t c2, uint32_t c3,
                     bool outline)
{
    SVertexPCT* v = outline ? Alloc24(PR_LINESTRIP, 4) : Alloc24(PR_TRIANGLELIST, 3);
    if (!v) return;
    Put24(v + 0, x1 + kOff, y1 + kOff, c1);
    Put24(v + 1, x2 + kOff, y2 + kOff, c2);
    Put24(v + 2, x3 + kOff, y3 + kOff, c3);
    if (outline) Put24(v + 3, x1 + kOff, y1 + kOff, c1);
}

// Expects ordered corners and treats the maximum ones as inclusive, hence the added 1: corners 10
// and 19 give a quad from 10 to 20, which is 10 units wide.
void FilledRect(float minx, float miny, float maxx, float maxy, uint32_t c)
{
    auto* v = static_cast<SVertexPCT*>(GR_Batch_AllocQuads(GR_D3D_GetWhiteTexture(), 24, 1, QUAD_ROUND));
    if (!v) return;
    Put24(v + 0, minx, miny, c);
    Put24(v + 1, maxx + 1, miny, c);
    Put24(v + 2, maxx + 1, maxy + 1, c);
    Put24(v + 3, minx, maxy + 1, c);
}

// The round-rectangle callers pass minimum and maximum corners, the maximum ones lifted off whole values.
void RoundRectOrdered(uint32_t centre, uint32_t edge, bool outline, float x1, float y1, float x2, float y2, float rx,
                      float ry)
{
    float minx = std::min(x1, x2), maxx = FixWhole(std::max(x1, x2));
    float miny = std::min(y1, y2), maxy = FixWhole(std::max(y1, y2));
    GR_Draw_RoundRectGeneral(centre, edge, outline, minx, miny, maxx, maxy, rx, ry);
}
} // namespace

// Sends the pending batch first, so that shapes issued before the clear are not drawn on top of
// it. Then clears with GR_CLEAR_ALL, either through the current viewport or through one slightly
// enlarged for a surface.
void GR_Draw_Clear(uint32_t colour)
{
    GR_Batch_Flush();
    int target = GR_Surface_GetTargetSlot(0);
    if (target != -1)
    {
        SSurface* s = GR_Surface_Get(target);
        SGLTexture* t = s ? GR_Texture_GetGLTexture(s->texture) : nullptr;
        int px, py, pw, ph;
        GR_D3D_GetViewport(&px, &py, &pw, &ph);
        // Applies only when the viewport covers the whole surface and the texture behind it is
        // larger. The clear then reaches one texel past the surface, limited by the texture: a
        // surface 100 wide in a 128-wide texture is cleared 101 wide. A smaller viewport is
        // respected as it is.
        if (t && px == 0 && py == 0 && pw == s->width && ph == s->height &&
            (t->width > s->width || t->height > s->height))
        {
            GR_D3D_SetViewport(0, 0, std::min(t->width, s->width + 1), std::min(t->height, s->height + 1));
            GR_D3D_Clear(colour, 0, GR_CLEAR_ALL, 1.0f);
            // The caller's viewport has to come back before returning, or later drawing would use
            // the enlarged one.
            GR_D3D_SetViewport(px, py, pw, ph);
            return;
        }
    }
    GR_D3D_Clear(colour, 0, GR_CLEAR_ALL, 1.0f);
}

void GR_Draw_ClearAlpha(uint32_t colour, double alpha)
{
    GR_Draw_Clear(Colour_WithAlpha(colour, Colour_AlphaToByte(static_cast<float>(alpha))));
}

void GR_Draw_Point(float x, float y)
{
    if (SVertexPC* v = Alloc16(PR_POINTLIST, 1)) Put16(v, x + kOff, y + kOff, GR_Draw_GetColour());
}

void GR_Draw_PointColour(float x, float y, uint32_t colour)
{
    if (SVertexPC* v = Alloc16(PR_POINTLIST, 1)) Put16(v, x + kOff, y + kOff, WithAlpha(colour));
}

void GR_Draw_Line(float x1, float y1, float x2, float y2)
{
    uint32_t c = GR_Draw_GetColour();
    if (SVertexPC* v = Alloc16(PR_LINELIST, 2))
    {
        Put16(v + 0, x1 + kOff, y1 + kOff, c);
        Put16(v + 1, x2 + kOff, y2 + kOff, c);
    }
}

void GR_Draw_LineColour(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2)
{
    if (SVertexPC* v = Alloc16(PR_LINELIST, 2))
    {
        Put16(v + 0, x1 + kOff, y1 + kOff, WithAlpha(c1));
        Put16(v + 1, x2 + kOff, y2 + kOff, WithAlpha(c2));
    }
}

void GR_Draw_LineWidth(float x1, float y1, float x2, float y2, float width)
{
    uint32_t c = GR_Draw_GetColour();
    LineWidthGeneral(x1, y1, x2, y2, width, c, c);
}

// The two colours blend along the length of the line, because the corners at either end share one
// colour.
void GR_Draw_LineWidthColour(float x1, float y1, float x2, float y2, float width, uint32_t c1, uint32_t c2)
{
    LineWidthGeneral(x1, y1, x2, y2, width, WithAlpha(c1), WithAlpha(c2));
}

void GR_Draw_Triangle(float x1, float y1, float x2, float y2, float x3, float y3, bool outline)
{
    uint32_t c = GR_Draw_GetColour();
    TriangleGeneral(x1, y1, x2, y2, x3, y3, c, c, c, outline);
}

void GR_Draw_TriangleColour(float x1, float y1, float x2, float y2, float x3, float y3, uint32_t c1, uint32_t c2,
                            uint32_t c3, bool outline)
{
    TriangleGeneral(x1, y1, x2, y2, x3, y3, WithAlpha(c1), WithAlpha(c2), WithAlpha(c3), outline);
}

// Accepts the corners in either order. The fill includes the maximum edge through FilledRect,
// while the outline runs through the corner coordinates themselves.
void GR_Draw_Rectangle(bool outline, float x1, float y1, float x2, float y2)
{
    float minx = std::min(x1, x2), maxx = std::max(x1, x2), miny = std::min(y1, y2), maxy = std::max(y1, y2);
    uint32_t c = GR_Draw_GetColour();
    if (!outline)
    {
        FilledRect(minx, miny, maxx, maxy, c);
        return;
    }
    float a = minx + kOff, b = miny + kOff, cx = maxx + kOff, e = maxy + kOff;
    if (SVertexPCT* v = Alloc24(PR_LINESTRIP, 5))
    {
        Put24(v + 0, a, b, c);
        Put24(v + 1, cx, b, c);
        Put24(v + 2, cx, e, c);
        Put24(v + 3, a, e, c);
        Put24(v + 4, a, b, c);
    }
    // The corners are drawn again as points, so that a corner pixel which line rasterisation
    // leaves out is still covered.
    if (SVertexPCT* v = Alloc24(PR_POINTLIST, 4))
    {
        Put24(v + 0, a, b, c);
        Put24(v + 1, cx, b, c);
        Put24(v + 2, cx, e, c);
        Put24(v + 3, a, e, c);
    }
}

// Colours go clockwise from the top left on a y-down screen: c1 top left, c2 top right, c3 bottom
// right, c4 bottom left. A fill adds 1 to x2 and y2, then FixWhole lifts a whole maximum, so x
// from 10 to 19 is filled from 10 to 20.01.
void GR_Draw_RectangleColour(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                             bool outline)
{
    float o = outline ? kOff : 1.0f;
    float ax = outline ? x1 + kOff : x1, ay = outline ? y1 + kOff : y1;
    float bx = x2 + o, by = y2 + o;
    float minx = std::min(ax, bx), maxx = FixWhole(std::max(ax, bx));
    float miny = std::min(ay, by), maxy = FixWhole(std::max(ay, by));
    // One count of five serves both kinds. The repeated first corner closes the outline strip; in
    // the fan it only adds a triangle of no area.
    SVertexPCT* v = Alloc24(outline ? PR_LINESTRIP : PR_TRIANGLEFAN, 5);
    if (!v) return;
    Put24(v + 0, minx, miny, WithAlpha(c1));
    Put24(v + 1, maxx, miny, WithAlpha(c2));
    Put24(v + 2, maxx, maxy, WithAlpha(c3));
    Put24(v + 3, minx, maxy, WithAlpha(c4));
    Put24(v + 4, minx, miny, WithAlpha(c1));
}

// Takes the bounding box in any corner order, since the centre is an average and the radii are
// absolute halves. Colours arrive with their alpha already applied, and centre is ignored for an
// outline.
void GR_Draw_EllipseGeneral(uint32_t centre, uint32_t edge, bool outline, float x1, float y1, float x2, float y2)
{
    EnsureTables();
    float cx = (x1 + x2) / 2, rx = std::fabs(x1 - x2) / 2, cy = (y1 + y2) / 2, ry = std::fabs(y1 - y2) / 2;
    int n = s_Precision;
    if (outline)
    {
        // One vertex more than there are segments, because the strip has to return to its starting
        // point.
        SVertexPC* v = Alloc16(PR_LINESTRIP, n + 1);
        if (!v) return;
        for (int i = 0; i <= n; ++i)
            Put16(v + i, cx + rx * s_Cos[i], cy + ry * s_Sin[i], edge);
        return;
    }
    // A separate triangle per segment, from the centre to two neighbouring edge points; precision
    // 24 takes 72 vertices. The colour blends from centre to edge.
    SVertexPC* v = Alloc16(PR_TRIANGLELIST, 3 * n);
    if (!v) return;
    for (int i = 0; i < n; ++i)
    {
        Put16(v + 3 * i, cx, cy, centre);
        Put16(v + 3 * i + 1, cx + rx * s_Cos[i], cy + ry * s_Sin[i], edge);
        Put16(v + 3 * i + 2, cx + rx * s_Cos[i + 1], cy + ry * s_Sin[i + 1], edge);
    }
}

void GR_Draw_Circle(float x, float y, float r, bool outline)
{
    uint32_t c = GR_Draw_GetColour();
    GR_Draw_EllipseGeneral(c, c, outline, x - r, y - r, x + r, y + r);
}

void GR_Draw_CircleColour(float x, float y, float r, uint32_t c1, uint32_t c2, bool outline)
{
    GR_Draw_EllipseGeneral(WithAlpha(c1), WithAlpha(c2), outline, x - r, y - r, x + r, y + r);
}

void GR_Draw_Ellipse(float x1, float y1, float x2, float y2, bool outline)
{
    uint32_t c = GR_Draw_GetColour();
    GR_Draw_EllipseGeneral(c, c, outline, x1, y1, x2, y2);
}

void GR_Draw_EllipseColour(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2, bool outline)
{
    GR_Draw_EllipseGeneral(WithAlpha(c1), WithAlpha(c2), outline, x1, y1, x2, y2);
}

// Draws a fan round the middle, or a strip along the edge, from four quarter arcs joined by
// straight sides. rx and ry are the full width and height of the corner ellipse, not its radii,
// and are cut to the size of the rectangle. x1,y1 must be the minimum corner, because a negative
// width would also turn the corner size negative.
void GR_Draw_RoundRectGeneral(uint32_t centre, uint32_t edge, bool outline, float x1, float y1, float x2, float y2,
                              float rx, float ry)
{
    EnsureTables();
    int n = s_Precision, q = n / 4;
    float w = x2 - x1, h = y2 - y1, gx = std::min(rx, w), gy = std::min(ry, h);
    float right = x2 - gx / 2, left = x1 + gx / 2, bottom = y2 - gy / 2, top = y1 + gy / 2;
    float hx = gx / 2, hy = gy / 2;
    // With precision 24 the four arcs give 7 vertices each, which is 28; the centre and the
    // closing vertex bring it to 30, or n + 6.
    SVertexPCT* v = Alloc24(outline ? PR_LINESTRIP : PR_TRIANGLEFAN, n + 6);
    if (!v) return;
    Put24(v, (x1 + x2) / 2, (y1 + y2) / 2, centre);
    int k = 1;
    // The table angles start at the right and turn towards growing y, so the arc centres follow
    // the order bottom right, bottom left, top left, top right.
    const float cxs[4] = {right, left, left, right}, cys[4] = {bottom, bottom, top, top};
    for (int arc = 0; arc < 4; ++arc)
    {
        int end = arc == 3 ? n : (arc + 1) * q;
        // Both ends of an arc are included, so index 6 appears in arc 0 and again in arc 1 at
        // precision 24; the step between those two vertices is the straight side.
        for (int i = arc * q; i <= end; ++i)
            Put24(v + k++, cxs[arc] + hx * s_Cos[i], cys[arc] + hy * s_Sin[i], edge);
    }
    // k == n + 5 here; the closing vertex repeats the first edge vertex.
    v[k] = v[1];
    // A strip must not start in the middle of the shape, so the centre vertex is moved onto the
    // first edge vertex, leaving a first segment of no length.
    if (outline) v[0] = v[1];
}

void GR_Draw_RoundRect(float x1, float y1, float x2, float y2, float rx, float ry, bool outline)
{
    uint32_t c = GR_Draw_GetColour();
    RoundRectOrdered(c, c, outline, x1, y1, x2, y2, rx, ry);
}

void GR_Draw_RoundRectColour(float x1, float y1, float x2, float y2, float rx, float ry, uint32_t c1, uint32_t c2,
                             bool outline)
{
    RoundRectOrdered(WithAlpha(c1), WithAlpha(c2), outline, x1, y1, x2, y2, rx, ry);
}

// Draws the shaft, then a triangular head with its tip at x2,y2. The head is no longer than the
// line, and its base reaches a third of its length to either side. From (0,0) to (10,0) with size
// 3, the base corners are (7,1) and (7,-1) before the kOff shift.
void GR_Draw_Arrow(float x1, float y1, float x2, float y2, float size)
{
    float dx0 = x2 - x1, dy0 = y2 - y1;
    float len = std::sqrt(dx0 * dx0 + dy0 * dy0);
    if (len == 0.0f) return;
    GR_Draw_Line(x1, y1, x2, y2);
    float s = std::min(size, len), dx = dx0 * s / len, dy = dy0 * s / len;
    uint32_t c = GR_Draw_GetColour();
    SVertexPCT* v = Alloc24(PR_TRIANGLELIST, 3);
    if (!v) return;
    Put24(v + 0, x2 - dx - dy / 3 + kOff, y2 - dy + dx / 3 + kOff, c);
    Put24(v + 1, x2 + kOff, y2 + kOff, c);
    Put24(v + 2, x2 - dx + dy / 3 + kOff, y2 - dy - dx / 3 + kOff, c);
}

// Paints the rectangle as two triangles, upper left and lower right, and covers the inside with a
// face in the current draw colour. What stays visible round the face is the bevel; swapping light
// and dark makes it look pressed.
void GR_Draw_Button(bool up, float x1, float y1, float x2, float y2)
{
    uint32_t light = WithAlpha(0xFFFFFF), dark = WithAlpha(0x808080);
    TriangleGeneral(x1, y1, x2, y1, x1, y2, up ? light : dark, up ? light : dark, up ? light : dark, false);
    TriangleGeneral(x1, y2, x2, y1, x2, y2, up ? dark : light, up ? dark : light, up ? dark : light, false);
    GR_Draw_Rectangle(false, x1 + 2, y1 + 2, x2 - 2, y2 - 2);
}

// Draws the optional background, then a bar whose length and colour follow amount, a percentage
// clamped to 0 to 100. The background border is drawn only together with the background, while the
// bar has its own border.
void GR_Draw_Healthbar(uint32_t back, uint32_t low, uint32_t middle, uint32_t high, int direction, bool showBack,
                       float x1, float y1, float x2, float y2, double amount, bool showBorder)
{
    if (showBack)
    {
        GR_Draw_RectangleColour(x1, y1, x2, y2, back, back, back, back, false);
        if (showBorder) GR_Draw_RectangleColour(x1, y1, x2, y2, 0, 0, 0, 0, true);
    }
    amount = std::min(std::max(amount, 0.0), 100.0);
    // An empty bar stops here, because a filled rectangle with equal corners would still be one
    // unit wide.
    if (amount == 0.0) return;
    float t = static_cast<float>(amount / 100.0);
    // One side stays fixed while the opposite one moves: 1 keeps the right side, 2 the top, 3 the
    // bottom, and other values the left. With x from 0 to 200 and amount 25, the default ends at
    // 50 and direction 1 starts at 150.
    switch (direction)
    {
        case 1:
            x1 = x2 + (x1 - x2) * t;
            break;
        case 2:
            y2 = y1 + (y2 - y1) * t;
            break;
        case 3:
            y1 = y2 + (y1 - y2) * t;
            break;
        default:
            x2 = x1 + (x2 - x1) * t;
            break;
    }
    // Two ramps meet at 50, and 0.02 stretches each half to 0 to 1: amount 75 is halfway from
    // middle to high, and 25 is halfway from low to middle.
    uint32_t c =
        amount > 50 ? Colour_Lerp(middle, high, (amount - 50) * 0.02) : Colour_Lerp(low, middle, amount * 0.02);
    GR_Draw_RectangleColour(x1, y1, x2, y2, c, c, c, c, false);
    if (showBorder) GR_Draw_RectangleColour(x1, y1, x2, y2, 0, 0, 0, 0, true);
}

// Limits the precision to 4 to 64 and rounds it down to a multiple of four, so 30 becomes 28. The
// round rectangle needs that to divide the circle into equal quarters. The tables are rebuilt at
// once because they depend on the count.
void GR_Draw_SetCirclePrecision(int precision)
{
    s_Precision = precision < 4 ? 4 : (precision > kMaxPrecision ? kMaxPrecision : precision & ~3);
    BuildTables();
}

int GR_Draw_GetCirclePrecision()
{
    return s_Precision;
}

// Resets the state before looking at the texture, so a rejected value leaves an empty, untextured
// primitive and nothing of the previous one.
void GR_Draw_PrimitiveBegin(int kind, int64_t texture)
{
    s_User.count = 0;
    s_User.kind = kind;
    s_User.entry = nullptr;
    s_User.texture = -1;
    if (texture == -1) return;
    int slot = -1;
    TKTPageEntry* entry = nullptr;
    if (!GR_Texture_ResolveScriptValue(texture, &slot, &entry) || (!entry && slot == -1))
    {
        VM_Error("Illegal texture supplied.");
        return;
    }
    // A page entry covers part of a larger texture. The page size is kept here so that PageUV can
    // convert coordinates as vertices arrive.
    if (entry)
    {
        s_User.texture = entry->tex;
        s_User.entry = entry;
        SGLTexture* t = GR_Texture_GetGLTexture(entry->tex);
        s_User.pageWidth = t ? static_cast<float>(t->width) : 0.0f;
        s_User.pageHeight = t ? static_cast<float>(t->height) : 0.0f;
        return;
    }
    s_User.texture = slot;
}

namespace
{
// Stores one vertex with the depth in force at this moment. Vertices past USER_PRIMITIVE_MAX_VERTS
// are dropped silently.
void AddUserVertex(float x, float y, uint32_t colour, float u, float v)
{
    if (s_User.count >= USER_PRIMITIVE_MAX_VERTS) return;
    s_User.verts[s_User.count++] = {x, y, GR_Draw_GetDepth(), colour, u, v};
}

// Maps coordinates from 0 to 1 within a page entry to coordinates on its page; without an entry,
// or with an unknown page size, they stay unchanged. With u 0.5, cropW 64, x 128 and a page 256
// wide, the result is (32 + 128) / 256 = 0.625.
void PageUV(float* u, float* v)
{
    const TKTPageEntry* e = s_User.entry;
    if (!e || s_User.pageWidth == 0.0f || s_User.pageHeight == 0.0f) return;
    *u = (*u * e->cropW + e->x) / s_User.pageWidth;
    *v = (*v * e->cropH + e->y) / s_User.pageHeight;
}
} // namespace

void GR_Draw_Vertex(float x, float y)
{
    AddUserVertex(x, y, GR_Draw_GetColour(), 0, 0);
}

// Unlike the coloured shapes, which take the current draw alpha, this vertex carries the alpha
// passed with it.
void GR_Draw_VertexColour(float x, float y, uint32_t colour, double alpha)
{
    AddUserVertex(x, y, Colour_WithAlpha(colour, Colour_AlphaToByte(static_cast<float>(alpha))), 0, 0);
}

void GR_Draw_VertexTexture(float x, float y, float u, float v)
{
    PageUV(&u, &v);
    AddUserVertex(x, y, GR_Draw_GetColour(), u, v);
}

void GR_Draw_VertexTextureColour(float x, float y, float u, float v, uint32_t colour, double alpha)
{
    PageUV(&u, &v);
    AddUserVertex(x, y, Colour_WithAlpha(colour, Colour_AlphaToByte(static_cast<float>(alpha))), u, v);
}

// Works out how many primitives the vertices make and sends nothing if there is not one: two
// vertices in a strip or fan of triangles give 0. An unknown kind is ignored. The buffer is left
// as it is until the next begin.
void GR_Draw_PrimitiveEnd()
{
    int n = s_User.count, prims = 0;
    switch (s_User.kind)
    {
        case PR_POINTLIST:
            prims = n;
            break;
        case PR_LINELIST:
            prims = n / 2;
            break;
        case PR_LINESTRIP:
            prims = n - 1;
            break;
        case PR_TRIANGLELIST:
            prims = n / 3;
            break;
        case PR_TRIANGLESTRIP:
        case PR_TRIANGLEFAN:
            prims = n - 2;
            break;
        default:
            return;
    }
    if (prims <= 0) return;
    // The texture is looked up again here because it may have gone since begin; the primitive is
    // then sent with a null texture.
    SGLTexture* t = GR_Texture_Exists(s_User.texture) ? GR_Texture_GetGLTexture(s_User.texture) : nullptr;
    void* v = GR_Batch_AllocVerts(s_User.kind, t, 24, n);
    if (v) std::memcpy(v, s_User.verts, sizeof(SVertexPCT) * static_cast<size_t>(n));
}
