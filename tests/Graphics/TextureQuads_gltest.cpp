// The four vertices each texture and page-entry drawer puts in the batch: corners, texture coordinates, colours with
// the alpha truncated or rounded, page entries placed by their crop offsets and cut to their cropped size, turned
// quads, and the corner order of page parts.
#include "Graphics/DrawFixture.h"

#include "Files/Graphics/DrawColour.h"
#include "Files/Graphics/TextureDraw.h"
#include "Files/Graphics/TextureTable.h"
#include "Files/Graphics_API/CommonOpenGL/Device.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"

#include <cmath>
#include <vector>

namespace
{
struct SCorner
{
    float x, y;
    uint32_t colour;
    float u, v;
};

class TextureQuads : public DrawGL
{
protected:
    void SetUp() override
    {
        DrawGL::SetUp();
        const uint32_t pixels[8] = {};
        m_texture = GR_Texture_CreateFromPixels(4, 2, pixels, sizeof pixels);
        // A page entry of the texture's second column: drawn 3 right of and 4 below its position, 1 x 2 pixels.
        m_entry = TKTPageEntry{1, 0, 1, 2, 3, 4, 1, 2, 4, 6, static_cast<int16_t>(m_texture)};
        GR_Batch_Flush();
    }
    void TearDown() override
    {
        GR_Batch_Flush();
        GR_Draw_SetAlpha(1.0f);
        GR_Texture_Free(m_texture);
        DrawGL::TearDown();
    }

    // The vertices of the last quad, after checking it is the only one in the batch; the batch is emptied.
    static void ExpectQuad(const std::vector<SCorner>& want, const char* what)
    {
        SCOPED_TRACE(what);
        ASSERT_EQ(g_VertexBatch.count, 4);
        const auto* v = reinterpret_cast<const SVertexPCT*>(g_VertexBatch.store);
        for (int i = 0; i < 4; ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_NEAR(v[i].x, want[static_cast<size_t>(i)].x, 1e-4f);
            EXPECT_NEAR(v[i].y, want[static_cast<size_t>(i)].y, 1e-4f);
            EXPECT_EQ(v[i].z, GR_Draw_GetDepth());
            EXPECT_EQ(v[i].colour, want[static_cast<size_t>(i)].colour);
            EXPECT_FLOAT_EQ(v[i].u, want[static_cast<size_t>(i)].u);
            EXPECT_FLOAT_EQ(v[i].v, want[static_cast<size_t>(i)].v);
        }
        GR_Batch_Flush();
    }

    int m_texture = -1;
    TKTPageEntry m_entry{};
};

const float kQuarter = static_cast<float>(M_PI / 2);
} // namespace

TEST_F(TextureQuads, WholeTexturesAndPageEntries)
{
    GR_Draw_SetAlpha(0.5f); // 127.5, truncated
    ASSERT_TRUE(GR_Texture_Draw(m_texture, 10, 20));
    ExpectQuad({{10, 20, 0x7FFFFFFFu, 0, 0},
                {14, 20, 0x7FFFFFFFu, 1, 0},
                {14, 22, 0x7FFFFFFFu, 1, 1},
                {10, 22, 0x7FFFFFFFu, 0, 1}},
               "texture");
    GR_Draw_SetAlpha(1.0f);
    ASSERT_TRUE(GR_TPage_Draw(&m_entry, 100, 50));
    ExpectQuad({{103, 54, 0xFFFFFFFFu, 0.25f, 0},
                {104, 54, 0xFFFFFFFFu, 0.5f, 0},
                {104, 56, 0xFFFFFFFFu, 0.5f, 1},
                {103, 56, 0xFFFFFFFFu, 0.25f, 1}},
               "page entry");
    ASSERT_TRUE(GR_TPage_DrawPos(&m_entry, 0x123456, 1, 2, 30, 4, 28, 40, 3, 38, 0.25f));
    ExpectQuad({{1, 2, 0x3F123456u, 0.25f, 0},
                {30, 4, 0x3F123456u, 0.5f, 0},
                {28, 40, 0x3F123456u, 0.5f, 1},
                {3, 38, 0x3F123456u, 0.25f, 1}},
               "page entry at four points");
    ASSERT_TRUE(GR_Texture_DrawStretched(m_texture, 0x00FF00, 5, 6, 20, 30, 1.0f));
    ExpectQuad({{5, 6, 0xFF00FF00u, 0, 0},
                {25, 6, 0xFF00FF00u, 1, 0},
                {25, 36, 0xFF00FF00u, 1, 1},
                {5, 36, 0xFF00FF00u, 0, 1}},
               "stretched");
    // An empty crop counts as one pixel.
    TKTPageEntry empty = m_entry;
    empty.cropW = empty.cropH = 0;
    ASSERT_TRUE(GR_TPage_Draw(&empty, 0, 0));
    ExpectQuad({{3, 4, 0xFFFFFFFFu, 0.25f, 0},
                {4, 4, 0xFFFFFFFFu, 0.5f, 0},
                {4, 5, 0xFFFFFFFFu, 0.5f, 1},
                {3, 5, 0xFFFFFFFFu, 0.25f, 1}},
               "empty crop");
}

