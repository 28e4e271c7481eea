// The vertices each 2D primitive puts in the batch: its kind, every corner (lines and points a hundredth of a pixel
// in, filled rectangles reaching past their last pixel), and the colour of each vertex.
#include "Graphics/DrawFixture.h"

#include "Files/Graphics/DrawColour.h"
#include "Files/Graphics/Primitives.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"

#include <vector>

namespace
{
// An expected vertex; depth and texture coordinates are not compared.
struct SV
{
    float x, y;
    uint32_t colour;
};

constexpr uint32_t kC = 0xFF102030u; // the draw colour 0x102030 at full alpha
// The arguments 0x0000FF, 0x00FF00, 0xFF0000 and 0x808080 with full alpha added on top; the lower
// 24 bits keep their order.
constexpr uint32_t kA = 0xFF0000FFu, kB = 0xFF00FF00u, kD = 0xFFFF0000u, kE = 0xFF808080u;

// Each test draws a primitive, which waits in the global batch, and then reads it there before it
// is flushed. The fixture starts and ends with an empty batch and puts the circle precision back,
// since that setting outlives a test.
class PrimitiveVertices : public DrawGL
{
protected:
    void SetUp() override
    {
        DrawGL::SetUp();
        GR_Draw_SetColour(0x102030);
        GR_Draw_SetAlpha(1.0);
        m_precision = GR_Draw_GetCirclePrecision();
        // Anything the base set-up left in the batch would otherwise be counted with the first
        // primitive.
        GR_Batch_Flush();
    }
    void TearDown() override
    {
        GR_Batch_Flush();
        GR_Draw_SetCirclePrecision(m_precision);
        GR_Draw_SetColour(0xFFFFFF);
        DrawGL::TearDown();
    }

    // The batch's kind and vertices, after checking they are what was expected; the batch is emptied.
    static void ExpectBatch(int kind, const std::vector<SV>& want, const char* what)
    {
        SCOPED_TRACE(what);
        EXPECT_EQ(g_VertexBatch.kind, kind);
        // The loop below indexes both the batch and the list, so their sizes must agree first. A
        // failure leaves this helper only; the calling test goes on.
        ASSERT_EQ(g_VertexBatch.count, static_cast<int>(want.size()));
        for (size_t i = 0; i < want.size(); ++i)
        {
            SCOPED_TRACE(i);
            float x, y;
            uint32_t colour;
            // The batch stores vertices with or without texture coordinates, and the stride tells
            // which. The type must fit it, or every index after 0 would land inside the wrong
            // vertex.
            if (g_VertexBatch.stride == static_cast<int>(sizeof(SVertexPC)))
            {
                const auto& v = reinterpret_cast<const SVertexPC*>(g_VertexBatch.store)[i];
                x = v.x, y = v.y, colour = v.colour;
            }
            else
            {
                const auto& v = reinterpret_cast<const SVertexPCT*>(g_VertexBatch.store)[i];
                x = v.x, y = v.y, colour = v.colour;
            }
            // The tolerance is a hundredth of the 0.01 offset, so a missing offset still fails.
            EXPECT_NEAR(x, want[i].x, 1e-4f);
            EXPECT_NEAR(y, want[i].y, 1e-4f);
            EXPECT_EQ(colour, want[i].colour);
        }
        // Without this a following primitive of the same kind could join these vertices.
        GR_Batch_Flush();
    }

    int m_precision = 24;
};
} // namespace

