// Drawing vector sprites into the vertex batch: timeline frames with clip layers in the stencil buffer, placed
// objects with their colour transforms and anti-aliasing width, shapes as triangles with optional fringes, the
// draw_shape back end with its own mask stack, and the collision_shape point test.
#include "Files/Sprite/Sprite.h"
#include "Files/Sprite/SpriteVector.h"

#include "Files/Function/Function_Graphics.h"
#include "Files/Graphics/DrawColour.h"
#include "Files/Graphics/GPUState.h"
#include "Files/Graphics/Matrix.h"
#include "Files/Graphics/Shader.h"
#include "Files/Graphics/TextureTable.h"
#include "Files/Graphics_API/CommonOpenGL/Device.h"
#include "Files/Graphics_API/CommonOpenGL/Transforms.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"
#include "Files/Support/Console.h"

#include <algorithm>
#include <cmath>

namespace
{
// Turns the shapes of a sprite's dictionary into coloured or textured triangles, and tests points
// against them. DrawVectorFrame walks the objects of one frame and hands each to SWF_DrawObject,
// which combines matrices and colours for SWF_DrawShape; that transforms points into the shared
// buffers below, picks a paint and lets Emit write the vertices. Clip layers are drawn into the
// stencil by incrementing it and drawn again by decrementing it when they end. DrawShape calls
// SWF_DrawShape directly and keeps its masks in static storage between calls, so id -1 must come
// before the shapes and id -2 after them.
constexpr int kMaxPoints = 65536;
constexpr int kMaxMasks = 256;
constexpr int32_t kFuncAlways = 8, kFuncEqual = 3, kOpKeep = 1, kOpIncrement = 7, kOpDecrement = 8;

// Transformed points of the subshape being drawn (module state, overwritten by every subshape).
SWF_Point s_FillBase[kMaxPoints], s_FillFringe[kMaxPoints], s_LineBase[kMaxPoints], s_LineFringe[kMaxPoints];

// The 64-bit parameter lets products of colour terms reach the clamp unwrapped: -20 becomes 0 and
// 300 becomes 255.
int32_t Clamp255(int64_t v)
{
    return static_cast<int32_t>(std::clamp<int64_t>(v, 0, 255));
}

// Element 0 lands in the lowest byte and element 3, the alpha, in the highest. The values must
// already lie in 0..255, since a larger or negative one would spill into the bytes above its own.
uint32_t Pack(const int32_t* c)
{
    return static_cast<uint32_t>(c[0]) | static_cast<uint32_t>(c[1]) << 8 | static_cast<uint32_t>(c[2]) << 16 |
           static_cast<uint32_t>(c[3]) << 24;
}

// The inner and fringe colours of a colour byte quad through the colour sets.
uint32_t Transformed(uint32_t colour, const int32_t* blend, const int32_t* mul, const int32_t* add)
{
    int32_t out[4];
    for (int k = 0; k < 4; ++k)
    {
        // The colour sets come from the file: taken in 64 bits, which hold any of their products.
        const int64_t c = static_cast<int64_t>((colour >> (8 * k)) & 255);
        // Blend comes first, then the multiplier, each rounded down by its shift, and the clamp
        // waits until the add term is in, so a negative add can still darken. A byte of 255 with
        // blend 255, multiplier 256 and add 0 goes 65025 >> 8 = 254, then 254 * 256 >> 8 = 254.
        out[k] = Clamp255((((c * blend[k]) >> 8) * mul[k] >> 8) + add[k]);
    }
    return Pack(out);
}

// Textured fills take their colour from the texture: the sets alone tint it.
uint32_t TexturedTint(const int32_t* blend, const int32_t* mul, const int32_t* add)
{
    int32_t out[4];
    // With no colour byte to scale, one division by 256 is enough: multiplier 256, blend 255 and
    // add 0 give exactly 255.
    for (int k = 0; k < 4; ++k)
        out[k] = Clamp255(static_cast<int64_t>(mul[k]) * blend[k] / 256 + add[k]);
    return Pack(out);
}

void Scale(float* m, float sx, float sy)
{
    Matrix_BuildIdentity(m);
    m[0] = sx;
    m[5] = sy;
}

// The offset sits in elements 12 and 13, the row-vector layout that Apply reads and ReadMatrix
// fills.
void Translate(float* m, float x, float y)
{
    Matrix_BuildIdentity(m);
    m[12] = x;
    m[13] = y;
}

// out = a x b x c (a applied first).
void Chain(float* out, const float* a, const float* b, const float* c)
{
    float ab[16];
    Matrix_Multiply(ab, a, b);
    Matrix_Multiply(out, ab, c);
}

// Uses only the 2D part of the matrix and never divides by w, which suits the scale, rotation and
// translation matrices built here. With a scale of 0.05 and a translation of (10, 20), the point
// (200, 40) becomes (20, 22).
SWF_Point Apply(const float* m, float x, float y)
{
    return {m[0] * x + m[4] * y + m[12], m[1] * x + m[5] * y + m[13]};
}

// How a run of triangles is painted: untextured, one texel of a texture, or texture coordinates mapped from the
// untransformed points (fringe points moved out by their offsets).
struct SPaint
{
    SGLTexture* texture = nullptr; // null: untextured
    // When null, every vertex gets the fixed u and v below. Otherwise it points at a matrix the
    // caller owns, which must stay alive until Emit returns.
    const float* uvMatrix = nullptr;
    float u = 0, v = 0;
    // Points in object units, before the world matrix, indexed by the same k as the transformed
    // base points.
    const SWF_Point* source = nullptr;
    const std::vector<SWF_Point>* offsets = nullptr;
    // Fringe width in object units. It must equal the width given to TransformPoints, or the
    // texture would shift against the fringe geometry.
    float d = 1;
};

void TexCoord(const SPaint& p, size_t k, bool fringe, float* u, float* v)
{
    if (p.uvMatrix == nullptr)
    {
        *u = p.u;
        *v = p.v;
        return;
    }
    SWF_Point s = p.source[k];
    // The offset list may be shorter than the point list. A point without an offset keeps its base
    // coordinate, just as TransformPoints leaves its fringe position on the base point.
    if (fringe && p.offsets != nullptr && k < p.offsets->size())
    {
        s.x += (*p.offsets)[k].x * p.d;
        s.y += (*p.offsets)[k].y * p.d;
    }
    const SWF_Point t = Apply(p.uvMatrix, s.x, s.y);
    *u = t.x;
    *v = t.y;
}

// Writes vertex i of a reserved block in the paint's format.
void Put(const SPaint& p, void* block, int i, const SWF_Point& at, float z, uint32_t colour, size_t k, bool fringe)
{
    // Reserve makes the same null test, so the vertex size it asked for matches the structure
    // written here. Changing one test without the other would write vertices at the wrong stride.
    if (p.texture == nullptr)
    {
        static_cast<SVertexPC*>(block)[i] = {at.x, at.y, z, colour};
        return;
    }
    float u, v;
    TexCoord(p, k, fringe, &u, &v);
    static_cast<SVertexPCT*>(block)[i] = {at.x, at.y, z, colour, u, v};
}

void* Reserve(const SPaint& p, int n)
{
    // An untextured paint still needs a texture for the batch, so it goes out with the white one
    // and the smaller vertex without coordinates.
    if (p.texture == nullptr)
        return GR_Batch_AllocVerts(PR_TRIANGLELIST, GR_D3D_GetWhiteTexture(), sizeof(SVertexPC), n);
    return GR_Batch_AllocVerts(PR_TRIANGLELIST, p.texture, sizeof(SVertexPCT), n);
}

// The fringe triangles of the edges (when anti-aliasing), then the triangles, in the largest chunks the batch takes.
void Emit(const SPaint& p, const SWF_Point* base, const SWF_Point* fringe, const std::vector<uint16_t>* edges,
          const std::vector<uint16_t>& triangles, uint32_t inner, uint32_t outer)
{
    // Read once, so the fringes and the triangles of one run share the same depth.
    const float z = GR_Draw_GetDepth();
    const int maxVerts = GR_Batch_MaxVerts();
    if (edges != nullptr)
    {
        // Each edge becomes a quad of six vertices, and a chunk holds whole quads only. With room
        // for 1000 vertices a chunk is 166 edges, so 400 edges go out as 166, 166 and 68. The loop
        // steps by chunk, so the batch must take at least six vertices.
        const size_t count = edges->size() / 2, chunk = static_cast<size_t>(maxVerts / 6);
        for (size_t first = 0; first < count; first += chunk)
        {
            const int n = static_cast<int>(std::min(chunk, count - first));
            void* block = Reserve(p, n * 6);
            // A refused reservation gives up the rest of the run, including the triangles that
            // would have followed the fringes.
            if (block == nullptr) return;
            for (int e = 0; e < n; ++e)
            {
                // The quad is the two triangles (base a, base b, fringe a) and (fringe a, base b,
                // fringe b). Base corners carry the inner colour and fringe corners the outer one,
                // so the colour runs from one to the other across the fringe width.
                const size_t a = (*edges)[2 * (first + e)], b = (*edges)[2 * (first + e) + 1];
                Put(p, block, 6 * e + 0, base[a], z, inner, a, false);
                Put(p, block, 6 * e + 1, base[b], z, inner, b, false);
                Put(p, block, 6 * e + 2, fringe[a], z, outer, a, true);
                Put(p, block, 6 * e + 3, fringe[a], z, outer, a, true);
                Put(p, block, 6 * e + 4, base[b], z, inner, b, false);
                Put(p, block, 6 * e + 5, fringe[b], z, outer, b, true);
            }
        }
    }
    // The same chunking with three vertices per triangle; the division drops an incomplete triple
    // at the end of the list.
    const size_t count = triangles.size() / 3, chunk = static_cast<size_t>(maxVerts / 3);
    for (size_t first = 0; first < count; first += chunk)
    {
        const int n = static_cast<int>(std::min(chunk, count - first));
        void* block = Reserve(p, n * 3);
        if (block == nullptr) return;
        for (int i = 0; i < 3 * n; ++i)
        {
            const size_t k = triangles[3 * first + i];
            Put(p, block, i, base[k], z, inner, k, false);
        }
    }
}

// Base points through the matrix; fringe points moved out by the offsets (width d) through its linear part. False
// (with the message) when there are more points than the buffers hold.
bool TransformPoints(const std::vector<SWF_Point>& points, const std::vector<SWF_Point>& offsets, bool antiAlias,
                     const float* m, float d, SWF_Point* base, SWF_Point* fringe, const char* tooManyOffsets)
{
    // Only the offsets are counted in here. Callers must compare points.size() with kMaxPoints
    // beforehand, because base is filled before any test.
    const size_t n = points.size();
    for (size_t k = 0; k < n; ++k)
        base[k] = Apply(m, points[k].x, points[k].y);
    // The fringe buffer is left untouched in this case. SWF_DrawShape passes no edges to Emit
    // under the same conditions, so stale fringe points are not read.
    if (!antiAlias || offsets.empty()) return true;
    if (offsets.size() > static_cast<size_t>(kMaxPoints))
    {
        if (tooManyOffsets != nullptr) DebugConsole->Output("%s", tooManyOffsets);
        return false;
    }
    for (size_t k = 0; k < n; ++k)
    {
        fringe[k] = base[k];
        // A point with no offset keeps its fringe on the base point, which gives its edges no
        // width at that end.
        if (k >= offsets.size()) continue;
        const float ox = offsets[k].x * d, oy = offsets[k].y * d;
        // An offset is a direction, so only the linear part applies; the translation is already in
        // the base point. With a scale of 0.05 and d = 20, the offset (1, 0) moves the fringe by
        // one pixel.
        fringe[k].x += m[0] * ox + m[4] * oy;
        fringe[k].y += m[1] * ox + m[5] * oy;
    }
    return true;
}

// The texture behind a page entry of the sprite, or null.
const TKTPageEntry* SpriteEntry(const CSprite* sprite, int index, STexturePage** page)
{
    // On this early return the page pointer is not written, so callers set it to null first. A
    // found entry can also come with a null page, so both results need a test.
    if (index < 0 || index >= sprite->m_vectorEntryCount || sprite->m_ppTPE == nullptr) return nullptr;
    const TKTPageEntry* entry = sprite->m_ppTPE[index];
    *page = entry != nullptr ? GR_Texture_GetPage(entry->tex) : nullptr;
    return entry;
}

// Skipped leaves out the fill alone, and the subshape's line is still drawn. EndGroup also drops
// that line and the remaining subshapes of the style group, while the next group starts afresh.
enum class EFill
{
    Drawn,
    Skipped,
    EndGroup
};

// Paint of a gradient or bitmap fill (mapping in uv), or why it is not drawn.
EFill TexturedFill(const CSprite* sprite, const SWF_FillStyle* fill, const float* gradient, float* uv, SPaint* p)
{
    float a[16], b[16];
    if (const auto* g = dynamic_cast<const SWF_GradientFill*>(fill))
    {
        // A non-negative entryIndex means the gradient is part of a texture page shared with other
        // images; otherwise it has a texture of its own.
        if (g->entryIndex >= 0)
        {
            STexturePage* page = nullptr;
            const TKTPageEntry* e = SpriteEntry(sprite, g->entryIndex, &page);
            if (e == nullptr || page == nullptr || page->texture == nullptr) return EFill::EndGroup;
            const float tw = page->width, th = page->height;
            float ga[16];
            Matrix_Multiply(ga, g->matrix, gradient);
            // The factor is the width less one, so that 1 lands on the entry's last texel and not
            // on its neighbour. For an entry 256 wide at x = 10 on a page of 1024, coordinate 0
            // maps to 10/1024 and coordinate 1 to 265/1024.
            Scale(a, (e->w - 1) / tw, (e->h - 1) / th);
            Translate(b, e->x / tw, e->y / th);
            Chain(uv, ga, a, b);
            p->texture = page->texture;
        }
        else
        {
            if (g->textureIndex < 0 || !GR_Texture_Exists(g->textureIndex)) return EFill::Skipped;
            Matrix_Multiply(uv, g->matrix, gradient);
            p->texture = GR_Texture_GetGLTexture(g->textureIndex);
        }
        // These sampler states are not put back here. DrawVectorFrame and DrawShape save them on
        // entry and restore them at the end.
        GR_D3D_SetSamplerState(0, SS_AddressU, 1);
        GR_D3D_SetSamplerState(0, SS_AddressV, 1);
        return p->texture != nullptr ? EFill::Drawn : EFill::Skipped;
    }
    // The cast is unchecked: ReadFill creates solid, gradient and bitmap fills only, SWF_DrawShape
    // handles the solid ones itself, and gradients have returned above.
    const auto* f = static_cast<const SWF_BitmapFill*>(fill);
    if (f->dictionaryIndex < 0 || static_cast<size_t>(f->dictionaryIndex) >= sprite->m_vectorDictionary.size())
        return EFill::Skipped;
    // The index may name an item that is not a bitmap; the cast then gives null and the fill is
    // skipped.
    const auto* bitmap = dynamic_cast<const SWF_Bitmap*>(sprite->m_vectorDictionary[f->dictionaryIndex]);
    if (bitmap == nullptr) return EFill::Skipped;
    if (bitmap->entryIndex >= 0)
    {
        STexturePage* page = nullptr;
        const TKTPageEntry* e = SpriteEntry(sprite, bitmap->entryIndex, &page);
        if (e == nullptr || page == nullptr || page->texture == nullptr || e->w <= 0 || e->h <= 0)
            return EFill::EndGroup;
        const float tw = page->width, th = page->height, fw = e->origW, fh = e->origH;
        // The fill matrix yields pixels of the original image, which may be stored smaller on the
        // page. An image 200 wide stored 100 wide at x = 50 on a page of 1024 is moved by 50 * 200
        // / 100 = 100, so pixel 200 becomes 300 * 100 / (200 * 1024) = 150/1024, the entry's right
        // edge.
        Translate(a, e->x * fw / e->w, e->y * fh / e->h);
        Scale(b, e->w / (fw * tw), e->h / (fh * th));
        Chain(uv, f->matrix, a, b);
        p->texture = page->texture;
    }
    else
    {
        if (bitmap->textureIndex < 0 || !GR_Texture_Exists(bitmap->textureIndex)) return EFill::Skipped;
        // A bitmap with its own texture needs only its pixel coordinates divided by the texture
        // size to reach 0..1.
        Scale(a, 1.0f / GR_Texture_GetWidth(bitmap->textureIndex), 1.0f / GR_Texture_GetHeight(bitmap->textureIndex));
        Matrix_Multiply(uv, f->matrix, a);
        p->texture = GR_Texture_GetGLTexture(bitmap->textureIndex);
    }
    const int32_t address = f->bitmapKind == 0 || f->bitmapKind == 2 ? 0 : 1;
    GR_D3D_SetSamplerState(0, SS_AddressU, address);
    GR_D3D_SetSamplerState(0, SS_AddressV, address);
    return p->texture != nullptr ? EFill::Drawn : EFill::Skipped;
}

// The solid-colour texel: the first page entry's position on its texture, used while a shader is set.
bool SolidTexel(const CSprite* sprite, float* u, float* v, int* texture)
{
    // On failure the outputs keep the caller's values. Sizes of zero or less are refused because
    // the texel position is divided by them.
    STexturePage* page = nullptr;
    const TKTPageEntry* e = SpriteEntry(sprite, 0, &page);
    if (e == nullptr || page == nullptr || page->texture == nullptr || page->width <= 0 || page->height <= 0)
        return false;
    *u = static_cast<float>(e->x) / page->width;
    *v = static_cast<float>(e->y) / page->height;
    *texture = e->tex;
    return true;
}

// One screen pixel in object units (scaled by the level), for the fringes' width.
float AntiAliasWidth(const float* m)
{
    float world[16], full[16];
    GR_D3D_GetMatrix(MATRIX_WORLD_VIEW_PROJECTION, world);
    // The object's matrix is joined with the current device transforms, so zooming the view
    // changes the width as well as scaling the sprite does.
    Matrix_Multiply(full, m, world);
    int vx, vy, vw, vh;
    GR_D3D_GetViewport(&vx, &vy, &vw, &vh);
    const float z = GR_Draw_GetDepth();
    auto project = [&](float x, float y, float* ox, float* oy)
    {
        const float px = full[0] * x + full[4] * y + full[8] * z + full[12];
        const float py = full[1] * x + full[5] * y + full[9] * z + full[13];
        const float pw = full[3] * x + full[7] * y + full[11] * z + full[15];
        *ox = pw != 0 ? px / pw : 0;
        *oy = pw != 0 ? py / pw : 0;
    };
    float x0, y0, x1, y1, x2, y2;
    project(0, 0, &x0, &y0);
    project(1, 0, &x1, &y1);
    project(0, 1, &x2, &y2);
    // Lengths of one object unit along x and y after projection, times the viewport size.
    // Projected coordinates span 2 across the viewport, so these are twice the length in pixels.
    const float lx = std::hypot((x1 - x0) * vw, (y1 - y0) * vh);
    const float ly = std::hypot((x2 - x0) * vw, (y2 - y0) * vh);
    // The longer axis sets the width, and a length that is not finite counts as zero.
    const float l = std::max(std::isfinite(lx) ? lx : 0.0f, std::isfinite(ly) ? ly : 0.0f);
    // At a scale of 0.05 and one pixel per world unit, l is 0.1 and d is 20 object units, which is
    // one pixel on screen. A collapsed object gives l = 0 and falls back to 1 instead of dividing
    // by zero.
    const float d = 0.5f * l > 0 ? 2.0f / l : 1.0f;
    return d * Graphics_GetSwfAALevel();
}

// The six render states clip layers change.
struct SStencilStates
{
    // The member order is the order of the initialisers in Save, so the two must change together.
    int32_t ref, enable, func, pass, colourMask, depthWrite;

