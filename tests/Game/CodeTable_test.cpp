// The compiled-code table: scripts, object events in the derived order, moments, the room code and the instance
// creation codes, each name once; and the descriptor the game fills from it.
#include "Game/GameTables.h"

#include "Files/Code/StackTrace.h"
#include "game/CompiledGame.h"
#include "game/Unit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <tuple>

namespace
{
// The object is its position in GameObjectNames(), the type its number in the table of ParseEvent.
// All three stay -1 until a name parses.
struct SParsedEvent
{
    int object = -1;
    int type = -1;
    int subType = -1;
};

// "ovl_Object_" + object + "_" + event name + "_" + sub-type; false when the name does not have that form or names
// an unknown object or event type.
bool ParseEvent(const std::string& name, SParsedEvent& out)
{
    // An event name that is not listed here, such as Keyboard, makes the whole name fail to parse.
    static const std::map<std::string, int> types = {{"Create", 0},    {"Destroy", 1}, {"Alarm", 2}, {"Step", 3},
                                                     {"Collision", 4}, {"Mouse", 6},   {"Other", 7}, {"Draw", 8}};
    const std::string prefix = "ovl_Object_";
    if (name.rfind(prefix, 0) != 0) return false;
    // Read from the right, because object names hold underscores themselves:
    // "ovl_Object_obj_enemy_parent_Draw_64" splits into "64", "Draw" and then "obj_enemy_parent".
    const size_t subAt = name.rfind('_');
    const size_t typeAt = name.rfind('_', subAt - 1);
    // In "ovl_Object_Step_0" the second underscore from the right is the prefix's own, at 10 with
    // a prefix of 11 characters. Without this check the length of the object name would wrap below
    // zero.
    if (subAt == std::string::npos || typeAt == std::string::npos || typeAt < prefix.size()) return false;
    const std::string sub = name.substr(subAt + 1);
    // std::stoi throws on a text without digits and would read "5x" as 5, so the sub-type must be
    // digits only.
    if (sub.empty() || sub.find_first_not_of("0123456789") != std::string::npos) return false;
    const auto type = types.find(name.substr(typeAt + 1, subAt - typeAt - 1));
    if (type == types.end()) return false;
    const std::string object = name.substr(prefix.size(), typeAt - prefix.size());
    const auto& objects = GameObjectNames();
    const auto found = std::find(objects.begin(), objects.end(), object);
    if (found == objects.end()) return false;
    // Written only once every part is known, so a rejected name leaves the caller's event as it
    // was.
    out = {static_cast<int>(found - objects.begin()), type->second, std::stoi(sub)};
    return true;
}

// Keeps the table's order, which the range and order tests rely on.
std::vector<SCodeRow> RowsOfKind(const std::string& kind)
{
    std::vector<SCodeRow> rows;
    for (const SCodeRow& row : CodeRows())
        if (row.kind == kind) rows.push_back(row);
    return rows;
}
} // namespace

TEST(CodeTable, RowsAreInIndexOrderWithEveryNameOnce)
{
    const auto& rows = CodeRows();
    ASSERT_EQ(rows.size(), 583u);
    std::set<std::string> names;
    for (size_t i = 0; i < rows.size(); ++i)
    {
        EXPECT_EQ(rows[i].index, static_cast<int>(i));
        // The insertion reports false when an earlier row already has the name.
        EXPECT_TRUE(names.insert(rows[i].name).second) << rows[i].name << " twice";
    }
}