TEST_F(PrimitiveVertices, PointsLinesAndTriangles)
{
    GR_Draw_Point(3, 4);
    ExpectBatch(PR_POINTLIST, {{3.01f, 4.01f, kC}}, "point");
    GR_Draw_PointColour(3, 4, 0x00FF00);
    ExpectBatch(PR_POINTLIST, {{3.01f, 4.01f, kB}}, "coloured point");
    GR_Draw_Line(1, 2, 5, 7);
    ExpectBatch(PR_LINELIST, {{1.01f, 2.01f, kC}, {5.01f, 7.01f, kC}}, "line");
    GR_Draw_LineColour(1, 2, 5, 7, 0x0000FF, 0x00FF00);
    ExpectBatch(PR_LINELIST, {{1.01f, 2.01f, kA}, {5.01f, 7.01f, kB}}, "coloured line");

    // A wide line is a quad half its width either side.
    GR_Draw_LineWidth(0, 0, 10, 0, 4);
    // Width 4 gives 2 either side of y 0, and the hundredth is added after that: 2.01 and -1.99.
    ExpectBatch(PR_TRIANGLEFAN, {{0.01f, 2.01f, kC}, {10.01f, 2.01f, kC}, {10.01f, -1.99f, kC}, {0.01f, -1.99f, kC}},
                "wide line across");
    GR_Draw_LineWidthColour(0, 0, 0, 10, 4, 0x0000FF, 0x00FF00);
    // Colours belong to the ends, not the sides: both vertices at y 0.01 have the first, both at y
    // 10.01 the second.
    ExpectBatch(PR_TRIANGLEFAN, {{-1.99f, 0.01f, kA}, {-1.99f, 10.01f, kB}, {2.01f, 10.01f, kB}, {2.01f, 0.01f, kA}},
                "wide line down");
    GR_Draw_LineWidth(5, 5, 5, 5, 4);
    EXPECT_EQ(g_VertexBatch.count, 0) << "a wide line of no length draws nothing";

    GR_Draw_Triangle(1, 2, 3, 4, 5, 0, false);
    ExpectBatch(PR_TRIANGLELIST, {{1.01f, 2.01f, kC}, {3.01f, 4.01f, kC}, {5.01f, 0.01f, kC}}, "triangle");
    GR_Draw_Triangle(1, 2, 3, 4, 5, 0, true);
    // A strip does not close itself, so the first corner comes again as a fourth vertex.
    ExpectBatch(PR_LINESTRIP, {{1.01f, 2.01f, kC}, {3.01f, 4.01f, kC}, {5.01f, 0.01f, kC}, {1.01f, 2.01f, kC}},
                "triangle outline");
    GR_Draw_TriangleColour(1, 2, 3, 4, 5, 0, 0x0000FF, 0x00FF00, 0xFF0000, false);
    ExpectBatch(PR_TRIANGLELIST, {{1.01f, 2.01f, kA}, {3.01f, 4.01f, kB}, {5.01f, 0.01f, kD}}, "coloured triangle");

    // An arrow: its line, then the head at the end point, as long as the size.
    GR_Draw_Arrow(0, 0, 10, 0, 3);
    // Size 3 puts the base of the head at x 10 - 3 = 7, a third of the size either side of the
    // line. The line itself is of another kind and is no longer in the batch.
    ExpectBatch(PR_TRIANGLELIST, {{7.01f, 1.01f, kC}, {10.01f, 0.01f, kC}, {7.01f, -0.99f, kC}}, "arrow head");
}

TEST_F(PrimitiveVertices, Rectangles)
{
    // Corners in either order; a filled rectangle covers its last row and column.
    GR_Draw_Rectangle(false, 10, 20, 2, 5);
    // Sorted, the corners are (2, 5) and (10, 20); one is added to the right and bottom, giving 11
    // and 21, with no hundredth.
    ExpectBatch(PR_TRIANGLELIST, {{2, 5, kC}, {11, 5, kC}, {11, 21, kC}, {2, 21, kC}}, "filled");
    // An outline: its line strip, then its four corner points.
    GR_Draw_Rectangle(true, 10, 20, 2, 5);
    // The outline gets the hundredth but not the extra pixel. Only the points are left to read, as
    // they replaced the strip in the batch.
    ExpectBatch(PR_POINTLIST, {{2.01f, 5.01f, kC}, {10.01f, 5.01f, kC}, {10.01f, 20.01f, kC}, {2.01f, 20.01f, kC}},
                "outline corners");

    GR_Draw_RectangleColour(2, 3, 10, 8, 0x0000FF, 0x00FF00, 0xFF0000, 0x808080, false);
    // Here the far edges get both, 10 + 1 + 0.01, while the near ones get neither. Colours run
    // from the top left to the top right, bottom right and bottom left.
    ExpectBatch(PR_TRIANGLEFAN, {{2, 3, kA}, {11.01f, 3, kB}, {11.01f, 9.01f, kD}, {2, 9.01f, kE}, {2, 3, kA}},
                "coloured filled");
    GR_Draw_RectangleColour(2, 3, 10, 8, 0x0000FF, 0x00FF00, 0xFF0000, 0x808080, true);
    ExpectBatch(PR_LINESTRIP,
                {{2.01f, 3.01f, kA}, {10.01f, 3.01f, kB}, {10.01f, 8.01f, kD}, {2.01f, 8.01f, kE}, {2.01f, 3.01f, kA}},
                "coloured outline");
}