    static SStencilStates Save()
    {
        return {GR_D3D_GetRenderState(RS_StencilRef),        GR_D3D_GetRenderState(RS_StencilEnable),
                GR_D3D_GetRenderState(RS_StencilFunc),       GR_D3D_GetRenderState(RS_StencilPass),
                GR_D3D_GetRenderState(RS_ColourWriteEnable), GR_D3D_GetRenderState(RS_ZWriteEnable)};
    }
    void Restore() const
    {
        GR_D3D_SetRenderState(RS_StencilRef, ref);
        GR_D3D_SetRenderState(RS_StencilEnable, enable);
        GR_D3D_SetRenderState(RS_StencilFunc, func);
        GR_D3D_SetRenderState(RS_StencilPass, pass);
        GR_D3D_SetRenderState(RS_ColourWriteEnable, colourMask);
        GR_D3D_SetRenderState(RS_ZWriteEnable, depthWrite);
    }
};

// Stencil set-up for drawing a clip layer in (increment) or out (decrement): no colour, no depth.
void StencilOnly(int32_t operation)
{
    // The stencil function lets every covered pixel through, whatever count it already holds, so
    // nested layers add up. The reference value is left alone, as StencilTest sets it afterwards.
    GR_D3D_SetRenderState(RS_StencilEnable, 1);
    GR_D3D_SetRenderState(RS_StencilFunc, kFuncAlways);
    GR_D3D_SetRenderState(RS_StencilPass, operation);
    GR_D3D_SetRenderState(RS_ColourWriteEnable, 0);
    GR_D3D_SetRenderState(RS_ZWriteEnable, 0);
}

// After a layer change: content shows where the stencil equals the number of layers in force.
void StencilTest(int layers, const SStencilStates& saved)
{
    // The stencil stays enabled from the StencilOnly call before it. With two layers in force the
    // reference is 2, so only pixels covered by both pass. Colour and depth writes return to the
    // saved values, since StencilOnly had turned them off.
    GR_D3D_SetRenderState(RS_StencilRef, layers);
    GR_D3D_SetRenderState(RS_StencilFunc, kFuncEqual);
    GR_D3D_SetRenderState(RS_StencilPass, kOpKeep);
    GR_D3D_SetRenderState(RS_ColourWriteEnable, saved.colourMask);
    GR_D3D_SetRenderState(RS_ZWriteEnable, saved.depthWrite);
}

const SWF_Shape* ShapeWithId(const CSprite* sprite, int id, int* index)
{
    // The first item with the id wins, and index is set even when that item is not a shape and the
    // result is null. If no item has the id, index keeps the caller's value.
    for (size_t k = 0; k < sprite->m_vectorDictionary.size(); ++k)
        if (sprite->m_vectorDictionary[k]->id == id)
        {
            *index = static_cast<int>(k);
            return dynamic_cast<const SWF_Shape*>(sprite->m_vectorDictionary[k]);
        }
    return nullptr;
}

// A pending mask of draw_shape: what is needed to draw it again.
struct SShapeMask
{
    int id, depth, clipDepth;
    SVectorColourSets colours;
    float matrix[16];
    float gradient[16];
    bool shaderFlag;
    float u, v;
    int texture;
};
// Shared by all sprites and kept from one DrawShape call to the next. The first s_MaskCount
// entries are in force, and the stencil reference follows that count.
SShapeMask s_Masks[kMaxMasks];
int s_MaskCount = 0;
// Filled by DrawShape with id -1. StencilTest takes its colour and depth write states from here,
// so they are meaningful only after that call.
SStencilStates s_ShapeStates = {};

void GradientMatrix(float* m)
{
    // Maps -16384..16384 onto 0..1: -16384 / 32768 + 0.5 is 0, and the centre 0 becomes 0.5.
    Scale(m, 1.0f / 32768, 1.0f / 32768);
    m[12] = m[13] = 0.5f;
}

void RedrawMask(const CSprite* sprite, const SShapeMask& mask)
{
    // The caller sets the stencil operation first. The mask is redrawn from its stored matrix and
    // without fringes, so it covers the same pixels as when it was added and the decrement cancels
    // the increment.
    int index = -1;
    const SWF_Shape* shape = ShapeWithId(sprite, mask.id, &index);
    if (shape != nullptr)
        SWF_DrawShape(sprite, shape, false, mask.shaderFlag, mask.gradient, 1, mask.u, mask.v, mask.matrix,
                      mask.colours, mask.texture);
}

// The world matrix of a shape drawn at (x, y): twips scaled to pixels, rotated, moved.
void ShapeMatrix(float* out, float x, float y, float xscale, float yscale, float angle)
{
    float s[16], r[16], t[16];
    // Unlike DrawVectorFrame, no sprite origin is subtracted, so the shape's own zero point lands
    // on (x, y).
    Scale(s, 0.05f * xscale, 0.05f * yscale);
    Matrix_BuildRotationZ(r, angle);
    Translate(t, x, y);
    Chain(out, s, r, t);
}
} // namespace

