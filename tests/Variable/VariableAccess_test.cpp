/*
 * Exercises reads and writes of variables by numeric id, through an object, a target number or the
 * global object, and then the printing of values. Ids from 100000 up stand for slots (100002 is
 * slot 2) and smaller ids for built-in variables in the order they were added. The fixture
 * rebuilds the built-in table and the name tables before each of its tests, and both built-ins
 * share one backing number. The printing tests need none of that state: they send a value to a
 * console object and compare its text.
 */
#include "Code/ValueFixture.h"

#include "Files/Base/ArrayOps.h"
#include "Files/Base/ObjectBase.h"
#include "Files/Base/ScriptRef.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Base/OwnerStack.h"
#include "Files/Base/ValueArray.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Variable/BuiltinVariables.h"
#include "Files/Variable/DeclaredGlobals.h"
#include "Files/Variable/GlobalObject.h"
#include "Files/Variable/VariableAccess.h"
#include "Files/Variable/VariableNames.h"
#include "Files/Variable/VariablePrint.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{
// Both built-ins read this number, so a value written through score also shows up when fps is
// read.
double g_Score = 0;

bool GV_Score(CInstance*, int, RValue* out)
{
    *out = MakeReal(g_Score);
    return true;
}
bool SV_Score(CInstance*, int, RValue* value)
{
    g_Score = value->val;
    return true;
}

// The body is empty because only the function's address matters: GlobalVariables compares it with
// the one in the returned reference.
TK_BUILTIN(Marker) {}

class VariableAccessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Variable_BuiltIn_Free();
        // The order of these two calls fixes the ids the tests use: score becomes 0 and fps
        // becomes 1.
        Variable_BuiltIn_Add("score", GV_Score, SV_Score);
        // Without a setter fps can be read but not written.
        Variable_BuiltIn_Add("fps", GV_Score, nullptr);
        Code_Variable_Init(3, 3);
        g_Score = 0;
    }
    void TearDown() override
    {
        Variable_BuiltIn_Free();
        // Tests raise these process-wide flags, so they are lowered here to keep one test from
        // affecting the next.
        g_bErrorsSuppressed = false;
        g_bVMErrorFlag = false;
    }
};

TEST_F(VariableAccessTest, SelfSlotsAndBuiltins)
{
    // Three slots give the valid ids 100000 to 100002; the checks below use both this range and
    // the first id beyond it.
    TKObjectBase* self = TKObjectBase::Allocate(3, KIND_UNSET, true);
    RValue value = MakeReal(7);
    EXPECT_TRUE(Variable_SetValue(self, 100002, ARRAY_NO_INDEX, &value));
    RValue out;
    EXPECT_TRUE(Variable_GetValue(self, 100002, ARRAY_NO_INDEX, &out));
    EXPECT_EQ(out.val, 7);
    // Element writes make the slot an array.
    EXPECT_TRUE(Variable_SetValue(self, 100001, 2, &value));
    EXPECT_TRUE(Variable_GetValue(self, 100001, 2, &out));
    EXPECT_EQ(out.val, 7);

    // The slot just past the object's slots is no cell: a read finds nothing, a write goes nowhere.
    RValue untouched = MakeReal(-1);
    // A failed read leaves the output as it was, so the -1 must survive.
    EXPECT_FALSE(Variable_GetValue(self, 100003, ARRAY_NO_INDEX, &untouched));
    EXPECT_EQ(untouched.val, -1);
    RValue other = MakeReal(9);
    // The result of this write is not checked; the read after it shows that 9 was stored nowhere.
    Variable_SetValue(self, 100003, ARRAY_NO_INDEX, &other);
    EXPECT_FALSE(Variable_GetValue(self, 100003, ARRAY_NO_INDEX, &untouched));
    EXPECT_EQ(untouched.val, -1);

    // Id 0 is below 100000, so the 7 goes through SV_Score into g_Score and not into a slot of the
    // object.
    EXPECT_TRUE(Variable_SetValue(self, 0, ARRAY_NO_INDEX, &value));
    EXPECT_EQ(g_Score, 7);
    // The write to fps is refused, yet reading it gives 7, because its getter returns the number
    // that score has just set.
    EXPECT_FALSE(Variable_SetValue(self, 1, ARRAY_NO_INDEX, &value));
    EXPECT_TRUE(Variable_GetValue(self, 1, ARRAY_NO_INDEX, &out));
    EXPECT_EQ(out.val, 7);
    RValue_Release(&out);
    TKObjectBase::Free(self);
}

