#include "DrawFixture.h"

#include "Files/Graphics/ColourWord.h"
#include "Files/Graphics/Primitives.h"
#include "Files/Graphics/TextureDraw.h"
#include "Files/Graphics/TextureTable.h"
#include "Files/Graphics_API/CommonOpenGL/Textures.h"
#include "Files/Runner/GameFile.h"
#include "Files/Runner/TextureChunk.h"
#include "gamedata/TexturePageWriter.h"
#include "support/PageEntryPage.h"

#include <cmath>
#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
constexpr uint32_t kBlack = 0xFF000000u, kRed = 0xFF0000FFu, kGreen = 0xFF00FF00u, kBlue = 0xFFFF0000u,
                   kWhite = 0xFFFFFFFFu;

// A 2 x 2 texture: red, green on top; blue, white below.
int MakeQuadrantTexture()
{
    const uint32_t pixels[4] = {kRed, kGreen, kBlue, kWhite};
    return GR_Texture_CreateFromPixels(2, 2, pixels, sizeof pixels);
}

class Primitives : public DrawGL
{
};
} // namespace

TEST_F(Primitives, FilledRectangleCoversItsLastPixelAndOutlineItsCorners)
{
    GR_Draw_SetColour(0x0000FF);
    GR_Draw_Rectangle(false, 20, 20, 10, 10); // corners in either order
    EXPECT_EQ(WindowPixel(10, 10), kRed);
    EXPECT_EQ(WindowPixel(20, 20), kRed);
    EXPECT_EQ(WindowPixel(21, 15), kBlack);
    EXPECT_EQ(WindowPixel(9, 15), kBlack);

    GR_Draw_SetColour(0x00FF00);
    GR_Draw_Rectangle(true, 40, 10, 50, 20);
    for (auto p : {std::pair{40, 10}, {50, 10}, {50, 20}, {40, 20}, {45, 10}, {40, 15}})
        EXPECT_EQ(WindowPixel(p.first, p.second), kGreen) << p.first << "," << p.second;
    EXPECT_EQ(WindowPixel(45, 15), kBlack);
    EXPECT_EQ(WindowPixel(51, 15), kBlack);
}

TEST_F(Primitives, ShapesLineAndAlpha)
{
    GR_Draw_SetColour(0xFF0000);
    GR_Draw_Circle(30, 70, 10, false);
    EXPECT_EQ(WindowPixel(30, 70), kBlue);
    EXPECT_EQ(WindowPixel(37, 70), kBlue);
    EXPECT_EQ(WindowPixel(21, 61), kBlack); // the bounding box corner lies outside the circle

    GR_Draw_SetColour(0xFFFFFF);
    GR_Draw_Line(60, 60, 90, 60);
    EXPECT_EQ(WindowPixel(75, 60), kWhite);
    EXPECT_EQ(WindowPixel(75, 61), kBlack);

    // Half alpha blends over black.
    GR_Draw_SetAlpha(0.5);
    GR_Draw_Rectangle(false, 100, 100, 110, 110);
    uint32_t p = WindowPixel(105, 105);
    EXPECT_NEAR(int(p & 0xFF), 127, 2);
    GR_Draw_SetAlpha(1.0);

    // Four corner colours of a filled gradient rectangle reach their corners.
    GR_Draw_RectangleColour(60, 100, 90, 120, 0x0000FF, 0x0000FF, 0x00FF00, 0x00FF00, false);
    EXPECT_GT(WindowPixel(60, 100) & 0xFF, 0xF0u);
    EXPECT_GT((WindowPixel(90, 120) >> 8) & 0xFF, 0xF0u);
}

