// The platform-service constants (operating systems, devices, browsers, achievement and leaderboard kinds, asset and
// ds kinds, social login modes, the on-screen keyboard) of each data format, against platform_constants.tsv.
#include "Files/Code/Constants.h"
#include "Files/Function/Function_Tamrik.h"
#include "Files/Runner/HeaderChunk.h"
#include "support/TabTable.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace
{
struct SConstantRow
{
    std::string name;
    double value = 0;
    std::string when;
};

std::vector<SConstantRow> ReadConstantTable(std::string* problems)
{
    std::vector<SConstantRow> rows;
    for (const STabRow& r : TabTable_Read("tests/Function/platform_constants.tsv", problems))
        if (r.fields.size() == 3 && TabTable_IsWhen(r.fields[2]))
            rows.push_back({r.fields[0], std::stod(r.fields[1]), r.fields[2]});
        else
            *problems += "malformed line " + std::to_string(r.line) + ": " + r.text + "\n";
    return rows;
}
} // namespace

// Each format gets the table's rows that hold for it, in the table's order, each a real of the table's value, and
// none of the rows of the other format. The platform layer's own constants, added first, are not the table's.
TEST(TamrikConstants, EachFormatAddsItsRowsInOrderWithTheirValues)
{
    std::string problems;
    const std::vector<SConstantRow> table = ReadConstantTable(&problems);
    ASSERT_EQ(table.size(), 117u) << problems;
    std::set<std::string> tabled;
    for (const SConstantRow& row : table)
        tabled.insert(row.name);
    const bool saved = g_bNewFormatData;
    for (bool newFormat : {false, true})
    {
        SCOPED_TRACE(newFormat ? "new format" : "old format");
        g_bNewFormatData = newFormat;
        Code_Constant_Free();
        InitTamrikConstants();
        // One line a constant, "name value", so that a difference shows as a diff of the two listings.
        std::string added;
        for (int i = 0; i < g_ConstantCount; ++i)
            if (tabled.count(g_ConstantNames[i]) != 0)
            {
                EXPECT_EQ(g_ConstantValues[i].Kind(), KIND_REAL) << g_ConstantNames[i];
                added += std::string(g_ConstantNames[i]) + " " + std::to_string(g_ConstantValues[i].val) + "\n";
            }
        Code_Constant_Free();
        std::string expected;
        for (const SConstantRow& row : table)
            if (TabTable_WhenHolds(row.when, newFormat, false))
                expected += row.name + " " + std::to_string(row.value) + "\n";
        EXPECT_EQ(added, expected);
    }
    g_bNewFormatData = saved;
}
