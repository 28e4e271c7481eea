/*
 * Checks the table of built-in functions: registration, look-up by name, argument counts by id,
 * swapping a routine, and calls that go from an id to a routine. Ids are positions in one global
 * table, so the tests depend on registration order and the fixture empties the table after each
 * test. Two small routines stand behind the registered names, and their results show which one
 * ran. The last tests cover ids without a bound routine and the registration done when a game is
 * loaded.
 */
#include "Code/ValueFixture.h"

#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Runner/Startup.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Filled from inside AddArguments, because CurrentFunction is null again once the call has
// returned.
SBuiltinFunction* s_SeenFunction = nullptr;

// Adds the arguments as reals, so a real 1.5 and an int32 2 give 3.5; with argc 0 the loop reads
// nothing and the result is 0.
TK_BUILTIN(AddArguments)
{
    s_SeenFunction = CurrentFunction;
    double sum = 0;
    for (int i = 0; i < argc; ++i)
        sum += TKGR(args, i);
    result = MakeReal(sum);
}

// Reads no arguments, so it can be called with a null argument array. Its 42 differs from the 0
// that AddArguments gives for no arguments.
TK_BUILTIN(Answer)
{
    result = MakeReal(42);
}

class BuiltinsTest : public ::testing::Test
{
protected:
    // The flag decides how script_execute resolves: to its table position when set, to a fixed id
    // when clear.
    void SetUp() override { g_bCompiledCodeLinked = true; }
    void TearDown() override
    {
        Builtin_Free();
        g_bCompiledCodeLinked = false;
    }
    ErrorCapture m_Errors;
};

TEST_F(BuiltinsTest, NamesResolveToTheFirstEntryInRegistrationOrder)
{
    // Both entries named sprite_add take a slot, ids 0 and 1, which puts script_execute at 2.
    Builtin_Register("sprite_add", AddArguments, 6, true);
    Builtin_Register("sprite_add", Answer, 8, false);
    Builtin_Register("script_execute", Answer, -1, false);
    // 99 is neither an id in the table nor the -1 of a failed look-up, so an output left unwritten
    // would show.
    int id = 99;
    EXPECT_TRUE(Builtin_FindByName("sprite_add", &id));
    EXPECT_EQ(id, 0);
    EXPECT_TRUE(Builtin_FindByName("script_execute", &id));
    EXPECT_EQ(id, 2);
    EXPECT_FALSE(Builtin_FindByName("", &id));
    EXPECT_EQ(id, -1);
    EXPECT_FALSE(Builtin_FindByName(nullptr, &id));
    EXPECT_FALSE(Builtin_FindByName("Sprite_add", &id)); // case-sensitive
    EXPECT_EQ(id, -1);

    g_bCompiledCodeLinked = false; // a bytecode game
    EXPECT_TRUE(Builtin_FindByName("script_execute", &id));
    EXPECT_EQ(id, CALLABLE_SCRIPT_EXECUTE);

    // A freed table finds none of its names; a name registered anew is found at its new id.
    Builtin_Free();
    EXPECT_FALSE(Builtin_FindByName("sprite_add", &id));
    // Taking slot 0 with another name moves sprite_add to 1; an answer of 0 would come from a
    // leftover of the freed table.
    Builtin_Register("other", Answer, 0, false);
    Builtin_Register("sprite_add", Answer, 8, false);
    EXPECT_TRUE(Builtin_FindByName("sprite_add", &id));
    EXPECT_EQ(id, 1);
}

TEST_F(BuiltinsTest, ArgumentCountsByIdRange)
{
    Builtin_Register("any", Answer, -1, false);
    Builtin_Register("two", Answer, 2, true);
    EXPECT_EQ(Builtin_ArgCount(0), -1);
    EXPECT_EQ(Builtin_ArgCount(1), 2);
    // With two entries, 2 is the first id past the end. -100 marks an id without a function and
    // stays distinct from -1, which is a count that can be registered.
    EXPECT_EQ(Builtin_ArgCount(2), -100);
    EXPECT_EQ(Builtin_ArgCount(99999), -100);
    EXPECT_EQ(Builtin_ArgCount(-1), -100);
    // 100000 starts a range that answers -1 without a table entry, while 99999 just below it is
    // still unknown.
    EXPECT_EQ(Builtin_ArgCount(100000), -1);
    EXPECT_EQ(Builtin_ArgCount(CALLABLE_SCRIPT_EXECUTE), -1);
    EXPECT_EQ(Builtin_ArgCount(500001), -100); // no extension functions are loaded

    const char* name = nullptr;
    BuiltinFunc function = nullptr;
    int count = 0;
    bool flag = false;
    Builtin_GetByIndex(1, &name, &function, &count, &flag);
    EXPECT_STREQ(name, "two");
    EXPECT_EQ(function, &Answer);
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(flag);
    Builtin_GetByIndex(5, &name, &function, &count, &flag); // out of range: outputs untouched
    EXPECT_STREQ(name, "two");
}

