// ds_grid: cells, regions, disks, grid regions, queries, sort and the release-mode forms.
#include "DataStructures/DSFixture.h"
#include "support/RefusedArguments.h"

#include "Files/IO/Mac/LoadSave.h"
#include "Files/Support/Csv.h"
#include "Files/Support/Random.h"
#include "Files/Support/Support_DSGrid.h"

namespace
{

class DSGrid : public DSTest
{
protected:
    // The grid's reals as rows of text ("." for anything else), for compact expectations.
    std::vector<std::string> Rows(double g)
    {
        std::vector<std::string> rows;
        int w = static_cast<int>(Real("ds_grid_width", {g}));
        int h = static_cast<int>(Real("ds_grid_height", {g}));
        for (int y = 0; y < h; ++y)
        {
            std::string row;
            for (int x = 0; x < w; ++x)
            {
                Value v = Call("ds_grid_get", {g, x, y});
                // Only reals from 0 to 9 give a readable digit, and fractions are cut off, so
                // tests keep their cells in that range.
                row += v.Kind() == KIND_REAL ? static_cast<char>('0' + static_cast<int>(v.Real())) : '.';
            }
            rows.push_back(row);
        }
        return rows;
    }
};

TEST_F(DSGrid, CellsAndTheirMessages)
{
    double g = Real("ds_grid_create", {3, 2});
    Call("ds_grid_set", {g, 2, 1, 7});
    EXPECT_EQ(Real("ds_grid_get", {g, 2, 1}), 7);
    // Valid columns are 0 to 2, so 3 is the first one outside. The write is dropped with a message
    // that names the cell and the size.
    Call("ds_grid_set", {g, 3, 0, 1});
    EXPECT_NE(ErrorText().find("Grid 0, index out of bounds writing [3,0] - size is [3,2]"), std::string::npos);
    EXPECT_TRUE(Call("ds_grid_get", {g, -1, 0}).IsUndefined());
    EXPECT_NE(ErrorText().find("Grid 0, index out of bounds reading [-1,0] - size is [3,2]"), std::string::npos);
    Call("ds_grid_set", {g, 0, 0, "a"});
    Call("ds_grid_add", {g, 0, 0, "b"});
    EXPECT_EQ(Text("ds_grid_get", {g, 0, 0}), "ab");
    // Multiplying a text cell leaves it as it was.
    Call("ds_grid_multiply", {g, 0, 0, 2});
    EXPECT_EQ(Text("ds_grid_get", {g, 0, 0}), "ab");
    // Adding a number to a text cell replaces the text: "ab" plus 1 leaves 1.
    Call("ds_grid_add", {g, 0, 0, 1});
    EXPECT_EQ(Real("ds_grid_get", {g, 0, 0}), 1);
    // The post form answers the old value, 1, and stores 4; the pre form below answers the new
    // value, 5.
    EXPECT_EQ(Real("ds_grid_set_post", {g, 0, 0, 4}), 1);
    EXPECT_EQ(Real("ds_grid_set_pre", {g, 0, 0, 5}), 5);
    // Grid 9 does not exist, so the width is 0 and the missing container is reported.
    EXPECT_EQ(Real("ds_grid_width", {9}), 0);
    EXPECT_TRUE(Reported());
}

TEST_F(DSGrid, RegionsTakeCornersInAnyOrderAndClip)
{
    double g = Real("ds_grid_create", {4, 3});
    // The corners (2,2) and (1,0) are put in order first, giving columns 1 to 2 and rows 0 to 2.
    Call("ds_grid_set_region", {g, 2, 2, 1, 0, 1});
    EXPECT_EQ(Rows(g), (std::vector<std::string>{"0110", "0110", "0110"}));
    // Columns -5 to 10 are cut to 0 to 3, so row 1 goes from 0110 to 2332.
    Call("ds_grid_add_region", {g, -5, 1, 10, 1, 2});
    EXPECT_EQ(Rows(g), (std::vector<std::string>{"0110", "2332", "0110"}));
    // A region wholly outside must change nothing. Clamping its corners to the edge instead would
    // write 9 into the last cell.
    Call("ds_grid_set_region", {g, 10, 10, 20, 20, 9});
    Call("ds_grid_multiply_region", {g, 0, 0, 3, 0, 3});
    EXPECT_EQ(Rows(g), (std::vector<std::string>{"0330", "2332", "0110"}));
    ClearErrors();
    // The same holds on the negative side, and unlike a single cell outside the grid, such a
    // region draws no message.
    Call("ds_grid_set_region", {g, -9, -9, -5, -5, 9});
    EXPECT_EQ(ErrorText(), "");
}

TEST_F(DSGrid, DisksCoverCellsWithinTheRadius)
{
    double g = Real("ds_grid_create", {5, 5});
    // A cell at a distance equal to the radius counts, so radius 1 gives a cross: the diagonal
    // neighbours are about 1.41 away.
    Call("ds_grid_set_disk", {g, 2, 2, 1, 1});
    EXPECT_EQ(Rows(g), (std::vector<std::string>{"00000", "00100", "01110", "00100", "00000"}));
    // Radius 1.5 takes in the diagonal cell (1,1) but not (2,0), which is 2 away. The part of the
    // disk left of and above the grid is cut off.
    Call("ds_grid_add_disk", {g, 0, 0, 1.5, 2});
    EXPECT_EQ(Rows(g), (std::vector<std::string>{"22000", "22100", "01110", "00100", "00000"}));
    EXPECT_EQ(Real("ds_grid_get_disk_sum", {g, 2, 2, 1}), 5);
    EXPECT_EQ(Real("ds_grid_value_disk_exists", {g, 0, 0, 1, 2}), 1);
    // Both (2,1) and (1,2) hold a 1. The answer is (1,2), so the lower column wins, not the lower
    // row.
    EXPECT_EQ(Real("ds_grid_value_disk_x", {g, 2, 2, 1, 1}), 1);
    EXPECT_EQ(Real("ds_grid_value_disk_y", {g, 2, 2, 1, 1}), 2);
}

TEST_F(DSGrid, GridRegionsNeverSmearWhenTheyOverlap)
{
    double g = Real("ds_grid_create", {5, 1});
    for (int x = 0; x < 5; ++x)
        Call("ds_grid_set", {g, x, 0, x + 1});
    // Cells 0 to 3 of 12345 move one to the right. Copying from left to right in place would read
    // cells already overwritten and give 11111.
    Call("ds_grid_set_grid_region", {g, g, 0, 0, 3, 0, 1, 0});
    EXPECT_EQ(Rows(g), (std::vector<std::string>{"11234"}));
    // Now the move goes to the left, where copying from right to left would smear instead. The
    // last cell is not a target and keeps its 4.
    Call("ds_grid_set_grid_region", {g, g, 1, 0, 4, 0, 0, 0});
    EXPECT_EQ(Rows(g), (std::vector<std::string>{"12344"}));

    double h = Real("ds_grid_create", {3, 3});
    double src = Real("ds_grid_create", {2, 2});
    Call("ds_grid_set_region", {src, 0, 0, 1, 1, 5});
    // The source rows are now 15 and 55, so the single 1 shows which source cell lands where.
    Call("ds_grid_set", {src, 0, 0, 1});
    // Partly outside on the left and top: only cells that match the source rectangle change.
    Call("ds_grid_set_grid_region", {h, src, 0, 0, 1, 1, -1, -1});
    EXPECT_EQ(Rows(h), (std::vector<std::string>{"500", "000", "000"}));
    // Only the source cell (0,0) still falls inside, on (2,2), and adds its 1 there.
    Call("ds_grid_add_grid_region", {h, src, 0, 0, 1, 1, 2, 2});
    EXPECT_EQ(Rows(h), (std::vector<std::string>{"500", "000", "001"}));
    // Downwards and to the right within one grid.
    double d = Real("ds_grid_create", {3, 3});
    Call("ds_grid_set", {d, 0, 0, 1});
    Call("ds_grid_set", {d, 1, 0, 2});
    Call("ds_grid_set", {d, 0, 1, 3});
    Call("ds_grid_set", {d, 1, 1, 4});
    // The block 12 over 34 moves by one cell both ways. Its target (1,1) is also the source of the
    // 4, so that cell must be read before the 1 is written to it.
    Call("ds_grid_set_grid_region", {d, d, 0, 0, 1, 1, 1, 1});
    EXPECT_EQ(Rows(d), (std::vector<std::string>{"120", "312", "034"}));
}

TEST_F(DSGrid, Queries)
{
    double g = Real("ds_grid_create", {3, 1});
    Call("ds_grid_set", {g, 0, 0, 1});
    Call("ds_grid_set", {g, 1, 0, 2});
    Call("ds_grid_set", {g, 2, 0, "4"});
    // The mean leaves the text cell out, (1 + 2) / 2, while the sum below reads "4" as a number: 1
    // + 2 + 4 = 7.
    EXPECT_EQ(Real("ds_grid_get_mean", {g, 0, 0, 2, 0}), 1.5);
    EXPECT_EQ(Real("ds_grid_get_sum", {g, 0, 0, 2, 0}), 7);
    // The largest cell is answered as it is stored, here as text.
    EXPECT_EQ(Text("ds_grid_get_max", {g, 0, 0, 2, 0}), "4");
    EXPECT_NE(ErrorText().find("Warning:: ds_grid_get_max called on grid with mix"), std::string::npos);
    EXPECT_EQ(Real("ds_grid_get_min", {g, 0, 0, 2, 0}), 1);
    // A region with no cell inside the grid has no largest value, so the answer is undefined.
    EXPECT_TRUE(Call("ds_grid_get_max", {g, 5, 5, 6, 6}).IsUndefined());
    // Numbers alone draw no warning.
    auto warnings = [this]
    {
        const std::string text = ErrorText();
        size_t count = 0;
        for (size_t at = text.find("called on grid with mix"); at != std::string::npos;
             at = text.find("called on grid with mix", at + 1))
            ++count;
        return count;
    };
    // The queries over mixed cells above have already logged warnings, so the number is compared
    // with this one and not with zero.
    const size_t before = warnings();
    EXPECT_EQ(Real("ds_grid_get_max", {g, 0, 0, 1, 0}), 2);
    EXPECT_EQ(Real("ds_grid_get_min", {g, 0, 0, 1, 0}), 1);
    EXPECT_EQ(warnings(), before);
    double v = Real("ds_grid_create", {3, 3});
    Call("ds_grid_set", {v, 2, 0, 8});
    Call("ds_grid_set", {v, 1, 2, 8});
    // The 8 is at (2,0) and at (1,2); again the lower column is found first.
    EXPECT_EQ(Real("ds_grid_value_x", {v, 0, 0, 2, 2, 8}), 1);
    EXPECT_EQ(Real("ds_grid_value_y", {v, 0, 0, 2, 2, 8}), 2);
    // Column 0 alone holds no 8: the exists form answers 0 and the position form -1.
    EXPECT_EQ(Real("ds_grid_value_exists", {v, 0, 0, 0, 2, 8}), 0);
    EXPECT_EQ(Real("ds_grid_value_x", {v, 0, 0, 0, 2, 8}), -1);
}

TEST_F(DSGrid, ResizeKeepsTheCommonPartAndZeroesTheRest)
{
    double g = Real("ds_grid_create", {3, 3});
    Call("ds_grid_set_region", {g, 0, 0, 2, 2, 5});
    Call("ds_grid_resize", {g, 2, 1});
    // Shrinking to 2 by 1 drops the other cells for good, so growing again brings back zeros and
    // not the old 5s.
    Call("ds_grid_resize", {g, 3, 2});
    EXPECT_EQ(Rows(g), (std::vector<std::string>{"550", "000"}));
    // A negative width is taken as 0.
    Call("ds_grid_resize", {g, -4, 2});
    EXPECT_EQ(Real("ds_grid_width", {g}), 0);
    double c = Real("ds_grid_create", {1, 1});
    Call("ds_grid_clear", {c, 3});
    // The copy takes over the size of the source as well, so the empty grid becomes 1 by 1.
    Call("ds_grid_copy", {g, c});
    EXPECT_EQ(Rows(g), (std::vector<std::string>{"3"}));
}

TEST_F(DSGrid, SortOrdersRowsByAColumnAndShuffleKeepsCells)
{
    double g = Real("ds_grid_create", {2, 3});
    const int keys[] = {3, 1, 2};
    for (int y = 0; y < 3; ++y)
    {
        Call("ds_grid_set", {g, 0, y, keys[y]});
        // The second column is the key plus 5, so a sort that moved only the key column would
        // break the pairs.
        Call("ds_grid_set", {g, 1, y, keys[y] + 5});
    }
    Call("ds_grid_sort", {g, 0, 1});
    EXPECT_EQ(Rows(g), (std::vector<std::string>{"16", "27", "38"}));
    Call("ds_grid_sort", {g, 1, 0});
    EXPECT_EQ(Rows(g), (std::vector<std::string>{"38", "27", "16"}));
    // Column 2 does not exist in a grid two cells wide, so the order stays.
    Call("ds_grid_sort", {g, 2, 1});
    EXPECT_EQ(Rows(g), (std::vector<std::string>{"38", "27", "16"}));
    Random_SetSeed(7);
    Call("ds_grid_shuffle", {g});
    // The order after a shuffle is not fixed, so the sum of the cells is compared.
    EXPECT_EQ(Real("ds_grid_get_sum", {g, 0, 0, 1, 2}), 1 + 2 + 3 + 6 + 7 + 8);
}

TEST_F(DSGrid, ReleaseModeNeverTouchesMemoryOutsideTheGrid)
{
    double g = Real("ds_grid_create", {2, 2});
    DS_SetGridChecks(false);
    Call("ds_grid_set", {g, 1, 1, 4});
    EXPECT_EQ(Real("ds_grid_get", {g, 1, 1}), 4);
    // The positions are one before the first, one past the last and far outside.
    for (int x : {-1, 2, 1000000})
    {
        Call("ds_grid_set", {g, x, 0, 9});
        EXPECT_TRUE(Call("ds_grid_get", {g, x, 0}).IsUndefined());
        // With the checks off, the direct read still answers a pointer to an undefined value, not
        // null.
        EXPECT_TRUE(F_DsGridGet_Direct(static_cast<int>(g), x, 1)->Kind() == KIND_UNDEFINED);
        Value nine(9);
        // Here the bad position is the row, while the calls above put it in the column.
        F_DsGridSet_Direct(static_cast<int>(g), 0, x, nine.Raw());
    }
    Call("ds_grid_set", {42, 0, 0, 9});
    EXPECT_TRUE(Call("ds_grid_get", {42, 0, 0}).IsUndefined());
    EXPECT_EQ(ErrorText(), "");
    DS_SetGridChecks(true);
    // The 4 is all that was stored, so none of the stray 9s reached a cell.
    EXPECT_EQ(Real("ds_grid_get_sum", {g, 0, 0, 1, 1}), 4);
    Value five(5);
    F_DsGridSet_Direct(static_cast<int>(g), 0, 0, five.Raw());
    EXPECT_EQ(F_DsGridGet_Direct(static_cast<int>(g), 0, 0)->val, 5);
    // Outside in validating mode: the message, then cell (0, 0).
    EXPECT_EQ(F_DsGridGet_Direct(static_cast<int>(g), 5, 5)->val, 5);
    EXPECT_NE(ErrorText().find("index out of bounds reading [5,5]"), std::string::npos);
    // A grid that does not exist has no cell to fall back on: with the checks on, the answer is
    // null and a report.
    EXPECT_EQ(F_DsGridGet_Direct(42, 0, 0), nullptr);
    EXPECT_TRUE(Reported());
    // A grid of width 0 has no cell (0,0) either, so the read gives undefined.
    double empty = Real("ds_grid_create", {0, 3});
    EXPECT_EQ(F_DsGridGet_Direct(static_cast<int>(empty), 0, 0)->Kind(), KIND_UNDEFINED);
}

TEST_F(DSGrid, CsvFilesLoadIntoAGrid)
{
    const char* name = "tk_ds_grid_test.csv";
    // The quoted field contains a comma, and the two lines end differently, so both line ends must
    // be understood.
    const char text[] = "a,\"b,c\"\r\n1,2\n";
    ASSERT_TRUE(LoadSave_WriteSaveFile(name, text, static_cast<int32_t>(sizeof(text) - 1)));
    double g = Support_LoadCSV(name);
    // The file goes before any check of the result, so a failed load leaves nothing behind.
    std::remove(name);
    ASSERT_GE(g, 0);
    EXPECT_EQ(Real("ds_grid_width", {g}), 2);
    EXPECT_EQ(Real("ds_grid_height", {g}), 2);
    EXPECT_EQ(Text("ds_grid_get", {g, 1, 0}), "b,c");
    EXPECT_EQ(Text("ds_grid_get", {g, 0, 1}), "1");
}

// Each grid built-in reads each argument from its own place, on grid 0 (4 by 4) with every other argument 0: a
// place marked '-' holds a value the grid takes as it is, which undefined may be.
TEST_F(DSGrid, EachArgumentIsReadFromItsPlace)
{
    // The calls below pass 0 for the grid as for all else, so grid 0 has to exist.
    ASSERT_EQ(Real("ds_grid_create", {4, 4}), 0);
    // Each digit is the position of an argument, counted from 1, and the length of the text is the
    // number of arguments: "123-" means four, the last of them a value of any kind.
    const std::pair<const char*, const char*> builtins[] = {
        {"ds_grid_width", "1"},
        {"ds_grid_height", "1"},
        {"ds_grid_resize", "123"},
        {"ds_grid_clear", "1-"},
        {"ds_grid_set_pre", "123-"},
        {"ds_grid_set_post", "123-"},
        {"ds_grid_add", "123-"},
        {"ds_grid_multiply", "123-"},
        {"ds_grid_set_region", "12345-"},
        {"ds_grid_add_region", "12345-"},
        {"ds_grid_multiply_region", "12345-"},
        {"ds_grid_set_disk", "1234-"},
        {"ds_grid_add_disk", "1234-"},
        {"ds_grid_multiply_disk", "1234-"},
        {"ds_grid_set_grid_region", "12345678"},
        {"ds_grid_add_grid_region", "12345678"},
        {"ds_grid_multiply_grid_region", "12345678"},
        {"ds_grid_get_sum", "12345"},
        {"ds_grid_get_max", "12345"},
        {"ds_grid_get_min", "12345"},
        {"ds_grid_get_mean", "12345"},
        {"ds_grid_get_disk_sum", "1234"},
        {"ds_grid_get_disk_min", "1234"},
        {"ds_grid_get_disk_max", "1234"},
        {"ds_grid_get_disk_mean", "1234"},
        {"ds_grid_value_exists", "12345-"},
        {"ds_grid_value_x", "12345-"},
        {"ds_grid_value_y", "12345-"},
        {"ds_grid_value_disk_exists", "1234-"},
        {"ds_grid_value_disk_x", "1234-"},
        {"ds_grid_value_disk_y", "1234-"},
        {"ds_grid_sort", "123"},
        {"ds_grid_copy", "12"},
        {"ds_grid_get", "123"},
    };
    for (const auto& [name, places] : builtins)
    {
        std::vector<std::string> expected;
        // "123-" becomes "1", "2", "3" and an empty entry, which stands for an argument that is
        // not refused.
        for (const char* c = places; *c != '\0'; ++c)
            expected.emplace_back(*c == '-' ? "" : std::string(1, *c));
        EXPECT_EQ(Test_RefusedArguments(name, std::vector<TTestArg>(expected.size(), 0.0)), expected) << name;
    }
}

} // namespace
