#include "Code/ValueFixture.h"

#include "Files/Base/ArrayOps.h"
#include "Files/Base/ValueArray.h"
#include "Files/Support/MemoryManager.h"
#include "VM/VMProgram.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{

class ArrayOpsTest : public ::testing::Test
{
protected:
    ErrorCapture m_Errors;
};

// An index splits into the truncating quotient by 32000 and its remainder, on both sides of the first row's end and
// of zero, and at the ends of the int range.
TEST(ArraySplitIndex, GivesTheTruncatingQuotientAndRemainder)
{
    for (const int index : {0, 1, 31999, 32000, 32001, 63999, 64000, 1000000, -1, -31999, -32000, -32001, INT32_MAX,
                            INT32_MIN, INT32_MIN + 1})
    {
        int row = -7, column = -7;
        Array_SplitIndex(index, &row, &column);
        EXPECT_EQ(row, index / 32000) << index;
        EXPECT_EQ(column, index % 32000) << index;
    }
}

TEST_F(ArrayOpsTest, WritesGrowRowsAndColumnsWithRealZeros)
{
    RValue a = MakeKind(KIND_UNDEFINED);
    RValue nine = MakeReal(9);
    Array_SetValue(&a, &nine, 32001); // row 1, column 1
    ASSERT_EQ(a.Kind(), KIND_ARRAY);
    EXPECT_EQ(a.pArray->m_pOwner, &a);
    ASSERT_EQ(a.pArray->m_RowCount, 2);
    EXPECT_EQ(a.pArray->m_pRows[0].m_Length, 0);
    ASSERT_EQ(a.pArray->m_pRows[1].m_Length, 2);
    EXPECT_EQ(a.pArray->m_pRows[1].m_pCells[0].Kind(), KIND_REAL);
    EXPECT_DOUBLE_EQ(a.pArray->m_pRows[1].m_pCells[0].val, 0.0);

    RValue out = MakeReal(-1);
    EXPECT_TRUE(Array_GetValue(&out, &a, 32001));
    EXPECT_DOUBLE_EQ(out.val, 9.0);
    EXPECT_DOUBLE_EQ(a[32001].val, 9.0);
    RValue_Release(&a);
}

TEST_F(ArrayOpsTest, ReadOutOfRangeSetsTheErrorState)
{
    RValue a = MakeKind(KIND_UNDEFINED);
    for (int i = 0; i < 3; ++i)
    {
        RValue v = MakeReal(i);
        Array_SetValue(&a, &v, i);
    }
    RValue out = MakeReal(7);
    g_bArrayError = false;
    EXPECT_FALSE(Array_GetValue(&out, &a, 5));
    EXPECT_TRUE(g_bArrayError);
    EXPECT_EQ(g_ArrayErrorRow, 0);
    EXPECT_EQ(g_ArrayErrorColumn, 5);
    EXPECT_EQ(g_ArrayErrorRowCount, 1);
    EXPECT_EQ(g_ArrayErrorRowLength, 3);
    EXPECT_EQ(out.Kind(), KIND_REAL);
    EXPECT_DOUBLE_EQ(out.val, 0.0);

    EXPECT_FALSE(Array_GetValue(&out, &a, 64000)); // row 2 does not exist
    EXPECT_EQ(g_ArrayErrorRowLength, -1);

    g_bArrayError = false;
    RValue v = MakeReal(1);
    Array_SetValue(&a, &v, -1); // row 0, column -1: nothing stored
    EXPECT_TRUE(g_bArrayError);
    EXPECT_EQ(a.pArray->m_pRows[0].m_Length, 3);
    EXPECT_EQ(Array_GetElementForWrite(&a, -1), nullptr);
    EXPECT_EQ(Array_GetElement(&a, 3), nullptr);
    RValue_Release(&a);
}

TEST_F(ArrayOpsTest, WritingASharedArrayCopiesItFirst)
{
    RValue a = MakeKind(KIND_UNDEFINED);
    RValue one = MakeReal(1);
    Array_SetValue(&a, &one, 0);
    RValue b(a); // shares the record; a stays the owner
    EXPECT_EQ(a.pArray, b.pArray);
    RValue two = MakeReal(2);
    Array_SetValue(&b, &two, 0);
    EXPECT_NE(a.pArray, b.pArray);
    EXPECT_DOUBLE_EQ(a[0].val, 1.0);
    EXPECT_DOUBLE_EQ(b[0].val, 2.0);
    EXPECT_EQ(a.pArray->m_Refs, 1);
    RValue_Release(&a);
    RValue_Release(&b);
}