void SWF_DrawShape(const CSprite* sprite, const SWF_Shape* shape, bool antiAlias, bool shaderFlag,
                   const float* gradient, float aaWidth, float texelU, float texelV, const float* matrix,
                   const SVectorColourSets& colours, int texelTexture)
{
    // Callers pass the result of a dynamic_cast, so null is normal here and means the item is not
    // a shape.
    if (shape == nullptr || shape->type != SWF_ITEM_SHAPE || shape->groups.empty()) return;
    SPaint texel;
    // While a shader is set, solid colours are drawn with the textured vertex layout, all vertices
    // pointing at one texel. Without one they use the untextured layout.
    if (shaderFlag)
    {
        texel.texture = GR_Texture_GetGLTexture(texelTexture);
        texel.u = texelU;
        texel.v = texelV;
    }
    for (const SWF_StyleGroup& group : shape->groups)
    {
        bool endGroup = false;
        for (const SWF_Subshape& s : group.subshapes)
        {
            if (endGroup) break;
            // ReadFill stores null for an empty style, and an index past the list gives null as
            // well. Either way no fill is drawn, but the line further down still can be.
            const SWF_FillStyle* fill = s.fillStyle >= 0 && static_cast<size_t>(s.fillStyle) < group.fills.size()
                                            ? group.fills[s.fillStyle]
                                            : nullptr;
            if (s.fillStyle >= 0 && !s.fillTriangles.empty())
            {
                // This has to precede TransformPoints, which writes that many points into the
                // fixed buffers. Skipping here drops the subshape's line too.
                if (s.fillPoints.size() > static_cast<size_t>(kMaxPoints))
                {
                    DebugConsole->Output("SWF subshape has too many verts!!\n");
                    continue;
                }
                if (!TransformPoints(s.fillPoints, s.fillAAOffsets, antiAlias, matrix, aaWidth, s_FillBase,
                                     s_FillFringe, "SWF subshape has too many aa verts!!\n"))
                    continue;
                // Passing no edges is what turns the fringe off in Emit, so the edges go along
                // only if TransformPoints has filled the fringe buffer.
                const std::vector<uint16_t>* edges =
                    antiAlias && !s.fillAAOffsets.empty() && !s.fillAAEdges.empty() ? &s.fillAAEdges : nullptr;
                if (fill != nullptr && fill->kind == SWF_FILL_SOLID)
                {
                    const uint32_t c = static_cast<const SWF_SolidFill*>(fill)->colour;
                    Emit(shaderFlag ? texel : SPaint(), s_FillBase, s_FillFringe, edges, s.fillTriangles,
                         Transformed(c, colours.blend, colours.multipliers, colours.addTerms),
                         Transformed(c, colours.fringeBlend, colours.multipliers, colours.fringeAddTerms));
                }
                else if (fill != nullptr)
                {
                    float uv[16];
                    SPaint paint;
                    const EFill result = TexturedFill(sprite, fill, gradient, uv, &paint);
                    if (result == EFill::EndGroup)
                    {
                        endGroup = true;
                        continue;
                    }
                    if (result == EFill::Drawn)
                    {
                        // The paint borrows uv and the subshape's lists; all of them live until
                        // Emit has returned. The width matches the one used for the fringe points.
                        paint.uvMatrix = uv;
                        paint.source = s.fillPoints.data();
                        paint.offsets = &s.fillAAOffsets;
                        paint.d = aaWidth;
                        Emit(paint, s_FillBase, s_FillFringe, edges, s.fillTriangles,
                             TexturedTint(colours.blend, colours.multipliers, colours.addTerms),
                             TexturedTint(colours.fringeBlend, colours.multipliers, colours.fringeAddTerms));
                    }
                }
            }
            if (s.lineStyle < 0 || s.lineTriangles.empty() ||
                static_cast<size_t>(s.lineStyle) >= group.lineColours.size())
                continue;
            // The line has its own pair of buffers and the same limits as the fill, but is dropped
            // without a message.
            if (s.linePoints.size() > static_cast<size_t>(kMaxPoints) ||
                !TransformPoints(s.linePoints, s.lineAAOffsets, antiAlias, matrix, aaWidth, s_LineBase, s_LineFringe,
                                 nullptr))
                continue;
            const std::vector<uint16_t>* edges =
                antiAlias && !s.lineAAOffsets.empty() && !s.lineAAEdges.empty() ? &s.lineAAEdges : nullptr;
            const uint32_t c = group.lineColours[s.lineStyle];
            Emit(shaderFlag ? texel : SPaint(), s_LineBase, s_LineFringe, edges, s.lineTriangles,
                 Transformed(c, colours.blend, colours.multipliers, colours.addTerms),
                 Transformed(c, colours.fringeBlend, colours.multipliers, colours.fringeAddTerms));
        }
    }
}

