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
// Pi / 180, so an angle of 90 becomes about 1.5708 for the sine and cosine calls below.
constexpr float kDegToRad = 0.017453292f;

// Where a line's glyph quads sample from. It is looked up once per line and then shared by the
// line's glyphs. The fields hold usable values only while valid is true.
struct SQuadTarget
{
    SGLTexture* texture = nullptr;
    float texelW = 1, texelH = 1;
    float baseX = 0, baseY = 0; // the page entry's rectangle on the page
    bool valid = false;
};

// A page entry takes precedence over the font's own texture index, because its glyph positions are
// relative to the entry's rectangle. Without one the base stays 0, 0 and glyph positions count
// from the texture's corner. A negative or unknown index returns with valid still false, before
// the page pointer is fetched.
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

// Replaces the top byte of the colour with the alpha, so whatever the caller had there is dropped.
// Alpha 0.5 gives 127, turning 0x00FF00 into 0x7F00FF00, and 1.5 gives 382, which is clamped to
// 255.
uint32_t VertexColour(uint32_t colour, float alpha)
{
    const int a = std::clamp(static_cast<int>(alpha * 255.0f), 0, 255);
    return (colour & 0xFFFFFFu) | (static_cast<uint32_t>(a) << 24);
}

// Corner colours TL, TR, BR, BL; with the corner-id switch each corner carries its id in the low bits.
void CornerColours(uint32_t c, uint32_t out[4])
{
    if (!GR_Draw_GetCornerId())
    {
        out[0] = out[1] = out[2] = out[3] = c;
        return;
    }
    // Bits 0 and 16 are cleared first so that the additions below set them without carrying into
    // other bits. For 0x7FFFFFFF the corners become 0x7FFEFFFE, 0x7FFEFFFF, 0x7FFFFFFE and
    // 0x7FFFFFFF.
    out[0] = c & ~0x10001u;
    out[1] = out[0] + 1;
    out[2] = out[0] + 0x10000;
    out[3] = c | 0x10001u;
}

// Writes one glyph quad given its four corners (TL, TR, BR, BL). False when the batch has no room.
bool EmitGlyph(const SQuadTarget& t, const SFontGlyph& g, float edge, const float cx[4], const float cy[4],
               const uint32_t colours[4])
{
    auto* v = static_cast<SVertexPCT*>(GR_Batch_AllocQuads(t.texture, 24, 1, QUAD_ROUND));
    if (v == nullptr) return false;
    // The edge widens the sampled area by as many texels as DrawQuadLine widens the quad in an
    // axis-aligned line, so at scale 1 the image keeps its size. With a page entry at x 100, a
    // glyph at x 10 of width 8 and no edge, u runs from 110 to 118 texels.
    const float u0 = (t.baseX + g.x - edge) * t.texelW, u1 = (t.baseX + g.x + g.w + edge) * t.texelW;
    const float v0 = (t.baseY + g.y - edge) * t.texelH, v1 = (t.baseY + g.y + g.h + edge) * t.texelH;
    const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
    const float z = GR_Draw_GetDepth();
    for (int k = 0; k < 4; ++k)
        v[k] = {cx[k], cy[k], z, colours[k], us[k], vs[k]};
    return true;
}

// Null means either that the font has no sprite or that the sprite has no data. Callers therefore
// test m_sprite separately, and a sprite font without data still moves the pen but draws nothing.
const CSprite* FontSprite(const CFontOV& font)
{
    return font.m_sprite >= 0 ? Sprite_Data(font.m_sprite) : nullptr;
}

// The four-corner gradient of a line: c1 top-left, c2 top-right, c3 bottom-right, c4 bottom-left of the whole line,
// W the sum of its shifts.
struct SGradient
{
    uint32_t c1, c2, c3, c4;
    float W;

    // Corner colours TL, TR, BR, BL of a glyph at distance d from the line's start.
    void Corners(float d, float shift, uint32_t& tl, uint32_t& tr, uint32_t& br, uint32_t& bl) const
    {
        // A line whose shifts sum to 0 takes the first colours throughout.
        const float left = W != 0 ? d / W : 0.0f, right = W != 0 ? (d + shift) / W : 0.0f;
        // With W 40, a glyph at d 10 with shift 10 uses the fractions 0.25 and 0.5. Its right
        // fraction is the left fraction of a glyph starting at d 20, so the colours meet without a
        // step between neighbours. d and shift have to be in the same unit as W.
        tl = Colour_Merge(c1, c2, left);
        tr = Colour_Merge(c1, c2, right);
        br = Colour_Merge(c4, c3, right);
        bl = Colour_Merge(c4, c3, left);
    }
};
} // namespace

