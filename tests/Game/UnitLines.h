// The lines a unit's record holds at the built-in calls made while it runs: the lines a run-time error raised by
// those calls reports for the unit. An object's event units are found in the code table by name; each runs on an
// instance with some built-ins standing in (those that would change what the test goes on with) and others recorded
// as they run.
#pragma once

#include "support/BuiltinSpy.h"
#include "Game/GameTables.h"
#include "Game/MenuGame.h"
#include "game/CompiledGame.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace unitlines
{
using Unit = void (*)(CInstance*, CInstance*);
using SLines = std::map<std::string, std::set<int>>;

// The object's event units (name and function) in code-table order, but those whose event suffix starts with
// leaveOut ("Collision" leaves every collision out).
inline std::vector<std::pair<std::string, Unit>> EventsOf(const std::string& object, const std::string& leaveOut = "")
{
    const std::string prefix = "ovl_Object_" + object + "_";
    std::vector<std::pair<std::string, Unit>> found;
    const SCodeEntry* codes = CompiledGame_Codes();
    for (const SCodeRow& row : CodeRows())
    {
        if (row.kind != "EVENT" || row.name.rfind(prefix, 0) != 0) continue;
        const std::string suffix = row.name.substr(prefix.size());
        int type = 0, sub = 0;
        if (!menus::ParseEvent(suffix, &type, &sub)) continue;
        if (!leaveOut.empty() && suffix.rfind(leaveOut, 0) == 0) continue;
        found.emplace_back(row.name, reinterpret_cast<Unit>(codes[row.index].function));
    }
    return found;
}

// Runs the unit on self; the lines of its record at the recorded calls (every built-in's together). The calls of the
// built-ins that stood in are given to standInCalls when it is not null.
inline std::set<int> LinesWhileRunning(const std::string& unit, Unit function, CInstance* self,
                                       const std::vector<std::string>& standIns, const std::vector<std::string>& run,
                                       std::vector<SSpiedCall>* standInCalls = nullptr)
{
    CBuiltinSpy standIn(standIns, CBuiltinSpy::EMode::StandIn);
    CBuiltinSpy recorded(run);
    function(self, nullptr);
    if (standInCalls != nullptr) *standInCalls = standIn.Calls();
    std::set<int> lines;
    for (const CBuiltinSpy* spy : {&standIn, &recorded})
        for (const auto& [builtin, at] : spy->LinesIn(unit))
            lines.insert(at.begin(), at.end());
    return lines;
}

// Every unit seen against the table: a unit missing from it is listed as a row to add, a row whose unit made none of
// its calls fails too.
inline void ExpectTable(const SLines& seen, const SLines& expected)
{
    for (const auto& [unit, lines] : seen)
    {
        auto it = expected.find(unit);
        if (it == expected.end())
            ADD_FAILURE() << "unexpected {\"" << unit << "\", " << testing::PrintToString(lines) << "},";
        else
            EXPECT_EQ(lines, it->second) << unit;
    }
    for (const auto& [unit, lines] : expected)
        EXPECT_TRUE(seen.count(unit)) << unit << " made none of its calls";
}
} // namespace unitlines
