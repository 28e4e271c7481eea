// The element store of an Array: its growth by half again (or to the index when that is further), the undefined cells
// a write past the length leaves, the flags every written cell takes, the length setter's shrinking and growing, and
// the length accessor of an Array and of anything else.
#include "Javascript/JSFixture.h"

#include "Files/Javascript/JS_Array.h"
#include "Files/Javascript/JS_PropertyAccess.h"

#include <cmath>
#include <string>

namespace
{
// The kinds of the store's cells up to its capacity: "r" for a real, "u" undefined, "." unset.
std::string Kinds(TKObjectBase* array)
{
    TKObjectBase* store = JS_ElementStore(array);
    std::string text;
    for (uint32_t i = 0; i < store->m_slotCapacity; i++)
    {
        const uint32_t kind = store->m_slots[i].Kind();
        text += kind == KIND_REAL ? 'r' : kind == KIND_UNDEFINED ? 'u' : kind == KIND_UNSET ? '.' : '?';
    }
    return text;
}
} // namespace

using JSArrayStore = JSRuntimeTest;

TEST_F(JSArrayStore, WritesGrowTheStoreAndFillTheGap)
{
    // Exactly four unset cells and no element (a store taken from the free list may have kept a larger block).
    TKObjectBase* array = JS_NewArray(4);
    ASSERT_TRUE(JS_ArraySetLength(array, 4));
    TKObjectBase* store = JS_ElementStore(array);
    store->m_slotCount = 0;
    EXPECT_EQ(store->m_slotCapacity, 4u);
    EXPECT_EQ(Kinds(array), "....");
    RValue one = JSNum(1);
    one.flags = 7;
    ASSERT_TRUE(JS_ArrayWriteElement(array, 1, &one));
    EXPECT_EQ(Kinds(array), "ur..");
    EXPECT_EQ(store->m_slotCount, 2u);
    EXPECT_EQ(store->m_slots[1].flags, JS_ATTR_METHOD); // whatever flags the value carried
    ASSERT_TRUE(JS_ArrayWriteElement(array, 4, &one));  // one past: half again
    EXPECT_EQ(store->m_slotCapacity, 6u);
    EXPECT_EQ(Kinds(array), "uruur.");
    ASSERT_TRUE(JS_ArrayWriteElement(array, 20, &one)); // far past: exactly to the index
    EXPECT_EQ(store->m_slotCapacity, 21u);
    EXPECT_EQ(store->m_slotCount, 21u);
    EXPECT_EQ(Kinds(array), "uruur" + std::string(15, 'u') + "r");
    ASSERT_TRUE(JS_ArrayWriteElement(array, 21, &one));
    EXPECT_EQ(store->m_slotCapacity, 31u);
    // A write below the length changes only its cell.
    RValue two = JSNum(2);
    ASSERT_TRUE(JS_ArrayWriteElement(array, 0, &two));
    EXPECT_EQ(store->m_slots[0].val, 2);
    EXPECT_EQ(store->m_slotCount, 22u);
    // A store without cells grows from nothing.
    TKObjectBase* empty = JS_NewArray(0);
    ASSERT_TRUE(JS_ArraySetLength(empty, 0));
    ASSERT_TRUE(JS_ArrayWriteElement(empty, 0, &two));
    EXPECT_EQ(JS_ElementStore(empty)->m_slotCapacity, 1u);
    EXPECT_EQ(JS_ArrayLength(empty), 1u);
    EXPECT_EQ(JS_ArrayLength(JS_NewPlainObject()), 0u);
}