void SWF_DrawObject(const CSprite* sprite, const SWF_Object& object, const float* world, const float* gradient,
                    const int32_t* blend, const int32_t* fringeBlend, bool antiAlias)
{
    float m[16];
    // The object's own matrix applies first, then the placement of the whole sprite.
    Matrix_Multiply(m, object.matrix, world);
    // Worked out for each object, since their matrices scale differently. Without anti-aliasing
    // the width is not used for geometry, so the projection is saved.
    const float d = antiAlias ? AntiAliasWidth(m) : 1.0f;
    float u = 0, v = 0;
    int texture = -1;
    // SolidTexel stands first so that u, v and texture are filled whenever possible, whether or
    // not a shader is selected.
    const bool shaderFlag = SolidTexel(sprite, &u, &v, &texture) && Shader_GetSelected() != nullptr;
    if (object.drawFlag == 0 || object.dictionaryIndex < 0 ||
        static_cast<size_t>(object.dictionaryIndex) >= sprite->m_vectorDictionary.size())
        return;
    SVectorColourSets colours;
    for (int k = 0; k < 4; ++k)
    {
        colours.blend[k] = blend[k];
        colours.fringeBlend[k] = fringeBlend[k];
        colours.multipliers[k] = object.multipliers[k];
        colours.addTerms[k] = object.addTerms[k];
        colours.fringeAddTerms[k] = object.fringeAddTerms[k];
    }
    SWF_DrawShape(sprite, dynamic_cast<const SWF_Shape*>(sprite->m_vectorDictionary[object.dictionaryIndex]), antiAlias,
                  shaderFlag, gradient, d, u, v, m, colours, texture);
}

