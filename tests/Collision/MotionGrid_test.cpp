// Motion grids through the mp_grid_* built-ins: size checks, cell and rectangle marking, instances by box and by
// mask, the breadth-first search with and without diagonals, and the copy into a ds_grid.
#include "Collision/GameBuiltinsFixture.h"

#include "Code/ValueFixture.h"
#include "Files/Function/Function_Data_Structures.h"
#include "Files/Motion/Motion_Grid.h"
#include "Files/Motion/Motion_GridQueue.h"
#include "Files/Path/Path.h"
#include "Files/Path/PathTable.h"

#include <utility>
#include <vector>

namespace
{
using SPoints = std::vector<std::pair<float, float>>;

class MotionGrid : public GameBuiltinsTest
{
protected:
    void SetUp() override
    {
        GameBuiltinsTest::SetUp();
        int id = -1;
        if (!Builtin_FindByName("ds_grid_create", &id)) InitDSFunctions();
        m_path = Path_Add();
    }
    void TearDown() override
    {
        Motion_GridFreeAll();
        Path_FreeAll();
        GameBuiltinsTest::TearDown();
    }

    // A grid with its left top corner at the origin.
    static double Create(int columns, int rows, int cell = 10, int left = 0, int top = 0)
    {
        return Call("mp_grid_create", nullptr,
                    {double(left), double(top), double(columns), double(rows), double(cell), double(cell)});
    }
    double Search(double grid, float x1, float y1, float x2, float y2, bool diagonal)
    {
        return Call("mp_grid_path", nullptr, {grid, double(m_path), x1, y1, x2, y2, diagonal ? 1.0 : 0.0});
    }
    SPoints Points() const
    {
        SPoints points;
        const CPath* path = Path_Get(m_path);
        for (int i = 0; i < path->GetNumber(); ++i)
            points.emplace_back(path->GetPoint(i).x, path->GetPoint(i).y);
        return points;
    }
    static std::vector<int> Cells(double grid, int columns, int rows)
    {
        std::vector<int> cells;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                cells.push_back(static_cast<int>(Call("mp_grid_get_cell", nullptr, {grid, double(c), double(r)})));
        return cells;
    }
    // True when every cell is 0 or -1.
    static bool OnlyFreeOrBlocked(double grid, int columns, int rows)
    {
        for (int v : Cells(grid, columns, rows))
            if (v != 0 && v != -1) return false;
        return true;
    }

    int m_path = -1;
};
} // namespace

TEST_F(MotionGrid, InvalidSizesAreRefusedAndIdsReused)
{
    ErrorCapture errors;
    const double sizes[][6] = {{0, 0, 4, 4, 0, 10},     {0, 0, 4, 4, 10, 0},      {0, 0, 0, 4, 10, 10},
                               {0, 0, 4, -2, 10, 10},   {0, 0, 5000, 5000, 1, 1}, {0, 0, 65536, 65536, 1, 1},
                               {0, 0, 24929, 673, 1, 1}}; // the last: one cell more than the largest grid
    for (const auto& s : sizes)
    {
        errors.Clear();
        EXPECT_EQ(Call("mp_grid_create", nullptr, {s[0], s[1], s[2], s[3], s[4], s[5]}), -1.0) << s[2] << s[4];
        EXPECT_TRUE(errors.Contains("mp_grid_create: invalid grid size"));
    }
    EXPECT_EQ(Create(4096, 4096, 1), 0.0); // exactly the largest grid
    EXPECT_EQ(Create(2, 2), 1.0);
    Call("mp_grid_destroy", nullptr, {0});
    EXPECT_EQ(Call("mp_grid_get_cell", nullptr, {0, 0, 0}), -1.0);
    EXPECT_EQ(Create(3, 3), 0.0); // the empty slot is taken first
    EXPECT_EQ(Call("mp_grid_get_cell", nullptr, {0, 2, 2}), 0.0);
    EXPECT_EQ(Call("mp_grid_get_cell", nullptr, {0, 3, 0}), -1.0);
    EXPECT_EQ(Call("mp_grid_get_cell", nullptr, {7, 0, 0}), -1.0);
    Call("mp_grid_add_cell", nullptr, {0, 1, 2});
    Call("mp_grid_add_cell", nullptr, {0, 5, 5}); // outside: ignored
    EXPECT_EQ(Call("mp_grid_get_cell", nullptr, {0, 1, 2}), -1.0);
    Call("mp_grid_clear_cell", nullptr, {0, 1, 2});
    EXPECT_EQ(Call("mp_grid_get_cell", nullptr, {0, 1, 2}), 0.0);
    Call("mp_grid_add_cell", nullptr, {0, 0, 0});
    Call("mp_grid_clear_all", nullptr, {0});
    EXPECT_EQ(Call("mp_grid_get_cell", nullptr, {0, 0, 0}), 0.0);
}

