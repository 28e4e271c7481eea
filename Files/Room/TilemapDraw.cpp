#include "Files/Room/TilemapDraw.h"

#include "Files/Background/Background.h"
#include "Files/Graphics/DrawColour.h"
#include "Files/Graphics/TextureTable.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"
#include "Files/Room/Layer.h"
#include "Files/Room/Tilemap.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// The image cell a tile index shows at a frame; 0 (nothing) for a position outside the tile-id table.
uint32_t ImageCell(const CBackground* tileSet, uint32_t index, int32_t frame)
{
    const int64_t size = static_cast<int64_t>(tileSet->m_tileCount) * tileSet->m_framesPerTile;
    const int64_t at = static_cast<int64_t>(index) * tileSet->m_framesPerTile + frame;
    if (tileSet->m_pTileIds == nullptr || at < 0 || at >= size) return 0;
    return tileSet->m_pTileIds[at];
}

// Tile sets that cannot place a tile (no size, no columns, no frames) draw nothing.
bool Drawable(const CBackground* tileSet)
{
    return tileSet->m_tileWidth > 0 && tileSet->m_tileHeight > 0 && tileSet->m_tileColumns > 0 &&
           tileSet->m_framesPerTile > 0;
}

// One quad of image cell n with the word's orientation bits: mirror swaps left and right, flip top and bottom, and
// rotate turns the result a quarter clockwise; the quad keeps the tile's size.
void WriteQuad(SVertexPCT* v, const STilesetUVs& uv, const CBackground* tileSet, uint32_t n, uint32_t word, float x,
               float y, float z)
{
    const uint32_t columns = static_cast<uint32_t>(tileSet->m_tileColumns);
    const float ua = static_cast<float>(n % columns) * uv.stepU + uv.originU;
    const float va = static_cast<float>(n / columns) * uv.stepV + uv.originV;
    const float ub = ua + uv.tileU, vb = va + uv.tileV;
    const bool mirror = (word & TILE_MIRROR) != 0, flip = (word & TILE_FLIP) != 0;
    const float uL = mirror ? ub : ua, uR = mirror ? ua : ub;
    const float vT = flip ? vb : va, vB = flip ? va : vb;
    const float x2 = x + static_cast<float>(tileSet->m_tileWidth), y2 = y + static_cast<float>(tileSet->m_tileHeight);
    SVertexPCT tl{x, y, z, kWhite, uL, vT}, tr{x2, y, z, kWhite, uR, vT};
    SVertexPCT bl{x, y2, z, kWhite, uL, vB}, br{x2, y2, z, kWhite, uR, vB};
    if ((word & TILE_ROTATE) != 0)
    {
        tl.u = uL, tl.v = vB;
        tr.u = uL, tr.v = vT;
        bl.u = uR, bl.v = vB;
        br.u = uR, br.v = vT;
    }
    // Drawn as the triangles (tl, tr, bl) and (bl, tr, br).
    v[0] = tl;
    v[1] = tr;
    v[2] = bl;
    v[3] = br;
}

// One tile of a trimmed page entry through the general drawer: a part rectangle, signed scales and a turn.
void DrawCropped(const STilesetUVs& uv, const CBackground* tileSet, uint32_t n, uint32_t word, float x, float y)
{
    const uint32_t columns = static_cast<uint32_t>(tileSet->m_tileColumns);
    const float sx = uv.scaleX, sy = uv.scaleY;
    const float tw = static_cast<float>(tileSet->m_tileWidth), th = static_cast<float>(tileSet->m_tileHeight);
    const float bx = static_cast<float>(tileSet->m_tileBorderX), by = static_cast<float>(tileSet->m_tileBorderY);
    const float left = static_cast<float>(n % columns) * (2 * bx * sx + tw * sx) + bx * sx;
    const float top = static_cast<float>(n / columns) * (2 * by * sy + th * sy) + by * sy;
    const float ms = (word & TILE_MIRROR) != 0 ? -1.0f : 1.0f, fs = (word & TILE_FLIP) != 0 ? -1.0f : 1.0f;
    const bool rotate = (word & TILE_ROTATE) != 0;
    const float hw = tw / 2, hh = th / 2;
    const float px = rotate ? x + hh * fs + hh : x + hw - hw * ms;
    const float py = rotate ? y + hw - hw * ms : y + hh - hh * fs;
    tileSet->DrawGeneral(kWhite, kWhite, kWhite, kWhite, left, top, tw * sx, th * sy, px, py, ms / sx, fs / sy,
                         rotate ? -90.0f : 0.0f, 1.0f);
}