TEST_F(Primitives, HealthbarFillsThreeQuartersInTheMergedColour)
{
    GR_Draw_Healthbar(0, 0x0000FF, 0x00FF00, 0xFF0000, 0, false, 0, 0, 100, 10, 75, false);
    // Middle (green) and high (blue) merged at 0.5.
    uint32_t expected = 0xFF000000u | Colour_Lerp(0x00FF00, 0xFF0000, 0.5);
    EXPECT_EQ(WindowPixel(5, 5), expected);
    EXPECT_EQ(WindowPixel(75, 5), expected);
    EXPECT_EQ(WindowPixel(78, 5), kBlack);
    // An empty bar draws nothing but its back.
    GR_Draw_Healthbar(0x0000FF, 0, 0, 0, 0, true, 0, 20, 50, 30, -5, false);
    EXPECT_EQ(WindowPixel(25, 25), kRed);
    // A quarter grows from the right (1), the top (2) or the bottom (3) of its 40 x 40 box.
    const struct
    {
        int direction;
        float x, y;
        int filledX, filledY, emptyX, emptyY;
    } bars[] = {{1, 0, 40, 36, 60, 4, 60}, {2, 50, 40, 70, 44, 70, 76}, {3, 50, 85, 70, 121, 70, 89}};
    for (const auto& b : bars)
    {
        GR_Draw_Healthbar(0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, b.direction, false, b.x, b.y, b.x + 40, b.y + 40, 25, false);
        EXPECT_EQ(WindowPixel(b.filledX, b.filledY), kWhite) << b.direction;
        EXPECT_EQ(WindowPixel(b.emptyX, b.emptyY), kBlack) << b.direction;
    }
}

TEST_F(Primitives, UserPrimitivesDrawWhatTheirKindAllows)
{
    GR_Draw_PrimitiveBegin(PR_TRIANGLELIST, -1);
    GR_Draw_VertexColour(10, 10, 0x00FF00, 1.0);
    GR_Draw_VertexColour(40, 10, 0x00FF00, 1.0);
    GR_Draw_VertexColour(10, 40, 0x00FF00, 1.0);
    GR_Draw_Vertex(100, 100); // a fourth vertex of a list of threes is left over
    GR_Draw_PrimitiveEnd();
    EXPECT_EQ(WindowPixel(15, 15), kGreen);
    EXPECT_EQ(WindowPixel(38, 38), kBlack);

    // Too few vertices for a strip: nothing.
    GR_Draw_PrimitiveBegin(PR_TRIANGLESTRIP, -1);
    GR_Draw_Vertex(60, 60);
    GR_Draw_Vertex(90, 60);
    GR_Draw_PrimitiveEnd();
    EXPECT_EQ(WindowPixel(70, 60), kBlack);

    // A textured fan samples the texture's quadrants.
    int t = MakeQuadrantTexture();
    GR_Draw_PrimitiveBegin(PR_TRIANGLEFAN, t);
    GR_Draw_VertexTexture(60, 60, 0, 0);
    GR_Draw_VertexTexture(100, 60, 1, 0);
    GR_Draw_VertexTexture(100, 100, 1, 1);
    GR_Draw_VertexTexture(60, 100, 0, 1);
    GR_Draw_PrimitiveEnd();
    EXPECT_EQ(WindowPixel(65, 65), kRed);
    EXPECT_EQ(WindowPixel(95, 65), kGreen);
    EXPECT_EQ(WindowPixel(65, 95), kBlue);
    GR_Texture_Free(t);
}