TEST_F(VariableAccessTest, ObjectWithoutVariables)
{
    TKObjectBase empty(0, KIND_UNSET);
    RValue value = MakeReal(1);
    // A write to an object with no slots reports success but stores nothing: the read fails, the
    // 42 stays and m_pVars is still null.
    EXPECT_TRUE(Variable_SetValue(&empty, 100000, ARRAY_NO_INDEX, &value));
    RValue out = MakeReal(42);
    EXPECT_FALSE(Variable_GetValue(&empty, 100000, ARRAY_NO_INDEX, &out));
    EXPECT_EQ(out.val, 42);
    EXPECT_EQ(empty.m_pVars, nullptr);
}

// noone and other negative targets denote nothing; all in an empty room, an unknown object index and an unknown
// instance id find nothing to read; writes through them report the missing instance.
TEST_F(VariableAccessTest, TargetsThatDenoteNothing)
{
    ErrorCapture errors;
    // Suppression does not stop a failed write from raising g_bVMErrorFlag, which the checks below
    // rely on.
    g_bErrorsSuppressed = true;
    RValue out;
    for (int target : {TARGET_NOONE, TARGET_ALL, 7, 100123})
    {
        // Cleared on each pass, so that a flag left by the previous target cannot satisfy the
        // check.
        InstanceNotFound = false;
        EXPECT_FALSE(Variable_GetValueByTarget(target, 100000, ARRAY_NO_INDEX, &out)) << target;
        EXPECT_TRUE(InstanceNotFound) << target;
        // The slot functions take the bare slot number, here 0, where the others take the id
        // 100000.
        EXPECT_FALSE(Variable_GetSlotByTarget(target, 0, ARRAY_NO_INDEX, &out)) << target;
    }
    RValue value = MakeReal(1);
    // A write to noone fails without raising the error flag, unlike the three targets in the loop
    // below.
    EXPECT_FALSE(Variable_SetValueByTarget(TARGET_NOONE, 100000, ARRAY_NO_INDEX, &value));
    EXPECT_FALSE(g_bVMErrorFlag);
    for (int target : {TARGET_ALL, 7, 100123})
    {
        g_bVMErrorFlag = false;
        EXPECT_FALSE(Variable_SetValueByTarget(target, 100000, ARRAY_NO_INDEX, &value)) << target;
        EXPECT_TRUE(g_bVMErrorFlag) << target;
    }
    g_bVMErrorFlag = false;
    // Writes by slot follow another rule: a missing instance or an empty room counts as success
    // and raises no error, and only noone returns false.
    EXPECT_TRUE(Variable_SetSlotByTarget(100123, 0, ARRAY_NO_INDEX, &value));
    EXPECT_TRUE(Variable_SetSlotByTarget(TARGET_ALL, 0, ARRAY_NO_INDEX, &value));
    EXPECT_FALSE(Variable_SetSlotByTarget(TARGET_NOONE, 0, ARRAY_NO_INDEX, &value));
    EXPECT_FALSE(g_bVMErrorFlag);
    EXPECT_STREQ(Variable_GetTargetObjectName(TARGET_NOONE), "<unknown_object>");
}