TEST_F(PrimitiveVertices, EllipsesCirclesAndRoundRectangles)
{
    // The precision is held between 4 and 64 and rounded down to a multiple of four: 2 gives 4,
    // 1000 gives 64 and 30 gives 28.
    GR_Draw_SetCirclePrecision(2);
    EXPECT_EQ(GR_Draw_GetCirclePrecision(), 4);
    GR_Draw_SetCirclePrecision(1000);
    EXPECT_EQ(GR_Draw_GetCirclePrecision(), 64);
    GR_Draw_SetCirclePrecision(30);
    EXPECT_EQ(GR_Draw_GetCirclePrecision(), 28);
    // Four segments put the rim points exactly on the axes, so the lists below can be written by
    // hand.
    GR_Draw_SetCirclePrecision(4);

    GR_Draw_Ellipse(0, 0, 20, 10, false);
    // One triangle per segment, each made of the centre (10, 5) and two neighbouring rim points,
    // hence 12 vertices. The rim starts at the right and goes through larger y first.
    ExpectBatch(PR_TRIANGLELIST,
                {{10, 5, kC},
                 {20, 5, kC},
                 {10, 10, kC},
                 {10, 5, kC},
                 {10, 10, kC},
                 {0, 5, kC},
                 {10, 5, kC},
                 {0, 5, kC},
                 {10, 0, kC},
                 {10, 5, kC},
                 {10, 0, kC},
                 {20, 5, kC}},
                "ellipse");
    // Corners in reverse order give the same rim, starting again at the right.
    GR_Draw_Ellipse(20, 10, 0, 0, true);
    ExpectBatch(PR_LINESTRIP, {{20, 5, kC}, {10, 10, kC}, {0, 5, kC}, {10, 0, kC}, {20, 5, kC}}, "ellipse outline");
    GR_Draw_CircleColour(50, 60, 5, 0x0000FF, 0x00FF00, false);
    // The first colour goes to the centre and the second to the rim.
    ExpectBatch(PR_TRIANGLELIST,
                {{50, 60, kA},
                 {55, 60, kB},
                 {50, 65, kB},
                 {50, 60, kA},
                 {50, 65, kB},
                 {45, 60, kB},
                 {50, 60, kA},
                 {45, 60, kB},
                 {50, 55, kB},
                 {50, 60, kA},
                 {50, 55, kB},
                 {55, 60, kB}},
                "circle");
    GR_Draw_EllipseColour(0, 0, 20, 10, 0x0000FF, 0x00FF00, true);
    // An outline has no centre vertex, so only the second colour appears.
    ExpectBatch(PR_LINESTRIP, {{20, 5, kB}, {10, 10, kB}, {0, 5, kB}, {10, 0, kB}, {20, 5, kB}},
                "coloured ellipse outline");

    // Four quarter arcs about the corner centres, from the bottom right round to the top right, then closed.
    GR_Draw_RoundRectColour(0, 0, 20, 10, 4, 2, 0x0000FF, 0x00FF00, false);
    // The 4 and 2 are full widths of the corner ellipse, so the arcs have radii 2 and 1: 20.01 - 2
    // = 18.01 and 10.01 - 1 = 9.01. At precision 4 a quarter arc is one segment, two points per
    // corner. With the centre first and the closing point last that makes ten vertices.
    ExpectBatch(PR_TRIANGLEFAN,
                {{10.005f, 5.005f, kA},
                 {20.01f, 9.01f, kB},
                 {18.01f, 10.01f, kB},
                 {2, 10.01f, kB},
                 {0, 9.01f, kB},
                 {0, 1, kB},
                 {2, 0, kB},
                 {18.01f, 0, kB},
                 {20.01f, 1, kB},
                 {20.01f, 9.01f, kB}},
                "round rectangle");
    GR_Draw_RoundRect(20, 10, 0, 0, 4, 2, true);
    // The strip has no centre; the first rim point stands twice in its place, so the count is ten
    // here too.
    ExpectBatch(PR_LINESTRIP,
                {{20.01f, 9.01f, kC},
                 {20.01f, 9.01f, kC},
                 {18.01f, 10.01f, kC},
                 {2, 10.01f, kC},
                 {0, 9.01f, kC},
                 {0, 1, kC},
                 {2, 0, kC},
                 {18.01f, 0, kC},
                 {20.01f, 1, kC},
                 {20.01f, 9.01f, kC}},
                "round rectangle outline");
}