TEST_F(Primitives, TexturesAndPageImagesLandOnTheirPixels)
{
    int t = MakeQuadrantTexture();
    ASSERT_TRUE(GR_Texture_DrawExt(t, 0xFFFFFF, 0, 0, 10, 10, 8, 8, 0, 1.0f));
    EXPECT_EQ(WindowPixel(11, 11), kRed);
    EXPECT_EQ(WindowPixel(25, 11), kGreen);
    EXPECT_EQ(WindowPixel(11, 25), kBlue);
    EXPECT_EQ(WindowPixel(27, 27), kBlack);

    // A page entry of the right column, cropped and offset: drawn at (100, 50) it covers (103, 54) to (104, 56).
    TKTPageEntry e{1, 0, 1, 2, 3, 4, 1, 2, 4, 6, static_cast<int16_t>(t)};
    ASSERT_TRUE(GR_TPage_Draw(&e, 100, 50));
    EXPECT_EQ(WindowPixel(103, 54), kGreen);
    EXPECT_EQ(WindowPixel(103, 55), kWhite);
    EXPECT_EQ(WindowPixel(102, 54), kBlack);
    EXPECT_EQ(WindowPixel(104, 54), kBlack);

    // Rotated a quarter turn counter-clockwise about its origin: the column lies along the x axis to the right.
    ASSERT_TRUE(GR_TPage_DrawExt(&e, 0xFFFFFF, 3, 4, 40, 80, 8, 8, static_cast<float>(M_PI / 2), 1.0f));
    EXPECT_EQ(WindowPixel(44, 76), kGreen);
    EXPECT_EQ(WindowPixel(52, 76), kWhite);

    // A part outside the cropped image draws nothing and reports success.
    EXPECT_TRUE(GR_TPage_DrawPart(&e, 0xFFFFFF, 0, 0, 2, 2, 0, 0, 1, 1, 0, 1.0f));
    EXPECT_FALSE(GR_Texture_Draw(-1, 0, 0));
    EXPECT_FALSE(GR_TPage_Draw(nullptr, 0, 0));

    // Stretched and tinted.
    ASSERT_TRUE(GR_Texture_DrawStretched(t, 0x00FFFF, 60, 100, 20, 20, 1.0f));
    EXPECT_EQ(WindowPixel(75, 115), 0xFF00FFFFu); // white texel times yellow
    GR_Texture_Free(t);
}

TEST_F(Primitives, PageTilesCoverTheViewAndBadScalesAreRefused)
{
    int t = MakeQuadrantTexture();
    TKTPageEntry e{0, 0, 1, 1, 0, 0, 1, 1, 2, 2, static_cast<int16_t>(t)}; // red texel in a 2 x 2 frame
    EXPECT_FALSE(GR_TPage_DrawTiled(&e, true, true, 0xFFFFFF, 0, 0, 0, 0, -1, 1, 0, 0, 0, 0, 1.0f));
    // A file's entry may claim a negative size: with a view turned inside out it asked for hundreds of millions of
    // tiles.
    TKTPageEntry negative = e;
    negative.origW = -1;
    GR_D3D_SetView2D(2, 0, -402194432, kDrawSize, 0);
    EXPECT_FALSE(GR_TPage_DrawTiled(&negative, true, true, 0xFFFFFF, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1.0f));
    GR_D3D_SetView2D(0, 0, kDrawSize, kDrawSize, 0);
    ASSERT_TRUE(GR_TPage_DrawTiled(&e, true, false, 0xFFFFFF, 0, 0, 5, 20, 4, 4, 0, 0, 0, 0, 1.0f));
    // Every 8 pixels a 4-pixel red tile, in step with x = 5, across the whole view (the first from -3).
    for (int x : {0, 5, 13, 61, 117, 125})
        EXPECT_EQ(WindowPixel(x, 21), kRed) << x;
    EXPECT_EQ(WindowPixel(10, 21), kBlack);
    EXPECT_EQ(WindowPixel(2, 21), kBlack);
    EXPECT_EQ(WindowPixel(5, 25), kBlack); // one row only
    GR_Texture_Free(t);
}

TEST_F(Primitives, TilesSmallerThanAPixelAreGroupedToAboutOnePerPixel)
{
    // A view 800 million units tall on a 128-pixel port makes a 2-unit tile a forty-millionth of a pixel; drawn one
    // by one that is hundreds of millions of quads. Grouped, the port is covered with about one tile per pixel.
    int t = MakeQuadrantTexture();
    TKTPageEntry e{0, 0, 1, 1, 0, 0, 1, 1, 1, 1, static_cast<int16_t>(t)}; // a red 1 x 1 frame
    GR_Batch_Flush();
    GR_D3D_SetView2D(0, -805306304, kDrawSize, 805306368, 0);
    const uint32_t flushes = GR_Batch_FlushCount();
    ASSERT_TRUE(GR_TPage_DrawTiled(&e, true, true, 0xFFFFFF, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1.0f));
    GR_Batch_Flush();
    // 130 columns by about 130 rows of 6 vertices fill about 7 batches of 16,380.
    EXPECT_LE(GR_Batch_FlushCount() - flushes, 10u);
    for (auto p : {std::pair{0, 0}, {64, 64}, {127, 127}, {5, 120}})
        EXPECT_EQ(WindowPixel(p.first, p.second), kRed) << p.first << "," << p.second;
    GR_Texture_Free(t);
}