void CSprite::DrawVectorFrame(int frame, uint32_t colour, float xOrigin, float yOrigin, float x, float y, float xscale,
                              float yscale, float angle, float alpha) const
{
    if (m_vectorDictionary.empty() || m_pVectorTimeline == nullptr || m_pVectorTimeline->frames.empty()) return;
    // TexturedFill changes the addressing mode of this stage for each textured fill, so both
    // values are kept for the end.
    const int32_t addressU = GR_D3D_GetSamplerState(0, SS_AddressU), addressV = GR_D3D_GetSamplerState(0, SS_AddressV);
    const SStencilStates saved = SStencilStates::Save();
    const int count = static_cast<int>(m_pVectorTimeline->frames.size());
    // The remainder keeps the sign of frame, hence the correction: with 10 frames, 23 gives 3, and
    // -3 stays -3 and becomes 7.
    int f = frame % count;
    if (f < 0) f += count;
    const SWF_Frame& timelineFrame = m_pVectorTimeline->frames[f];

    const int32_t a = Clamp255(static_cast<int32_t>(alpha * 255));
    const int32_t blend[4] = {static_cast<int32_t>(colour & 255), static_cast<int32_t>((colour >> 8) & 255),
                              static_cast<int32_t>((colour >> 16) & 255), a};
    // The same tint with zero alpha: fringe vertices start from no opacity, which makes the edge
    // fade outwards.
    const int32_t fringeBlend[4] = {blend[0], blend[1], blend[2], 0};
    float world[16], t0[16], s[16], r[16], t1[16], gradient[16];
    // The origin is in pixels but is subtracted before the 0.05 scale, so it is multiplied by 20:
    // an origin of 16 becomes -320, then -16 times xscale. Moving by it first makes the sprite
    // scale and turn around its origin.
    Translate(t0, -20 * xOrigin, -20 * yOrigin);
    Scale(s, xscale * 0.05f, yscale * 0.05f);
    Matrix_BuildRotationZ(r, angle);
    Translate(t1, x, y);
    float sr[16];
    Chain(sr, t0, s, r);
    Matrix_Multiply(world, sr, t1);
    GradientMatrix(gradient);
    const bool antiAlias = Graphics_GetSwfAA();

    // Points into the frame's object list, which does not change during the drawing.
    std::vector<const SWF_Object*> layers;
    auto undo = [&](const SWF_Object* layer)
    {
        // Draws the layer again with the same matrix and no fringes, so each pixel that was
        // incremented is decremented once more. It leaves colour writes off, and the caller must
        // set the states afterwards.
        StencilOnly(kOpDecrement);
        SWF_DrawObject(this, *layer, world, gradient, blend, fringeBlend, false);
    };
    for (const SWF_Object& object : timelineFrame.objects)
    {
        bool popped = false;
        // A layer clips objects up to and including its clipDepth: one with clipDepth 5 still
        // holds for depth 5 and ends at depth 6. Layers can end in any order, so the whole list is
        // searched.
        for (size_t k = 0; k < layers.size();)
            if (layers[k]->clipDepth < object.depth)
            {
                undo(layers[k]);
                layers.erase(layers.begin() + static_cast<std::ptrdiff_t>(k));
                popped = true;
            }
            else
                ++k;
        if (popped) StencilTest(static_cast<int>(layers.size()), saved);
        if (object.clipDepth > 0)
        {
            // Added before drawing, so that the count given to StencilTest includes this layer.
            // Fringes are off because they would widen the clipped area.
            layers.push_back(&object);
            StencilOnly(kOpIncrement);
            SWF_DrawObject(this, object, world, gradient, blend, fringeBlend, false);
            StencilTest(static_cast<int>(layers.size()), saved);
            continue;
        }
        // With no layers in force, content must not depend on what the stencil holds.
        if (layers.empty()) GR_D3D_SetRenderState(RS_StencilEnable, 0);
        SWF_DrawObject(this, object, world, gradient, blend, fringeBlend, antiAlias);
    }
    // Layers still open at the end are taken out of the stencil, so their counts do not clip
    // whatever is drawn next. No StencilTest is needed, as Restore sets all the states.
    for (const SWF_Object* layer : layers)
        undo(layer);
    saved.Restore();
    GR_D3D_SetSamplerState(0, SS_AddressU, addressU);
    GR_D3D_SetSamplerState(0, SS_AddressV, addressV);
}

