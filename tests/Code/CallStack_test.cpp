// debug_get_callstack: one text per stack-trace frame, innermost first, then a real 0.
#include "Files/Code/CallStack.h"

#include "Files/Base/RValue.h"
#include "Files/Base/ValueArray.h"
#include "Files/Base/ValueString.h"
#include "Files/Code/StackTrace.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Reads cell k of row 0, which must exist. A cell of another kind, or a string without text, gives
// a marker, so the comparison fails with a readable value.
std::string TextAt(const RValue& array, int k)
{
    const RValue& cell = array.pArray->m_pRows[0].m_pCells[k];
    if (cell.Kind() != KIND_STRING || cell.pString == nullptr) return "<not a string>";
    return cell.pString->m_pText;
}

TEST(DebugGetCallstack, ScriptCalledFromAnEventHandler)
{
    // The frames are built outermost first, since the inner one links to the outer. The length of
    // 3 below holds only if the list was empty before.
    SStackTraceFrame handler{StackTraceHead, "ovl_Object_obj_menu_Step_0", 9};
    SStackTraceFrame script{&handler, "ovl_Script_scr_go_back_menu", 4};
    SStackTraceFrame* saved = StackTraceHead;
    StackTraceHead = &script;

    RValue result;
    F_DebugGetCallstack(result, nullptr, nullptr, 0, nullptr);
    // Put back before the assertions: a failing ASSERT leaves the function, and the head would
    // then point at dead local frames.
    StackTraceHead = saved;

    ASSERT_EQ(result.Kind(), KIND_ARRAY);
    ASSERT_EQ(result.pArray->m_RowCount, 1);
    ASSERT_EQ(result.pArray->m_pRows[0].m_Length, 3);
    EXPECT_EQ(TextAt(result, 0), "ovl_Script_scr_go_back_menu:5");
    EXPECT_EQ(TextAt(result, 1), "ovl_Object_obj_menu_Step_0:10");
    const RValue& last = result.pArray->m_pRows[0].m_pCells[2];
    EXPECT_EQ(last.Kind(), KIND_REAL);
    EXPECT_EQ(last.val, 0.0);
    RValue_Release(&result);
}

TEST(DebugGetCallstack, UnknownLineGivesTheNameAloneAndNoFramesGiveOnlyTheZero)
{
    // Line -1 stands for unknown, so no colon or number follows the name.
    SStackTraceFrame frame{nullptr, "ovl_RoomCC_rm_menu_0_Create", -1};
    SStackTraceFrame* saved = StackTraceHead;
    StackTraceHead = &frame;
    RValue result;
    F_DebugGetCallstack(result, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(TextAt(result, 0), "ovl_RoomCC_rm_menu_0_Create");
    RValue_Release(&result);

    StackTraceHead = nullptr;
    RValue empty;
    F_DebugGetCallstack(empty, nullptr, nullptr, 0, nullptr);
    StackTraceHead = saved;
    ASSERT_EQ(empty.Kind(), KIND_ARRAY);
    EXPECT_EQ(empty.pArray->m_pRows[0].m_Length, 1);
    EXPECT_EQ(empty.pArray->m_pRows[0].m_pCells[0].Kind(), KIND_REAL);
    RValue_Release(&empty);
}
} // namespace