TEST_F(Primitives, TexturedTilesStartAtTheAreaOnEitherSideOfTheOrigin)
{
    // Tiles of 8 in step with x = 5 (positions -3 + 8n); the first drawn is the last whose tile reaches the area.
    int t = MakeQuadrantTexture();
    const std::pair<float, float> cases[] = {{8000003.0f, 7999997.0f}, {-8000003.0f, -8000011.0f}, {0.0f, -3.0f}};
    for (const auto& [areaLeft, firstX] : cases)
    {
        GR_Batch_Flush();
        GR_D3D_SetView2D(areaLeft, 0, 64, 64, 0); // the view shows the area
        const uint32_t flushes = GR_Batch_FlushCount();
        ASSERT_TRUE(GR_Texture_DrawTiled(t, true, false, 0xFFFFFF, 0, 0, 5, 20, 4, 4, areaLeft, 0, 64, 64, 1.0f));
        // Each tile is its own fan: 64 wide from just before the area is 9 tiles, the last still in the batch.
        EXPECT_EQ(GR_Batch_FlushCount() - flushes, 8u) << areaLeft;
        ASSERT_EQ(g_VertexBatch.count, 4) << areaLeft;
        const auto* v = reinterpret_cast<const SVertexPCT*>(g_VertexBatch.store);
        EXPECT_EQ(v[0].x, firstX + 64) << areaLeft;
    }
    GR_Batch_Flush();
    GR_D3D_SetView2D(0, 0, kDrawSize, kDrawSize, 0);
    GR_Texture_Free(t);
}

// Tiles in step with the area's end stop there: the last tile drawn ends on the area's edge, and nothing starts on it.
TEST_F(Primitives, TilesInStepWithTheAreasEndStopAtIt)
{
    int t = MakeQuadrantTexture();
    const struct
    {
        bool htiled, vtiled;
        int insideX, insideY, pastX, pastY;
    } cases[] = {{true, false, 60, 2, 66, 2}, {false, true, 2, 60, 2, 66}};
    for (const auto& c : cases)
    {
        GR_D3D_Clear(0xFF000000, 0, GR_CLEAR_COLOUR | GR_CLEAR_DEPTH, 1.0f);
        // 8-pixel tiles from (0, 0) over the area 0..64 of the 128-pixel view.
        ASSERT_TRUE(GR_Texture_DrawTiled(t, c.htiled, c.vtiled, 0xFFFFFF, 0, 0, 0, 0, 4, 4, 0, 0, 64, 64, 1.0f));
        GR_Batch_Flush();
        EXPECT_NE(WindowPixel(c.insideX, c.insideY), kBlack) << c.htiled;
        EXPECT_EQ(WindowPixel(c.pastX, c.pastY), kBlack) << c.htiled;
    }
    GR_Texture_Free(t);
}

TEST_F(Primitives, CornerIdsMarkEachCornerOfAPageQuad)
{
    int t = MakeQuadrantTexture();
    TKTPageEntry e{0, 0, 2, 2, 0, 0, 2, 2, 2, 2, static_cast<int16_t>(t)};
    GR_Batch_Flush();
    GR_Draw_SetCornerId(true);
    ASSERT_TRUE(GR_TPage_DrawExt(&e, 0xFFFFFF, 0, 0, 0, 0, 1, 1, 0, 1.0f));
    GR_Draw_SetCornerId(false);
    // The quad's four vertices: top-left, top-right, bottom-right, bottom-left.
    const auto* v = reinterpret_cast<const SVertexPCT*>(g_VertexBatch.store + (g_VertexBatch.count - 4) * 24);
    const uint32_t expected[4] = {0xFFFEFFFEu, 0xFFFEFFFFu, 0xFFFFFFFEu, 0xFFFFFFFFu};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(v[i].colour, expected[i]) << i;
    GR_Batch_Flush();
    GR_Texture_Free(t);
}