void CSprite::DrawVectorTiled(int frame, bool htiled, bool vtiled, uint32_t colour, float x, float y, float xscale,
                              float yscale, float areaLeft, float areaTop, float areaWidth, float areaHeight,
                              float alpha) const
{
    // A zero scale would give tiles of no size, and there would be nothing to see.
    if (xscale == 0 || yscale == 0) return;
    auto axis = [](bool tiled, float pos, float origin, float scale, float size, float areaStart, float areaSize,
                   float* first, int* count)
    {
        const float step = std::fabs(scale) * size;
        // Distance from the tile's near edge to its origin. A negative scale mirrors the tile:
        // size 100, origin 20 and scale -1 give -20, and adding the step makes it 80.
        float o = origin * scale;
        if (o < 0) o += step;
        if (!tiled || step <= 0)
        {
            *first = pos;
            *count = 1;
            return;
        }
        float fx = pos - areaStart - o;
        // Reduces the offset to one step, then the start is moved back by a step if needed, so
        // that the first tile begins at or before the area. With pos 130, o = 20, step 100 and the
        // area at 0, 110 becomes 10, then -90, and the first origin is -70. One tile more than the
        // area needs covers the part that lies outside.
        fx = (fx / step - std::floor(fx / step)) * step;
        *first = o + areaStart + (fx > 0 ? fx - step : fx);
        *count = static_cast<int>(std::ceil(areaSize / step)) + 1;
    };
    float x0, y0;
    int columns, rows;
    axis(htiled, x, static_cast<float>(m_xOrigin), xscale, static_cast<float>(m_width), areaLeft, areaWidth, &x0,
         &columns);
    axis(vtiled, y, static_cast<float>(m_yOrigin), yscale, static_cast<float>(m_height), areaTop, areaHeight, &y0,
         &rows);
    const float stepX = std::fabs(xscale) * m_width, stepY = std::fabs(yscale) * m_height;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            DrawVectorFrame(frame, colour, static_cast<float>(m_xOrigin), static_cast<float>(m_yOrigin),
                            x0 + column * stepX, y0 + row * stepY, xscale, yscale, 0, alpha);
}

