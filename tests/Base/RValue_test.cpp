/*
 * Checks how RValue cells share, copy and release what they hold. Strings and arrays are counted
 * records: copying a cell adds a reference, and releasing it drops one. An array also remembers
 * one owning cell; a write through the owner happens in place, while a write through another
 * holder first gives that holder a copy. The tests read m_Refs and m_pOwner directly after each
 * step, so the order of copies, writes and releases in them matters.
 */
#include "Files/Base/RValue.h"
#include "Files/Base/StringValue.h"
#include "Files/Base/ValueArray.h"
#include "Files/Base/ValueString.h"

#include "Base/ValueTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

RValue Text(const char* text)
{
    RValue v;
    RValue_CreateString(&v, text);
    return v;
}

// Counts its deletions in an int that lives outside the object, so the count can still be read
// once the object is gone.
struct CountedPointee : CValuePointee
{
    explicit CountedPointee(int* deaths) : m_pDeaths(deaths) {}
    ~CountedPointee() override { ++*m_pDeaths; }
    int* m_pDeaths;
};

using RValueTest = ValueTest;

} // namespace

TEST(RValueKinds, CountedKindsAreStringArrayPtrAndVec3)
{
    for (uint32_t kind : {1u, 2u, 3u, 4u})
        EXPECT_TRUE(RValue_IsCountedKind(kind)) << kind;
    for (uint32_t kind : {0u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 12u, 13u, 14u, 0xffffffu})
        EXPECT_FALSE(RValue_IsCountedKind(kind)) << kind;
    RValue fresh;
    EXPECT_EQ(fresh.Kind(), KIND_UNSET);
    // The payload takes 8 bytes, which leaves 8 for the flags and the kind together.
    EXPECT_EQ(sizeof(RValue), 16u);
}