TEST_F(Primitives, TilesCoverOnlyThePartOfAHugePortOnTheTarget)
{
    // A port a million pixels wide on the 128-pixel window (GL narrows it to its largest viewport, still far wider):
    // tiled over the whole view that is a million columns of page tiles, or 62,500 fans of 16-unit texture tiles. Only
    // the part of the view that reaches the window is tiled, and the window is still covered.
    int t = MakeQuadrantTexture();
    TKTPageEntry e{0, 0, 1, 1, 0, 0, 1, 1, 1, 1, static_cast<int16_t>(t)}; // a red 1 x 1 frame
    // Turned by 30 degrees, the view's box is 866,000 by 500,000 units; the window still sees only a sliver of it.
    const std::pair<bool, float> cases[] = {{true, 0.0f}, {false, 0.0f}, {true, 30.0f}};
    for (const auto& [page, angle] : cases)
    {
        GR_D3D_Clear(0xFF000000, 0, GR_CLEAR_COLOUR | GR_CLEAR_DEPTH, 1.0f);
        GR_Batch_Flush();
        GR_D3D_SetViewport(0, 0, 1000000, kDrawSize);
        GR_D3D_SetView2D(0, 0, 1000000, 8, angle);
        const uint32_t flushes = GR_Batch_FlushCount();
        if (page)
            ASSERT_TRUE(GR_TPage_DrawTiled(&e, true, true, 0xFFFFFF, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1.0f));
        else
            ASSERT_TRUE(GR_Texture_DrawTiled(t, true, true, 0xFFFFFF, 0, 0, 0, 0, 8, 8, 0, 0, 1000000, 8, 1.0f));
        GR_Batch_Flush();
        // Each texture tile is its own fan; page tiles share batches of 16,380 vertices.
        EXPECT_LE(GR_Batch_FlushCount() - flushes, page ? 100u : 2000u) << page << " " << angle;
        for (auto p : {std::pair{0, 0}, {64, 64}, {127, 127}, {5, 120}})
        {
            const uint32_t pixel = WindowPixel(p.first, p.second);
            if (page)
                EXPECT_EQ(pixel, kRed) << angle << ": " << p.first << "," << p.second;
            else
                EXPECT_NE(pixel, kBlack) << p.first << "," << p.second;
        }
    }
    GR_D3D_SetViewport(0, 0, kDrawSize, kDrawSize);
    GR_D3D_SetView2D(0, 0, kDrawSize, kDrawSize, 0);
    GR_Texture_Free(t);
}

TEST_F(Primitives, TextureRepeatWrapsEachAxisAndClampHoldsTheEdgeTexel)
{
    // Quads whose coordinates run from 1 to 2 along one axis: repeated they show the quadrants again, clamped that axis
    // keeps the texture's last row (or column).
    int t = MakeQuadrantTexture();
    const auto quad = [t](float x, float y, float u0, float v0)
    {
        GR_Draw_PrimitiveBegin(PR_TRIANGLEFAN, t);
        GR_Draw_VertexTexture(x, y, u0, v0);
        GR_Draw_VertexTexture(x + 40, y, u0 + 1, v0);
        GR_Draw_VertexTexture(x + 40, y + 40, u0 + 1, v0 + 1);
        GR_Draw_VertexTexture(x, y + 40, u0, v0 + 1);
        GR_Draw_PrimitiveEnd();
    };
    const struct
    {
        bool repeat;
        uint32_t acrossV[2], acrossU[2]; // top-left and top-right of the v = 1..2 quad; top-left, bottom-left of u
    } cases[] = {{true, {kRed, kGreen}, {kRed, kBlue}}, {false, {kBlue, kWhite}, {kGreen, kWhite}}};
    for (const auto& c : cases)
    {
        GR_D3D_Clear(0xFF000000, 0, GR_CLEAR_COLOUR, 1.0f);
        GR_D3D_SetRepeat(c.repeat);
        quad(10, 10, 0, 1);
        quad(70, 10, 1, 0);
        EXPECT_EQ(WindowPixel(15, 15), c.acrossV[0]) << c.repeat;
        EXPECT_EQ(WindowPixel(45, 15), c.acrossV[1]) << c.repeat;
        EXPECT_EQ(WindowPixel(75, 15), c.acrossU[0]) << c.repeat;
        EXPECT_EQ(WindowPixel(75, 45), c.acrossU[1]) << c.repeat;
    }
    GR_D3D_SetRepeat(false);
    GR_Texture_Free(t);
}