namespace
{
// One line's pen walk: the pen moves by shift x (Xx, Xy) per glyph, glyph rows run along (Yx, Yy).
struct SLineFrame
{
    float x, y;
    float Xx, Xy, Yx, Yy;
    // Chooses how DrawQuadLine builds corners. When true, Xy and Yx are taken to be 0 and are not
    // read for the corners.
    bool axisAligned;
};

void DrawSpriteLine(const CFontOV& font, const uint16_t* text, uint32_t colour, float alpha, const SLineFrame& f,
                    float xscale, float yscale, float angle)
{
    const CSprite* sprite = FontSprite(font);
    float px = f.x, py = f.y;
    for (int i = 0, n = WideStrLen(text); i < n; ++i)
    {
        const SFontGlyph* g = font.GetGlyph(text[i]);
        // A character that yields no glyph is skipped without moving the pen, so it leaves no gap
        // in the line.
        if (g == nullptr) continue;
        if (text[i] != ' ' && sprite != nullptr)
            sprite->Draw(g->w, colour, px + g->offset * f.Xx, py + g->offset * f.Xy, xscale, yscale, angle, alpha);
        // Spaces reach this point too: they are not drawn, yet their shift still separates the
        // words. The offset above moves only the image and never accumulates in the pen.
        px += g->shift * f.Xx;
        py += g->shift * f.Xy;
    }
}

void DrawQuadLine(const CFontOV& font, const uint16_t* text, uint32_t colour, float alpha, const SLineFrame& f)
{
    // The target is fetched before the walk, and a line without a texture ends here before any
    // glyph is looked up.
    const SQuadTarget t = QuadTarget(font);
    if (!t.valid) return;
    uint32_t colours[4];
    CornerColours(VertexColour(colour, alpha), colours);
    const float e = font.m_edge;
    float px = f.x, py = f.y;
    for (int i = 0, n = WideStrLen(text); i < n; ++i)
    {
        // For font-file fonts the lookup may render the glyph into the cache texture and write its
        // x and y. It has to come before EmitGlyph, which reads that position for the texture
        // coordinates.
        const SFontGlyph* g = font.GetGlyph(text[i]);
        if (g == nullptr) continue;
        const float ox = px + g->offset * f.Xx, oy = py + g->offset * f.Xy;
        float cx[4], cy[4];
        if (f.axisAligned)
        {
            // The edge grows the quad on every side.
            const float left = ox - e, right = ox + g->w * f.Xx + e, top = oy - e, bottom = oy + g->h * f.Yy + e;
            const float ax[4] = {left, right, right, left}, ay[4] = {top, top, bottom, bottom};
            std::copy(ax, ax + 4, cx);
            std::copy(ay, ay + 4, cy);
        }
        else
        {
            // The image's width and height as vectors on the screen; adding them to the origin
            // gives the other three corners. At 90 degrees and scale 1, an 8 by 16 image has w
            // vector (0, -8) and h vector (16, 0), so the text runs up the screen.
            const float wx = g->w * f.Xx, wy = g->w * f.Xy, hx = g->h * f.Yx, hy = g->h * f.Yy;
            const float ax[4] = {ox - e, ox + wx - e, ox + wx + hx + e, ox + hx + e};
            const float ay[4] = {oy - e, oy + wy - e, oy + wy + hy + e, oy + hy + e};
            std::copy(ax, ax + 4, cx);
            std::copy(ay, ay + 4, cy);
        }
        // When the batch has no room the rest of the line is dropped, while the quads already
        // written stay in the batch.
        if (!EmitGlyph(t, *g, e, cx, cy, colours)) return;
        px += g->shift * f.Xx;
        py += g->shift * f.Xy;
    }
}
} // namespace

void CFontOV::Draw(const uint16_t* text, uint32_t colour, float x, float y, float alpha) const
{
    // The font's own scales go into the frame, so they stretch the pen steps and offsets as well
    // as the images. A sprite draw needs them a second time as arguments, because the sprite sizes
    // its own frames.
    const SLineFrame f{x, y, m_scaleX, 0, 0, m_scaleY, true};
    if (m_sprite >= 0)
        DrawSpriteLine(*this, text, colour, alpha, f, m_scaleX, m_scaleY, 0);
    else
        DrawQuadLine(*this, text, colour, alpha, f);
}