TEST_F(VariableAccessTest, GlobalVariables)
{
    Builtin_Register("test_marker_function", Marker, 0, false);
    Variable_CreateGlobalObject(3);
    // The global has the same name as the registered function, which is what lets the unset slot 0
    // resolve to it.
    Code_Variable_Add("test_marker_function", VARIABLE_KIND_GLOBAL, 0);
    Code_Variable_Add("plain_global", VARIABLE_KIND_GLOBAL, 1);

    // Unset and named like a built-in function: a reference to that function.
    RValue out;
    EXPECT_TRUE(Variable_Global_GetValue(100000, ARRAY_NO_INDEX, &out));
    ASSERT_EQ(out.Kind(), KIND_OBJECT);
    EXPECT_EQ(static_cast<CScriptRef*>(out.pObj)->m_pNativeFunc, &Marker);
    RValue_Release(&out);
    // Any other unset global reads as unset.
    out = MakeReal(0);
    Variable_Global_GetValue(100001, ARRAY_NO_INDEX, &out);
    EXPECT_EQ(out.Kind(), KIND_UNSET);

    // The first store into an unset slot gives it all flags. The flags are then set to 1 by hand,
    // and the second store keeps them, so a store into a slot that already holds a value changes
    // the value only.
    RValue value = MakeReal(5);
    Variable_Global_SetValue(100001, ARRAY_NO_INDEX, &value);
    EXPECT_EQ(g_pGlobalObject->m_slots[1].flags, RVALUE_FLAGS_ALL);
    g_pGlobalObject->m_slots[1].flags = 1;
    Variable_Global_SetValue(100001, ARRAY_NO_INDEX, &value);
    EXPECT_EQ(g_pGlobalObject->m_slots[1].flags, 1u);
    EXPECT_TRUE(Variable_Global_GetValue(100001, ARRAY_NO_INDEX, &out));
    EXPECT_EQ(out.val, 5);
    // Once assigned, the built-in's name no longer matters.
    Variable_Global_SetValue(100000, ARRAY_NO_INDEX, &value);
    EXPECT_TRUE(Variable_Global_GetValue(100000, ARRAY_NO_INDEX, &out));
    EXPECT_EQ(out.Kind(), KIND_REAL);
    // With the object model on, the store names the global object as the owner for its own time only: the caller's
    // owner is on top again after it.
    const bool savedModel = g_GameHeader.ecmaScript;
    g_GameHeader.ecmaScript = true;
    TKObjectBase* caller = TKObjectBase::Allocate(0, KIND_UNSET, false);
    VM_PushOwner(caller);
    // Depth and top entry are both compared, since an equal depth alone would not show that the
    // caller's entry had been replaced.
    const int depth = VM_OwnerStackDepth();
    Variable_Global_SetValue(100001, ARRAY_NO_INDEX, &value);
    EXPECT_EQ(VM_OwnerStackDepth(), depth);
    EXPECT_EQ(VM_CurrentOwner(), caller);
    VM_PopOwner();
    TKObjectBase::Free(caller);
    // TearDown does not restore this header flag, so the test puts it back itself.
    g_GameHeader.ecmaScript = savedModel;
}

TEST_F(VariableAccessTest, DeclaredGlobals)
{
    Variable_InitDeclaredGlobals();
    EXPECT_FALSE(Variable_IsDeclaredGlobal(100005));
    Variable_DeclareGlobal(100005);
    // Id 5 lies in the built-in range below 100000, so declaring it has no effect.
    Variable_DeclareGlobal(5);
    EXPECT_TRUE(Variable_IsDeclaredGlobal(100005));
    EXPECT_FALSE(Variable_IsDeclaredGlobal(5));
    // A slot far past the flags grows them until it fits.
    Variable_DeclareGlobal(100000 + 25000);
    EXPECT_TRUE(Variable_IsDeclaredGlobal(125000));
    // Id 125000 is slot 25000, so at least 25001 flags are needed to hold it.
    EXPECT_GT(DeclaredGlobals.count, 25000);
    // After the flags are freed a query still works and answers false.
    Variable_FreeDeclaredGlobals();
    EXPECT_FALSE(Variable_IsDeclaredGlobal(100005));
}

std::string Printed(const RValue& value)
{
    // The console is local, so the text is returned as a string of its own that outlives it.
    TErrStreamConsole console;
    Variable_PrintValue(&console, const_cast<RValue*>(&value));
    return console.Text();
}