void CSprite::DrawShape(int id, int depth, int clipDepth, float x, float y, float xscale, float yscale, float angle,
                        uint32_t colour, uint32_t addColour, float alpha) const
{
    if (m_vectorDictionary.empty() || m_pVectorTimeline == nullptr) return;
    // Start of a sequence: keeps the states that StencilTest and the closing call with -2 rely on.
    if (id == -1)
    {
        s_ShapeStates = SStencilStates::Save();
        return;
    }
    if (id == -2)
    {
        // Removes every remaining mask from the stencil in one pass; as all of them go, no test is
        // set in between.
        if (s_MaskCount > 0)
        {
            StencilOnly(kOpDecrement);
            for (int k = 0; k < s_MaskCount; ++k)
                RedrawMask(this, s_Masks[k]);
        }
        s_MaskCount = 0;
        s_ShapeStates.Restore();
        return;
    }
    const int32_t addressU = GR_D3D_GetSamplerState(0, SS_AddressU), addressV = GR_D3D_GetSamplerState(0, SS_AddressV);
    const int32_t a = Clamp255(static_cast<int32_t>(alpha * 255));
    const int32_t r = colour & 255, g = (colour >> 8) & 255, b = (colour >> 16) & 255;
    const int32_t ar = addColour & 255, ag = (addColour >> 8) & 255, ab = (addColour >> 16) & 255;
    SShapeMask shape = {};
    shape.id = id;
    shape.depth = depth;
    shape.clipDepth = clipDepth;
    const SVectorColourSets colours = {
        {r, g, b, a}, {r, g, b, 0}, {255, 255, 255, 255}, {ar, ag, ab, a}, {ar, ag, a, 0}};
    shape.colours = colours;
    ShapeMatrix(shape.matrix, x, y, xscale, yscale, angle);
    GradientMatrix(shape.gradient);
    shape.shaderFlag = SolidTexel(this, &shape.u, &shape.v, &shape.texture) && Shader_GetSelected() != nullptr;

    // Masks whose range ends before this depth are removed first, even if the id turns out to be
    // unknown. Each entry is redrawn before the later ones move down over it, and k stays put to
    // look at the one that moved in.
    for (int k = 0; k < s_MaskCount;)
        if (s_Masks[k].clipDepth < depth)
        {
            StencilOnly(kOpDecrement);
            RedrawMask(this, s_Masks[k]);
            std::copy(s_Masks + k + 1, s_Masks + s_MaskCount, s_Masks + k);
            --s_MaskCount;
            StencilTest(s_MaskCount, s_ShapeStates);
        }
        else
            ++k;

    int index = -1;
    const SWF_Shape* item = ShapeWithId(this, id, &index);
    // Only an unknown id leaves index at -1. An item that is not a shape passes, and SWF_DrawShape
    // then returns at once for the null pointer.
    if (index >= 0)
    {
        bool antiAlias = false;
        bool mask = false;
        if (clipDepth > 0)
        {
            // When the mask list is full, the clip shape is left out altogether. Drawing it would
            // show it as ordinary content.
            if (s_MaskCount < kMaxMasks)
            {
                s_Masks[s_MaskCount++] = shape;
                mask = true;
                StencilOnly(kOpIncrement);
            }
        }
        else
        {
            if (s_MaskCount == 0) GR_D3D_SetRenderState(RS_StencilEnable, 0);
            antiAlias = Graphics_GetSwfAA();
        }
        if (clipDepth <= 0 || mask)
        {
            const float d = antiAlias ? AntiAliasWidth(shape.matrix) : 1.0f;
            SWF_DrawShape(this, item, antiAlias, shape.shaderFlag, shape.gradient, d, shape.u, shape.v, shape.matrix,
                          colours, shape.texture);
        }
        // From here on, shapes drawn by later calls are clipped by this mask as well.
        if (mask) StencilTest(s_MaskCount, s_ShapeStates);
    }
    GR_D3D_SetSamplerState(0, SS_AddressU, addressU);
    GR_D3D_SetSamplerState(0, SS_AddressV, addressV);
}

