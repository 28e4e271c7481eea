// Drawing multi-line text: split, place each line by the alignment, and let the font draw it.
#include "Files/Font/Text.h"

#include "Files/Font/TextLayout.h"
#include "Files/Graphics/Timing.h"
#include "Files/Runner/HeaderChunk.h"

#include <cmath>

namespace
{
constexpr float kDegToRad = 0.017453292f;

// The lines were split against this font, so they must be measured and drawn with it too. The font
// is borrowed and must outlive the drawing call.
struct SPreparedText
{
    CFontOV* font;
    TStringList lines;
    int sep;
};

SPreparedText Prepare(const char* text, int separation, int wrapWidth)
{
    SPreparedText p{GR_Text_PrepareFont(), {}, 0};
    GR_Text_SplitLines(p.lines, text, wrapWidth, p.font, g_bNewFormatData);
    // Only a negative separation selects the line height; 0 is kept and puts all lines at the same
    // height.
    p.sep = separation < 0 ? p.font->GetLineHeight() : separation;
    return p;
}

// Integer placement: the first line's top and each line's left offset.
template <typename DrawLine> void DrawLines(const SPreparedText& p, float x, float y, DrawLine drawLine)
{
    const int count = p.lines.Count();
    float y0 = y;
    // The block counts as sep * count high, where GR_Text_GetHeight adds the font's own height for
    // the last line. With separation 15 and 3 lines, the middle alignment moves up 45 / 2 = 22 and
    // the bottom one 45.
    if (GR_Text_GetVAlign() == 1)
        y0 -= static_cast<float>((p.sep * count) / 2);
    else if (GR_Text_GetVAlign() == 2)
        y0 -= static_cast<float>(p.sep * count);
    for (int i = 0; i < count; ++i)
    {
        const uint16_t* line = p.lines.Line(i);
        // An empty line draws nothing, but the step below still leaves its gap.
        if (line[0] != 0)
        {
            const int width = p.font->TextWidth(line);
            int dx = 0;
            // Whole-number division keeps the offset integral: a width of 15 shifts the centred
            // line by -7.
            if (GR_Text_GetHAlign() == 1)
                dx = -(width / 2);
            else if (GR_Text_GetHAlign() == 2)
                dx = -width;
            drawLine(line, x + static_cast<float>(dx), y0);
        }
        y0 += static_cast<float>(p.sep);
    }
}

// Transformed placement: lines step along the rotated vertical, alignment offsets along the rotated horizontal.
template <typename DrawLine>
void DrawLinesTransformed(const SPreparedText& p, float x, float y, float xscale, float yscale, float angle,
                          DrawLine drawLine)
{
    const int count = p.lines.Count();
    const float r = angle * kDegToRad;
    // This is the step from one line to the next. With separation 20 and yscale 2 it is (0, 40) at
    // angle 0 and about (40, 0) at 90 degrees, where the lines follow each other to the right.
    const float mx = p.sep * yscale * std::sin(r), my = p.sep * yscale * std::cos(r);
    float ox = x, oy = y;
    if (GR_Text_GetVAlign() == 1)
    {
        // Moves back half of all line steps along the rotated vertical, without the rounding that
        // DrawLines applies.
        ox -= count * 0.5f * mx;
        oy -= count * 0.5f * my;
    }
    else if (GR_Text_GetVAlign() == 2)
    {
        ox -= count * mx;
        oy -= count * my;
    }
    for (int i = 0; i < count; ++i)
    {
        const uint16_t* line = p.lines.Line(i);
        if (line[0] != 0)
        {
            const float width = static_cast<float>(p.font->TextWidth(line));
            float d = 0;
            // The offset carries the scale's sign: a width of 100 gives -100 at xscale 2 and +100
            // at -2, so mirrored text stays centred.
            if (GR_Text_GetHAlign() == 1)
                d = width * (-0.5f * xscale);
            else if (GR_Text_GetHAlign() == 2)
                d = -(width * xscale);
            // y grows downward, so the sine part is subtracted. At 90 degrees an offset of -50
            // puts the line start 50 lower.
            drawLine(line, ox + d * std::cos(r), oy - d * std::sin(r));
        }
        ox += mx;
        oy += my;
    }
}
} // namespace

void GR_Text_Draw(const char* text, int separation, int wrapWidth, float x, float y)
{
    // The timed section covers splitting as well as drawing. An early return added before
    // Timing_End would leave it open.
    Timing_Begin(TIMING_TEXT, "Text");
    const SPreparedText p = Prepare(text, separation, wrapWidth);
    // The draw colour and alpha are read once, so all lines of the text share them.
    const uint32_t colour = GR_Draw_GetColour();
    const float alpha = GR_Draw_GetAlpha();
    DrawLines(p, x, y, [&](const uint16_t* line, float lx, float ly) { p.font->Draw(line, colour, lx, ly, alpha); });
    Timing_End();
}

void GR_Text_DrawTransformed(const char* text, int separation, int wrapWidth, float x, float y, float xscale,
                             float yscale, float angle)
{
    Timing_Begin(TIMING_TEXT, "Text");
    const SPreparedText p = Prepare(text, separation, wrapWidth);
    const uint32_t colour = GR_Draw_GetColour();
    const float alpha = GR_Draw_GetAlpha();
    // The font gets the same scales and angle as the placement; if they differed, the glyphs would
    // no longer run along the line's direction.
    DrawLinesTransformed(p, x, y, xscale, yscale, angle,
                         [&](const uint16_t* line, float lx, float ly)
                         { p.font->DrawTransformed(line, colour, lx, ly, xscale, yscale, angle, alpha); });
    Timing_End();
}

// Colours and alpha come from the caller and the current draw colour and alpha are not consulted.
// Placement is the same as in GR_Text_Draw.
void GR_Text_DrawColour(const char* text, int separation, int wrapWidth, uint32_t c1, uint32_t c2, uint32_t c3, float x,
                        float y, float alpha, uint32_t c4)
{
    const SPreparedText p = Prepare(text, separation, wrapWidth);
    DrawLines(p, x, y,
              [&](const uint16_t* line, float lx, float ly)
              { p.font->DrawColour(line, c1, c2, c3, c4, lx, ly, alpha); });
}

void GR_Text_DrawTransformedColour(const char* text, int separation, int wrapWidth, uint32_t c1, uint32_t c2,
                                   uint32_t c3, float x, float y, float xscale, float yscale, float angle, float alpha,
                                   uint32_t c4)
{
    const SPreparedText p = Prepare(text, separation, wrapWidth);
    DrawLinesTransformed(p, x, y, xscale, yscale, angle,
                         [&](const uint16_t* line, float lx, float ly) {
                             // The font takes the four colours in sequence, so c4 returns to its
                             // place after c3 here.
                             p.font->DrawTransformedColour(line, c1, c2, c3, c4, lx, ly, xscale, yscale, angle, alpha);
                         });
}
