// Drawing one line of text with a font: glyph quads straight into the vertex batch, or sprite frames for a font
// made of a sprite, or page parts with a four-corner colour gradient.
#include "Files/Font/Font.h"

#include "Files/Graphics/TextureTable.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"
#include "Files/Sprite/SpriteTable.h"
#include "Files/Support/Colour.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kDegToRad = 0.017453292f;

struct SQuadTarget
{
    SGLTexture* texture = nullptr;
    float texelW = 1, texelH = 1;
    float baseX = 0, baseY = 0; // the page entry's rectangle on the page
    bool valid = false;
};

SQuadTarget QuadTarget(const CFontOV& font)
{
    SQuadTarget t;
    const int index = font.m_pTPE != nullptr ? font.m_pTPE->tex : font.m_texture;
    if (index < 0 || !GR_Texture_Exists(index)) return t;
    const STexturePage* page = GR_Texture_GetPage(index);
    t.texture = page->texture;
    t.texelW = page->texelWidth;
    t.texelH = page->texelHeight;
    if (font.m_pTPE != nullptr)
    {
        t.baseX = font.m_pTPE->x;
        t.baseY = font.m_pTPE->y;
    }
    t.valid = true;
    return t;
}

uint32_t VertexColour(uint32_t colour, float alpha)
{
    const int a = std::clamp(static_cast<int>(alpha * 255.0f), 0, 255);
    return (colour & 0xFFFFFFu) | (static_cast<uint32_t>(a) << 24);
}

// Corner colours TL, TR, BR, BL; with the corner-id switch each corner carries its id in the low bits.
void CornerColours(uint32_t c, uint32_t out[4])
{
    if (!Pending_Sprites_CornerId())
    {
        out[0] = out[1] = out[2] = out[3] = c;
        return;
    }
    out[0] = c & ~0x10001u;
    out[1] = out[0] + 1;
    out[2] = out[0] + 0x10000;
    out[3] = c | 0x10001u;
}

// Writes one glyph quad given its four corners (TL, TR, BR, BL). False when the batch has no room.
bool EmitGlyph(const SQuadTarget& t, const SFontGlyph& g, float edge, const float cx[4], const float cy[4],
               const uint32_t colours[4])
{
    auto* v = static_cast<SVertexPCT*>(GR_Batch_AllocVerts(PR_TRIANGLELIST, t.texture, 24, 6));
    if (v == nullptr) return false;
    const float u0 = (t.baseX + g.x - edge) * t.texelW, u1 = (t.baseX + g.x + g.w + edge) * t.texelW;
    const float v0 = (t.baseY + g.y - edge) * t.texelH, v1 = (t.baseY + g.y + g.h + edge) * t.texelH;
    const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
    const float z = Pending_Sprites_DrawDepth();
    static const int order[6] = {0, 1, 2, 2, 3, 0};
    for (int i = 0; i < 6; ++i)
    {
        const int k = order[i];
        v[i] = {cx[k], cy[k], z, colours[k], us[k], vs[k]};
    }
    return true;
}

const CSprite* FontSprite(const CFontOV& font)
{
    return font.m_sprite >= 0 ? Sprite_Data(font.m_sprite) : nullptr;
}

// Gradient fractions of a glyph at distance d with the given shift, over the line's total W.
void Fractions(float d, float shift, float W, float& left, float& right)
{
    // A line whose shifts sum to 0 takes the first colours throughout.
    left = W != 0 ? d / W : 0.0f;
    right = W != 0 ? (d + shift) / W : 0.0f;
}
} // namespace

void CFontOV::Draw(const uint16_t* text, uint32_t colour, float x, float y, float alpha) const
{
    const int n = WideStrLen(text);
    float pen = x;
    if (m_sprite >= 0)
    {
        const CSprite* sprite = FontSprite(*this);
        for (int i = 0; i < n; ++i)
        {
            const SFontGlyph* g = GetGlyph(text[i]);
            if (g == nullptr) continue;
            if (text[i] != ' ' && sprite != nullptr)
                sprite->Draw(g->w, colour, pen + g->offset * m_scaleX, y, m_scaleX, m_scaleY, 0, alpha);
            pen += g->shift * m_scaleX;
        }
        return;
    }
    const SQuadTarget t = QuadTarget(*this);
    if (!t.valid) return;
    uint32_t colours[4];
    CornerColours(VertexColour(colour, alpha), colours);
    const float e = m_edge;
    for (int i = 0; i < n; ++i)
    {
        const SFontGlyph* g = GetGlyph(text[i]);
        if (g == nullptr) continue;
        const float left = pen + g->offset * m_scaleX - e, right = pen + g->offset * m_scaleX + g->w * m_scaleX + e;
        const float top = y - e, bottom = y + g->h * m_scaleY + e;
        const float cx[4] = {left, right, right, left}, cy[4] = {top, top, bottom, bottom};
        if (!EmitGlyph(t, *g, e, cx, cy, colours)) return;
        pen += g->shift * m_scaleX;
    }
}

