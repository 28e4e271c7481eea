/*
 * Collects vertices in one static buffer and sends them as runs to the vertex batch, or to a
 * recording node while one is set. Callers either feed vertices between GR_3D_PrimitiveBegin and
 * GR_3D_PrimitiveEnd or ask for a whole shape, which fills the same buffer with one or more runs.
 * Every vertex passes through Add, which empties a full buffer and maps texture coordinates into a
 * page entry. Because the buffer is shared, a shape drawn between Begin and End discards the
 * caller's open run.
 */
#include "Files/Graphics/Primitive3D.h"

#include "Files/Graphics/ColourWord.h"
#include "Files/Graphics/DrawColour.h"
#include "Files/Graphics/GPUState.h"
#include "Files/Graphics/Recorder.h"
#include "Files/Graphics/TextureTable.h"
#include "Files/Graphics_API/CommonOpenGL/Textures.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr float kTwoPi = 6.28318530718f;
constexpr float kPi = 3.14159265359f;
constexpr int kStride = static_cast<int>(sizeof(SVertexPNCT));

struct SPrimitive3D
{
    int32_t kind;
    int32_t texture;
    // Set when the texture is a part of a larger page. When it is null the page sizes below may be
    // left from an earlier run and are not read.
    const TKTPageEntry* entry;
    float pageWidth;
    float pageHeight;
    int32_t count;
    int32_t capacity;
    SVertexPNCT verts[PRIMITIVE_3D_BUFFER];
};

SPrimitive3D s_Prim = {};
SRecorderNode* s_RecordingNode = nullptr;

// A flush keeps no vertices of a triangle list, so its capacity must be divisible by three or a
// triangle would be cut in two. A kind out of range gets 0: Add then flushes before each vertex
// and SendRun refuses the run, so nothing is drawn.
int CapacityOf(int kind)
{
    if (kind == PR_TRIANGLELIST) return PRIMITIVE_3D_BUFFER - 1;
    return (kind >= PR_POINTLIST && kind <= PR_TRIANGLEFAN) ? PRIMITIVE_3D_BUFFER : 0;
}

void Reset(int kind, int64_t texture, int capacity)
{
    s_Prim.count = 0;
    s_Prim.kind = kind;
    s_Prim.texture = -1;
    s_Prim.entry = nullptr;
    s_Prim.capacity = capacity;
    int slot = -1;
    TKTPageEntry* entry = nullptr;
    if (texture == -1 || !GR_Texture_ResolveScriptValue(texture, &slot, &entry)) return;
    if (entry == nullptr)
    {
        s_Prim.texture = slot;
        return;
    }
    s_Prim.entry = entry;
    s_Prim.texture = entry->tex;
    // A page texture that does not exist gets size 0, which makes Add skip the mapping instead of
    // dividing by zero.
    const SGLTexture* t = GR_Texture_Exists(entry->tex) ? GR_Texture_GetGLTexture(entry->tex) : nullptr;
    s_Prim.pageWidth = t ? static_cast<float>(t->width) : 0.0f;
    s_Prim.pageHeight = t ? static_cast<float>(t->height) : 0.0f;
}

// Bit 0 of a colour word is 0 for the draw colour and 1 for a colour given with the vertex:
// 0xFFFFFFFF goes out as 0xFFFFFFFE here but stays whole in GivenColourWord.
uint32_t DrawColourWord()
{
    return GR_Draw_GetColour() & ~1u;
}

uint32_t GivenColourWord(uint32_t colour, float alpha)
{
    return Colour_WithAlpha(colour, Colour_AlphaToByte(alpha)) | 1u;
}