// Draws through the general drawer at a depth of the caller's, restoring the drawing depth afterwards.
class CDepthScope
{
public:
    explicit CDepthScope(float depth) : m_saved(GR_Draw_GetDepth()) { GR_Draw_SetDepth(depth); }
    ~CDepthScope() { GR_Draw_SetDepth(m_saved); }
    CDepthScope(const CDepthScope&) = delete;
    CDepthScope& operator=(const CDepthScope&) = delete;

private:
    float m_saved;
};

// Quads written straight into the batch, reserved in runs of at most q and given back when not all are used.
class CQuadRun
{
public:
    CQuadRun(SGLTexture* texture, int64_t remaining)
        : m_texture(texture), m_remaining(remaining), m_max(BATCH_APPEND_LIMIT / 4)
    {
    }
    ~CQuadRun()
    {
        if (m_reserved > 0) GR_Batch_ReturnVerts(static_cast<int>(m_reserved * 4));
    }
    CQuadRun(const CQuadRun&) = delete;
    CQuadRun& operator=(const CQuadRun&) = delete;

    // Room for the quad of the cell being visited; null when the batch refuses.
    SVertexPCT* Next()
    {
        if (m_reserved == 0)
        {
            const int64_t n = std::min<int64_t>(m_remaining, m_max);
            m_next = static_cast<SVertexPCT*>(GR_Batch_AllocQuads(m_texture, 24, static_cast<int>(n), QUAD_STRIP));
            if (m_next == nullptr) return nullptr;
            m_reserved = n;
        }
        SVertexPCT* v = m_next;
        m_next += 4;
        --m_reserved;
        return v;
    }
    // Every visited cell counts, drawn or not.
    void Visited() { --m_remaining; }

private:
    SGLTexture* m_texture;
    int64_t m_remaining;
    int64_t m_max;
    int64_t m_reserved = 0;
    SVertexPCT* m_next = nullptr;
};

void DrawDirect(const SCullRect& region, const STilesetUVs& uv, const CBackground* tileSet,
                const CLayerTilemapElement* map, uint32_t mask, int32_t frame, float x0, float y0, float z)
{
    const int32_t tw = tileSet->m_tileWidth, th = tileSet->m_tileHeight;
    // A map placed beyond any region (or at no number at all) draws nothing; converting such a place would be
    // undefined.
    constexpr float kFarAway = 1e15f;
    if (!(std::fabs(x0) < kFarAway && std::fabs(y0) < kFarAway)) return;
    const int64_t xi = static_cast<int64_t>(x0), yi = static_cast<int64_t>(y0);
    const int64_t c0 = std::max<int64_t>((region.left - xi) / tw, 0);
    const int64_t c1 = std::min<int64_t>((tw - xi + region.right) / tw, map->m_width);
    const int64_t r0 = std::max<int64_t>((region.top - yi) / th, 0);
    const int64_t r1 = std::min<int64_t>((th - yi + region.bottom) / th, map->m_height);
    if (r1 <= r0 || c1 <= c0) return;
    CQuadRun run(uv.page->texture, (r1 - r0) * (c1 - c0));
    for (int64_t r = r0; r < r1; ++r)
        for (int64_t c = c0; c < c1; ++c, run.Visited())
        {
            const uint32_t word = map->m_pCells[c + r * map->m_width] & mask;
            const uint32_t index = word & TILE_INDEX_MASK;
            if (index == 0) continue;
            const uint32_t n = ImageCell(tileSet, index, frame);
            if (n == 0) continue;
            SVertexPCT* v = run.Next();
            if (v == nullptr) return;
            WriteQuad(v, uv, tileSet, n, word, static_cast<float>(c * tw) + x0, static_cast<float>(r * th) + y0, z);
        }
}

void DrawAllCropped(const STilesetUVs& uv, const CBackground* tileSet, const CLayerTilemapElement* map, uint32_t mask,
                    int32_t frame, float x0, float y0)
{
    const float tw = static_cast<float>(tileSet->m_tileWidth), th = static_cast<float>(tileSet->m_tileHeight);
    for (int64_t r = 0; r < map->m_height; ++r)
        for (int64_t c = 0; c < map->m_width; ++c)
        {
            const uint32_t word = map->m_pCells[c + r * map->m_width] & mask;
            const uint32_t index = word & TILE_INDEX_MASK;
            if (index == 0) continue;
            const uint32_t n = ImageCell(tileSet, index, frame);
            if (n != 0)
                DrawCropped(uv, tileSet, n, word, static_cast<float>(c) * tw + x0, static_cast<float>(r) * th + y0);
        }
}
} // namespace

