// Background drawing back ends: through the page entry when there is one, else through the own texture.
#include "Files/Background/Background.h"

namespace
{
// Pi / 180. Angles come in as degrees and are handed to the back ends in radians: 90 becomes about
// 1.5708.
constexpr float kDegToRad = 0.017453292f;
}

// The page entry wins even when an own texture exists too; the entry made by CreatePageEntry names
// that same texture. The other drawing methods choose in the same way.
void CBackground::Draw(float x, float y) const
{
    if (m_pTPE != nullptr)
        GR_TPage_Draw(m_pTPE, x, y);
    else
        GR_Texture_Draw(m_texture, x, y);
}

void CBackground::DrawExt(uint32_t colour, float x, float y, float xscale, float yscale, float angle, float alpha) const
{
    const float rad = angle * kDegToRad;
    if (m_pTPE != nullptr)
        GR_TPage_DrawExt(m_pTPE, colour, 0, 0, x, y, xscale, yscale, rad, alpha);
    else
        GR_Texture_DrawExt(m_texture, colour, 0, 0, x, y, xscale, yscale, rad, alpha);
}

// Turns a target size into scales of the whole background: a width of 200 on a background 64 wide
// gives 200 / 64 = 3.125.
void CBackground::DrawStretched(uint32_t colour, float x, float y, float width, float height, float alpha) const
{
    // A zero or negative target draws nothing, so this method cannot mirror. The test of the own
    // size keeps zero from becoming a divisor below.
    if (width <= 0 || height <= 0 || m_width <= 0 || m_height <= 0) return;
    const float sx = width / m_width, sy = height / m_height;
    if (m_pTPE != nullptr)
        GR_TPage_DrawExt(m_pTPE, colour, 0, 0, x, y, sx, sy, 0, alpha);
    else
        GR_Texture_DrawExt(m_texture, colour, 0, 0, x, y, sx, sy, 0, alpha);
}

// The part is scaled but not turned, as the angle handed on is fixed at 0; DrawGeneral takes an
// angle for a part.
void CBackground::DrawPart(uint32_t colour, float left, float top, float width, float height, float x, float y,
                           float xscale, float yscale, float alpha) const
{
    if (m_pTPE != nullptr)
        GR_TPage_DrawPart(m_pTPE, colour, left, top, width, height, x, y, xscale, yscale, 0, alpha);
    else
        GR_Texture_DrawPart(m_texture, colour, left, top, width, height, x, y, xscale, yscale, 0, alpha);
}

// Works like DrawPart, but hands on four colours in the order c1 to c4 and an angle converted from
// degrees.
void CBackground::DrawGeneral(uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float left, float top, float width,
                              float height, float x, float y, float xscale, float yscale, float angle,
                              float alpha) const
{
    const float rad = angle * kDegToRad;
    if (m_pTPE != nullptr)
        GR_TPage_DrawGeneral(m_pTPE, c1, c2, c3, c4, left, top, width, height, x, y, xscale, yscale, rad, alpha);
    else
        GR_Texture_DrawGeneral(m_texture, c1, c2, c3, c4, left, top, width, height, x, y, xscale, yscale, rad, alpha);
}

// Takes no angle; the tiling switches and the area go unchanged to whichever back end is chosen.
void CBackground::DrawTiled(bool htiled, bool vtiled, uint32_t colour, float x, float y, float xscale, float yscale,
                            float areaLeft, float areaTop, float areaWidth, float areaHeight, float alpha) const
{
    if (m_pTPE != nullptr)
        GR_TPage_DrawTiled(m_pTPE, htiled, vtiled, colour, 0, 0, x, y, xscale, yscale, areaLeft, areaTop, areaWidth,
                           areaHeight, alpha);
    else
        GR_Texture_DrawTiled(m_texture, htiled, vtiled, colour, 0, 0, x, y, xscale, yscale, areaLeft, areaTop,
                             areaWidth, areaHeight, alpha);
}