// Each kind of user primitive is drawn only once it has the vertices of one whole primitive: a point, a pair for a
// line list, two for a strip of lines, three for a list of triangles or a strip or fan of them. Then every vertex
// given goes to the batch, in the kind given.
TEST_F(Primitives, UserPrimitivesNeedTheVerticesOfOneWholePrimitive)
{
    const struct
    {
        int kind, fewest;
    } kinds[] = {{PR_POINTLIST, 1},    {PR_LINELIST, 2},      {PR_LINESTRIP, 2},
                 {PR_TRIANGLELIST, 3}, {PR_TRIANGLESTRIP, 3}, {PR_TRIANGLEFAN, 3}};
    for (const auto& k : kinds)
    {
        for (int n = 0; n <= k.fewest + 1; ++n)
        {
            GR_Batch_Flush();
            GR_Draw_PrimitiveBegin(k.kind, -1);
            for (int i = 0; i < n; ++i)
                GR_Draw_VertexColour(static_cast<float>(10 + 20 * i), static_cast<float>(10 + 7 * (i % 2)), 0x00FF00,
                                     1.0);
            GR_Draw_PrimitiveEnd();
            const int expected = n >= k.fewest ? n : 0;
            ASSERT_EQ(g_VertexBatch.count, expected) << "kind " << k.kind << ", " << n << " vertices";
            if (expected > 0)
            {
                EXPECT_EQ(g_VertexBatch.kind, k.kind) << k.kind;
            }
        }
    }
    // A kind that is none of these draws nothing.
    GR_Batch_Flush();
    GR_Draw_PrimitiveBegin(99, -1);
    for (int i = 0; i < 4; ++i)
        GR_Draw_Vertex(static_cast<float>(i), 0);
    GR_Draw_PrimitiveEnd();
    EXPECT_EQ(g_VertexBatch.count, 0);

    // A line list of three vertices shows its one line; a strip of three shows both of its segments.
    GR_D3D_Clear(0xFF000000, 0, GR_CLEAR_COLOUR, 1.0f);
    GR_Draw_PrimitiveBegin(PR_LINELIST, -1);
    GR_Draw_VertexColour(10.5f, 20.5f, 0x0000FF, 1.0);
    GR_Draw_VertexColour(50.5f, 20.5f, 0x0000FF, 1.0);
    GR_Draw_VertexColour(50.5f, 60.5f, 0x0000FF, 1.0);
    GR_Draw_PrimitiveEnd();
    GR_Draw_PrimitiveBegin(PR_LINESTRIP, -1);
    GR_Draw_VertexColour(70.5f, 20.5f, 0x00FF00, 1.0);
    GR_Draw_VertexColour(110.5f, 20.5f, 0x00FF00, 1.0);
    GR_Draw_VertexColour(110.5f, 60.5f, 0x00FF00, 1.0);
    GR_Draw_PrimitiveEnd();
    EXPECT_EQ(WindowPixel(30, 20), kRed);
    EXPECT_EQ(WindowPixel(50, 40), kBlack);
    EXPECT_EQ(WindowPixel(90, 20), kGreen);
    EXPECT_EQ(WindowPixel(110, 40), kGreen);
}