TEST_F(JSArrayStore, LengthSetterShrinksAndGrowsToExactly)
{
    RValue values[3] = {JSNum(1), JSNum(2), JSNum(3)};
    TKObjectBase* array = JS_NewArrayFromValues(3, values);
    ASSERT_TRUE(JS_ArraySetLength(array, 3)); // exactly three cells
    ASSERT_TRUE(JS_ArraySetLength(array, 5));
    EXPECT_EQ(Kinds(array), "rrruu");
    ASSERT_TRUE(JS_ArraySetLength(array, 2));
    EXPECT_EQ(Kinds(array), "rr");
    EXPECT_EQ(JS_ArrayLength(array), 2u);
    ASSERT_TRUE(JS_ArraySetLength(array, 2)); // the same: nothing changes
    EXPECT_EQ(Kinds(array), "rr");
    ASSERT_TRUE(JS_ArraySetLength(array, 0));
    EXPECT_EQ(JS_ElementStore(array)->m_slotCapacity, 0u);
    EXPECT_EQ(JS_ArrayLength(array), 0u);
    ASSERT_TRUE(JS_ArraySetLength(array, 1));
    EXPECT_EQ(Kinds(array), "u");
    EXPECT_FALSE(JS_ArraySetLength(JS_NewPlainObject(), 1)); // no store
    // A length that is no whole count within the store's limit is refused with a RangeError, the store kept.
    for (double bad : {-1.0, 1.5, std::nan(""), 4294967296.0})
    {
        JS_ClearExceptionState();
        EXPECT_FALSE(JS_ArraySetLength(array, bad)) << bad;
        EXPECT_TRUE(JS_ExceptionThrown) << bad;
        EXPECT_EQ(JS_ArrayLength(array), 1u) << bad;
    }
    JS_ClearExceptionState();
    // Through the accessor: a number that converts is the new length.
    RValue length;
    JS_GetPropertyValue(array, &length, "length");
    EXPECT_EQ(length.val, 1);
    RValue text = JSStr("4");
    EXPECT_EQ(JS_PutProperty(array, &text, "length", true), 1);
    RValue_Release(&text);
    EXPECT_EQ(JS_ArrayLength(array), 4u);
    // The accessor on anything else answers 0 and sets nothing.
    EXPECT_EQ(JSCall(F_JS_Array_length_get, JS_NewPlainObject()).val, 0);
    EXPECT_EQ(JSCall(F_JS_Array_length_set, JS_NewPlainObject(), {JSNum(3)}).Kind(), KIND_UNDEFINED);
    EXPECT_EQ(JSCall(F_JS_Array_length_set, array).Kind(), KIND_UNDEFINED);
    EXPECT_EQ(JS_ArrayLength(array), 4u);
}

TEST_F(JSArrayStore, ElementsByNameAndOtherNames)
{
    TKObjectBase* array = JS_NewArray(2);
    RValue five = JSNum(5);
    EXPECT_EQ(JS_PutProperty(array, &five, "1", true), 1);
    RValue cell;
    JS_GetOwnProperty(array, &cell, "1");
    EXPECT_EQ(cell.val, 5);
    JS_GetOwnProperty(array, &cell, "2"); // past the length
    EXPECT_EQ(cell.Kind(), KIND_UNSET);
    JS_GetOwnProperty(array, &cell, "0"); // the gap below a write
    EXPECT_EQ(cell.Kind(), KIND_UNDEFINED);
    // A name that is no index is an ordinary member with the flags it was given.
    EXPECT_EQ(JS_PutProperty(array, &five, "x1", true), 1);
    JS_GetOwnProperty(array, &cell, "x1");
    EXPECT_EQ(cell.val, 5);
    EXPECT_EQ(JS_ArrayLength(array), 2u);
    // Writing such a member again stores the new value with one reference of its own.
    RValue text = JSStr("held");
    EXPECT_EQ(JS_PutProperty(array, &text, "x1", true), 1);
    EXPECT_EQ(text.pString->m_Refs, 2);
    JS_GetOwnProperty(array, &cell, "x1");
    ASSERT_EQ(cell.Kind(), KIND_STRING);
    EXPECT_EQ(cell.pString, text.pString);
    RValue_Release(&text);
}