TEST_F(ArrayOpsTest, StoringAnElementOfTheSameArrayIsSafe)
{
    RValue a = MakeKind(KIND_UNDEFINED);
    RValue text = MakeString("kept");
    Array_SetValue(&a, &text, 0);
    RValue_Release(&text);
    // The source cell lives inside the array that grows under it.
    Array_SetValue(&a, &a.pArray->m_pRows[0].m_pCells[0], 5000);
    EXPECT_EQ(TextOf(a[5000]), "kept");
    EXPECT_EQ(a[0].pString, a[5000].pString);
    EXPECT_EQ(a[0].pString->m_Refs, 2);
    RValue_Release(&a);
}

TEST_F(ArrayOpsTest, IndexingErrorsOfTheElementOperator)
{
    RValue a = MakeKind(KIND_UNDEFINED);
    RValue v = MakeReal(3);
    Array_SetValue(&a, &v, 0);
    a[-1];
    EXPECT_TRUE(m_Errors.Contains("second index out of bounds request 0,-1 maximum size is 1\n"));
    m_Errors.Clear();
    EXPECT_EQ(a[64000].Kind(), KIND_UNDEFINED);
    EXPECT_TRUE(m_Errors.Contains("first index out of bounds request 2 maximum size is 1\n"));
    m_Errors.Clear();
    RValue n = MakeReal(1);
    EXPECT_EQ(&n[0], &n);
    EXPECT_TRUE(m_Errors.Contains("trying to index variable that is not an array\n"));
    m_Errors.Clear();
    RValue out = MakeReal(0);
    Array_GetValue(&out, &n, 0);
    EXPECT_TRUE(m_Errors.Contains("trying to index a variable which is not an array\n"));
    m_Errors.Clear();
    // An element of an unset value is refused with an error; of any other non-array there is none, silently.
    RValue unset = MakeKind(KIND_UNSET);
    EXPECT_EQ(Array_GetElement(&unset, 0), nullptr);
    EXPECT_TRUE(m_Errors.Contains("ARRAY argument is unset"));
    m_Errors.Clear();
    EXPECT_EQ(Array_GetElement(&n, 0), nullptr);
    EXPECT_EQ(m_Errors.Text(), "");
    RValue_Release(&a);
}

// An array whose owning cell let go of it is owned by the cell it is next assigned from: that cell writes in place
// (the variable given the array sees the write), any other cell copies first.
TEST_F(ArrayOpsTest, AnOwnerlessArrayIsOwnedByTheCellItIsAssignedFrom)
{
    RValue first = MakeKind(KIND_UNDEFINED);
    RValue one = MakeReal(1);
    Array_SetValue(&first, &one, 0);
    RValue holder(first);
    RValue_Release(&first);
    ASSERT_EQ(holder.pArray->m_pOwner, nullptr);
    RValue variable = MakeKind(KIND_UNDEFINED);
    Array_SetValue(&variable, &holder, ARRAY_NO_INDEX);
    EXPECT_EQ(holder.pArray->m_pOwner, &holder);
    ASSERT_EQ(variable.pArray, holder.pArray);

    CValueArray* shared = holder.pArray;
    RValue nine = MakeReal(9);
    Array_SetValue(&holder, &nine, 0);
    EXPECT_EQ(holder.pArray, shared);
    EXPECT_EQ(Array_GetElement(&variable, 0)->val, 9);
    RValue five = MakeReal(5);
    Array_SetValue(&variable, &five, 0);
    EXPECT_NE(variable.pArray, shared);
    EXPECT_EQ(Array_GetElement(&holder, 0)->val, 9);
    EXPECT_EQ(Array_GetElement(&variable, 0)->val, 5);
    RValue_Release(&variable);
    RValue_Release(&holder);
}

} // namespace

