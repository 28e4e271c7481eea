// The debug text's quads in the batch: one a glyph at the pen on the font's texture, its rectangle of the font image
// scaled, spaces and unknown codes only moving the pen or nothing; the outlined, centred and placed forms, and the
// plain rectangle.
#include "DrawFixture.h"

#include "Files/Graphics/DebugText.h"
#include "Files/Runner/EmbeddedResources.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
class DebugTextQuads : public DrawGL
{
protected:
    void SetUp() override
    {
        DrawGL::SetUp();
        DebugText_InitFont();
        GR_Batch_Flush();
    }
    void TearDown() override
    {
        GR_Batch_Flush();
        DrawGL::TearDown();
    }
};

const unsigned char* GlyphOf(char c)
{
    return g_DebugFontGlyphs[static_cast<unsigned char>(c) - 32];
}

// Expects the glyph quad of c at the pen and top, scaled, in the colour; returns its advance.
float ExpectGlyph(const SVertexPCT* v, char c, float pen, float top, float xs, float ys, uint32_t colour)
{
    SCOPED_TRACE(std::string("glyph ") + c);
    const unsigned char* g = GlyphOf(c);
    const float w = g[2] * xs, h = g[3] * ys;
    const float x[4] = {pen, pen + w, pen + w, pen}, y[4] = {top, top, top + h, top + h};
    const float u[4] = {g[0] / 256.0f, (g[0] + g[2]) / 256.0f, (g[0] + g[2]) / 256.0f, g[0] / 256.0f};
    const float tv[4] = {g[1] / 128.0f, g[1] / 128.0f, (g[1] + g[3]) / 128.0f, (g[1] + g[3]) / 128.0f};
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(v[i].x, x[i]);
        EXPECT_FLOAT_EQ(v[i].y, y[i]);
        EXPECT_FLOAT_EQ(v[i].z, 0.7f);
        EXPECT_EQ(v[i].colour, colour);
        EXPECT_FLOAT_EQ(v[i].u, u[i]);
        EXPECT_FLOAT_EQ(v[i].v, tv[i]);
    }
    return w;
}

const SVertexPCT* Batch()
{
    return reinterpret_cast<const SVertexPCT*>(g_VertexBatch.store);
}
} // namespace

TEST_F(DebugTextQuads, GlyphsAtThePenScaledFromTheFontImage)
{
    // The pen starts at the whole part of the position; a space moves it without a quad, a code the font does not
    // have (below 32 or past 136) does neither, and only the given count of characters is drawn.
    const char* const text = "A \x01"
                             "Bq\x89\x88Z";
    const int width = DebugText_DrawString(0xFF123456, text, 7, 3.7f, 5.2f, 2, 3);
    ASSERT_EQ(g_VertexBatch.texture, DebugText_FontTexture());
    ASSERT_EQ(g_VertexBatch.count, 16);
    float pen = 3;
    pen += ExpectGlyph(Batch(), 'A', pen, 5, 2, 3, 0xFF123456);
    pen += GlyphOf(' ')[2] * 2;
    pen += ExpectGlyph(Batch() + 4, 'B', pen, 5, 2, 3, 0xFF123456);
    pen += ExpectGlyph(Batch() + 8, 'q', pen, 5, 2, 3, 0xFF123456);
    pen += ExpectGlyph(Batch() + 12, '\x88', pen, 5, 2, 3, 0xFF123456);
    EXPECT_EQ(width, static_cast<int>(pen - 3.7f));
    EXPECT_EQ(DebugText_GetWidth(text, 7),
              GlyphOf('A')[2] + GlyphOf(' ')[2] + GlyphOf('B')[2] + GlyphOf('q')[2] + GlyphOf('\x88')[2]);
    GR_Batch_Flush();

    EXPECT_EQ(DebugText_DrawString(0xFFFFFFFF, nullptr, 4, 0, 0, 1, 1), 0);
    EXPECT_EQ(DebugText_DrawString(0xFFFFFFFF, "A", 0, 0, 0, 1, 1), 0);
    EXPECT_EQ(g_VertexBatch.count, 0);
    EXPECT_EQ(DebugText_LineHeight(), GlyphOf('@')[3] + 2.0f);
}

TEST_F(DebugTextQuads, PrintfOutlinesTheTextOnEachDiagonal)
{
    const float width = DebugText_Printf(0xFF000001, 0xFF0000FF, 20, 30, "A%dB", 7);
    const float text = DebugText_GetWidth("A7B", 3);
    EXPECT_EQ(width, text + 2);
    ASSERT_EQ(g_VertexBatch.count, 5 * 12);
    // The outline colour one pixel off on each diagonal, then the text itself over them.
    const struct
    {
        float x, y;
        uint32_t colour;
    } copies[5] = {
        {19, 29, 0xFF000001}, {21, 29, 0xFF000001}, {19, 31, 0xFF000001}, {21, 31, 0xFF000001}, {20, 30, 0xFF0000FF}};
    for (int k = 0; k < 5; ++k)
    {
        SCOPED_TRACE(k);
        float pen = copies[k].x;
        for (int i = 0; i < 3; ++i)
            pen += ExpectGlyph(Batch() + 12 * k + 4 * i, "A7B"[i], pen, copies[k].y, 1, 1, copies[k].colour);
    }
}

TEST_F(DebugTextQuads, CentredAndPlacedText)
{
    // Centred in a width of 101: the text starts at half of what is left, its whole part.
    DebugText_PrintCentred(0xFF00FF00, 40, 100, "%s-%d", "AB", 12);
    const float text = DebugText_GetWidth("AB-12", 5);
    ASSERT_EQ(g_VertexBatch.count, 5 * 4);
    float pen = std::trunc((101 - text) * 0.5f);
    for (int i = 0; i < 5; ++i)
        pen += ExpectGlyph(Batch() + 4 * i, "AB-12"[i], pen, 40, 1, 1, 0xFF00FF00);
    GR_Batch_Flush();

    DebugText_PrintAt(0xFFFF0000, 9, 11, "%c%c", 'M', 'w');
    ASSERT_EQ(g_VertexBatch.count, 8);
    pen = 9;
    pen += ExpectGlyph(Batch(), 'M', pen, 11, 1, 1, 0xFFFF0000);
    ExpectGlyph(Batch() + 4, 'w', pen, 11, 1, 1, 0xFFFF0000);
}

TEST_F(DebugTextQuads, RectangleIsAStripOfItsFourCorners)
{
    DebugText_DrawRect(0xFFFF00FF, 5, 6, 30, 20);
    ASSERT_EQ(g_VertexBatch.kind, PR_TRIANGLESTRIP);
    ASSERT_EQ(g_VertexBatch.count, 4);
    const float x[4] = {5, 5, 35, 35}, y[4] = {26, 6, 26, 6};
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(Batch()[i].x, x[i]);
        EXPECT_EQ(Batch()[i].y, y[i]);
        EXPECT_EQ(Batch()[i].z, 0.0f);
        EXPECT_EQ(Batch()[i].colour, 0xFFFF00FFu);
    }
    // Drawn, it fills its rectangle in its colour and nothing past it.
    EXPECT_EQ(WindowPixel(6, 7), 0xFFFF00FFu);
    EXPECT_EQ(WindowPixel(34, 25), 0xFFFF00FFu);
    EXPECT_EQ(WindowPixel(36, 16), 0xFF000000u);
    EXPECT_EQ(WindowPixel(20, 27), 0xFF000000u);
}
