// The quads each background drawer puts in the batch, through its page entry and through its texture alone: the
// plain, scaled and turned (angles in degrees), stretched, part and four-colour forms.
#include "Graphics/DrawFixture.h"

#include "Files/Background/Background.h"
#include "Files/Graphics/DrawColour.h"
#include "Files/Graphics/TextureTable.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"

#include <vector>

namespace
{
struct SCorner
{
    float x, y;
};

// Each test starts from a white 4 x 2 image and an empty batch, and every corner check empties the
// batch again, so one draw's vertices can't be counted with the next.
class BackgroundQuads : public DrawGL
{
protected:
    void SetUp() override
    {
        DrawGL::SetUp();
        // Eight pixels are the 4 x 2 image created on the next line.
        const std::vector<uint32_t> pixels(8, 0xFFFFFFFFu);
        m_background.CreateFromBitmap(pixels.data(), 4, 2, false, false, false, true);
        // Creating the image may leave vertices pending, and the first check expects exactly four.
        GR_Batch_Flush();
    }
    void TearDown() override
    {
        GR_Batch_Flush();
        DrawGL::TearDown();
    }

    // The corners of the one quad in the batch; the batch is emptied.
    static void ExpectCorners(const std::vector<SCorner>& want, const char* what, uint32_t colour = 0xFFFFFFFFu)
    {
        SCOPED_TRACE(what);
        ASSERT_EQ(g_VertexBatch.count, 4);
        const auto* v = reinterpret_cast<const SVertexPCT*>(g_VertexBatch.store);
        // Corners are compared index by index, so the order in which a drawer emits them is part
        // of the expectation, not just the shape.
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_NEAR(v[i].x, want[static_cast<size_t>(i)].x, 1e-3f) << i;
            EXPECT_NEAR(v[i].y, want[static_cast<size_t>(i)].y, 1e-3f) << i;
            // A colour of 0 skips this comparison, for quads whose corners differ in colour.
            if (colour != 0)
            {
                EXPECT_EQ(v[i].colour, colour) << i;
            }
        }
        GR_Batch_Flush();
    }

    CBackground m_background;
};
} // namespace

TEST_F(BackgroundQuads, ThroughThePageEntry)
{
    // Without a page entry the draws below would not take the path this test is for.
    ASSERT_NE(m_background.m_pTPE, nullptr);
    CBackground& b = m_background;
    b.Draw(10, 20);
    ExpectCorners({{10, 20}, {14, 20}, {14, 22}, {10, 22}}, "plain");
    b.DrawExt(0xFFFFFF, 10, 20, 2, 3, 0, 1);
    ExpectCorners({{10, 20}, {18, 20}, {18, 26}, {10, 26}}, "scaled");
    b.DrawExt(0xFFFFFF, 10, 20, 2, 3, 90, 1);
    // The 8 x 6 quad turns about (10, 20), taking an offset (dx, dy) to (dy, -dx): (8, 6) becomes
    // (6, -8), which is (16, 12).
    ExpectCorners({{10, 20}, {10, 12}, {16, 12}, {16, 20}}, "turned a quarter");
    b.DrawStretched(0x00FF00, 5, 6, 20, 10, 1);
    // Alpha 1 fills the top byte, so 0x00FF00 becomes 0xFF00FF00.
    ExpectCorners({{5, 6}, {25, 6}, {25, 16}, {5, 16}}, "stretched", 0xFF00FF00u);
    b.DrawStretched(0xFFFFFF, 5, 6, 0, 10, 1);
    EXPECT_EQ(g_VertexBatch.count, 0) << "stretched to nothing draws nothing";
    b.DrawPart(0xFFFFFF, 1, 0, 2, 1, 30, 40, 2, 2, 1);
    // The 2 x 1 part doubles to 4 x 2. Its last two corners come left then right, unlike the other
    // forms, which go round the quad.
    ExpectCorners({{30, 40}, {34, 40}, {30, 42}, {34, 42}}, "part");
    b.DrawGeneral(0x000001, 0x000002, 0x000003, 0x000004, 0, 0, 4, 2, 50, 60, 1, 1, 90, 1);
    ASSERT_EQ(g_VertexBatch.count, 4);
    // The colours are read before ExpectCorners, which flushes the batch.
    const auto* v = reinterpret_cast<const SVertexPCT*>(g_VertexBatch.store);
    EXPECT_EQ(v[0].colour, 0xFF000001u);
    EXPECT_EQ(v[1].colour, 0xFF000002u);
    EXPECT_EQ(v[2].colour, 0xFF000003u);
    EXPECT_EQ(v[3].colour, 0xFF000004u);
    ExpectCorners({{50, 60}, {50, 56}, {52, 56}, {52, 60}}, "general, turned a quarter", 0);
}

TEST_F(BackgroundQuads, ThroughTheTextureAlone)
{
    // The same image without a page entry draws from its texture.
    CBackground plain;
    plain.m_texture = m_background.m_texture;
    // The size is set by hand because no bitmap is loaded here, and the plain quad's extent
    // depends on it.
    plain.m_width = 4;
    plain.m_height = 2;
    plain.Draw(10, 20);
    ExpectCorners({{10, 20}, {14, 20}, {14, 22}, {10, 22}}, "plain");
    plain.DrawExt(0xFFFFFF, 10, 20, 2, 3, 90, 1);
    ExpectCorners({{10, 20}, {10, 12}, {16, 12}, {16, 20}}, "turned a quarter");
    plain.DrawStretched(0xFFFFFF, 5, 6, 20, 10, 1);
    ExpectCorners({{5, 6}, {25, 6}, {25, 16}, {5, 16}}, "stretched");
    plain.DrawPart(0xFFFFFF, 1, 0, 2, 1, 30, 40, 2, 2, 1);
    // On this path the part's corners go round the quad, so the last two are swapped compared with
    // the page entry's.
    ExpectCorners({{30, 40}, {34, 40}, {34, 42}, {30, 42}}, "part");
    plain.DrawGeneral(0x000001, 0x000002, 0x000003, 0x000004, 0, 0, 4, 2, 50, 60, 1, 1, 90, 1);
    ExpectCorners({{50, 60}, {50, 56}, {52, 56}, {52, 60}}, "general, turned a quarter", 0);
    plain.m_texture = -1; // the texture is the other background's
}