// Filling element by element (1-D and 2-D) reserves room ahead, yet lengths, new cells, copies and bounds behave as
// for exactly sized rows: a copy made mid-fill holds only the written cells and diverges on its next write.
TEST_F(ArrayOpsTest, FillingOneElementAtATimeKeepsLengthsAndCopies)
{
    RValue a = MakeKind(KIND_UNDEFINED);
    RValue copy = MakeKind(KIND_UNDEFINED);
    for (int i = 0; i < 1000; ++i)
    {
        RValue v = MakeReal(i);
        Array_SetValue(&a, &v, i);
        ASSERT_EQ(a.pArray->m_pRows[0].m_Length, i + 1);
        if (i == 99) Array_SetValue(&copy, &a, ARRAY_NO_INDEX);
    }
    EXPECT_GE(a.pArray->m_pRows[0].m_Capacity, 1000);
    EXPECT_LT(a.pArray->m_pRows[0].m_Capacity, 2000);
    RValue out;
    EXPECT_TRUE(Array_GetValue(&out, &a, 999));
    EXPECT_EQ(out.val, 999);
    m_Errors.Clear();
    EXPECT_FALSE(Array_GetValue(&out, &a, 1000));

    // The copy shared the array when it was taken; the fill went on in place for the owner, so the copy sees 1000
    // cells until it writes, when it gets its own exactly filled row.
    ASSERT_EQ(copy.pArray, a.pArray);
    RValue minus = MakeReal(-1);
    Array_SetValue(&copy, &minus, 0);
    ASSERT_NE(copy.pArray, a.pArray);
    EXPECT_EQ(copy.pArray->m_pRows[0].m_Length, 1000);
    EXPECT_TRUE(Array_GetValue(&out, &a, 0));
    EXPECT_EQ(out.val, 0);
    RValue far = MakeReal(5);
    Array_SetValue(&copy, &far, 1500);
    EXPECT_EQ(copy.pArray->m_pRows[0].m_Length, 1501);
    EXPECT_TRUE(Array_GetValue(&out, &copy, 1200));
    EXPECT_EQ(out.Kind(), KIND_REAL);
    EXPECT_EQ(out.val, 0);

    RValue grid = MakeKind(KIND_UNDEFINED);
    for (int row = 0; row < 40; ++row)
        for (int column = 0; column <= row; ++column)
        {
            RValue v = MakeReal(row * 100 + column);
            Array_SetValue(&grid, &v, row * ARRAY_ROW_STRIDE + column);
        }
    ASSERT_EQ(grid.pArray->m_RowCount, 40);
    for (int row = 0; row < 40; ++row)
        EXPECT_EQ(grid.pArray->m_pRows[row].m_Length, row + 1) << row;
    EXPECT_TRUE(Array_GetValue(&out, &grid, 39 * ARRAY_ROW_STRIDE + 17));
    EXPECT_EQ(out.val, 3917);
    m_Errors.Clear();
    EXPECT_FALSE(Array_GetValue(&out, &grid, 40 * ARRAY_ROW_STRIDE));
    RValue_Release(&a);
    RValue_Release(&copy);
    RValue_Release(&grid);
}

// A cell the growth of an array makes is a plain real 0, whatever the bytes it was made in held before: its value,
// stored into a local, gives the local no attributes of its own, so deleting the local is still refused.
TEST_F(ArrayOpsTest, GrownCellsCarryNoAttributesIntoAVariable)
{
    CVMProgram p(R"(
.code main
    push.d 6
    pop.v.d local.x
    push.i 5
    conv.i.v
    push.i 14
    pop.v.v local.a[]
    push.i 0
    push.v local.a[]
    pop.v.v -12.v
    pop.v.del -12.v
    conv.v.d
    ret.d
)");
    ASSERT_TRUE(p.Ok()) << p.Error();
    // Blocks of the size of a grown row of 15 cells, every byte set, given back just before the run.
    std::vector<void*> dirty;
    for (int i = 0; i < 16; ++i)
    {
        dirty.push_back(TK_ALLOC(15 * sizeof(RValue)));
        std::memset(dirty.back(), 0xFF, 15 * sizeof(RValue));
    }
    for (void* block : dirty)
        TK_FREE(block);
    EXPECT_DOUBLE_EQ(p.Run().val, 0.0);
}