void CFontOV::DrawTransformed(const uint16_t* text, uint32_t colour, float x, float y, float xscale, float yscale,
                              float angle, float alpha) const
{
    // The font's own scales do not apply here.
    const float r = angle * kDegToRad;
    // Angles within 0.001 degrees of zero take the axis-aligned path. A full turn of 360 does not:
    // it goes through the sine and cosine like other angles.
    const bool rotated = std::fabs(angle) >= 0.001f;
    // The minus sign on the sine makes positive angles turn counterclockwise on a screen whose y
    // grows downward. xscale stretches the pen direction and yscale the glyph rows.
    const SLineFrame f = rotated ? SLineFrame{x,
                                              y,
                                              std::cos(r) * xscale,
                                              -std::sin(r) * xscale,
                                              std::sin(r) * yscale,
                                              std::cos(r) * yscale,
                                              false}
                                 : SLineFrame{x, y, xscale, 0, 0, yscale, true};
    if (m_sprite >= 0)
        DrawSpriteLine(*this, text, colour, alpha, f, xscale, yscale, angle);
    else
        DrawQuadLine(*this, text, colour, alpha, f);
}

void CFontOV::DrawColour(const uint16_t* text, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float x, float y,
                         float alpha) const
{
    // The width is measured over the whole text before drawing starts, since each glyph's colours
    // depend on its share of the total. TextWidth gives unscaled units, and the glyph shifts
    // passed to Corners are unscaled too.
    const SGradient gradient{c1, c2, c3, c4, static_cast<float>(TextWidth(text))};
    const int n = WideStrLen(text);
    float pen = x, d = 0;
    const CSprite* sprite = FontSprite(*this);
    for (int i = 0; i < n; ++i)
    {
        const SFontGlyph* g = GetGlyph(text[i]);
        if (g == nullptr) continue;
        uint32_t tl, tr, br, bl;
        gradient.Corners(d, g->shift, tl, tr, br, bl);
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
        // Glyph positions are relative to the entry's rectangle in the first call and to the whole
        // cache texture in the second, so the two kinds of font need different draw calls.
        if (m_pTPE != nullptr)
            GR_TPage_DrawGeneral(m_pTPE, tl, tr, br, bl, g->x, g->y, g->w, g->h, pen + g->offset, y, m_scaleX, m_scaleY,
                                 0, alpha);
        else if (m_pGlyphCache != nullptr)
            GR_Texture_DrawGeneral(m_texture, tl, tr, br, bl, g->x, g->y, g->w, g->h, pen + g->offset, y, 1, 1, 0,
                                   alpha);
        pen += g->shift;
        d += g->shift;
    }
}

void CFontOV::DrawTransformedColour(const uint16_t* text, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float x,
                                    float y, float xscale, float yscale, float angle, float alpha) const
{
    const SGradient gradient{c1, c2, c3, c4, static_cast<float>(TextWidth(text))};
    const int n = WideStrLen(text);
    const float r = angle * kDegToRad;
    // Only the pen direction is worked out here. The draw calls receive the scales and the angle
    // and turn each image themselves.
    const float Xx = std::cos(r) * xscale, Xy = -std::sin(r) * xscale;
    float px = x, py = y, d = 0;
    const CSprite* sprite = FontSprite(*this);
    for (int i = 0; i < n; ++i)
    {
        const SFontGlyph* g = GetGlyph(text[i]);
        if (g == nullptr) continue;
        uint32_t tl, tr, br, bl;
        gradient.Corners(d, g->shift, tl, tr, br, bl);
        // The offset follows the rotated pen direction, so a glyph keeps its place relative to its
        // neighbours at every angle.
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
            // The page and texture calls take the angle in radians, r, whereas the sprite call
            // above takes the angle as the caller gave it, in degrees.
            if (m_pTPE != nullptr)
                GR_TPage_DrawGeneral(m_pTPE, tl, tr, br, bl, g->x, g->y, g->w, g->h, ox, oy, xscale, yscale, r, alpha);
            else if (m_pGlyphCache != nullptr)
                GR_Texture_DrawGeneral(m_texture, tl, tr, br, bl, g->x, g->y, g->w, g->h, ox, oy, xscale, yscale, r,
                                       alpha);
            d += g->shift;
        }
        px += g->shift * Xx;
        py += g->shift * Xy;
    }
}
