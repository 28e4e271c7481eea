// The support built-ins of compiled code: their registration, test output and failure, delete, and the two array
// literals.
#include "Javascript/JSBuiltinsFixture.h"

#include "Code/ValueFixture.h"
#include "Files/Base/ValueArray.h"
#include "Files/Code/Builtins.h"
#include "Files/Javascript/JS_Array.h"
#include "Files/Javascript/JS_GlobalSupport.h"
#include "Files/Javascript/JS_GlobalVariables.h"
#include "support/ConsoleCapture.h"

#include <set>

using SupportBuiltins = JSBuiltinsTest;

TEST(SupportRegistry, TheTwentySixNamesInOrderWithFlagOneAndTheirCounts)
{
    const struct
    {
        const char* name;
        int count;
    } kExpected[JS_SUPPORT_BUILTIN_COUNT] = {
        {"$PRINT", 1},
        {"$FAIL", 1},
        {"$ERROR", 1},
        {"ERROR", 1},
        {"testFailed", 1},
        {"@@typeof@@", 1},
        {"@@new@@", 1},
        {"@@delete@@", 1},
        {"@@try_hook@@", 2},
        {"@@try_unhook@@", 0},
        {"@@throw@@", 1},
        {"@@finish_catch@@", 0},
        {"@@finish_finally@@", 0},
        {"@@script_ref@@", 0},
        {"@@instanceof@@", 2},
        {"@@This@@", 0},
        {"@@Null@@", 0},
        {"@@Other@@", 0},
        {"@@GlobalScope@@", 0},
        {"@@NewOVLArray@@", 0},
        {"@@NewArray@@", 0},
        {"@@NewObject@@", 0},
        {"@@NewProperty@@", 0},
        {"@@ForInIterator@@", 0},
        {"@@ForInIteratorGetNext@@", 0},
        {"@@ForInIteratorDelete@@", 0},
    };
    const int first = g_BuiltinCount;
    InitJSSupportFunctions();
    ASSERT_EQ(g_BuiltinCount, first + JS_SUPPORT_BUILTIN_COUNT);
    const SBuiltinFunction* entries = g_pBuiltins + first;
    for (int i = 0; i < JS_SUPPORT_BUILTIN_COUNT; i++)
    {
        EXPECT_STREQ(entries[i].name, kExpected[i].name);
        EXPECT_EQ(entries[i].argCount, kExpected[i].count) << kExpected[i].name;
        EXPECT_EQ(entries[i].flag, 1) << kExpected[i].name;
        EXPECT_NE(entries[i].function, nullptr) << kExpected[i].name;
    }
    // The four failure names share one routine.
    EXPECT_EQ(entries[1].function, entries[4].function);
}

TEST_F(SupportBuiltins, PrintWritesTheTextAsItStands)
{
    CDebugConsoleCapture console;
    Call(F_JS_Print, nullptr, {JSStr("%s%n")});
    EXPECT_EQ(console.m_Text, "%s%n");
}

TEST_F(SupportBuiltins, FailEndsInTheFatalReport)
{
    g_bErrorsSuppressed = false;
    ErrorCapture errors;
    Call(F_JS_Fail, nullptr, {JSStr("assertion 7 failed")});
    EXPECT_TRUE(errors.Contains("assertion 7 failed")) << errors.Text();
}

TEST_F(SupportBuiltins, DeleteReleasesTheArgument)
{
    RValue text = JSStr("shared");
    RValue holder = text; // a second reference
    ASSERT_EQ(text.pString->m_Refs, 2);
    RValue argument;
    std::memcpy(static_cast<void*>(&argument), &text, sizeof(RValue)); // compiled code passes bitwise copies
    RValue result;
    F_JS_Delete(result, nullptr, nullptr, 1, &argument);
    EXPECT_EQ(argument.Kind(), KIND_UNDEFINED);
    EXPECT_EQ(holder.pString->m_Refs, 1);
    RValue_Release(&holder);
}

TEST_F(SupportBuiltins, NewOVLArrayIsAScriptLanguageArray)
{
    const RValue& made = Call(F_JS_NewOVLArray, nullptr, {JSNum(1), JSStr("two")});
    ASSERT_EQ(made.Kind(), KIND_ARRAY);
    ASSERT_EQ(made.pArray->m_RowCount, 1);
    EXPECT_EQ(made.pArray->m_pRows[0].m_Length, 2);
    EXPECT_EQ(made.pArray->m_pRows[0].m_pCells[0].val, 1);
    EXPECT_EQ(TextOf(made.pArray->m_pRows[0].m_pCells[1]), "two");
    EXPECT_EQ(Call(F_JS_NewOVLArray, nullptr).Kind(), KIND_ARRAY);
}

TEST_F(SupportBuiltins, NewArrayHasRoomForAtLeastEightElements)
{
    const RValue& empty = Call(F_JS_NewArray, nullptr);
    ASSERT_EQ(empty.Kind(), KIND_OBJECT);
    EXPECT_STREQ(empty.pObj->m_pClassName, "Array");
    TKObjectBase* store = JS_InternalSlotObject(empty.pObj, 1);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->m_slotCount, 0u);
    EXPECT_EQ(store->m_slotCapacity, 8u);

    const RValue& ten =
        Call(F_JS_NewArray, nullptr,
             {JSNum(0), JSNum(1), JSNum(2), JSNum(3), JSNum(4), JSNum(5), JSNum(6), JSNum(7), JSNum(8), JSStr("nine")});
    store = JS_InternalSlotObject(ten.pObj, 1);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->m_slotCount, 10u);
    EXPECT_EQ(store->m_slotCapacity, 10u);
    EXPECT_EQ(store->m_slots[9].flags, JS_ATTR_ALL);
    EXPECT_EQ(Elements(ten).back(), "nine");
}

TEST(GlobalBuiltinVariables, TheListOfGameWideVariables)
{
    std::set<std::string> distinct(g_JSGlobalBuiltinVariables,
                                   g_JSGlobalBuiltinVariables + JS_GLOBAL_BUILTIN_VARIABLE_COUNT);
    EXPECT_EQ(distinct.size(), 126u);
    for (const char* name : {"application_surface", "argument15", "room", "view_camera", "view_yview", "undefined"})
        EXPECT_TRUE(JS_IsGlobalBuiltinVariable(name)) << name;
    for (const char* name : {"x", "y", "speed", "image_index", "Room", "room ", "", "view"})
        EXPECT_FALSE(JS_IsGlobalBuiltinVariable(name)) << name;
    EXPECT_FALSE(JS_IsGlobalBuiltinVariable(nullptr));
}