TEST(RValueKinds, CopyTakesPayloadByKind)
{
    // String and array are missing from the table because copying them counts a reference through
    // the payload, and the number used here is not the address of a record.
    struct Case
    {
        uint32_t kind;
        bool payloadCopied;
        bool low32Only;
    };
    const Case cases[] = {{KIND_REAL, true, false},       {KIND_PTR, true, false},      {KIND_INT64, true, false},
                          {KIND_BOOL, true, false},       {KIND_ITERATOR, true, false}, {KIND_INT32, true, true},
                          {KIND_UNDEFINED, false, false}, {KIND_NULL, false, false},    {KIND_UNSET, false, false},
                          {KIND_VEC3, false, false},      {KIND_VEC4, false, false},    {KIND_MATRIX, false, false},
                          {KIND_ACCESSOR, false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        RValue source;
        // Every byte differs, so a copy of only half the payload shows up.
        source.v64 = 0x1122334455667788;
        source.flags = RVALUE_FLAGS_ALL;
        source.kind = c.kind;
        RValue copy(source);
        EXPECT_EQ(copy.kind, c.kind);
        EXPECT_EQ(copy.flags, RVALUE_FLAGS_ALL);
        // A kind without a copied payload leaves 0. An int32 takes just the low half, so
        // 0x1122334455667788 arrives as 0x55667788 with the upper half clear.
        int64_t expected = !c.payloadCopied ? 0 : c.low32Only ? 0x55667788 : 0x1122334455667788;
        EXPECT_EQ(copy.v64, expected);
    }
}

TEST_F(RValueTest, SelfAssignmentLeavesTheCellUntouched)
{
    RValue text = Text("kestrel");
    CValueString* record = text.pString;
    // The cell holds the only reference, so letting go of the old value before taking the new one
    // would free the record being assigned.
    text = text;
    EXPECT_EQ(text.pString, record);
    EXPECT_EQ(record->m_Refs, 1);

    RValue array;
    SetElement(&array, 0, 0, Real(3));
    CValueArray* payload = array.pArray;
    array = array;
    EXPECT_EQ(array.pArray, payload);
    EXPECT_EQ(payload->m_Refs, 1);
    EXPECT_EQ(payload->m_pOwner, &array);

    RValue_Release(&text);
    RValue_Release(&array);
}

TEST_F(RValueTest, AssigningOwnElementKeepsItAlive)
{
    // X holds the only reference to A; A[0] holds the only reference to B. X = X[0] frees A and leaves X holding B.
    RValue x;
    RValue inner;
    SetElement(&inner, 0, 0, Real(42));
    SetElement(&x, 0, 0, inner);
    // Leaves the element in x as the only holder of B, and B without an owner.
    RValue_Release(&inner);
    CValueArray* b = Element(x, 0, 0)->pArray;
    ASSERT_EQ(b->m_Refs, 1);

    // The right side lives inside A. B has to gain its new reference before A is released, because
    // freeing A also destroys the element that is being read.
    x = *Element(x, 0, 0);
    ASSERT_EQ(x.pArray, b);
    EXPECT_EQ(b->m_Refs, 1);
    // B had no owner after inner was released, so the cell that receives it becomes the owner.
    EXPECT_EQ(b->m_pOwner, &x);
    EXPECT_EQ(Element(x, 0, 0)->val, 42);

    // The same with a string element whose only holder is the array being released.
    RValue y;
    SetElement(&y, 0, 1, Real(0));
    // Made directly in the element, so that no cell outside the array holds a reference.
    RValue_CreateString(Element(y, 0, 1), "wing");
    ASSERT_EQ(Element(y, 0, 1)->pString->m_Refs, 1);
    y = *Element(y, 0, 1);
    ASSERT_EQ(y.Kind(), KIND_STRING);
    EXPECT_STREQ(y.pString->m_pText, "wing");
    EXPECT_EQ(y.pString->m_Refs, 1);

    RValue_Release(&x);
    RValue_Release(&y);
}

TEST_F(RValueTest, ReleasingOneHolderOfASharedArray)
{
    RValue owner;
    SetElement(&owner, 0, 0, Real(1));
    SetElement(&owner, 0, 1, Real(2));
    RValue other(owner);
    CValueArray* shared = owner.pArray;
    EXPECT_EQ(shared->m_Refs, 2);
    EXPECT_EQ(shared->m_pOwner, &owner); // the copy does not take ownership from an owned array

    RValue_Release(&owner);
    EXPECT_EQ(shared->m_Refs, 1);
    // Ownership is not handed on to the remaining holder; it stays empty until another copy takes
    // it.
    EXPECT_EQ(shared->m_pOwner, nullptr);
    EXPECT_EQ(Element(other, 0, 1)->val, 2);

    // Releasing a holder that is not the owner leaves the owner in place.
    RValue third(other); // no owner now, so the copy takes it
    EXPECT_EQ(shared->m_pOwner, &third);
    RValue_Release(&other);
    EXPECT_EQ(shared->m_pOwner, &third);
    EXPECT_EQ(shared->m_Refs, 1);
    RValue_Release(&third);
}

TEST_F(RValueTest, LastReleaseFreesElementsAndDropsNestedReferences)
{
    RValue word = Text("feather");
    RValue inner;
    SetElement(&inner, 0, 0, Real(7));
    RValue outer;
    SetElement(&outer, 0, 0, word);
    SetElement(&outer, 1, 3, inner);
    SetElement(&outer, 2, 0, Real(0));
    RValue_CreateString(Element(outer, 2, 0), "held by the array alone");
    // One reference is held by word and the other by the element. Releasing outer must drop only
    // the element's.
    EXPECT_EQ(word.pString->m_Refs, 2);
    EXPECT_EQ(inner.pArray->m_Refs, 2);

    RValue_Release(&outer);
    // The cell is reset as well, so it keeps no pointer to the freed array.
    EXPECT_EQ(outer.Kind(), KIND_UNDEFINED);
    EXPECT_EQ(outer.v64, 0);
    EXPECT_EQ(word.pString->m_Refs, 1);
    EXPECT_EQ(inner.pArray->m_Refs, 1);
    EXPECT_EQ(Element(inner, 0, 0)->val, 7);

    RValue_Release(&word);
    RValue_Release(&inner);
}

TEST_F(RValueTest, WritingThroughANonOwnerCopiesFirst)
{
    RValue first;
    SetElement(&first, 0, 0, Real(1));
    RValue nested;
    SetElement(&nested, 0, 0, Real(9));
    SetElement(&first, 1, 0, nested);
    RValue second(first);
    CValueArray* original = first.pArray;

    // The array belongs to first, so this write makes a copy for second, and the original loses
    // second's reference.
    SetElement(&second, 0, 0, Real(2));
    ASSERT_NE(second.pArray, original);
    EXPECT_EQ(Element(first, 0, 0)->val, 1);
    EXPECT_EQ(Element(second, 0, 0)->val, 2);
    EXPECT_EQ(original->m_Refs, 1);
    EXPECT_EQ(original->m_pOwner, &first);
    EXPECT_EQ(second.pArray->m_Refs, 1);
    EXPECT_EQ(second.pArray->m_pOwner, &second);
    // The copy shares the nested array.
    EXPECT_EQ(Element(second, 1, 0)->pArray, nested.pArray);
    // Held by the cell nested, by the element in the original and by the element in the copy:
    // copying the outer array goes one level deep.
    EXPECT_EQ(nested.pArray->m_Refs, 3);

    // The owner writes in place: every holder of the record sees the change.
    RValue third(first);
    SetElement(&first, 0, 0, Real(5));
    EXPECT_EQ(first.pArray, original);
    EXPECT_EQ(Element(third, 0, 0)->val, 5);

    for (RValue* v : {&first, &second, &third, &nested})
        RValue_Release(v);
}

TEST_F(RValueTest, WritingThroughACellWithoutArrayMakesAnOwnedArray)
{
    RValue cell = Text("not an array");
    // The text gives way to a new array. Writing column 2 also creates columns 0 and 1, which are
    // filled with the real 0 and not left unset.
    SetElement(&cell, 0, 2, Real(4));
    ASSERT_EQ(cell.Kind(), KIND_ARRAY);
    EXPECT_EQ(cell.pArray->m_Refs, 1);
    EXPECT_EQ(cell.pArray->m_pOwner, &cell);
    EXPECT_EQ(Element(cell, 0, 0)->Kind(), KIND_REAL);
    EXPECT_EQ(Element(cell, 0, 0)->val, 0);
    RValue_Release(&cell);
}

TEST_F(RValueTest, StringFromNullText)
{
    RValue v = Text(nullptr);
    ASSERT_NE(v.pString, nullptr);
    // Null text still gets a record, with null text and length 0, so code that reads pString finds
    // one.
    EXPECT_EQ(v.pString->m_pText, nullptr);
    EXPECT_EQ(v.pString->m_Length, 0);
    RValue_Release(&v);
}

TEST_F(RValueTest, PointerIsDeletedOnlyWhenOwned)
{
    int deaths = 0;
    auto* pointee = new CountedPointee(&deaths);
    RValue borrowed;
    borrowed.kind = KIND_PTR;
    borrowed.ptr = pointee;
    // Without the owning flag the pointee is left alone, and the cell goes on pointing to it.
    RValue_Free(&borrowed);
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(borrowed.ptr, pointee);

    RValue owning = borrowed;
    // Both cells hold the same pointer, so this flag alone decides that the second call deletes
    // the pointee.
    owning.flags = RVALUE_FLAG_OWNS_POINTER;
    RValue_Free(&owning);
    EXPECT_EQ(deaths, 1);
}

TEST_F(RValueTest, AssigningTextReleasesTheOldArray)
{
    RValue cell;
    SetElement(&cell, 0, 0, Real(1));
    SetElement(&cell, 0, 500, Real(1)); // a row big enough to be a heap block
    int withArray = MemoryManager::HeapBlockCount();
    cell = "grey heron";
    // The row for column 500 is the block that goes; the net change is exactly one.
    EXPECT_EQ(MemoryManager::HeapBlockCount(), withArray - 1);
    ASSERT_EQ(cell.Kind(), KIND_STRING);
    EXPECT_STREQ(cell.pString->m_pText, "grey heron");
    EXPECT_EQ(cell.pString->m_Length, 10);
    EXPECT_EQ(cell.flags, 0u);

    // The new text may be the cell's own.
    cell = cell.pString->m_pText;
    // The text survives only if it is copied before the old record is released, since that record
    // holds the characters being assigned.
    EXPECT_STREQ(cell.pString->m_pText, "grey heron");
    RValue_Release(&cell);
}