bool CSprite::ShapeCollision(int id, float x, float y, float angle, float xscale, float yscale, float px,
                             float py) const
{
    int index = -1;
    const SWF_Shape* shape = ShapeWithId(this, id, &index);
    if (shape == nullptr || shape->groups.empty()) return false;
    float m[16];
    // The same matrix as DrawShape uses, so the test matches what is drawn for the same arguments.
    ShapeMatrix(m, x, y, xscale, yscale, angle);
    for (const SWF_StyleGroup& group : shape->groups)
        for (const SWF_Subshape& s : group.subshapes)
        {
            // Only filled areas count; lines and fringes do not. A subshape too large for the
            // buffer is passed over, as in drawing.
            if (s.fillStyle < 0 || s.fillTriangles.empty() || s.fillPoints.size() > static_cast<size_t>(kMaxPoints))
                continue;
            for (size_t k = 0; k < s.fillPoints.size(); ++k)
                s_FillBase[k] = Apply(m, s.fillPoints[k].x, s.fillPoints[k].y);
            for (size_t t = 0; t + 2 < s.fillTriangles.size(); t += 3)
            {
                const SWF_Point& a = s_FillBase[s.fillTriangles[t]];
                const SWF_Point& b = s_FillBase[s.fillTriangles[t + 1]];
                const SWF_Point& c = s_FillBase[s.fillTriangles[t + 2]];
                // Writes the point as a + w3 * (c - a) + w2 * (b - a) and solves for the two
                // weights, so the winding of the triangle does not matter. For a = (0, 0), b =
                // (10, 0), c = (0, 10) and the point (2, 3), the weights are w2 = 0.2 and w3 =
                // 0.3, which is inside.
                const float v0x = c.x - a.x, v0y = c.y - a.y, v1x = b.x - a.x, v1y = b.y - a.y;
                const float v2x = px - a.x, v2y = py - a.y;
                const float d00 = v0x * v0x + v0y * v0y, d01 = v0x * v1x + v0y * v1y, d02 = v0x * v2x + v0y * v2y;
                const float d11 = v1x * v1x + v1y * v1y, d12 = v1x * v2x + v1y * v2y;
                const float denominator = d00 * d11 - d01 * d01;
                // A triangle collapsed to a line or a point has no area to hit and would divide by
                // zero.
                if (denominator == 0) continue;
                const float w3 = (d11 * d02 - d01 * d12) / denominator; // weight of the third vertex
                const float w2 = (d00 * d12 - d01 * d02) / denominator; // weight of the second vertex
                // The edges meeting at the first vertex belong to the triangle, while the edge
                // opposite it, where the weights add up to 1, does not.
                if (w2 >= 0 && w3 >= 0 && w2 + w3 < 1) return true;
            }
        }
    return false;
}