TEST(CodeTable, KindsOccupyTheirRanges)
{
    struct SRange
    {
        const char* kind;
        int first, last;
        const char* prefix;
    };
    // The ranges join without a gap: 88 + 478 + 6 + 1 + 10 rows make the 583 of the whole table,
    // which leaves no room for a row of another kind.
    for (const SRange& r : {SRange{"SCRIPT", 0, 87, "ovl_Script_"}, SRange{"EVENT", 88, 565, "ovl_Object_"},
                            SRange{"MOMENT", 566, 571, "Timeline_"}, SRange{"ROOM", 572, 572, "ovl_Room_"},
                            SRange{"INSTANCE", 573, 582, "ovl_RoomCC_"}})
    {
        const auto rows = RowsOfKind(r.kind);
        // With the count right and each index checked in turn below, a row of this kind outside
        // its range also fails.
        ASSERT_EQ(static_cast<int>(rows.size()), r.last - r.first + 1) << r.kind;
        for (size_t i = 0; i < rows.size(); ++i)
        {
            EXPECT_EQ(rows[i].index, r.first + static_cast<int>(i)) << rows[i].name;
            // A search limited to position 0 tests for a prefix.
            EXPECT_EQ(rows[i].name.rfind(r.prefix, 0), 0u) << rows[i].name;
        }
    }
    EXPECT_EQ(CodeRows()[572].name, "ovl_Room_rm_setup_Create");
    // The instance creation codes carry their own code index in their names.
    for (const SCodeRow& row : RowsOfKind("INSTANCE"))
    {
        // The row at index 573, for example, must hold "_573_Create" in its name.
        EXPECT_NE(row.name.find("_" + std::to_string(row.index) + "_Create"), std::string::npos) << row.name;
    }
}

// Objects ascending, event types ascending, sub-types descending within a type; object 30's eight units at 260-267.
TEST(CodeTable, ObjectEventsFollowTheDerivedOrder)
{
    // Object -1 sorts before every real object, so the first row passes.
    std::tuple<int, int, int> previous = {-1, -1, 0};
    for (const SCodeRow& row : RowsOfKind("EVENT"))
    {
        SParsedEvent e;
        ASSERT_TRUE(ParseEvent(row.name, e)) << row.name;
        // The sub-type is negated so that one ascending comparison covers the descending part:
        // alarm 2 before alarm 0 gives -2 < 0. The comparison is strict, so the same event listed
        // twice fails too.
        const std::tuple<int, int, int> key = {e.object, e.type, -e.subType};
        EXPECT_LT(previous, key) << row.name << " out of order";
        previous = key;
        // Checks both directions: object 30 has no row outside 260-267, and no other object has
        // one inside.
        EXPECT_EQ(e.object == 30, row.index >= 260 && row.index <= 267) << row.name;
    }
}

TEST(CodeTable, EventNamesOutsideTheFormAreRejected)
{
    SParsedEvent e;
    EXPECT_TRUE(ParseEvent("ovl_Object_obj_player_Alarm_0", e));
    EXPECT_EQ(e.object, 0);
    EXPECT_EQ(e.type, 2);
    EXPECT_EQ(e.subType, 0);
    EXPECT_TRUE(ParseEvent("ovl_Object_obj_enemy_parent_Draw_64", e));
    EXPECT_EQ(e.object, 9);
    // One rejection for each cause: an unlisted event type, an unknown object and a sub-type that
    // is not a number.
    EXPECT_FALSE(ParseEvent("ovl_Object_obj_player_Keyboard_0", e));
    EXPECT_FALSE(ParseEvent("ovl_Object_obj_nobody_Step_0", e));
    EXPECT_FALSE(ParseEvent("ovl_Object_obj_player_Step_x", e));
}

