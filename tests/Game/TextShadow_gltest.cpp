// The shadowed-text scripts in the game's own data, pixel for pixel against the pattern they stand for: the text in
// black shifted by 0.7 to the four diagonals, then in its colour, each drawn by the built-in. Glyphs whose ink touches
// their cell's edges (descenders, accented capitals, '_' and '|'), a fractional position, the menus' half scale, and
// filtering on and off.
#include "support/BuiltGameTest.h"

#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"
#include "game/ResourceIds.h"
#include "game/UnitBuiltins.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
constexpr int kWidth = 640, kHeight = 480;
// The grey backdrop has three equal bytes, so it reads the same in either byte order, and both the
// black copies and the coloured text stand out from it.
constexpr double kBackdrop = 0x808080, kColour = 0x40C0FF;
constexpr double kShifts[4][2] = {{0.7, 0.7}, {-0.7, -0.7}, {-0.7, 0.7}, {0.7, -0.7}};

// The window's pixels, 0xAABBGGRR, bottom row first.
std::vector<uint32_t> ReadWindow()
{
    // Draws still waiting in the batch have to reach the window first, or the pixels read would
    // lack them.
    GR_Batch_Flush();
    std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// The largest difference over the three colour bytes; the shift stops before 24, so alpha is
// ignored. 0xFF808080 against 0xFF40C0FF gives 127, from the lowest byte.
int ColourDistance(uint32_t a, uint32_t b)
{
    int d = 0;
    for (int shift = 0; shift < 24; shift += 8)
        d = std::max(d, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return d;
}

class TextShadow : public CBuiltGameTest
{
protected:
    CInstance* Self() { return m_driver.First(Obj::obj_control); }
    void Backdrop()
    {
        // Reaches past every edge of the 640x480 window, so nothing of the previous drawing is
        // left to count in the next comparison.
        Call_draw_rectangle_colour(Self(), nullptr, -10, -10, 2000, 2000, kBackdrop, kBackdrop, kBackdrop, kBackdrop,
                                   0);
    }
};

struct SCase
{
    const char* label;
    int font;
    double x, y, scale;
    // UTF-8 bytes. A hex escape takes in every hex digit after it, so a letter from a to f must
    // not directly follow one.
    const char* text;
};
} // namespace

TEST_F(TextShadow, OnePassShadowMatchesTheFourBlackCopies)
{
    // The window must have the size ReadWindow assumes.
    ASSERT_TRUE(BootToLanguageRoom(kWidth, kHeight));
    CInstance* self = Self();
    const SCase cases[] = {
        {"body text", Font::fnt_main_copy, 30, 20, 1, "Survive gjpy_| waves"},
        {"large, fractional position", Font::fnt_large, 30.35, 80.6, 1, "\xC3\x81\xC3\x89\xC3\x91 jy|_ MEN\xC3\x9A"},
        {"title at half scale", Font::fnt_title, 30, 150, 0.5, "\xC3\x81gjy|_ Borrar"},
        {"small", Font::fnt_small, 30.5, 200.25, 1, "Save File 1 gjpy@|_"},
    };
    const double shader = Unit_Real(Call_shader_current(self, nullptr));
    for (int filter = 0; filter < 2; ++filter)
        for (const SCase& c : cases)
        {
            SCOPED_TRACE(std::string(c.label) + (filter ? ", filtered" : ""));
            Call_texture_set_interpolation(self, nullptr, filter);
            Call_draw_set_font(self, nullptr, c.font);
            // The wrap width of 10000 is far wider than the window, so each text stays on one
            // line.
            const auto draw = [&](double x, double y)
            { Call_draw_text_ext_transformed(self, nullptr, x, y, c.text, 0, 10000, c.scale, c.scale, 0); };

            Backdrop();
            Call_draw_set_colour(self, nullptr, 0);
            // The shift is not scaled: the half-scale title at 30,150 still gets its first copy at
            // 30.7,150.7. The coloured text must come last to cover the black.
            for (const auto& d : kShifts)
                draw(c.x + d[0], c.y + d[1]);
            Call_draw_set_colour(self, nullptr, kColour);
            draw(c.x, c.y);
            const std::vector<uint32_t> expected = ReadWindow();

            Backdrop();
            Unit_CallScript(ovl_Script_draw_text_ext_scale_shadow, self, nullptr, c.x, c.y, c.text, 0, 10000, c.scale,
                            kColour);
            const std::vector<uint32_t> drawn = ReadWindow();
            EXPECT_EQ(Unit_Real(Call_shader_current(self, nullptr)), shader) << "the shader in use is set back";

            int marked = 0, worst = 0;
            size_t worstAt = 0;
            for (size_t i = 0; i < expected.size(); ++i)
            {
                // Counts pixels that clearly differ from the backdrop; without this, two empty
                // pictures would match and pass.
                if (ColourDistance(expected[i], 0xFF808080u) > 40) ++marked;
                const int d = ColourDistance(expected[i], drawn[i]);
                if (d > worst) worst = d, worstAt = i;
            }
            EXPECT_GT(marked, 100) << "the text shows";
            // Rows are read bottom first, so the row is flipped to count from the top: index 640
            // is reported as 0,478.
            EXPECT_LE(worst, 2) << "at " << worstAt % kWidth << "," << kHeight - 1 - worstAt / kWidth << std::hex
                                << ": " << drawn[worstAt] << " for " << expected[worstAt];
        }
}
