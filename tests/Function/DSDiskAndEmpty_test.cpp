// The container built-ins a game reaches through the script entry: the disk queries and the multiplying forms of the
// grid, the empty tests of lists and maps, and a map's replacing of a value by a nested list or map it then owns.
#include "DataStructures/DSFixture.h"

#include <string>
#include <vector>

namespace
{
class DSDiskAndEmpty : public DSTest
{
protected:
    // A 5 by 5 grid whose cell (x, y) holds x + 10 y.
    double NumberedGrid()
    {
        const double g = Real("ds_grid_create", {5, 5});
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x)
                Call("ds_grid_set", {g, x, y, x + 10 * y});
        return g;
    }

    // The grid's cells, row by row, each as its number ("s" for a text).
    std::string Cells(double g)
    {
        std::string out;
        const int w = static_cast<int>(Real("ds_grid_width", {g}));
        const int h = static_cast<int>(Real("ds_grid_height", {g}));
        for (int y = 0; y < h; ++y)
        {
            for (int x = 0; x < w; ++x)
            {
                Value v = Call("ds_grid_get", {g, x, y});
                out += (x > 0 ? " " : "") + (v.Kind() == KIND_REAL ? std::to_string(static_cast<int>(v.Real())) : "s");
            }
            out += "\n";
        }
        return out;
    }

    size_t Count(const std::string& what) const
    {
        const std::string text = ErrorText();
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }
};
} // namespace

// A disk holds the cells whose distance from its centre is at most its radius, clipped to the grid.
TEST_F(DSDiskAndEmpty, DiskQueriesVisitTheCellsWithinTheRadius)
{
    const double g = NumberedGrid();
    const struct
    {
        double x, y, r;
        double min, max, mean, sum;
    } cases[] = {
        {2, 2, 1, 12, 32, 22, 110},        // (2,1) (1,2) (2,2) (3,2) (2,3)
        {0, 0, 1.5, 0, 11, 5.5, 22},       // the corner's four cells
        {2, 2, 0, 22, 22, 22, 22},         // the centre alone
        {4, 4, 1, 34, 44, 121.0 / 3, 121}, // (4,3) (3,4) (4,4)
        {2.5, 0, 0.6, 2, 3, 2.5, 5},       // two cells, neither the centre
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y) + " r " + std::to_string(c.r));
        EXPECT_EQ(Real("ds_grid_get_disk_min", {g, c.x, c.y, c.r}), c.min);
        EXPECT_EQ(Real("ds_grid_get_disk_max", {g, c.x, c.y, c.r}), c.max);
        EXPECT_DOUBLE_EQ(Real("ds_grid_get_disk_mean", {g, c.x, c.y, c.r}), c.mean);
        EXPECT_EQ(Real("ds_grid_get_disk_sum", {g, c.x, c.y, c.r}), c.sum);
    }
    // A disk that holds no cell: no extreme, and a mean of 0.
    EXPECT_TRUE(Call("ds_grid_get_disk_min", {g, 20, 20, 1}).IsUndefined());
    EXPECT_TRUE(Call("ds_grid_get_disk_max", {g, 20, 20, 1}).IsUndefined());
    EXPECT_EQ(Real("ds_grid_get_disk_mean", {g, 20, 20, 1}), 0);
    EXPECT_EQ(ErrorText(), "");

    // The mean counts the reals alone; a text is greater than any number for the extremes, with a warning each.
    Call("ds_grid_set", {g, 2, 2, "x"});
    EXPECT_EQ(Real("ds_grid_get_disk_mean", {g, 2, 2, 1}), 22);
    EXPECT_EQ(Real("ds_grid_get_disk_sum", {g, 2, 2, 1}), 88);
    EXPECT_EQ(Text("ds_grid_get_disk_max", {g, 2, 2, 1}), "x");
    EXPECT_EQ(Count("Warning:: ds_grid_get_max called on grid with mix of strings and numerical values"), 1u);
    EXPECT_EQ(Real("ds_grid_get_disk_min", {g, 2, 2, 1}), 12);
    EXPECT_EQ(Count("Warning:: ds_grid_get_disk_min called on grid with mix of strings and numerical values"), 1u);
    // Without the mix there is no warning.
    ClearErrors();
    EXPECT_EQ(Real("ds_grid_get_disk_min", {g, 0, 0, 1}), 0);
    EXPECT_EQ(Real("ds_grid_get_disk_max", {g, 0, 0, 1}), 10);
    EXPECT_EQ(ErrorText(), "");

    // A missing grid is reported and gives nothing.
    for (const char* name : {"ds_grid_get_disk_min", "ds_grid_get_disk_max", "ds_grid_get_disk_mean"})
    {
        ClearErrors();
        EXPECT_TRUE(Call(name, {40, 2, 2, 1}).IsUndefined()) << name;
        EXPECT_TRUE(Reported()) << name;
    }
}

