/*
 * Runs code objects through Code_Execute and RunEventCode against a table of three compiled units
 * that the fixture installs in g_GameFile. A code object takes its name and unit from that table
 * by index, so the table must be in place before one is built. The units store what they see in
 * globals, which the tests read after the call. Other tests follow the global list that code
 * objects join and leave, the index list made by Code_CreateFromIndex, and who holds the
 * references to a result.
 */
#include "Code/ValueFixture.h"

#include "Files/Code/Code.h"
#include "Files/Code/CodeExecute.h"
#include "Files/Code/CodeList.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Code/Event.h"
#include "Files/Code/StackTrace.h"
#include "Files/Runner/CompiledGameInfo.h"
#include "Files/Runner/GameFile.h"
#include "Files/Support/MemoryManager.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
CInstance* g_SeenSelf = nullptr;
// Starts as true, so a false afterwards shows that the unit ran and saw the flag cleared.
bool g_SeenRelative = true;
std::string g_Report;

void Unit_Plain(CInstance* self, CInstance*)
{
    g_SeenSelf = self;
    g_SeenRelative = g_bActionRelative;
}

// A compiled unit keeps its stack-trace record for the duration of its body, as generated code does.
void Unit_Inner(CInstance*, CInstance*)
{
    // The record lives on this function's stack, so the head must go back to pPrev before
    // returning.
    SStackTraceFrame frame{StackTraceHead, "ovl_Script_scr_inner", 7};
    StackTraceHead = &frame;
    // The caller owns the composed text; it is copied into g_Report before being freed.
    char* text = Error_ComposeReport("boom", false);
    g_Report = text;
    TK_FREE(text);
    StackTraceHead = frame.pPrev;
}

void Unit_Outer(CInstance* self, CInstance* other)
{
    SStackTraceFrame frame{StackTraceHead, "ovl_Object_obj_menu_Step_0", -1};
    StackTraceHead = &frame;
    // Index 1 is Unit_Inner. It runs while this unit's record is still linked, so the report
    // composed there sees both frames.
    CCode inner(1, 0);
    Code_Execute(self, other, &inner, nullptr, false);
    StackTraceHead = frame.pPrev;
}

class CodeExecuteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The table holds plain void (*)() pointers, hence the casts. The positions matter,
        // because the tests pick units by index: 0 plain, 1 inner, 2 outer.
        m_Codes[0] = {"ovl_Object_obj_player_Create_0", reinterpret_cast<void (*)()>(&Unit_Plain)};
        m_Codes[1] = {"ovl_Script_scr_inner", reinterpret_cast<void (*)()>(&Unit_Inner)};
        m_Codes[2] = {"ovl_Object_obj_menu_Step_0", reinterpret_cast<void (*)()>(&Unit_Outer)};
        m_Info.codes = m_Codes;
        m_Info.codeCount = 3;
        m_pSaved = g_GameFile.compiled;
        g_GameFile.compiled = &m_Info;
    }
    void TearDown() override
    {
        // m_Info goes away with the fixture, so the global must not keep pointing at it.
        g_GameFile.compiled = m_pSaved;
        Code_FreeList();
    }
    SCodeEntry m_Codes[3] = {};
    SCompiledGameInfo m_Info = {};
    SCompiledGameInfo* m_pSaved = nullptr;
};

TEST_F(CodeExecuteTest, CompiledEntriesAndTheListOfAllCode)
{
    const int before = g_TotalCodeBlocks;
    {
        CCode code(0, 0);
        EXPECT_EQ(code.m_kind, 1);
        EXPECT_STREQ(code.m_pName, "ovl_Object_obj_player_Create_0");
        EXPECT_EQ(g_pFirstCode, &code);
        EXPECT_EQ(g_TotalCodeBlocks, before + 1);
        // Index -1 keeps the object off the list, so the count stays at before + 1.
        CCode unlisted(-1, 0);
        EXPECT_EQ(g_TotalCodeBlocks, before + 1);

        // Unit_Plain stores this pointer without reading through it; it serves here as a
        // recognisable address.
        auto* self = reinterpret_cast<CInstance*>(&code);
        // Both flags start as true to show different treatment: the relative flag is cleared for
        // the unit and then restored, while the error flag stays cleared.
        g_bActionRelative = true;
        g_bVMErrorFlag = true;
        CEvent event;
        event.m_pCode = new CCode(0, 0);
        RunEventCode(&event, self, nullptr);
        EXPECT_EQ(g_SeenSelf, self);
        EXPECT_FALSE(g_SeenRelative);
        EXPECT_TRUE(g_bActionRelative);
        EXPECT_FALSE(g_bVMErrorFlag);
        g_bActionRelative = false;
    }
    // The count is back to its start, so the event's code left the list along with the event.
    EXPECT_EQ(g_TotalCodeBlocks, before);
}