void CFontOV::DrawTransformed(const uint16_t* text, uint32_t colour, float x, float y, float xscale, float yscale,
                              float angle, float alpha) const
{
    const int n = WideStrLen(text);
    const float r = angle * kDegToRad;
    const bool rotated = std::fabs(angle) >= 0.001f;
    const float Xx = rotated ? std::cos(r) * xscale : xscale, Xy = rotated ? -std::sin(r) * xscale : 0.0f;
    const float Yx = rotated ? std::sin(r) * yscale : 0.0f, Yy = rotated ? std::cos(r) * yscale : yscale;
    float px = x, py = y;
    if (m_sprite >= 0)
    {
        const CSprite* sprite = FontSprite(*this);
        for (int i = 0; i < n; ++i)
        {
            const SFontGlyph* g = GetGlyph(text[i]);
            if (g == nullptr) continue;
            if (text[i] != ' ' && sprite != nullptr)
                sprite->Draw(g->w, colour, px + g->offset * Xx, py + g->offset * Xy, xscale, yscale, angle, alpha);
            px += g->shift * Xx;
            py += g->shift * Xy;
        }
        return;
    }
    const SQuadTarget t = QuadTarget(*this);
    if (!t.valid) return;
    uint32_t colours[4];
    CornerColours(VertexColour(colour, alpha), colours);
    const float e = m_edge;
    for (int i = 0; i < n; ++i)
    {
        const SFontGlyph* g = GetGlyph(text[i]);
        if (g == nullptr) continue;
        const float ox = px + g->offset * Xx, oy = py + g->offset * Xy;
        const float cx[4] = {ox - e, ox + g->w * Xx - e, ox + g->w * Xx + g->h * Yx + e, ox + g->h * Yx + e};
        const float cy[4] = {oy - e, oy + g->w * Xy - e, oy + g->w * Xy + g->h * Yy + e, oy + g->h * Yy + e};
        if (!EmitGlyph(t, *g, e, cx, cy, colours)) return;
        px += g->shift * Xx;
        py += g->shift * Xy;
    }
}

void CFontOV::DrawColour(const uint16_t* text, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float x, float y,
                         float alpha) const
{
    const float W = static_cast<float>(TextWidth(text));
    const int n = WideStrLen(text);
    float pen = x, d = 0;
    const CSprite* sprite = FontSprite(*this);
    for (int i = 0; i < n; ++i)
    {
        const SFontGlyph* g = GetGlyph(text[i]);
        if (g == nullptr) continue;
        float fl, fr;
        Fractions(d, g->shift, W, fl, fr);
        const uint32_t tl = Colour_Merge(c1, c2, fl), tr = Colour_Merge(c1, c2, fr);
        const uint32_t br = Colour_Merge(c4, c3, fr), bl = Colour_Merge(c4, c3, fl);
        if (m_sprite >= 0)
        {
            const float scaled = g->shift * m_scaleX;
            if (text[i] != ' ' && sprite != nullptr)
                sprite->DrawGeneral(g->w, tl, tr, br, bl, 0, 0, static_cast<float>(sprite->m_width),
                                    static_cast<float>(sprite->m_height), pen + g->offset * m_scaleX, y, m_scaleX,
                                    m_scaleY, 0, alpha);
            pen += scaled;
            d += text[i] == ' ' ? scaled : g->shift;
            continue;
        }
        if (m_pTPE != nullptr)
            GR_TPage_DrawGeneral(m_pTPE, tl, tr, br, bl, g->x, g->y, g->w, g->h, pen + g->offset, y, m_scaleX, m_scaleY,
                                 0, alpha);
        pen += g->shift;
        d += g->shift;
    }
}

void CFontOV::DrawTransformedColour(const uint16_t* text, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float x,
                                    float y, float xscale, float yscale, float angle, float alpha) const
{
    const float W = static_cast<float>(TextWidth(text));
    const int n = WideStrLen(text);
    const float r = angle * kDegToRad;
    const float Xx = std::cos(r) * xscale, Xy = -std::sin(r) * xscale;
    float px = x, py = y, d = 0;
    const CSprite* sprite = FontSprite(*this);
    for (int i = 0; i < n; ++i)
    {
        const SFontGlyph* g = GetGlyph(text[i]);
        if (g == nullptr) continue;
        float fl, fr;
        Fractions(d, g->shift, W, fl, fr);
        const uint32_t tl = Colour_Merge(c1, c2, fl), tr = Colour_Merge(c1, c2, fr);
        const uint32_t br = Colour_Merge(c4, c3, fr), bl = Colour_Merge(c4, c3, fl);
        const float ox = px + g->offset * Xx, oy = py + g->offset * Xy;
        if (m_sprite >= 0)
        {
            if (text[i] != ' ')
            {
                if (sprite != nullptr)
                    sprite->DrawGeneral(g->w, tl, tr, br, bl, 0, 0, static_cast<float>(sprite->m_width),
                                        static_cast<float>(sprite->m_height), ox, oy, xscale, yscale, angle, alpha);
                d += g->shift;
            }
        }
        else
        {
            if (m_pTPE != nullptr)
                GR_TPage_DrawGeneral(m_pTPE, tl, tr, br, bl, g->x, g->y, g->w, g->h, ox, oy, xscale, yscale, r, alpha);
            d += g->shift;
        }
        px += g->shift * Xx;
        py += g->shift * Xy;
    }
}