// The count is left as it is, so a caller must start a new run or set the count itself before
// adding unrelated vertices.
void SendRun()
{
    if (s_Prim.kind < PR_POINTLIST || s_Prim.kind > PR_TRIANGLEFAN || s_Prim.count <= 0) return;
    if (s_RecordingNode != nullptr)
    {
        Recorder_AddPrimitive(s_RecordingNode, s_Prim.kind, s_Prim.count, s_Prim.verts);
        return;
    }
    SGLTexture* t = GR_Texture_Exists(s_Prim.texture) ? GR_Texture_GetGLTexture(s_Prim.texture) : nullptr;
    void* out = GR_Batch_AllocVerts(s_Prim.kind, t, kStride, s_Prim.count);
    if (out) std::memcpy(out, s_Prim.verts, sizeof(SVertexPNCT) * static_cast<size_t>(s_Prim.count));
}

void Add(float x, float y, float z, float nx, float ny, float nz, uint32_t colour, float u, float v)
{
    // Making room first lets the new vertex join those the flush kept, so a strip or fan goes on
    // unbroken.
    if (s_Prim.count >= s_Prim.capacity) GR_3D_PrimitiveFlush();
    if (s_Prim.entry && s_Prim.pageWidth != 0.0f && s_Prim.pageHeight != 0.0f)
    {
        // For a part at x = 64, 32 wide, on a page 256 wide, u = 0.5 becomes (64 + 32 * 0.5) / 256
        // = 0.3125.
        u = (static_cast<float>(s_Prim.entry->x) + static_cast<float>(s_Prim.entry->cropW) * u) / s_Prim.pageWidth;
        v = (static_cast<float>(s_Prim.entry->y) + static_cast<float>(s_Prim.entry->cropH) * v) / s_Prim.pageHeight;
    }
    s_Prim.verts[s_Prim.count++] = {x, y, z, nx, ny, nz, colour, u, v};
}

// A shape vertex: the draw colour.
void Put(float x, float y, float z, float nx, float ny, float nz, float u, float v)
{
    Add(x, y, z, nx, ny, nz, DrawColourWord(), u, v);
}

// Keeps the texture, entry and capacity of the last Reset, so a shape of several runs resolves its
// texture once. Vertices not yet sent are dropped.
void StartRun(int kind)
{
    s_Prim.kind = kind;
    s_Prim.count = 0;
}

// The frame every shape draws in: a batch flush, texture repeat on, the primitive reset to the shape's texture.
bool BeginShape(int64_t texture, int capacity)
{
    // Vertices batched earlier must be drawn with the old repeat setting, so they go out before it
    // changes; EndShape flushes for the same reason.
    GR_Batch_Flush();
    const bool repeat = GR_D3D_GetRepeat();
    GR_D3D_SetRepeat(true);
    Reset(PR_TRIANGLELIST, texture, capacity);
    return repeat;
}

void EndShape(bool repeat)
{
    GR_Batch_Flush();
    GR_D3D_SetRepeat(repeat);
}

struct SRing
{
    int steps;
    float c[129];
    float s[129];
};

void MakeRing(SRing* ring, int steps)
{
    // Fewer than 3 steps enclose no area and more than 128 would overrun the arrays: 1 becomes 3,
    // and 500 becomes 128.
    ring->steps = std::clamp(steps, 3, 128);
    // The extra last point closes the ring at a full turn, so a strip can end there with u = h
    // although it began at the same place with u = 0.
    for (int j = 0; j <= ring->steps; ++j)
    {
        const float a = static_cast<float>(j) * kTwoPi / static_cast<float>(ring->steps);
        ring->c[j] = std::cos(a);
        ring->s[j] = std::sin(a);
    }
}

// The fan closing a cylinder or cone at z1: rim points in reverse order, facing down.
void LowerCap(const SRing& r, float cx, float cy, float rx, float ry, float z1)
{
    StartRun(PR_TRIANGLEFAN);
    Put(cx, cy, z1, 0, 0, -1, 0, 0);
    for (int j = r.steps; j >= 0; --j)
        Put(cx + r.c[j] * rx, cy + r.s[j] * ry, z1, 0, 0, -1, 0, 0);
    SendRun();
}
} // namespace