// Texts alone compare as texts, with no warning.
TEST_F(DSDiskAndEmpty, DiskExtremesOfTextsCompareTheTexts)
{
    const double g = Real("ds_grid_create", {3, 3});
    Call("ds_grid_set", {g, 1, 0, "b"});
    Call("ds_grid_set", {g, 0, 1, "a"});
    Call("ds_grid_set", {g, 1, 1, "b"});
    Call("ds_grid_set", {g, 2, 1, "a"});
    Call("ds_grid_set", {g, 1, 2, "c"});
    EXPECT_EQ(Text("ds_grid_get_disk_max", {g, 1, 1, 1}), "c");
    EXPECT_EQ(Text("ds_grid_get_disk_min", {g, 1, 1, 1}), "a");
    EXPECT_EQ(ErrorText(), "") << "texts alone are no mix";
}

TEST_F(DSDiskAndEmpty, MultiplyDiskAndGridRegionScaleTheirCells)
{
    const double g = Real("ds_grid_create", {4, 4});
    Call("ds_grid_set_region", {g, 0, 0, 3, 3, 2});
    Call("ds_grid_multiply_disk", {g, 1, 1, 1, 3});
    EXPECT_EQ(Cells(g), "2 6 2 2\n6 6 6 2\n2 6 2 2\n2 2 2 2\n");
    Call("ds_grid_multiply_disk", {g, 3, 3, 0, 5});
    EXPECT_EQ(Cells(g), "2 6 2 2\n6 6 6 2\n2 6 2 2\n2 2 2 10\n");
    // A text cell is left as it is.
    Call("ds_grid_set", {g, 1, 1, "t"});
    Call("ds_grid_multiply_disk", {g, 1, 1, 0, 2});
    EXPECT_EQ(Text("ds_grid_get", {g, 1, 1}), "t");

    // The source region (corners in any order) lands at the destination, multiplying each cell it covers.
    const double src = NumberedGrid();
    const double dest = Real("ds_grid_create", {3, 3});
    Call("ds_grid_set_region", {dest, 0, 0, 2, 2, 2});
    Call("ds_grid_multiply_grid_region", {dest, src, 2, 2, 1, 1, 1, 0});
    EXPECT_EQ(Cells(dest), "2 22 24\n2 42 44\n2 2 2\n");
    // Past the destination's edges the region is cut.
    Call("ds_grid_multiply_grid_region", {dest, src, 0, 0, 4, 4, 2, 2});
    EXPECT_EQ(Cells(dest), "2 22 24\n2 42 44\n2 2 0\n");
    Call("ds_grid_multiply_grid_region", {dest, src, 0, 0, 4, 4, -1, -1});
    EXPECT_EQ(Cells(dest), "22 264 312\n42 924 1012\n62 64 0\n");
    ClearErrors();
    Call("ds_grid_multiply_grid_region", {dest, 40, 0, 0, 1, 1, 0, 0});
    EXPECT_TRUE(Reported());
    EXPECT_EQ(Cells(dest), "22 264 312\n42 924 1012\n62 64 0\n");
}