TEST_F(TextureQuads, ScaledAndTurnedAboutTheOrigin)
{
    const uint32_t c = 0xFFABCDEFu;
    ASSERT_TRUE(GR_Texture_DrawExt(m_texture, 0xABCDEF, 1, 1, 50, 60, 2, 3, 0, 0.5f));
    ExpectQuad({{48, 57, 0x7FABCDEFu, 0, 0},
                {56, 57, 0x7FABCDEFu, 1, 0},
                {56, 63, 0x7FABCDEFu, 1, 1},
                {48, 63, 0x7FABCDEFu, 0, 1}},
               "scaled");
    ASSERT_TRUE(GR_Texture_DrawExt(m_texture, 0xABCDEF, 1, 1, 50, 60, 2, 3, kQuarter, 1.0f));
    ExpectQuad({{47, 62, c, 0, 0}, {47, 54, c, 1, 0}, {53, 54, c, 1, 1}, {53, 62, c, 0, 1}}, "turned");
    // A page entry's origin is in its uncropped image: the crop offset moves the quad.
    ASSERT_TRUE(GR_TPage_DrawExt(&m_entry, 0xFFFFFF, 3, 4, 40, 80, 8, 8, 0, 1.0f));
    ExpectQuad({{40, 80, 0xFFFFFFFFu, 0.25f, 0},
                {48, 80, 0xFFFFFFFFu, 0.5f, 0},
                {48, 96, 0xFFFFFFFFu, 0.5f, 1},
                {40, 96, 0xFFFFFFFFu, 0.25f, 1}},
               "page entry scaled");
    ASSERT_TRUE(GR_TPage_DrawExt(&m_entry, 0xFFFFFF, 0, 0, 40, 80, 1, 1, 0, 1.0f));
    ExpectQuad({{43, 84, 0xFFFFFFFFu, 0.25f, 0},
                {44, 84, 0xFFFFFFFFu, 0.5f, 0},
                {44, 86, 0xFFFFFFFFu, 0.5f, 1},
                {43, 86, 0xFFFFFFFFu, 0.25f, 1}},
               "page entry from the image's corner");
}

