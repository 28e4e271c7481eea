// The ECMAScript environment chain: reads from the first object holding a variable, writes into it or else into the
// first object, deletes that honour the configurable flag.
#include "Code/ValueFixture.h"

#include "Files/Base/ArrayOps.h"
#include "Files/Base/ObjectBase.h"
#include "Files/Javascript/JS_Runtime.h"
#include "Files/Javascript/JS_Realm.h"
#include "Files/Variable/VariableCell.h"
#include "Files/Variable/VariableScope.h"

#include <gtest/gtest.h>

namespace
{
constexpr int kV = 100001;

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
        JS_GlobalEnvironment = nullptr;
        for (auto* scope : m_Scopes)
        {
            scope->m_pEnclosingScope = nullptr;
            TKObjectBase::Free(scope);
        }
    }
    RValue* Cell(int scope) { return Variable_CellOf(m_Scopes[scope], kV); }

    TKObjectBase* m_Scopes[3] = {};
};
} // namespace

TEST_F(VariableScopeTest, ReadsTheFirstObjectThatHoldsTheVariable)
{
    RValue out = MakeReal(-1);
    EXPECT_FALSE(Variable_Scope_GetValue(kV, ARRAY_NO_INDEX, &out));
    EXPECT_EQ(out.Kind(), KIND_UNSET);

    *Cell(2) = MakeReal(3);
    EXPECT_TRUE(Variable_Scope_GetValue(kV, ARRAY_NO_INDEX, &out));
    EXPECT_EQ(out.val, 3);
    *Cell(1) = MakeReal(2);
    EXPECT_TRUE(Variable_Scope_GetValue(kV, ARRAY_NO_INDEX, &out));
    EXPECT_EQ(out.val, 2);
    // An object without variables is passed over.
    m_Scopes[1]->m_slotCount = 0;
    EXPECT_TRUE(Variable_Scope_GetValue(kV, ARRAY_NO_INDEX, &out));
    EXPECT_EQ(out.val, 3);
    m_Scopes[1]->m_slotCount = 3;
}

TEST_F(VariableScopeTest, WritesWhereItIsHeldElseIntoTheFirstObject)
{
    RValue v = MakeReal(8);
    Variable_Scope_SetValue(kV, ARRAY_NO_INDEX, &v);
    EXPECT_EQ(Cell(0)->val, 8);
    EXPECT_EQ(Cell(0)->flags, RVALUE_FLAGS_ALL);
    EXPECT_EQ(Cell(2)->Kind(), KIND_UNSET);

    RValue held = MakeReal(1);
    held.flags = RVALUE_FLAG_ENUMERABLE;
    *Cell(0) = RValue();
    *Cell(2) = held;
    RValue w = MakeReal(9);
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
    EXPECT_TRUE(Variable_Scope_Delete(kV, ARRAY_NO_INDEX));
    RValue fixed = MakeReal(4);
    fixed.flags = RVALUE_FLAG_ENUMERABLE | RVALUE_FLAG_WRITABLE;
    *Cell(1) = fixed;
    EXPECT_FALSE(Variable_Scope_Delete(kV, ARRAY_NO_INDEX));
    EXPECT_EQ(Cell(1)->val, 4);
    Cell(1)->flags = RVALUE_FLAGS_ALL;
    EXPECT_TRUE(Variable_Scope_Delete(kV, ARRAY_NO_INDEX));
    EXPECT_EQ(Cell(1)->Kind(), KIND_UNSET);
}