STilesetUVs Tileset_GetUVs(const CBackground* tileSet)
{
    STilesetUVs uv;
    if (tileSet == nullptr) return uv;
    const TKTPageEntry* e = tileSet->m_pTPE;
    if (e == nullptr)
    {
        const float w = static_cast<float>(tileSet->GetWidth()), h = static_cast<float>(tileSet->GetHeight());
        if (!GR_Texture_Exists(tileSet->m_texture) || w <= 0 || h <= 0) return uv;
        uv.page = GR_Texture_GetPage(tileSet->m_texture);
        const float iu = 1.0f / w, iv = 1.0f / h;
        uv.tileU = static_cast<float>(tileSet->m_tileWidth) * iu;
        uv.tileV = static_cast<float>(tileSet->m_tileHeight) * iv;
        uv.originU = static_cast<float>(tileSet->m_tileBorderX) * iu;
        uv.originV = static_cast<float>(tileSet->m_tileBorderY) * iv;
        uv.stepU = 2 * uv.originU + uv.tileU;
        uv.stepV = 2 * uv.originV + uv.tileV;
        uv.direct = true;
        return uv;
    }
    if (!GR_Texture_Exists(e->tex) || e->origW <= 0 || e->origH <= 0) return uv;
    uv.page = GR_Texture_GetPage(e->tex);
    if (e->xoff == 0 && e->yoff == 0 && e->cropW == e->origW && e->cropH == e->origH)
    {
        const float tu = uv.page->texelWidth, tv = uv.page->texelHeight;
        uv.scaleX = static_cast<float>(e->w) / static_cast<float>(e->cropW);
        uv.scaleY = static_cast<float>(e->h) / static_cast<float>(e->cropH);
        uv.tileU = static_cast<float>(tileSet->m_tileWidth) * tu * uv.scaleX;
        uv.tileV = static_cast<float>(tileSet->m_tileHeight) * tv * uv.scaleY;
        const float bu = static_cast<float>(tileSet->m_tileBorderX) * tu * uv.scaleX;
        const float bv = static_cast<float>(tileSet->m_tileBorderY) * tv * uv.scaleY;
        uv.originU = static_cast<float>(e->x) * tu + bu;
        uv.originV = static_cast<float>(e->y) * tv + bv;
        uv.stepU = 2 * bu + uv.tileU;
        uv.stepV = 2 * bv + uv.tileV;
        uv.direct = true;
        return uv;
    }
    // Trimmed: the tiles' part rectangles stay in image pixels, which the general drawer crops against the entry and
    // maps through its stored size; the scale is only the stored size over the drawn (trimmed) size.
    if (e->cropW <= 0 || e->cropH <= 0)
    {
        uv.page = nullptr;
        return uv;
    }
    uv.scaleX = static_cast<float>(e->w) / static_cast<float>(e->cropW);
    uv.scaleY = static_cast<float>(e->h) / static_cast<float>(e->cropH);
    return uv;
}

void Tilemap_DrawElement(const SCullRect& region, CLayer* layer, CLayerTilemapElement* map, float x, float y,
                         float depth)
{
    const CBackground* tileSet = Tilemap_TileSet(map);
    if (tileSet == nullptr || map->m_pCells == nullptr || !Drawable(tileSet)) return;
    const STilesetUVs uv = Tileset_GetUVs(tileSet);
    if (uv.page == nullptr) return;
    const float x0 = layer != nullptr ? map->m_x + layer->m_x : x;
    const float y0 = layer != nullptr ? map->m_y + layer->m_y : y;
    const float z = layer != nullptr ? GR_Draw_GetDepth() : depth;
    const uint32_t mask = Tilemap_EffectiveMask(map);
    const auto frame = static_cast<int32_t>(map->m_animationFrame);
    if (uv.direct)
    {
        DrawDirect(region, uv, tileSet, map, mask, frame, x0, y0, z);
        return;
    }
    CDepthScope scope(z);
    DrawAllCropped(uv, tileSet, map, mask, frame, x0, y0);
}

void Tileset_DrawTile(const SCullRect&, const CBackground* tileSet, uint32_t data, int32_t frame, float x, float y,
                      float depth)
{
    if (tileSet == nullptr || !Drawable(tileSet)) return;
    const STilesetUVs uv = Tileset_GetUVs(tileSet);
    if (uv.page == nullptr) return;
    const int32_t f = frame % tileSet->m_framesPerTile;
    const uint32_t word = data & TilemapGlobalMask;
    const uint32_t index = word & TILE_INDEX_MASK;
    if (index == 0) return;
    const uint32_t n = ImageCell(tileSet, index, f);
    if (n == 0) return;
    if (uv.direct)
    {
        auto* v = static_cast<SVertexPCT*>(GR_Batch_AllocQuads(uv.page->texture, 24, 1, QUAD_STRIP));
        if (v != nullptr) WriteQuad(v, uv, tileSet, n, word, x, y, depth);
        return;
    }
    CDepthScope scope(depth);
    DrawCropped(uv, tileSet, n, word, x, y);
}