void GR_3D_SetRecordingNode(SRecorderNode* node)
{
    s_RecordingNode = node;
}

SRecorderNode* GR_3D_GetRecordingNode()
{
    return s_RecordingNode;
}

void GR_3D_PrimitiveBegin(int kind, int64_t texture)
{
    Reset(kind, texture, CapacityOf(kind));
}

void GR_3D_Vertex(float x, float y, float z)
{
    Add(x, y, z, 0, 0, 0, DrawColourWord(), 0, 0);
}

void GR_3D_VertexColour(float x, float y, float z, uint32_t colour, float alpha)
{
    Add(x, y, z, 0, 0, 0, GivenColourWord(colour, alpha), 0, 0);
}

void GR_3D_VertexTexture(float x, float y, float z, float u, float v)
{
    Add(x, y, z, 0, 0, 0, DrawColourWord(), u, v);
}

void GR_3D_VertexTextureColour(float x, float y, float z, float u, float v, uint32_t colour, float alpha)
{
    Add(x, y, z, 0, 0, 0, GivenColourWord(colour, alpha), u, v);
}

void GR_3D_VertexNormal(float x, float y, float z, float nx, float ny, float nz)
{
    Add(x, y, z, nx, ny, nz, DrawColourWord(), 0, 0);
}

void GR_3D_VertexNormalColour(float x, float y, float z, float nx, float ny, float nz, uint32_t colour, float alpha)
{
    Add(x, y, z, nx, ny, nz, GivenColourWord(colour, alpha), 0, 0);
}

void GR_3D_VertexNormalTexture(float x, float y, float z, float nx, float ny, float nz, float u, float v)
{
    Add(x, y, z, nx, ny, nz, DrawColourWord(), u, v);
}

void GR_3D_VertexNormalTextureColour(float x, float y, float z, float nx, float ny, float nz, float u, float v,
                                     uint32_t colour, float alpha)
{
    Add(x, y, z, nx, ny, nz, GivenColourWord(colour, alpha), u, v);
}

void GR_3D_PrimitiveEnd()
{
    SendRun();
}

// Saves the vertices that the next line or triangle shares with the ones already stored, sends the
// run, then puts the saved ones at the front. The separate list kinds share none and restart
// empty.
void GR_3D_PrimitiveFlush()
{
    const int n = s_Prim.count;
    SVertexPNCT keep[3];
    int kept = 0;
    if (s_Prim.kind == PR_LINESTRIP && n >= 1)
    {
        keep[kept++] = s_Prim.verts[n - 1];
    }
    else if (s_Prim.kind == PR_TRIANGLEFAN && n >= 2)
    {
        keep[kept++] = s_Prim.verts[0];
        keep[kept++] = s_Prim.verts[n - 1];
    }
    else if (s_Prim.kind == PR_TRIANGLESTRIP && n >= 2)
    {
        // An odd count repeats A so the next triangle keeps the winding it has in the unbroken strip.
        keep[kept++] = s_Prim.verts[n - 2];
        // With 5 vertices sent, the next triangle starts at index 3, an odd place, where a strip's
        // winding is reversed. A, A, B spends place 0 on an empty triangle, so A, B and the next
        // vertex fall on odd place 1.
        if (n % 2 == 1) keep[kept++] = s_Prim.verts[n - 2];
        keep[kept++] = s_Prim.verts[n - 1];
    }
    SendRun();
    for (int i = 0; i < kept; ++i)
        s_Prim.verts[i] = keep[i];
    s_Prim.count = kept;
}

