// The ECMAScript environment chain: reads from the first object holding a variable, writes into it or else into the
// first object, deletes that honour the configurable flag.
#include "Code/ValueFixture.h"

#include "Files/Base/ArrayOps.h"
#include "Files/Base/ObjectBase.h"
#include "Files/Javascript/JS_Runtime.h"
#include "Files/Javascript/JS_Object.h"
#include "Files/Javascript/JS_Realm.h"
#include "Files/Code/Builtins.h"
#include "Files/Variable/VariableCell.h"
#include "Files/Variable/VariableScope.h"

#include <gtest/gtest.h>

namespace
{
// This id is slot 1 of the three each scope object has, so kV + 1 is still a valid slot.
constexpr int kV = 100001;

// Builds a chain of three objects, 0 to 1 to 2, with every slot unset. Look-ups start at
// JS_GlobalEnvironment, which is object 0, and follow m_pEnclosingScope outwards.
class VariableScopeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (auto*& scope : m_Scopes)
            scope = TKObjectBase::Allocate(3, KIND_UNSET, false);
        m_Scopes[0]->m_pEnclosingScope = m_Scopes[1];
        m_Scopes[1]->m_pEnclosingScope = m_Scopes[2];
        JS_GlobalEnvironment = m_Scopes[0];
    }
    void TearDown() override
    {
        // The environment is cleared first, so it never points at a freed object.
        JS_GlobalEnvironment = nullptr;
        for (auto* scope : m_Scopes)
        {
            scope->m_pEnclosingScope = nullptr;
            TKObjectBase::Free(scope);
        }
    }
    // Gives direct access to the variable's cell in one object, so a test can prepare or inspect
    // it without going through the chain functions under test.
    RValue* Cell(int scope) { return Variable_CellOf(m_Scopes[scope], kV); }

    TKObjectBase* m_Scopes[3] = {};
};
} // namespace

TEST_F(VariableScopeTest, ReadsTheFirstObjectThatHoldsTheVariable)
{
    RValue out = MakeReal(-1);
    EXPECT_FALSE(Variable_Scope_GetValue(kV, ARRAY_NO_INDEX, &out));
    // A miss along the whole chain overwrites the output: the -1 becomes unset.
    EXPECT_EQ(out.Kind(), KIND_UNSET);

    *Cell(2) = MakeReal(3);
    // Objects 0 and 1 have the slot but it is unset, so the search goes on to object 2 and finds
    // 3. Once object 1 holds 2, that nearer value hides it.
    EXPECT_TRUE(Variable_Scope_GetValue(kV, ARRAY_NO_INDEX, &out));
    EXPECT_EQ(out.val, 3);
    *Cell(1) = MakeReal(2);
    EXPECT_TRUE(Variable_Scope_GetValue(kV, ARRAY_NO_INDEX, &out));
    EXPECT_EQ(out.val, 2);
    // An object without variables is passed over.
    m_Scopes[1]->m_slotCount = 0;
    EXPECT_TRUE(Variable_Scope_GetValue(kV, ARRAY_NO_INDEX, &out));
    EXPECT_EQ(out.val, 3);
    // The count is put back to the three slots really allocated before TearDown frees the object.
    m_Scopes[1]->m_slotCount = 3;
}

TEST_F(VariableScopeTest, WritesWhereItIsHeldElseIntoTheFirstObject)
{
    RValue v = MakeReal(8);
    // No object holds the variable yet, so the write lands in object 0 and the new cell gets all
    // flags.
    Variable_Scope_SetValue(kV, ARRAY_NO_INDEX, &v);
    EXPECT_EQ(Cell(0)->val, 8);
    EXPECT_EQ(Cell(0)->flags, RVALUE_FLAGS_ALL);
    EXPECT_EQ(Cell(2)->Kind(), KIND_UNSET);

    RValue held = MakeReal(1);
    // A flag set other than the full one lets the check below tell kept flags from newly given
    // ones.
    held.flags = RVALUE_FLAG_ENUMERABLE;
    *Cell(0) = RValue();
    *Cell(2) = held;
    RValue w = MakeReal(9);
    // Object 2 holds the variable, so the element goes there and not into object 0. Its real 1
    // turns into an array while the cell keeps its flags.
    Variable_Scope_SetValue(kV, 5, &w);
    EXPECT_EQ(Cell(0)->Kind(), KIND_UNSET);
    ASSERT_EQ(Cell(2)->Kind(), KIND_ARRAY);
    EXPECT_EQ(Cell(2)->flags, RVALUE_FLAG_ENUMERABLE);
    RValue out;
    EXPECT_TRUE(Variable_Scope_GetValue(kV, 5, &out));
    EXPECT_EQ(out.val, 9);
    RValue_Release(&out);
}

