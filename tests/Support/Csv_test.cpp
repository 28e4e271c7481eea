/*
 * Checks the CSV parser through a sink that records what it is told, and the loader that turns a
 * CSV file into a grid container. Parse hands Csv_Parse a text and an SGrid; Create stores the
 * size and Set then stores each field by column and row, so a test can compare the size and the
 * exact set of cells. Create has to come before Set, which checks its coordinates against the
 * stored size. The last two tests use Support_LoadCSV instead.
 */
#include "Files/Support/Csv.h"
#include "Files/Base/StringValue.h"
#include "Files/Base/ValueString.h"
#include "Files/Support/Support_DS.h"
#include "Files/Support/Support_DSGrid.h"
#include "support/TempSaveArea.h"

#include <map>
#include <string>
#include <utility>
#include <gtest/gtest.h>

namespace
{

struct SGrid
{
    // Still -1 after a parse when Create was not called.
    int32_t width = -1, height = -1;
    // Keyed by {column, row}. A field that was not reported has no entry, while an empty field has
    // an empty string.
    std::map<std::pair<int32_t, int32_t>, std::string> cells;
};

bool Create(void* user, int32_t width, int32_t height)
{
    auto* grid = static_cast<SGrid*>(user);
    grid->width = width;
    grid->height = height;
    return true;
}

bool Set(void* user, int32_t x, int32_t y, const char* text)
{
    auto* grid = static_cast<SGrid*>(user);
    EXPECT_LT(x, grid->width);
    EXPECT_LT(y, grid->height);
    grid->cells[{x, y}] = text;
    return true;
}

// Macro arguments split at the comma of a braced {x, y}; the parentheses of a call prevent that.
std::pair<int32_t, int32_t> Key(int32_t x, int32_t y)
{
    return {x, y};
}

std::string Cell(SGrid& grid, int32_t x, int32_t y)
{
    // Looking up an absent cell inserts an empty one and raises cells.size(), so tests of absence
    // use count().
    return grid.cells[{x, y}];
}

bool Parse(std::string text, SGrid& grid)
{
    SCsvSink sink = {&grid, Create, Set};
    return Csv_Parse(text.data(), text.size(), &sink);
}

TEST(Csv, QuotedFieldsKeepCommasAndEscapedQuotes)
{
    SGrid grid;
    ASSERT_TRUE(Parse("1,\"a,b\",2\n\"say \"\"hi\"\"\",x\n", grid));
    EXPECT_EQ(grid.width, 3);
    EXPECT_EQ(grid.height, 2);
    EXPECT_EQ(Cell(grid, 0, 0), "1");
    EXPECT_EQ(Cell(grid, 1, 0), "a,b");
    EXPECT_EQ(Cell(grid, 2, 0), "2");
    EXPECT_EQ(Cell(grid, 0, 1), "say \"hi\"");
    EXPECT_EQ(Cell(grid, 1, 1), "x");
    // 3 + 2 fields: the short second row leaves (2, 1) without an entry.
    EXPECT_EQ(grid.cells.size(), 5u);
}

TEST(Csv, FieldsBeyondTheFirstLinesWidthAreDropped)
{
    SGrid grid;
    ASSERT_TRUE(Parse("a,b\nc,d,e\n", grid));
    EXPECT_EQ(grid.width, 2);
    EXPECT_EQ(grid.height, 2);
    EXPECT_EQ(grid.cells.count(Key(2, 1)), 0u);
    EXPECT_EQ(Cell(grid, 1, 1), "d");
}

TEST(Csv, LineEndings)
{
    // "\r\n" ends one line, a lone '\r' or '\n' ends one each, an empty line is a row without cells, and a last line
    // without a terminator is not counted.
    SGrid grid;
    // The first line sets the width to 1, so "e" is dropped; "last" has no terminator and adds no
    // row.
    ASSERT_TRUE(Parse("a\r\nb\rc\n\nd,e\nlast", grid));
    EXPECT_EQ(grid.width, 1);
    EXPECT_EQ(grid.height, 5);
    EXPECT_EQ(Cell(grid, 0, 0), "a");
    EXPECT_EQ(Cell(grid, 0, 1), "b");
    EXPECT_EQ(Cell(grid, 0, 2), "c");
    EXPECT_EQ(grid.cells.count(Key(0, 3)), 0u);
    EXPECT_EQ(Cell(grid, 0, 4), "d");
    EXPECT_EQ(grid.cells.size(), 4u);
}

TEST(Csv, NoLinesMakesNothing)
{
    SGrid empty, unterminated;
    EXPECT_FALSE(Parse("", empty));
    EXPECT_FALSE(Parse("a,b,c", unterminated));
    EXPECT_EQ(empty.width, -1);
    EXPECT_EQ(unterminated.width, -1);
}

TEST(Csv, EmptyFieldsAndAQuoteInsideAPlainField)
{
    SGrid grid;
    ASSERT_TRUE(Parse(",a\"b,\n", grid));
    EXPECT_EQ(grid.width, 3);
    EXPECT_EQ(Cell(grid, 0, 0), "");
    EXPECT_EQ(Cell(grid, 1, 0), "a\"b");
    EXPECT_EQ(Cell(grid, 2, 0), "");
}

TEST(Csv, MissingFileGivesMinusOne)
{
    EXPECT_EQ(Support_LoadCSV("no such file.csv"), -1);
}

// A file is read from the save area when it is there, else from the game folder, into a new grid of its cells.
TEST(Csv, LoadsFromTheSaveAreaThenTheGameFolder)
{
    CTempSaveArea area;
    CTempSaveArea::Write(area.InGame("shipped.csv"), "a,b\nc,d\n");
    // The two copies differ in width, 1 against 2, so the size alone shows which was read.
    CTempSaveArea::Write(area.InGame("both.csv"), "game\n");
    CTempSaveArea::Write(area.InSave("both.csv"), "saved,copy\n");
    const struct
    {
        const char* name;
        int width, height;
        const char* cells[4];
    } cases[] = {
        {"shipped.csv", 2, 2, {"a", "b", "c", "d"}},
        {"both.csv", 2, 1, {"saved", "copy"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int32_t id = Support_LoadCSV(c.name);
        ASSERT_GE(id, 0);
        CDS_Grid* grid = DS_GridPool().Get(id);
        ASSERT_NE(grid, nullptr);
        ASSERT_EQ(grid->m_width, c.width);
        ASSERT_EQ(grid->m_height, c.height);
        // Cells are listed row by row: at width 2, i = 3 is column 3 % 2 = 1, row 3 / 2 = 1, the
        // "d".
        for (int i = 0; i < c.width * c.height; ++i)
        {
            const RValue* cell = grid->Cell(i % c.width, i / c.width);
            ASSERT_EQ(cell->Kind(), KIND_STRING) << i;
            EXPECT_STREQ(cell->pString->m_pText, c.cells[i]) << i;
        }
        DS_GridDestroy(id);
    }
}

} // namespace
