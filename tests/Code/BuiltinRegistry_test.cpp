// The registry a game load builds holds exactly the built-ins of builtin_registry.tsv, each with its argument count
// and flag byte, every family registered by the header's read, for game data of both formats and with and without
// Steam support; each name resolves to its own entry.
#include "Runner/GameFileFixture.h"

#include "Files/Code/Builtins.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Runner/CompiledGameInfo.h"
#include "support/TabTable.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{

struct SRegistryRow
{
    int argCount = 0;
    int flag = 0;
    std::string when;
    int line = 0;
};

std::map<std::string, SRegistryRow> ReadRegistryTable(std::string* problems)
{
    std::map<std::string, SRegistryRow> rows;
    for (const STabRow& r : TabTable_Read("tests/Code/builtin_registry.tsv", problems))
    {
        const std::vector<std::string>& fields = r.fields;
        const bool flagOk = fields.size() == 4 && (fields[2] == "0" || fields[2] == "1");
        if (!flagOk || !TabTable_IsWhen(fields[3]) || rows.count(fields[0]) != 0)
        {
            *problems += "line " + std::to_string(r.line) + " is malformed or repeats a name: " + r.text + "\n";
            continue;
        }
        SRegistryRow row;
        row.argCount = std::stoi(fields[1]);
        row.flag = std::stoi(fields[2]);
        row.when = fields[3];
        row.line = r.line;
        rows[fields[0]] = row;
    }
    return rows;
}

bool ExistsIn(const SRegistryRow& row, bool newFormat, bool steam)
{
    return TabTable_WhenHolds(row.when, newFormat, steam);
}

// What the program does before a game runs: the header pre-pass of a game file with the given format and Steam bit,
// which registers every family.
void RegisterAsALoadDoes(bool newFormat, bool steam)
{
    ResetLoaderState();
    Builtin_Free();
    SGDHeader header;
    header.version = 14;
    header.majorVersion = newFormat ? 2 : 1;
    header.roomOrder = {0};
    header.flags = 2 | (steam ? kHeaderFlagSteam : 0u);
    CGameDataWriter writer;
    GD_WriteHeader(writer, header);
    CTestImage image(writer.Build());
    ASSERT_TRUE(ReadHeaderChunks(image.Data(), image.Size()));
    ASSERT_EQ(g_bNewFormatData, newFormat);
}

// Every difference between the registry and the table, one per line.
std::string CompareRegistry(const std::map<std::string, SRegistryRow>& rows, bool newFormat, bool steam)
{
    std::string problems;
    std::map<std::string, int> seen;
    for (int i = 0; i < g_BuiltinCount; ++i)
    {
        const SBuiltinFunction& entry = g_pBuiltins[i];
        const std::string name = entry.name;
        if (++seen[name] == 2) problems += "registered more than once: " + name + "\n";
        int id = -1;
        const bool special = name == "script_execute" && !g_bCompiledCodeLinked;
        if (!special && (!Builtin_FindByName(entry.name, &id) || id != i))
            problems +=
                name + ": found by name at id " + std::to_string(id) + ", registered at " + std::to_string(i) + "\n";
        auto row = rows.find(name);
        if (row == rows.end() || !ExistsIn(row->second, newFormat, steam))
        {
            problems += "registered but not in the table for this load: " + name + "\n";
            continue;
        }
        if (entry.argCount != row->second.argCount)
            problems += name + ": argument count " + std::to_string(entry.argCount) + ", table line " +
                        std::to_string(row->second.line) + " says " + std::to_string(row->second.argCount) + "\n";
        if (entry.flag != row->second.flag)
            problems += name + ": flag " + std::to_string(entry.flag) + ", table line " +
                        std::to_string(row->second.line) + " says " + std::to_string(row->second.flag) + "\n";
    }
    for (const auto& [name, row] : rows)
        if (ExistsIn(row, newFormat, steam) && seen.count(name) == 0) problems += "not registered: " + name + "\n";
    return problems;
}

class BuiltinRegistryTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        Builtin_Free();
        ResetLoaderState();
    }
};

TEST_F(BuiltinRegistryTest, ALoadRegistersEveryTabledBuiltInWithItsCountAndFlag)
{
    std::string problems;
    const std::map<std::string, SRegistryRow> rows = ReadRegistryTable(&problems);
    ASSERT_TRUE(problems.empty()) << problems;
    ASSERT_GT(rows.size(), 2500u);
    struct SLoad
    {
        bool newFormat;
        bool steam;
    };
    for (const SLoad load : {SLoad{false, false}, SLoad{true, false}, SLoad{true, true}})
    {
        SCOPED_TRACE(std::string(load.newFormat ? "new" : "older") + " format" + (load.steam ? ", Steam" : ""));
        RegisterAsALoadDoes(load.newFormat, load.steam);
        const std::string differences = CompareRegistry(rows, load.newFormat, load.steam);
        EXPECT_TRUE(differences.empty()) << differences;
    }
}

} // namespace

// A table of more names than the name index first holds grows the index: every name is still found at its own id,
// those registered before the growth and after it.
TEST_F(BuiltinRegistryTest, ManyNamesGrowTheIndexAndAllAreFound)
{
    Builtin_Free();
    constexpr int kNames = 9000;
    for (int i = 0; i < kNames; ++i)
        Builtin_Register(("grown_name_" + std::to_string(i)).c_str(), nullptr, i % 4, false);
    ASSERT_EQ(g_BuiltinCount, kNames);
    int wrong = 0;
    for (int i = 0; i < kNames; ++i)
    {
        int id = -1;
        if (!Builtin_FindByName(("grown_name_" + std::to_string(i)).c_str(), &id) || id != i) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
    int id = -1;
    EXPECT_FALSE(Builtin_FindByName("grown_name_9000", &id));
}