TEST(CompiledGame, FillGivesCountsTablesAndTheStackTraceHead)
{
    SCompiledGameInfo info = {};
    CompiledGame_Fill(&info);
    EXPECT_EQ(info.data, nullptr);
    EXPECT_EQ(info.size, 0u);
    EXPECT_EQ(info.globalCount, 221u);
    EXPECT_EQ(info.instanceCount, 221u);
    EXPECT_EQ(info.codeCount, 583u);
    EXPECT_EQ(info.stackTraceHead, &StackTraceHead);
    // The descriptor's codes must follow the rows index for index, since the tests above fix what
    // each index means.
    for (uint32_t i = 0; i < info.codeCount; ++i)
    {
        EXPECT_EQ(info.codes[i].name, CodeRows()[i].name);
        EXPECT_NE(info.codes[i].function, nullptr) << info.codes[i].name;
    }

    // 221 game variables with their slot as id, then the 35 built-in variable names with id -1.
    int count = 0;
    // The table ends with a null pointer, so its length is counted here. The count is asserted
    // before the fixed indices up to 255 are read.
    while (info.variableNames[count] != nullptr)
        ++count;
    ASSERT_EQ(count, 256);
    std::set<std::string> names;
    for (int i = 0; i < count; ++i)
    {
        EXPECT_EQ(info.variableNames[i]->id, i < 221 ? i : -1) << info.variableNames[i]->name;
        EXPECT_TRUE(names.insert(info.variableNames[i]->name).second) << info.variableNames[i]->name;
    }
    // The id and uniqueness checks would not notice two names swapped; these samples pin the
    // order, among them the last built-in at 255 and the first at 221, right after the game's own
    // slots.
    EXPECT_STREQ(info.variableNames[0]->name, "mode");
    EXPECT_STREQ(info.variableNames[62]->name, "gp_axisrv_2");
    EXPECT_STREQ(info.variableNames[63]->name, "player");
    EXPECT_STREQ(info.variableNames[214]->name, "str_fixed");
    EXPECT_STREQ(info.variableNames[221]->name, "x");
    EXPECT_STREQ(info.variableNames[255]->name, "application_surface");

    // Every name the units call by record is a built-in the game calls, and is listed once.
    std::set<std::string> called;
    // This list also ends with a null pointer. An id of -1 marks a function not yet resolved.
    for (SNameId** p = info.functionNames; *p != nullptr; ++p)
    {
        EXPECT_EQ((*p)->id, -1);
        EXPECT_TRUE(called.insert((*p)->name).second) << (*p)->name;
        const auto& all = GameBuiltinNames();
        EXPECT_NE(std::find(all.begin(), all.end(), (*p)->name), all.end()) << (*p)->name;
    }
}

// A second fill (a second load in one process) starts from unresolved records again.
TEST(CompiledGame, FillResetsResolvedIds)
{
    SCompiledGameInfo info = {};
    CompiledGame_Fill(&info);
    // One record of each sort gets an id that a fresh fill would not give: a game variable, a
    // built-in variable (230 is past the 221 slots) and a function. The first must return to its
    // slot number, the others to -1.
    info.variableNames[0]->id = 100000;
    info.variableNames[230]->id = 7;
    info.functionNames[0]->id = 12;
    CompiledGame_Fill(&info);
    EXPECT_EQ(info.variableNames[0]->id, 0);
    EXPECT_EQ(info.variableNames[230]->id, -1);
    EXPECT_EQ(info.functionNames[0]->id, -1);
}

TEST(CompiledGame, SlotConstantsNameTheirRecords)
{
    SNameId** names = CompiledGame_VariableNames();
// Each entry of the included list becomes one expectation, so a new variable is checked without a
// change here. Slot::hp, which is 64, must find the record named "hp". Built-in variables go
// through their own lookup because BuiltinVar does not count on from Slot.
#define TK_GAME_GLOBAL(slot, var) EXPECT_STREQ(names[Slot::var]->name, #var);
#define TK_GAME_INSTANCE_VAR(slot, var) EXPECT_STREQ(names[Slot::var]->name, #var);
#define TK_GAME_BUILTIN_VAR(var) EXPECT_STREQ(CompiledGame_BuiltinVariable(BuiltinVar::var)->name, #var);
#include "game/GameVariables.inc"
#undef TK_GAME_GLOBAL
#undef TK_GAME_INSTANCE_VAR
#undef TK_GAME_BUILTIN_VAR
    // The expansions above would still pass if constants and records moved together; these fixed
    // numbers would not.
    EXPECT_EQ(Slot::hp, 64);
    EXPECT_EQ(Slot::selected, 127);
    EXPECT_EQ(Slot::COUNT, 221);
    EXPECT_EQ(BuiltinVar::COUNT, 35);
}
