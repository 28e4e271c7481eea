// The registry a game load builds holds exactly the built-ins of builtin_registry.tsv, each with its argument count
// and flag byte, every family registered by the header's read, for game data of both formats and with and without
// Steam support.
#include "Runner/GameFileFixture.h"

#include "Files/Code/Builtins.h"
#include "Files/Runner/CommandLine.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{

struct SRegistryRow
{
    int argCount = 0;
    int flag = -1; // -1: not compared
    std::string when;
    int line = 0;
};

std::map<std::string, SRegistryRow> ReadRegistryTable(std::string* problems)
{
    std::map<std::string, SRegistryRow> rows;
    std::ifstream in(std::string(TK_TEST_SOURCE_DIR) + "/tests/Code/builtin_registry.tsv");
    if (!in) *problems += "builtin_registry.tsv cannot be read\n";
    std::string text;
    for (int line = 1; std::getline(in, text); ++line)
    {
        if (text.empty() || text[0] == '#') continue;
        std::vector<std::string> fields;
        std::stringstream split(text);
        for (std::string field; std::getline(split, field, '\t');)
            fields.push_back(field);
        const bool flagOk = fields.size() == 4 && (fields[2] == "0" || fields[2] == "1" || fields[2] == "-");
        const bool whenOk = fields.size() == 4 &&
                            (fields[3] == "any" || fields[3] == "old" || fields[3] == "new" || fields[3] == "nosteam");
        if (!flagOk || !whenOk || rows.count(fields[0]) != 0)
        {
            *problems += "line " + std::to_string(line) + " is malformed or repeats a name: " + text + "\n";
            continue;
        }
        SRegistryRow row;
        row.argCount = std::stoi(fields[1]);
        row.flag = fields[2] == "-" ? -1 : std::stoi(fields[2]);
        row.when = fields[3];
        row.line = line;
        rows[fields[0]] = row;
    }
    return rows;
}

bool ExistsIn(const SRegistryRow& row, bool newFormat, bool steam)
{
    if (row.when == "old") return !newFormat;
    if (row.when == "new") return newFormat;
    if (row.when == "nosteam") return !steam;
    return true;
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
        auto row = rows.find(name);
        if (row == rows.end() || !ExistsIn(row->second, newFormat, steam))
        {
            problems += "registered but not in the table for this load: " + name + "\n";
            continue;
        }
        if (entry.argCount != row->second.argCount)
            problems += name + ": argument count " + std::to_string(entry.argCount) + ", table line " +
                        std::to_string(row->second.line) + " says " + std::to_string(row->second.argCount) + "\n";
        if (row->second.flag >= 0 && entry.flag != row->second.flag)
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