void GR_3D_DrawBlock(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float h, float v)
{
    const bool repeat = BeginShape(texture, PRIMITIVE_3D_BUFFER - 1);
    StartRun(PR_TRIANGLELIST);
    // Each face: its four corners as (position, u, v), drawn as the triangles (0, 1, 2) and (2, 3, 0).
    struct SCorner
    {
        float x, y, z, u, v;
    };
    const SCorner faces[6][4] = {
        {{x1, y1, z1, 0, 0}, {x1, y2, z1, 0, v}, {x2, y2, z1, h, v}, {x2, y1, z1, h, 0}},
        {{x1, y1, z2, 0, 0}, {x2, y1, z2, h, 0}, {x2, y2, z2, h, v}, {x1, y2, z2, 0, v}},
        {{x1, y2, z1, 0, 0}, {x1, y2, z2, 0, v}, {x2, y2, z2, h, v}, {x2, y2, z1, h, 0}},
        {{x2, y2, z1, 0, 0}, {x2, y2, z2, 0, v}, {x2, y1, z2, h, v}, {x2, y1, z1, h, 0}},
        {{x2, y1, z1, 0, 0}, {x2, y1, z2, 0, v}, {x1, y1, z2, h, v}, {x1, y1, z1, h, 0}},
        {{x1, y1, z1, 0, 0}, {x1, y1, z2, 0, v}, {x1, y2, z2, h, v}, {x1, y2, z1, h, 0}},
    };
    // One normal for each row of faces, in the same order. They are fixed, so they point outwards
    // only while x1 < x2, y1 < y2 and z1 < z2.
    const float normals[6][3] = {{0, 0, -1}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {0, -1, 0}, {-1, 0, 0}};
    const int order[6] = {0, 1, 2, 2, 3, 0};
    for (int f = 0; f < 6; ++f)
        for (int k : order)
        {
            const SCorner& c = faces[f][k];
            Put(c.x, c.y, c.z, normals[f][0], normals[f][1], normals[f][2], c.u, c.v);
        }
    SendRun();
    EndShape(repeat);
}

void GR_3D_DrawCylinder(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float h, float v,
                        bool closed, int steps)
{
    const bool repeat = BeginShape(texture, PRIMITIVE_3D_BUFFER);
    SRing r;
    MakeRing(&r, steps);
    const float cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, rx = (x2 - x1) / 2, ry = (y2 - y1) / 2;
    const float n = static_cast<float>(r.steps);
    if (closed)
    {
        StartRun(PR_TRIANGLEFAN);
        Put(cx, cy, z2, 0, 0, 1, 0, v);
        for (int j = 0; j <= r.steps; ++j)
            Put(cx + r.c[j] * rx, cy + r.s[j] * ry, z2, 0, 0, 1, 0, v);
        SendRun();
    }
    StartRun(PR_TRIANGLESTRIP);
    for (int j = 0; j <= r.steps; ++j)
    {
        // Upper and lower point share u, which grows from 0 to h round the ring. The normal is the
        // ring direction itself, so it has unit length whatever the radii.
        const float px = cx + r.c[j] * rx, py = cy + r.s[j] * ry, u = static_cast<float>(j) * h / n;
        Put(px, py, z2, r.c[j], r.s[j], 0, u, v);
        Put(px, py, z1, r.c[j], r.s[j], 0, u, 0);
    }
    SendRun();
    if (closed) LowerCap(r, cx, cy, rx, ry, z1);
    EndShape(repeat);
}

void GR_3D_DrawCone(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float h, float v,
                    bool closed, int steps)
{
    const bool repeat = BeginShape(texture, PRIMITIVE_3D_BUFFER);
    SRing r;
    MakeRing(&r, steps);
    const float cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, rx = (x2 - x1) / 2, ry = (y2 - y1) / 2;
    const float n = static_cast<float>(r.steps);
    StartRun(PR_TRIANGLESTRIP);
    for (int j = 0; j <= r.steps; ++j)
    {
        const float u = static_cast<float>(j) * h / n;
        // The tip is repeated at each step so that it can carry that step's u; every second
        // triangle of the strip is therefore empty.
        Put(cx, cy, z2, 0, 0, 1, u, v);
        Put(cx + r.c[j] * rx, cy + r.s[j] * ry, z1, r.c[j], r.s[j], 0, u, 0);
    }
    SendRun();
    if (closed) LowerCap(r, cx, cy, rx, ry, z1);
    EndShape(repeat);
}