TEST_F(DSDiskAndEmpty, ListsAndMapsTellWhetherTheyAreEmpty)
{
    const double l = Real("ds_list_create");
    const double m = Real("ds_map_create");
    EXPECT_EQ(Real("ds_list_empty", {l}), 1);
    EXPECT_EQ(Real("ds_map_empty", {m}), 1);
    Call("ds_list_add", {l, 0});
    Call("ds_map_add", {m, "k", 0});
    EXPECT_EQ(Real("ds_list_empty", {l}), 0);
    EXPECT_EQ(Real("ds_map_empty", {m}), 0);
    Call("ds_list_delete", {l, 0});
    Call("ds_map_delete", {m, "k"});
    EXPECT_EQ(Real("ds_list_empty", {l}), 1);
    EXPECT_EQ(Real("ds_map_empty", {m}), 1);
    EXPECT_FALSE(Reported());
    // A list id is no map and a map id no list: each is reported, with no answer.
    Call("ds_list_destroy", {l});
    EXPECT_TRUE(Call("ds_list_empty", {l}).IsUndefined());
    EXPECT_TRUE(Reported());
    ClearErrors();
    EXPECT_TRUE(Call("ds_map_empty", {m + 5}).IsUndefined());
    EXPECT_TRUE(Reported());
}

// Replacing by a nested container marks the value: the map then owns it and destroys it with itself.
TEST_F(DSDiskAndEmpty, ReplacingByANestedContainerHandsItToTheMap)
{
    const double m = Real("ds_map_create");
    const double l = Real("ds_list_create");
    const double inner = Real("ds_map_create");
    Call("ds_map_add", {m, "list", 1});
    EXPECT_EQ(Real("ds_map_replace_list", {m, "list", l}), 1);
    EXPECT_EQ(Real("ds_map_replace_map", {m, "map", inner}), 0) << "a key not there yet is added";
    EXPECT_EQ(Real("ds_map_size", {m}), 2);
    Value found = Call("ds_map_find_value", {m, "list"});
    EXPECT_EQ(found.Get().kind, static_cast<uint32_t>(KIND_REAL)) << "found without its mark";
    EXPECT_EQ(found.Real(), l);
    EXPECT_EQ(ErrorText(), "");

    // A list that does not exist is reported and the key keeps its value.
    const double missing = Real("ds_list_create");
    Call("ds_list_destroy", {missing});
    EXPECT_TRUE(Call("ds_map_replace_list", {m, "list", missing}).IsUndefined());
    EXPECT_NE(ErrorText().find("Invalid list index for value"), std::string::npos);
    EXPECT_EQ(Real("ds_map_find_value", {m, "list"}), l);
    ClearErrors();
    // A list of the map's own id is no fault.
    const double other = Real("ds_map_create");
    double list = Real("ds_list_create");
    while (list < other)
        list = Real("ds_list_create");
    ASSERT_EQ(list, other);
    EXPECT_EQ(Real("ds_map_replace_list", {other, "self", other}), 0);
    EXPECT_EQ(ErrorText(), "");

    Call("ds_map_destroy", {m});
    EXPECT_EQ(Real("ds_exists", {l, 2}), 0) << "the list went with the map";
    EXPECT_EQ(Real("ds_exists", {inner, 1}), 0) << "the inner map went with the map";
}

// The head and tail of an empty queue are undefined, whatever the result cell held before the call.
TEST_F(DSDiskAndEmpty, AnEmptyQueuesEndsAreUndefined)
{
    const double q = Real("ds_queue_create");
    for (const char* name : {"ds_queue_head", "ds_queue_tail"})
    {
        RValue args[1] = {MakeReal(q)};
        RValue result = MakeReal(5);
        ASSERT_TRUE(Test_InvokeBuiltin(name, result, args, 1)) << name;
        EXPECT_EQ(result.Kind(), KIND_UNDEFINED) << name;
        RValue_Release(&result);
    }
    Call("ds_queue_enqueue", {q, 3, 4});
    EXPECT_EQ(Real("ds_queue_head", {q}), 3);
    EXPECT_EQ(Real("ds_queue_tail", {q}), 4);
}