TEST_F(PrimitiveVertices, HealthbarsShrinkTowardsTheirDirection)
{
    // The bar is 100 by 40 and a quarter full. Directions 0 and 1 keep 25 of the width, at the
    // left and at the right; 2 and 3 keep 10 of the height, at the top and at the bottom. The far
    // edges again get 1.01 more, so 25 becomes 26.01. The zero colours are filled in by the loop.
    const struct
    {
        int direction;
        std::vector<SV> corners;
    } cases[] = {
        {0, {{0, 0, 0}, {26.01f, 0, 0}, {26.01f, 41.01f, 0}, {0, 41.01f, 0}, {0, 0, 0}}},
        {1, {{75, 0, 0}, {101.01f, 0, 0}, {101.01f, 41.01f, 0}, {75, 41.01f, 0}, {75, 0, 0}}},
        {2, {{0, 0, 0}, {101.01f, 0, 0}, {101.01f, 11.01f, 0}, {0, 11.01f, 0}, {0, 0, 0}}},
        {3, {{0, 30, 0}, {101.01f, 30, 0}, {101.01f, 41.01f, 0}, {0, 41.01f, 0}, {0, 30, 0}}},
    };
    for (const auto& c : cases)
    {
        // A quarter full: halfway from the low colour to the middle one.
        GR_Draw_Healthbar(0, 0x000000, 0x0000FE, 0xFF0000, c.direction, false, 0, 0, 100, 40, 25, false);
        std::vector<SV> want = c.corners;
        // 25 is half of the way to 50, where the middle colour is reached, and half of 0xFE is
        // 0x7F.
        for (SV& v : want)
            v.colour = 0xFF00007Fu;
        ExpectBatch(PR_TRIANGLEFAN, want, ("direction " + std::to_string(c.direction)).c_str());
    }
    // Three quarters: halfway from the middle colour to the high one.
    GR_Draw_Healthbar(0, 0x000000, 0x0000FE, 0xFE0000, 0, false, 0, 0, 100, 40, 75, false);
    // Midway between 0x0000FE and 0xFE0000 both channels are 0x7F.
    EXPECT_EQ(reinterpret_cast<const SVertexPCT*>(g_VertexBatch.store)[0].colour, 0xFF7F007Fu);
    GR_Batch_Flush();
    GR_Draw_Healthbar(0, 0x000000, 0x0000FE, 0xFE0000, 0, false, 0, 0, 100, 40, 0, false);
    EXPECT_EQ(g_VertexBatch.count, 0) << "an empty bar without its back draws nothing";
}