// Rectangles take corners in any order, truncate toward zero (a few pixels left of or above the grid is column or
// row 0) and clip to the grid.
TEST_F(MotionGrid, RectanglesClipAndTruncate)
{
    const double a = Create(4, 4, 10, 10, 10), b = Create(4, 4, 10, 10, 10);
    Call("mp_grid_add_rectangle", nullptr, {a, 21, 25, 32, 38});
    Call("mp_grid_add_rectangle", nullptr, {b, 32, 38, 21, 25});
    EXPECT_EQ(Cells(a, 4, 4), Cells(b, 4, 4));
    const std::vector<int> expected = {0, 0, 0, 0, 0, -1, -1, 0, 0, -1, -1, 0, 0, 0, 0, 0};
    EXPECT_EQ(Cells(a, 4, 4), expected);

    Call("mp_grid_clear_all", nullptr, {a});
    Call("mp_grid_add_rectangle", nullptr, {a, 5, 5, 12, 12});     // starts left of and above the grid
    Call("mp_grid_add_rectangle", nullptr, {a, -100, 0, -50, 40}); // wholly to the left: nothing
    Call("mp_grid_add_rectangle", nullptr, {a, 45, 45, 500, 500}); // clipped to the last cell
    const std::vector<int> corners = {-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1};
    EXPECT_EQ(Cells(a, 4, 4), corners);
    Call("mp_grid_clear_rectangle", nullptr, {a, 49, 49, 0, 0});
    EXPECT_EQ(Cells(a, 4, 4), std::vector<int>(16, 0));
}

TEST_F(MotionGrid, InstancesBlockTheirBoxOrTheirMask)
{
    const int boxed = MakeObject(m_sprite);
    // Only the top left 4 x 4 pixels of the 16 x 16 frame are solid.
    const int precise = MakeObject(MakeSprite(16, 16, 0, 0, 1, {RectMask(16, 16, 0, 0, 3, 3)}));
    Add(boxed, 12, 12);
    const double grid = Create(6, 6);
    Call("mp_grid_add_instances", nullptr, {grid, double(boxed), 0});
    std::vector<int> expected(36, 0);
    for (int r = 1; r <= 2; ++r)
        for (int c = 1; c <= 2; ++c)
            expected[static_cast<size_t>(r * 6 + c)] = -1;
    EXPECT_EQ(Cells(grid, 6, 6), expected);

    // The mask meets only cell (3, 3) though the box reaches (4, 4); instances marked for deletion are skipped.
    Add(precise, 32, 32);
    Add(precise, 2, 42)->m_marked = true;
    Call("mp_grid_add_instances", nullptr, {grid, double(precise), 1});
    expected[3 * 6 + 3] = -1;
    EXPECT_EQ(Cells(grid, 6, 6), expected);
    // Without the precise flag the whole box is blocked.
    Call("mp_grid_add_instances", nullptr, {grid, double(precise), 0});
    EXPECT_EQ(Call("mp_grid_get_cell", nullptr, {grid, 4, 4}), -1.0);
}

