// An older game file (a GEN7 header, old-format data) registers the older forms of the sprite and background
// built-ins: their longer argument lists (precise, transparent, preload), the alpha forms, and none of the GEN8-only
// names. Every other entry is as builtin_registry.tsv gives it for old-format data.
#include "Files/Code/Builtins.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Runner/Startup.h"
#include "support/TabTable.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

namespace
{
struct SEntryRow
{
    int argCount = 0;
    int flag = 0;
};

// The older forms, by name: argument count and flag; -100 marks a name a GEN8 file has and an older one lacks.
const std::map<std::string, SEntryRow> kOlderForms = {
    {"sprite_add", {8, 0}},
    {"sprite_replace", {9, 0}},
    {"sprite_add_alpha", {6, 0}},
    {"sprite_replace_alpha", {7, 0}},
    {"sprite_create_from_screen", {10, 0}},
    {"sprite_create_from_surface", {11, 0}},
    {"sprite_add_from_screen", {5, 0}},
    {"sprite_add_from_surface", {6, 0}},
    {"sprite_add_sprite", {-100, 0}},
    {"sprite_replace_sprite", {-100, 0}},
    {"sprite_save_strip", {-100, 0}},
    {"background_create_color", {4, 0}},
    {"background_create_colour", {4, 0}},
    {"background_create_gradient", {6, 0}},
    {"background_create_from_screen", {7, 0}},
    {"background_create_from_surface", {8, 0}},
    {"background_add", {4, 0}},
    {"background_add_alpha", {2, 0}},
    {"background_replace", {5, 0}},
    {"background_replace_alpha", {3, 0}},
    {"background_add_background", {-100, 0}},
    {"background_replace_background", {-100, 0}},
};

// The table's rows that exist for old-format data without Steam support.
std::map<std::string, SEntryRow> OldFormatRows(std::string* problems)
{
    std::map<std::string, SEntryRow> rows;
    for (const STabRow& r : TabTable_Read("tests/Code/builtin_registry.tsv", problems))
        if (r.fields.size() == 4 && TabTable_WhenHolds(r.fields[3], false, false))
            rows[r.fields[0]] = {std::stoi(r.fields[1]), std::stoi(r.fields[2])};
    return rows;
}
} // namespace

TEST(OlderGameRegistry, AGen7LoadRegistersTheOlderFormsAndOtherwiseTheTabledEntries)
{
    std::string problems;
    std::map<std::string, SEntryRow> expected = OldFormatRows(&problems);
    ASSERT_GT(expected.size(), 2500u) << problems;
    for (const auto& [name, row] : kOlderForms)
        if (row.argCount == -100)
            expected.erase(name);
        else
            expected[name] = row;

    const bool savedFormat = g_bNewFormatData;
    const int savedCode = g_GameHeader.formatCode;
    g_bNewFormatData = false;
    g_GameHeader.formatCode = 700;
    Builtin_Free();
    InitOVLFunctions();
    std::map<std::string, int> seen;
    for (int i = 0; i < g_BuiltinCount; ++i)
    {
        const char* name = nullptr;
        int argCount = 0;
        bool flag = false;
        Builtin_GetByIndex(i, &name, nullptr, &argCount, &flag);
        if (++seen[name] > 1) continue;
        auto row = expected.find(name);
        if (row == expected.end())
            problems += std::string("registered but not expected: ") + name + "\n";
        else if (row->second.argCount != argCount || row->second.flag != (flag ? 1 : 0))
            problems += std::string(name) + ": " + std::to_string(argCount) + " arguments, flag " +
                        std::to_string(flag ? 1 : 0) + "; expected " + std::to_string(row->second.argCount) + ", " +
                        std::to_string(row->second.flag) + "\n";
    }
    for (const auto& [name, row] : expected)
        if (seen.count(name) == 0) problems += "not registered: " + name + "\n";
    // The other suites register the families they call into an empty table of their own.
    Builtin_Free();
    g_bNewFormatData = savedFormat;
    g_GameHeader.formatCode = savedCode;
    EXPECT_EQ(problems, "");
}