TEST_F(TextureQuads, PartsOfTexturesAndPageEntries)
{
    ASSERT_TRUE(GR_Texture_DrawPart(m_texture, 0x0000FF, 1, 0, 2, 1, 10, 10, 2, 3, 0, 1.0f));
    ExpectQuad({{10, 10, 0xFF0000FFu, 0.25f, 0},
                {14, 10, 0xFF0000FFu, 0.75f, 0},
                {14, 13, 0xFF0000FFu, 0.75f, 0.5f},
                {10, 13, 0xFF0000FFu, 0.25f, 0.5f}},
               "texture part");
    // Turned a quarter about its top-left corner.
    ASSERT_TRUE(GR_Texture_DrawPart(m_texture, 0x0000FF, 1, 0, 2, 1, 10, 10, 2, 3, kQuarter, 1.0f));
    ExpectQuad({{10, 10, 0xFF0000FFu, 0.25f, 0},
                {10, 6, 0xFF0000FFu, 0.75f, 0},
                {13, 6, 0xFF0000FFu, 0.75f, 0.5f},
                {13, 10, 0xFF0000FFu, 0.25f, 0.5f}},
               "texture part turned");
    ASSERT_TRUE(
        GR_Texture_DrawGeneral(m_texture, 0x000001, 0x000002, 0x000003, 0x000004, 0, 1, 4, 1, 0, 0, 1, 1, 0, 0.5f));
    ExpectQuad({{0, 0, 0x7F000001u, 0, 0.5f},
                {4, 0, 0x7F000002u, 1, 0.5f},
                {4, 1, 0x7F000003u, 1, 1},
                {0, 1, 0x7F000004u, 0, 1}},
               "texture general");

    // A page part of the whole uncropped image is cut to the crop; the corners come top-left, top-right,
    // bottom-left, bottom-right.
    ASSERT_TRUE(GR_TPage_DrawPart(&m_entry, 0xFFFFFF, 0, 0, 4, 6, 100, 50, 1, 1, 0, 1.0f));
    ExpectQuad({{103, 54, 0xFFFFFFFFu, 0.25f, 0},
                {104, 54, 0xFFFFFFFFu, 0.5f, 0},
                {103, 56, 0xFFFFFFFFu, 0.25f, 1},
                {104, 56, 0xFFFFFFFFu, 0.5f, 1}},
               "page part");
    // A part starting inside the crop: one pixel from its second row.
    ASSERT_TRUE(GR_TPage_DrawPart(&m_entry, 0xFFFFFF, 3, 5, 1, 1, 20, 30, 2, 2, 0, 1.0f));
    ExpectQuad({{20, 30, 0xFFFFFFFFu, 0.25f, 0.5f},
                {22, 30, 0xFFFFFFFFu, 0.5f, 0.5f},
                {20, 32, 0xFFFFFFFFu, 0.25f, 1},
                {22, 32, 0xFFFFFFFFu, 0.5f, 1}},
               "page part inside");
    // A part running past the crop's right and bottom edges is cut to them.
    TKTPageEntry square{0, 0, 2, 2, 0, 0, 2, 2, 2, 2, static_cast<int16_t>(m_texture)};
    ASSERT_TRUE(GR_TPage_DrawPart(&square, 0xFFFFFF, 1, 1, 3, 3, 20, 30, 2, 2, 0, 1.0f));
    ExpectQuad({{20, 30, 0xFFFFFFFFu, 0.25f, 0.5f},
                {22, 30, 0xFFFFFFFFu, 0.5f, 0.5f},
                {20, 32, 0xFFFFFFFFu, 0.25f, 1},
                {22, 32, 0xFFFFFFFFu, 0.5f, 1}},
               "page part past the crop");
    // The general form keeps the standard order and rounds the alpha.
    ASSERT_TRUE(
        GR_TPage_DrawGeneral(&m_entry, 0x000001, 0x000002, 0x000003, 0x000004, 0, 0, 4, 6, 100, 50, 1, 1, 0, 0.5f));
    ExpectQuad({{103, 54, 0x80000001u, 0.25f, 0},
                {104, 54, 0x80000002u, 0.5f, 0},
                {104, 56, 0x80000003u, 0.5f, 1},
                {103, 56, 0x80000004u, 0.25f, 1}},
               "page general");
    // A part wholly outside the crop draws nothing.
    EXPECT_TRUE(GR_TPage_DrawPart(&m_entry, 0xFFFFFF, 0, 0, 2, 2, 0, 0, 1, 1, 0, 1.0f));
    EXPECT_EQ(g_VertexBatch.count, 0);
}

// An entry whose texture page has been freed (a sprite kept past its page's release) is refused by every page
// drawer, which puts nothing in the batch: the sprite drawing through it reports the refusal.
TEST_F(TextureQuads, AnEntryWhosePageIsFreedIsRefused)
{
    GR_Texture_Free(m_texture);
    m_texture = -1;
    EXPECT_FALSE(GR_TPage_Draw(&m_entry, 100, 50));
    EXPECT_FALSE(GR_TPage_DrawPos(&m_entry, 0xFFFFFF, 1, 2, 30, 4, 28, 40, 3, 38, 1.0f));
    EXPECT_FALSE(GR_TPage_DrawExt(&m_entry, 0xFFFFFF, 0, 0, 40, 80, 1, 1, 0, 1.0f));
    EXPECT_FALSE(GR_TPage_DrawPart(&m_entry, 0xFFFFFF, 0, 0, 4, 6, 100, 50, 1, 1, 0, 1.0f));
    EXPECT_FALSE(GR_TPage_DrawGeneral(&m_entry, 1, 2, 3, 4, 0, 0, 4, 6, 100, 50, 1, 1, 0, 1.0f));
    EXPECT_FALSE(GR_TPage_DrawTiled(&m_entry, true, false, 0xFFFFFF, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1.0f));
    EXPECT_EQ(g_VertexBatch.count, 0);
}