// Expected routes: the walk back from the goal takes the first neighbour one move nearer in the order left, right,
// up, down, then left-down, right-down, left-up, right-up.
TEST_F(MotionGrid, RoutesFollowTheWalkBackOrder)
{
    struct SCase
    {
        const char* name;
        std::vector<std::pair<int, int>> blocked;
        float x1, y1, x2, y2;
        bool diagonal;
        SPoints expected;
    } cases[] = {
        {"open, four ways", {}, 5, 5, 25, 25, false, {{5, 5}, {5, 15}, {5, 25}, {15, 25}, {25, 25}}},
        {"open, back the other way", {}, 25, 25, 5, 5, false, {{25, 25}, {25, 15}, {25, 5}, {15, 5}, {5, 5}}},
        {"open, diagonal", {}, 5, 5, 25, 25, true, {{5, 5}, {15, 15}, {25, 25}}},
        {"no corner cutting", {{1, 0}}, 2, 3, 19, 18, true, {{2, 3}, {5, 15}, {19, 18}}},
        {"around a wall",
         {{1, 0}, {1, 1}},
         5,
         5,
         25,
         5,
         true,
         {{5, 5}, {5, 15}, {5, 25}, {15, 25}, {25, 25}, {25, 15}, {25, 5}}},
        {"one cell", {}, 3, 4, 7, 8, true, {{3, 4}, {7, 8}}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const double grid = Create(3, 3);
        for (auto [col, row] : c.blocked)
            Call("mp_grid_add_cell", nullptr, {grid, double(col), double(row)});
        EXPECT_EQ(Search(grid, c.x1, c.y1, c.x2, c.y2, c.diagonal), 1.0);
        EXPECT_EQ(Points(), c.expected);
        const CPath* path = Path_Get(m_path);
        EXPECT_EQ(path->GetKind(), 0);
        EXPECT_FALSE(path->GetClosed());
        EXPECT_EQ(path->GetPoint(0).speed, 100.0f);
        EXPECT_TRUE(OnlyFreeOrBlocked(grid, 3, 3));
        Call("mp_grid_destroy", nullptr, {grid});
    }
}

TEST_F(MotionGrid, FailedSearchesLeaveThePathAndTheCells)
{
    const double grid = Create(3, 3);
    Call("mp_grid_add_cell", nullptr, {grid, 2, 2});
    Path_Get(m_path)->AddPoint(1, 2, 50);
    const SPoints before = Points();
    const float bad[][4] = {
        {-1, 5, 5, 5}, {5, 5, 30, 5}, {25, 25, 5, 5}, {5, 5, 29, 29}, {5, -1, 5, 5}, {5, 5, 5, 30},
    };
    for (const auto& b : bad)
    {
        EXPECT_EQ(Search(grid, b[0], b[1], b[2], b[3], true), 0.0) << b[0] << "," << b[1] << " " << b[2];
        EXPECT_EQ(Points(), before);
    }
    // A wall across the grid: the queue runs empty and the visited cells are cleared.
    Call("mp_grid_add_rectangle", nullptr, {grid, 10, 0, 19, 29});
    EXPECT_EQ(Search(grid, 5, 5, 25, 5, true), 0.0);
    EXPECT_EQ(Points(), before);
    EXPECT_TRUE(OnlyFreeOrBlocked(grid, 3, 3));
    EXPECT_EQ(Call("mp_grid_path", nullptr, {9, double(m_path), 5, 5, 5, 5, 0}), 0.0); // no such grid
}

// A long route with diagonals on a larger grid: every step moves one cell and never cuts a blocked corner.
TEST_F(MotionGrid, DiagonalStepsNeverCutCorners)
{
    const int n = 20;
    const double grid = Create(n, n);
    for (int i = 2; i < n; i += 4)
        Call("mp_grid_add_rectangle", nullptr,
             {grid, double(i * 10), i % 8 == 2 ? 0.0 : 30.0, double(i * 10),
              i % 8 == 2 ? double(n * 10 - 31) : double(n * 10)});
    ASSERT_EQ(Search(grid, 5, 5, n * 10 - 5, n * 10 - 5, true), 1.0);
    const SPoints points = Points();
    for (size_t i = 1; i < points.size(); ++i)
    {
        const int c0 = int(points[i - 1].first) / 10, r0 = int(points[i - 1].second) / 10;
        const int c1 = int(points[i].first) / 10, r1 = int(points[i].second) / 10;
        ASSERT_LE(std::abs(c1 - c0), 1);
        ASSERT_LE(std::abs(r1 - r0), 1);
        EXPECT_EQ(Call("mp_grid_get_cell", nullptr, {grid, double(c1), double(r1)}), 0.0);
        if (c0 != c1 && r0 != r1)
        {
            EXPECT_EQ(Call("mp_grid_get_cell", nullptr, {grid, double(c1), double(r0)}), 0.0) << i;
            EXPECT_EQ(Call("mp_grid_get_cell", nullptr, {grid, double(c0), double(r1)}), 0.0) << i;
        }
    }
    EXPECT_TRUE(OnlyFreeOrBlocked(grid, n, n));
}

TEST_F(MotionGrid, SearchQueueGrowsInOrder)
{
    GridQueue_Clear();
    for (int i = 0; i < 3000; ++i)
        GridQueue_Push(i);
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(GridQueue_Pop(), i);
    for (int i = 3000; i < 9000; ++i) // wraps round, then doubles twice
        GridQueue_Push(i);
    EXPECT_EQ(GridQueue_Capacity(), 8192);
    for (int i = 2000; i < 9000; ++i)
        ASSERT_EQ(GridQueue_Pop(), i);
    EXPECT_TRUE(GridQueue_Empty());
}

TEST_F(MotionGrid, CopyIntoADsGrid)
{
    ErrorCapture errors;
    const double grid = Create(3, 2);
    Call("mp_grid_add_cell", nullptr, {grid, 2, 1});
    const double same = Call("ds_grid_create", nullptr, {3, 2});
    const double other = Call("ds_grid_create", nullptr, {2, 3});
    Call("ds_grid_set", nullptr, {same, 0, 0, 7});
    Call("mp_grid_to_ds_grid", nullptr, {grid, same});
    EXPECT_FALSE(errors.Contains("grid"));
    EXPECT_EQ(Call("ds_grid_get", nullptr, {same, 2, 1}), -1.0);
    EXPECT_EQ(Call("ds_grid_get", nullptr, {same, 0, 0}), 0.0);

    Call("mp_grid_to_ds_grid", nullptr, {grid, other});
    EXPECT_TRUE(errors.Contains("Error, grid sizes do not match (mp_grid_to_ds_grid) "));
    for (auto ids : {std::pair{grid, 99.0}, {5.0, same}, {-1.0, same}, {grid, -1.0}})
    {
        errors.Clear();
        Call("mp_grid_to_ds_grid", nullptr, {ids.first, ids.second});
        EXPECT_TRUE(errors.Contains("Invalid source or destination grid")) << ids.first << " " << ids.second;
    }
    Call("ds_grid_destroy", nullptr, {same});
    Call("ds_grid_destroy", nullptr, {other});
}