// A user primitive given a texture page entry draws with the entry's page, and its texture coordinates, given over the
// entry's image, are taken into the entry's rectangle of the page.
TEST_F(Primitives, UserPrimitivesOnAPageEntryMapIntoItsRectangle)
{
    // An entry at (2, 1), 4 x 2, on an 8 x 4 page.
    const SGameFile saved = g_GameFile;
    STestPageEntryPage loaded;
    ASSERT_TRUE(loaded.Load());
    const TKTPageEntry* pageEntry = loaded.entry;

    GR_Batch_Flush();
    GR_Draw_PrimitiveBegin(PR_TRIANGLELIST, GR_TPage_ScriptValue(pageEntry));
    GR_Draw_VertexTexture(0, 0, 0, 0);
    GR_Draw_VertexTextureColour(10, 0, 1, 1, 0x0000FF, 0.5);
    GR_Draw_VertexTexture(0, 10, 0.5f, 0.5f);
    GR_Draw_PrimitiveEnd();
    ASSERT_EQ(g_VertexBatch.count, 3);
    EXPECT_EQ(g_VertexBatch.texture, GR_Texture_GetGLTexture(pageEntry->tex));
    const auto* v = reinterpret_cast<const SVertexPCT*>(g_VertexBatch.store);
    const float expected[3][2] = {{2.0f / 8, 1.0f / 4}, {6.0f / 8, 3.0f / 4}, {4.0f / 8, 2.0f / 4}};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(v[i].u, expected[i][0]) << i;
        EXPECT_EQ(v[i].v, expected[i][1]) << i;
    }
    EXPECT_EQ(v[1].colour, 0x7F0000FFu); // half alpha rounds down
    GR_Batch_Flush();

    // A texture slot draws with its texture and keeps the coordinates as given.
    const int t = MakeQuadrantTexture();
    GR_Draw_PrimitiveBegin(PR_POINTLIST, t);
    GR_Draw_VertexTexture(0, 0, 0.75f, 0.25f);
    GR_Draw_PrimitiveEnd();
    ASSERT_EQ(g_VertexBatch.count, 1);
    EXPECT_EQ(g_VertexBatch.texture, GR_Texture_GetGLTexture(t));
    EXPECT_EQ(v[0].u, 0.75f);
    EXPECT_EQ(v[0].v, 0.25f);
    GR_Batch_Flush();
    GR_Texture_Free(t);
    g_GameFile.view = saved.view;
    g_GameFile.tpag = saved.tpag;
    g_GameFile.tpagSize = saved.tpagSize;
}

// A texture slot that has no size yet is drawn as 8 x 8 texels of an eighth each, and keeps that size.
TEST_F(Primitives, ATextureWithoutASizeDrawsAsEightByEight)
{
    const int t = GR_Texture_Create(0, 0, false, false, 0);
    ASSERT_GE(t, 0);
    ASSERT_EQ(GR_Texture_GetPage(t)->width, 0);
    // Until then each of its texels counts as the whole texture.
    EXPECT_EQ(GR_Texture_GetPage(t)->texelWidth, 1.0f);
    EXPECT_EQ(GR_Texture_GetPage(t)->texelHeight, 1.0f);
    GR_Batch_Flush();
    ASSERT_TRUE(GR_Texture_DrawExt(t, 0xFFFFFF, 0, 0, 10, 20, 2, 1, 0, 1.0f));
    const STexturePage* page = GR_Texture_GetPage(t);
    EXPECT_EQ(page->width, 8);
    EXPECT_EQ(page->height, 8);
    EXPECT_EQ(page->texelWidth, 0.125f);
    EXPECT_EQ(page->texelHeight, 0.125f);
    // The quad spans 16 x 8 from (10, 20) and the whole of the texture.
    ASSERT_EQ(g_VertexBatch.count, 4);
    const auto* v = reinterpret_cast<const SVertexPCT*>(g_VertexBatch.store);
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f, maxU = 0, maxV = 0;
    for (int i = 0; i < 4; ++i)
    {
        minX = std::min(minX, v[i].x), maxX = std::max(maxX, v[i].x);
        minY = std::min(minY, v[i].y), maxY = std::max(maxY, v[i].y);
        maxU = std::max(maxU, v[i].u), maxV = std::max(maxV, v[i].v);
    }
    EXPECT_NEAR(minX, 10, 0.01);
    EXPECT_NEAR(maxX, 26, 0.01);
    EXPECT_NEAR(minY, 20, 0.01);
    EXPECT_NEAR(maxY, 28, 0.01);
    EXPECT_FLOAT_EQ(maxU, 1.0f);
    EXPECT_FLOAT_EQ(maxV, 1.0f);
    GR_Batch_Flush();
    GR_Texture_Free(t);
}
