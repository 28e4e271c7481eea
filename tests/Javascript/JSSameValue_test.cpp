// SameValue over every pair of kinds, and the digit-name test of property names.
#include "Javascript/JSFixture.h"

#include "Files/Javascript/JS_Object.h"

#include <cmath>
#include <string>

namespace
{
// Compares pairs of values through JS_SameValue, then checks JS_IsDigitName and JS_StringText on
// short texts, including empty and null ones. The pairs sit in a table with the expected answer,
// and one loop tests each in both orders, so an answer that depends on which side a kind stands
// fails. Strings are counted, so the table's copies and the originals are released separately.
RValue Int64(int64_t number)
{
    RValue v;
    v.kind = KIND_INT64;
    v.v64 = number;
    return v;
}
} // namespace

using JSSameValue = JSRuntimeTest;

TEST_F(JSSameValue, NumbersAcrossKindsZerosAndNaN)
{
    TKObjectBase* o = JS_NewPlainObject();
    TKObjectBase* p = JS_NewPlainObject();
    // a and a2 are made separately from equal text, so their pair passes only if strings are
    // compared by content. Objects o and p are equally empty yet must differ, as objects compare
    // by identity.
    RValue a = JSStr("ab"), a2 = JSStr("ab"), b = JSStr("b"), empty = JSStr("");
    // Numbers compare by value across real, int32 and int64. Zero keeps its sign, with integer 0
    // counting as positive, and NaN equals itself. An unset value is not the same even as another
    // unset one.
    struct
    {
        RValue x, y;
        bool same;
    } cases[] = {
        {JSNum(1), JSNum(1), true},
        {JSNum(1), JSNum(2), false},
        {JSNum(1), JSInt32(1), true},
        {JSInt32(2), Int64(2), true},
        {Int64(3), JSNum(3), true},
        {JSInt32(2), JSInt32(3), false},
        {JSNum(0.0), JSNum(-0.0), false},
        {JSNum(-0.0), JSNum(-0.0), true},
        {JSNum(-0.0), JSInt32(0), false},
        {JSNum(NAN), JSNum(NAN), true},
        {JSNum(NAN), JSNum(1), false},
        {JSNum(1), JSNum(NAN), false},
        {JSNum(1), JSBool(true), false},
        {JSNum(0), JSKind(KIND_UNDEFINED), false},
        {JSKind(KIND_UNDEFINED), JSKind(KIND_UNDEFINED), true},
        {JSKind(KIND_NULL), JSKind(KIND_NULL), true},
        {JSKind(KIND_NULL), JSKind(KIND_UNDEFINED), false},
        {JSBool(true), JSBool(true), true},
        {JSBool(false), JSBool(false), true},
        {JSBool(true), JSBool(false), false},
        {a, a2, true},
        {a, b, false},
        {empty, a, false},
        {a, JSNum(0), false},
        {JSObj(o), JSObj(o), true},
        {JSObj(o), JSObj(p), false},
        {JSKind(KIND_UNSET), JSKind(KIND_UNSET), false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(JS_SameValue(&c.x, &c.y), c.same) << JSText(c.x) << " / " << JSText(c.y);
        EXPECT_EQ(JS_SameValue(&c.y, &c.x), c.same) << JSText(c.y) << " / " << JSText(c.x);
    }
    // The table holds its own references to the texts.
    for (auto& c : cases)
    {
        RValue_Release(&c.x);
        RValue_Release(&c.y);
    }
    RValue pairA, pairB;
    // Accessor values are built by hand and compared by the object they point to. The raw pointer
    // assignment counts no reference, so neither is released.
    pairA.kind = pairB.kind = KIND_ACCESSOR;
    pairA.pObj = pairB.pObj = o;
    EXPECT_TRUE(JS_SameValue(&pairA, &pairB));
    pairB.pObj = p;
    EXPECT_FALSE(JS_SameValue(&pairA, &pairB));
    for (RValue* v : {&a, &a2, &b, &empty})
        RValue_Release(v);
}

// The second argument decides the answer for an empty or null name.
TEST_F(JSSameValue, DigitNames)
{
    EXPECT_TRUE(JS_IsDigitName("0", false));
    EXPECT_TRUE(JS_IsDigitName("0123456789", false));
    EXPECT_FALSE(JS_IsDigitName("12a", false));
    EXPECT_FALSE(JS_IsDigitName("a12", false));
    EXPECT_FALSE(JS_IsDigitName("/", false)); // the characters beside the digits
    EXPECT_FALSE(JS_IsDigitName(":", false));
    EXPECT_FALSE(JS_IsDigitName("-1", false));
    EXPECT_FALSE(JS_IsDigitName("", false));
    EXPECT_TRUE(JS_IsDigitName("", true));
    EXPECT_FALSE(JS_IsDigitName(nullptr, false));
    EXPECT_TRUE(JS_IsDigitName(nullptr, true));
    RValue text = JSStr("named");
    EXPECT_STREQ(JS_StringText(&text), "named");
    RValue_Release(&text);
    // A string value without text behind it reads as an empty text, not a null pointer.
    RValue none;
    none.kind = KIND_STRING;
    none.pString = nullptr;
    EXPECT_STREQ(JS_StringText(&none), "");
}