TEST(VariablePrint, Kinds)
{
    EXPECT_EQ(Printed(MakeReal(3.0)), "3");
    EXPECT_EQ(Printed(MakeReal(2.5)), "2.500000");
    EXPECT_EQ(Printed(MakeInt32(-4)), "-4");
    EXPECT_EQ(Printed(MakeBool(true)), "true");
    EXPECT_EQ(Printed(MakeKind(KIND_UNDEFINED)), "undefined");
    EXPECT_EQ(Printed(RValue()), "unset");
    // A kind the printer does not know gets this fallback text; KIND_NULL below ends up there too.
    EXPECT_EQ(Printed(MakeKind(static_cast<RValueKind>(0x01000000u))), "UNKNOWN TYPE!!!");
    RValue text = MakeString("hi");
    EXPECT_EQ(Printed(text), "\"hi\"");
    RValue_Release(&text);
    // Every other kind in its own form; a real that is whole prints without decimals, a fraction with six.
    EXPECT_EQ(Printed(MakeReal(-7.0)), "-7");
    EXPECT_EQ(Printed(MakeReal(0.25)), "0.250000");
    EXPECT_EQ(Printed(MakeInt64(-5000000000ll)), "-5000000000");
    EXPECT_EQ(Printed(MakeBool(false)), "false");
    EXPECT_EQ(Printed(MakeKind(KIND_ITERATOR)), "iterator");
    char pointer[32];
    // The form of %p differs between platforms, so the expected text is made with the same format
    // instead of being written out.
    std::snprintf(pointer, sizeof pointer, "%p", reinterpret_cast<void*>(0x1230));
    EXPECT_EQ(Printed(MakeKind(KIND_PTR, 0x1230)), pointer);
    // An object prints as its address alone. Nothing lives at 0x1230, so a printer that followed
    // the pointer would break here.
    EXPECT_EQ(Printed(MakeKind(KIND_OBJECT, 0x1230)), std::string("[[Object ") + pointer + "]]");
    RValue empty = MakeKind(KIND_STRING);
    EXPECT_EQ(Printed(empty), "\"\""); // a string without payload
    EXPECT_EQ(Printed(MakeKind(KIND_NULL)), "UNKNOWN TYPE!!!");
    EXPECT_EQ(Printed(MakeKind(KIND_ARRAY)), "{  }");
}

TEST(VariablePrint, ArrayRowsInOrder)
{
    RValue array;
    RValue value = MakeReal(1);
    // An index packs row and column as row * 32000 + column: 0 and 1 are the first two columns of
    // row 0, and 32000 is column 0 of row 1.
    Array_SetValue(&array, &value, 0);
    value = MakeReal(2.5);
    Array_SetValue(&array, &value, 1);
    value = MakeReal(3);
    Array_SetValue(&array, &value, 32000);
    EXPECT_EQ(Printed(array), "{ { 1 ,2.500000},  { 3},   }");
    // More than thirty rows: thirty are shown, then the mark.
    value = MakeReal(4);
    // Index 960000 is row 30, the thirty-first row. Rows 2 to 29 hold nothing but still count
    // towards the thirty that are shown.
    Array_SetValue(&array, &value, 30 * 32000);
    const std::string text = Printed(array);
    size_t rows = 0;
    for (size_t at = text.find("},  "); at != std::string::npos; at = text.find("},  ", at + 1))
        ++rows;
    EXPECT_EQ(rows, 30u) << text;
    EXPECT_NE(text.find("},   ...  }"), std::string::npos) << text;
    // The only 4 was stored in row 30, so its absence proves that this row was cut.
    EXPECT_EQ(text.find("4"), std::string::npos) << text;
    RValue_Release(&array);
}

TEST(VariablePrint, ArrayRowsAreCutAfterThirtyElements)
{
    RValue array;
    RValue one = MakeReal(1);
    // Thirty-one elements, indices 0 to 30, are one more than a row shows, so the row must end in
    // the mark.
    for (int i = 0; i < 31; ++i)
        Array_SetValue(&array, &one, i);
    const std::string text = Printed(array);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(text.rfind("{ { 1 ,1", 0), 0u) << text;
    EXPECT_NE(text.find(" ... },   }"), std::string::npos) << text;
    RValue_Release(&array);
}
} // namespace