// A code object leaves the list of all code from the middle, the head or the tail, and the rest stays linked.
TEST_F(CodeExecuteTest, ACodeObjectLeavesTheListFromAnyPlace)
{
    const int before = g_TotalCodeBlocks;
    CCode* const older = g_pFirstCode;
    auto* a = new CCode(0, 0);
    auto* b = new CCode(0, 0);
    auto* c = new CCode(0, 0);
    // New objects join at the head, so the list reads c, b, a, older. Removing b must make c point
    // to a.
    delete b;
    EXPECT_EQ(g_pFirstCode, c);
    EXPECT_EQ(c->m_pNext, a);
    delete c;
    EXPECT_EQ(g_pFirstCode, a);
    EXPECT_EQ(g_TotalCodeBlocks, before + 1);
    auto* d = new CCode(0, 0);
    // Now a sits behind d, and it is the tail when the list was empty at the start; d must then
    // link to whatever older was.
    delete a;
    EXPECT_EQ(g_pFirstCode, d);
    EXPECT_EQ(d->m_pNext, older);
    delete d;
    EXPECT_EQ(g_pFirstCode, older);
    EXPECT_EQ(g_TotalCodeBlocks, before);
}

TEST_F(CodeExecuteTest, ConstantCodeCopiesItsValue)
{
    CCode code(-1, 2);
    EXPECT_EQ(code.m_kind, CODE_KIND_CONSTANT);
    RValue_CreateString(&code.m_value, "constant");
    RValue result = MakeString("old");
    EXPECT_TRUE(Code_Execute(nullptr, nullptr, &code, &result, false));
    EXPECT_EQ(TextOf(result), "constant");
    // The same string object is shared and counted, not duplicated, so the result's reference is
    // released separately from the code's.
    EXPECT_EQ(result.pString, code.m_value.pString);
    RValue_Release(&result);
}

// The value an event's code leaves is the event's own and is released when the code ends: a text shared with the
// code goes back to the code's one reference, and a number leaves nothing.
TEST_F(CodeExecuteTest, AnEventsResultIsReleasedWhenItsCodeEnds)
{
    CEvent text;
    text.m_pCode = new CCode(-1, 2);
    RValue_CreateString(&text.m_pCode->m_value, "left by the event");
    CEvent number;
    number.m_pCode = new CCode(-1, 2);
    number.m_pCode->m_value = MakeReal(3);
    // A second run exposes a reference kept by the first, as the count would then climb above 1.
    for (int run = 0; run < 2; ++run)
    {
        RunEventCode(&text, nullptr, nullptr);
        EXPECT_EQ(text.m_pCode->m_value.pString->m_Refs, 1) << run;
        RunEventCode(&number, nullptr, nullptr);
        EXPECT_EQ(number.m_pCode->m_value.Kind(), KIND_REAL);
        EXPECT_EQ(number.m_pCode->m_value.val, 3);
    }
}

TEST_F(CodeExecuteTest, RunnerCodeList)
{
    const int first = Code_CreateFromIndex(2, 0);
    // Index -1 still uses up a slot, though it holds null. The five entries after it make none + 5
    // the last valid index and none + 6 the first one past the end.
    const int none = Code_CreateFromIndex(-1, 0);
    for (int i = 0; i < 5; ++i)
        Code_CreateFromIndex(0, 0);
    ASSERT_NE(Code_GetByIndex(first), nullptr);
    EXPECT_EQ(Code_GetByIndex(first)->m_index, 2);
    EXPECT_EQ(Code_GetByIndex(none), nullptr);
    EXPECT_NE(Code_GetByIndex(none + 5), nullptr);
    EXPECT_EQ(Code_GetByIndex(none + 6), nullptr);
    EXPECT_EQ(Code_GetByIndex(-1), nullptr);
}

// The error report names every unit on the stack-trace list, innermost first.
TEST_F(CodeExecuteTest, StackTraceFramesReachTheErrorReport)
{
    CCode outer(2, 0);
    Code_Execute(nullptr, nullptr, &outer, nullptr, false);
    const size_t inner = g_Report.find("called from - ovl_Script_scr_inner (line 7)\n");
    const size_t step = g_Report.find("called from - ovl_Object_obj_menu_Step_0\n");
    ASSERT_NE(inner, std::string::npos) << g_Report;
    ASSERT_NE(step, std::string::npos) << g_Report;
    // A smaller position in the text means reported earlier, so the inner unit comes before its
    // caller.
    EXPECT_LT(inner, step);
    EXPECT_EQ(StackTraceHead, nullptr);
}
} // namespace