TEST_F(VariableScopeTest, DeleteHonoursTheConfigurableFlag)
{
    // Deleting a variable that no object holds succeeds.
    EXPECT_TRUE(Variable_Scope_Delete(kV, ARRAY_NO_INDEX));
    RValue fixed = MakeReal(4);
    // The configurable flag is left out, so the delete is refused and the 4 stays; with all flags
    // set the same delete unsets the cell.
    fixed.flags = RVALUE_FLAG_ENUMERABLE | RVALUE_FLAG_WRITABLE;
    *Cell(1) = fixed;
    EXPECT_FALSE(Variable_Scope_Delete(kV, ARRAY_NO_INDEX));
    EXPECT_EQ(Cell(1)->val, 4);
    Cell(1)->flags = RVALUE_FLAGS_ALL;
    EXPECT_TRUE(Variable_Scope_Delete(kV, ARRAY_NO_INDEX));
    EXPECT_EQ(Cell(1)->Kind(), KIND_UNSET);
}

namespace
{
// The two functions below record their calls here, because the test has no other view of which
// object they were called on.
TKObjectBase* g_GetterSelf = nullptr;
TKObjectBase* g_SetterSelf = nullptr;
double g_SetterValue = 0;
int g_SetterCalls = 0;

TK_BUILTIN(ScopeGetter)
{
    g_GetterSelf = reinterpret_cast<TKObjectBase*>(self);
    RValue_SetString(&result, "from the getter");
}

TK_BUILTIN(ScopeSetter)
{
    g_SetterSelf = reinterpret_cast<TKObjectBase*>(self);
    // A call without an argument records -1, which cannot be mistaken for the 5 that the test
    // writes.
    g_SetterValue = argc > 0 ? args[0].val : -1;
    g_SetterCalls++;
}
} // namespace

// A variable held by an accessor pair reads through its getter and writes through its setter, each called on the
// object of the chain that holds it; the pair stays in its cell.
TEST_F(VariableScopeTest, AnAccessorIsReadAndWrittenThroughItsFunctions)
{
    // Object 0 is the start of the chain and object 2 its end. With 2 as the holder, the self
    // checks show that the functions get the holding object and not the first one.
    for (int holder : {0, 2})
    {
        SCOPED_TRACE(holder);
        // Reset for each holder, so that calls recorded in the first pass cannot satisfy the
        // second.
        g_GetterSelf = g_SetterSelf = nullptr;
        g_SetterCalls = 0;
        TKObjectBase* pair = JS_MakeBuiltinAccessorPair(ScopeGetter, ScopeSetter);
        Cell(holder)->kind = KIND_OBJECT;
        Cell(holder)->pObj = pair;
        Cell(holder)->flags = RVALUE_FLAGS_ALL;

        RValue out = MakeReal(-1);
        EXPECT_TRUE(Variable_Scope_GetValue(kV, ARRAY_NO_INDEX, &out));
        ASSERT_EQ(out.Kind(), KIND_STRING);
        EXPECT_STREQ(TextOf(out).c_str(), "from the getter");
        EXPECT_EQ(g_GetterSelf, m_Scopes[holder]);
        RValue_Release(&out);

        RValue v = MakeReal(5);
        Variable_Scope_SetValue(kV, ARRAY_NO_INDEX, &v);
        EXPECT_EQ(g_SetterCalls, 1);
        EXPECT_EQ(g_SetterSelf, m_Scopes[holder]);
        EXPECT_EQ(g_SetterValue, 5);
        EXPECT_EQ(Cell(holder)->pObj, pair);
        // The write must leave no plain value elsewhere; with holder 2, for instance, object 0
        // must not receive the 5.
        for (int other : {0, 1, 2})
        {
            if (other != holder)
            {
                EXPECT_EQ(Cell(other)->Kind(), KIND_UNSET) << other;
            }
        }
        *Cell(holder) = RValue();
    }
}

// Deleting an element of an array variable unsets that element only; a variable no object holds is deleted at once.
TEST_F(VariableScopeTest, DeleteOfAnElementLeavesTheRest)
{
    RValue first = MakeReal(1);
    RValue second = MakeReal(2);
    // Nothing holds the variable, so this creates an array in object 0; the next write finds that
    // array and adds element 1 to it.
    Variable_Scope_SetValue(kV, 0, &first);
    Variable_Scope_SetValue(kV, 1, &second);
    ASSERT_EQ(Cell(0)->Kind(), KIND_ARRAY);
    EXPECT_TRUE(Variable_Scope_Delete(kV, 1));
    RValue out;
    EXPECT_FALSE(Variable_Scope_GetValue(kV, 1, &out));
    EXPECT_TRUE(Variable_Scope_GetValue(kV, 0, &out));
    EXPECT_EQ(out.val, 1);
    // This is slot 2, which is unset in all three objects.
    EXPECT_TRUE(Variable_Scope_Delete(kV + 1, ARRAY_NO_INDEX));
    // The array is released before the cell is overwritten, since afterwards the cell no longer
    // leads to it.
    RValue_Release(Cell(0));
    *Cell(0) = RValue();
}