void GR_3D_DrawEllipsoid(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float h, float v,
                         int steps)
{
    const bool repeat = BeginShape(texture, PRIMITIVE_3D_BUFFER);
    SRing r;
    MakeRing(&r, steps);
    const float cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, cz = (z1 + z2) / 2;
    const float rx = (x2 - x1) / 2, ry = (y2 - y1) / 2, rz = (z2 - z1) / 2;
    // Pole to pole is half a turn, so it takes half as many bands as there are steps round,
    // rounded up: 5 steps give 3 bands.
    const int bands = (r.steps + 1) / 2;
    const float n = static_cast<float>(r.steps), b = static_cast<float>(bands);
    for (int k = 0; k < bands; ++k)
    {
        // The angle runs from 0 at z2 to pi at z1. A band's second angle is computed exactly as
        // the next band's first, so neighbouring strips meet without a gap.
        const float phi[2] = {static_cast<float>(k) * kPi / b, static_cast<float>(k + 1) * kPi / b};
        const float tv[2] = {static_cast<float>(k) * v / b, static_cast<float>(k + 1) * v / b};
        StartRun(PR_TRIANGLESTRIP);
        for (int j = 0; j <= r.steps; ++j)
        {
            const float u = static_cast<float>(j) * h / n;
            for (int e = 0; e < 2; ++e)
            {
                const float sp = std::sin(phi[e]), cp = std::cos(phi[e]);
                Put(cx + rx * sp * r.c[j], cy + ry * sp * r.s[j], cz + rz * cp, r.c[j] * sp, r.s[j] * sp, cp, u, tv[e]);
            }
        }
        SendRun();
    }
    EndShape(repeat);
}

void GR_3D_DrawWall(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float h, float v)
{
    const bool repeat = BeginShape(texture, PRIMITIVE_3D_BUFFER);
    const float dx = x2 - x1, dy = y2 - y1, length = std::sqrt(dx * dx + dy * dy);
    // A wall with no horizontal length would divide by zero, so it draws nothing, but EndShape
    // still has to run to restore the repeat setting.
    if (length != 0.0f)
    {
        // The wall's direction turned by a quarter: from (0, 0) to (10, 0) the normal is (0, -1),
        // and swapping the ends turns it round.
        const float nx = dy / length, ny = -dx / length;
        StartRun(PR_TRIANGLEFAN);
        Put(x1, y1, z1, nx, ny, 0, 0, 0);
        Put(x2, y2, z1, nx, ny, 0, h, 0);
        Put(x2, y2, z2, nx, ny, 0, h, v);
        Put(x1, y1, z2, nx, ny, 0, 0, v);
        SendRun();
    }
    EndShape(repeat);
}

void GR_3D_DrawFloor(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float h, float v)
{
    const bool repeat = BeginShape(texture, PRIMITIVE_3D_BUFFER);
    const float dx = x2 - x1, dz = z2 - z1, length = std::sqrt(dx * dx + dz * dz);
    if (length != 0.0f)
    {
        // The slope runs along x alone, so the normal has no y part. A level floor with x2 > x1
        // gets (0, 0, 1), and dx = 3, dz = 4 gives (-0.8, 0, 0.6).
        const float nx = -dz / length, nz = dx / length;
        StartRun(PR_TRIANGLEFAN);
        Put(x1, y1, z1, nx, 0, nz, 0, 0);
        Put(x1, y2, z1, nx, 0, nz, 0, v);
        Put(x2, y2, z2, nx, 0, nz, h, v);
        Put(x2, y1, z2, nx, 0, nz, h, 0);
        SendRun();
    }
    EndShape(repeat);
}
