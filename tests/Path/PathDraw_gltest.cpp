// Paths and motion grids drawn on a real OpenGL device: the line strip's vertices read from the batch, and the
// window's pixels read back.
#include "Graphics/DrawFixture.h"
#include "support/GLTestDevice.h"

#include "Files/Motion/Motion_Grid.h"
#include "Files/Code/Builtins.h"
#include "Files/Path/Path.h"
#include "Files/Path/PathTable.h"
#include "Files/Function/Function_Game.h"
#include "Files/Function/Function_Graphics.h"
#include "support/BuiltinCall.h"

#include <cstring>

namespace
{
class PathDrawEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { ASSERT_TRUE(m_device.Open(kDrawSize)); }
    void TearDown() override { m_device.Close(); }
    CGLTestDevice m_device;
};

const auto* const s_Environment = ::testing::AddGlobalTestEnvironment(new PathDrawEnvironment);

using PathDraw = DrawGL;

SVertexPC BatchVertex(int i)
{
    SVertexPC v;
    std::memcpy(&v, g_VertexBatch.store + static_cast<size_t>(i) * sizeof v, sizeof v);
    return v;
}

CPath StraightLine(float x0, float y0, float x1, float y1, bool closed)
{
    CPath path;
    path.SetClosed(closed);
    path.AddPoint(x0, y0, 100);
    path.AddPoint(x1, y1, 100);
    return path;
}

// True when the pixel or one of its neighbours has the colour (lines on pixel edges may land either side).
bool NearPixel(int x, int y, uint32_t colour)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (WindowPixel(x + dx, y + dy) == colour) return true;
    return false;
}
} // namespace

// One vertex per 4 pixels of length, rounded with ties to even, one more for a closed path; the last vertex lies
// one step short of the end.
TEST_F(PathDraw, VertexCountAndPlacement)
{
    struct SCase
    {
        float length;
        bool closed;
        int count;
    } cases[] = {{100, false, 25}, {10, false, 2},  {14, false, 4}, {6, false, 2},
                 {2, false, 0},    {100, true, 26}, {50, true, 13}};
    GR_Draw_SetColour(0x00FF00);
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.length);
        // A closed path's length counts the way back.
        const CPath path = StraightLine(5, 7, 5 + (c.closed ? c.length / 2 : c.length), 7, c.closed);
        GR_Batch_Flush();
        path.Draw(false, 10, 20);
        if (c.count == 0)
        {
            EXPECT_EQ(g_VertexBatch.count, 0);
            continue;
        }
        ASSERT_EQ(g_VertexBatch.kind, PR_LINESTRIP);
        ASSERT_EQ(g_VertexBatch.stride, 16);
        ASSERT_EQ(g_VertexBatch.count, c.count);
        const SVertexPC first = BatchVertex(0), last = BatchVertex(c.count - 1);
        EXPECT_FLOAT_EQ(first.x, 10.0f); // relative: the path starts at (10, 20)
        EXPECT_FLOAT_EQ(first.y, 20.0f);
        EXPECT_EQ(first.colour, 0xFF00FF00u);
        const float fraction = static_cast<float>(c.count - 1) / static_cast<float>(c.count);
        EXPECT_FLOAT_EQ(last.x, path.GetX(fraction) + 5.0f);
    }
    // Absolute: drawn at its own coordinates moved by (x, y).
    const CPath path = StraightLine(5, 7, 105, 7, false);
    GR_Batch_Flush();
    path.Draw(true, 1, 2);
    EXPECT_FLOAT_EQ(BatchVertex(0).x, 6.0f);
    EXPECT_FLOAT_EQ(BatchVertex(0).y, 9.0f);
}

TEST_F(PathDraw, SquareOutlineOnTheWindow)
{
    CPath path;
    for (auto [x, y] : {std::pair{20.0f, 20.0f}, {100.0f, 20.0f}, {100.0f, 100.0f}, {20.0f, 100.0f}})
        path.AddPoint(x, y, 100);
    GR_Draw_SetColour(0x0000FF);
    path.Draw(true, 0, 0);
    constexpr uint32_t kRed = 0xFF0000FFu;
    EXPECT_TRUE(NearPixel(60, 20, kRed));
    EXPECT_TRUE(NearPixel(100, 60, kRed));
    EXPECT_TRUE(NearPixel(60, 100, kRed));
    EXPECT_TRUE(NearPixel(20, 60, kRed)); // the closing side
    EXPECT_EQ(WindowPixel(60, 60), 0xFF000000u);
}

TEST_F(PathDraw, GridCellsRedWhenBlockedGreenWhenFree)
{
    const int grid = Motion_GridCreate(8, 8, 4, 4, 10, 10);
    Motion_GridAddCell(grid, 1, 2);
    Motion_GridDraw(grid);
    EXPECT_EQ(WindowPixel(25, 35), 0xFF0000FFu);
    EXPECT_EQ(WindowPixel(13, 13), 0xFF008000u);
    EXPECT_EQ(WindowPixel(44, 44), 0xFF008000u);
    EXPECT_EQ(WindowPixel(60, 60), 0xFF000000u);
    Motion_GridFreeAll();
}

// The built-ins: draw_path ignores x and y for an absolute path; mp_grid_draw draws the grid of an id.
TEST_F(PathDraw, DrawPathAndGridBuiltins)
{
    int id = -1;
    if (!Builtin_FindByName("draw_self", &id)) InitGraphicFunctions();
    if (!Builtin_FindByName("mp_grid_draw", &id)) InitGameFunctions();
    const int path = Path_Add();
    Path_Get(path)->SetClosed(false);
    Path_Get(path)->AddPoint(5, 7, 100);
    Path_Get(path)->AddPoint(105, 7, 100);
    GR_Batch_Flush();
    Test_CallBuiltin("draw_path", {double(path), 40, 50, 1});
    EXPECT_FLOAT_EQ(BatchVertex(0).x, 5.0f);
    EXPECT_FLOAT_EQ(BatchVertex(0).y, 7.0f);
    GR_Batch_Flush();
    Test_CallBuiltin("draw_path", {double(path), 40, 50, 0});
    EXPECT_FLOAT_EQ(BatchVertex(0).x, 40.0f);
    EXPECT_FLOAT_EQ(BatchVertex(0).y, 50.0f);
    Path_FreeAll();

    const double grid = Test_CallBuiltin("mp_grid_create", {0, 0, 2, 2, 16, 16});
    Test_CallBuiltin("mp_grid_add_cell", {grid, 1, 1});
    Test_CallBuiltin("mp_grid_draw", {grid});
    EXPECT_EQ(WindowPixel(24, 24), 0xFF0000FFu);
    EXPECT_EQ(WindowPixel(8, 24), 0xFF008000u);
    Motion_GridFreeAll();
}