TEST_F(BuiltinsTest, TableGrowsInStepsOf500WithoutMovingIds)
{
    // 500 entries fill the first step, so the 501st forces the growth to 1000. Names on both sides
    // of that step, fn_499 and fn_500, must keep their ids.
    for (int i = 0; i < 501; ++i)
        Builtin_Register(("fn_" + std::to_string(i)).c_str(), Answer, i % 3, false);
    EXPECT_EQ(g_BuiltinCount, 501);
    EXPECT_EQ(g_BuiltinCapacity, 1000);
    int id = -1;
    EXPECT_TRUE(Builtin_FindByName("fn_499", &id));
    EXPECT_EQ(id, 499);
    EXPECT_TRUE(Builtin_FindByName("fn_500", &id));
    EXPECT_EQ(id, 500);
    EXPECT_EQ(Builtin_ArgCount(499), 499 % 3);
}

TEST_F(BuiltinsTest, SixtyFourCharacterNamesAreStoredWhole)
{
    std::string longName(64, 'n');
    Builtin_Register(longName.c_str(), Answer, 0, false);
    int id = -1;
    EXPECT_TRUE(Builtin_FindByName(longName.c_str(), &id));
    EXPECT_EQ(id, 0);
    // One character more and one character less must both miss. A name cut to 63 characters, or a
    // comparison that stops at 64, would give a false match here.
    EXPECT_FALSE(Builtin_FindByName((longName + "x").c_str(), &id));
    EXPECT_FALSE(Builtin_FindByName(longName.substr(0, 63).c_str(), &id));
}

TEST_F(BuiltinsTest, SetFunctionSwitchesTheRoutineBehindAnId)
{
    Builtin_Register("ds_grid_get", AddArguments, 3, true);
    Builtin_SetFunction("ds_grid_get", Answer);
    // An unknown name changes nothing: had entry 0 gone back to AddArguments, the call below would
    // give 0 instead of 42. The registered count of 3 also survives the swap.
    Builtin_SetFunction("no_such_name", AddArguments);
    RValue result = MakeReal(0);
    VM_CallBuiltin(nullptr, nullptr, result, 0, 0, nullptr);
    EXPECT_DOUBLE_EQ(result.val, 42.0);
    EXPECT_EQ(Builtin_ArgCount(0), 3);
}

TEST_F(BuiltinsTest, CompiledCallReleasesTheOldResultAndSetsTheCurrentFunction)
{
    Builtin_Register("add", AddArguments, -1, false);
    RValue a = MakeReal(1.5);
    RValue b = MakeInt32(2);
    RValue* args[] = {&a, &b};
    // The result starts as a string, so the call has to release that text before a real takes its
    // place.
    RValue result = MakeString("old text");
    VM_CallBuiltin(nullptr, nullptr, result, 2, 0, args);
    EXPECT_EQ(result.Kind(), KIND_REAL);
    EXPECT_DOUBLE_EQ(result.val, 3.5);
    EXPECT_EQ(s_SeenFunction, &g_pBuiltins[0]);
    EXPECT_EQ(CurrentFunction, nullptr);
}

TEST_F(BuiltinsTest, UnknownIdIsARunTimeErrorNotAnOutOfRangeRead)
{
    Builtin_Register("only", Answer, 0, false);
    RValue result = MakeReal(5);
    // -1 and 1 lie on either side of the one valid id, 0. The earlier real 5 must not survive as
    // if it were the call's answer.
    VM_CallBuiltin(nullptr, nullptr, result, 0, -1, nullptr);
    EXPECT_EQ(result.Kind(), KIND_UNDEFINED);
    EXPECT_TRUE(m_Errors.Contains("call to unknown built-in function id -1\n"));
    m_Errors.Clear();
    VM_CallBuiltin(nullptr, nullptr, result, 0, 1, nullptr);
    EXPECT_TRUE(m_Errors.Contains("call to unknown built-in function id 1\n"));
}

// An extension call without a bound function gives real 0 in place of the old result; the caller's arguments keep
// their references (the call worked on counted copies and released them).
TEST_F(BuiltinsTest, ExtensionCallWithoutABoundFunctionGivesRealZero)
{
    RValue text = MakeString("kept");
    RValue* args[] = {&text};
    RValue result = MakeString("old text");
    EXPECT_EQ(&VM_CallExtension(result, 1, CALLABLE_EXTENSION_BASE + 1, args), &result);
    EXPECT_EQ(result.Kind(), KIND_REAL);
    EXPECT_DOUBLE_EQ(result.val, 0.0);
    // One reference is left, the test's own, which it gives up itself below.
    EXPECT_EQ(text.pString->m_Refs, 1);
    EXPECT_EQ(TextOf(text), "kept");
    RValue_Release(&text);
}

} // namespace

// Each load of a game file registers the built-ins: a second load into the same table in the same format adds nothing,
// so loads in one process never push the ids into the scripts' range; an emptied table is filled again.
TEST_F(BuiltinsTest, ALoadRegistersTheBuiltInsOncePerTable)
{
    const bool saved = g_bNewFormatData;
    g_bNewFormatData = true;
    InitOVLFunctions();
    const int count = g_BuiltinCount;
    // Without this, a load that registered nothing would pass the equal-count checks below.
    ASSERT_GT(count, 0);
    InitOVLFunctions();
    EXPECT_EQ(g_BuiltinCount, count);
    // A simple "already registered" flag would leave the table empty after this; the next load has
    // to notice that the entries are gone.
    Builtin_Free();
    InitOVLFunctions();
    EXPECT_EQ(g_BuiltinCount, count);
    int id = -1;
    EXPECT_TRUE(Builtin_FindByName("draw_flush", &id));
    g_bNewFormatData = saved;
}
