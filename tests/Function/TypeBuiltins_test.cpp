// Kind tests, typeof, the conversions, string_format and the array built-ins.
#include "Function/MathMiscFixture.h"

#include "Files/Base/ArrayOps.h"
#include "Files/Base/RValueOperators.h"
#include "Files/Base/ScriptRef.h"
#include "Files/Base/ValueArray.h"
#include "Files/Function/Function_Type.h"
#include "Files/Support/MemoryManager.h"

namespace
{
// Calls the type, conversion and array built-ins by name through the inherited Real, Text and Call
// helpers, and looks into the resulting cells and array rows where the answer alone does not show
// enough. MakeArray builds argument arrays that stay in m_arrays until TearDown releases them, so
// a test can change one through a built-in and then read it through its own reference. The math
// epsilon is global state that array_equals depends on; TearDown sets it back for the tests that
// follow.
class TypeBuiltins : public MathMiscTest
{
protected:
    // A new array value of reals, held by the fixture and released at the end.
    RValue& MakeArray(std::vector<double> values, int row = 0)
    {
        // The cell takes its final place in the deque before Array_Create is given its address,
        // and is marked as an array only once pArray is set.
        RValue& a = m_arrays.emplace_back(MakeKind(KIND_UNDEFINED));
        a.pArray = Array_Create(&a);
        a.kind = KIND_ARRAY;
        for (size_t i = 0; i < values.size(); ++i)
        {
            RValue v = MakeReal(values[i]);
            // Row and column travel in one index: with row 0 it is simply i, with row 1 it is
            // ARRAY_ROW_STRIDE + i.
            Array_SetElement(&a, &v, row * ARRAY_ROW_STRIDE + static_cast<int>(i));
        }
        return a;
    }

    void TearDown() override
    {
        for (RValue& a : m_arrays)
            RValue_Release(&a);
        // ArrayEqualsAndCopy raises this to 0.6, which would make later comparisons far too
        // lenient.
        g_MathEpsilon = 1e-10;
        MathMiscTest::TearDown();
    }

    // A deque, because tests keep references such as dest and src while further arrays are added;
    // a vector would move its cells when it grows.
    std::deque<RValue> m_arrays;
};
} // namespace

TEST_F(TypeBuiltins, KindTestsAndNames)
{
    // The test is for the exact kind: an int32 is a number but not a real.
    EXPECT_EQ(Real("is_real", {MakeInt32(3)}), 0);
    EXPECT_EQ(Real("is_real", {2.0}), 1);
    EXPECT_EQ(Real("is_int32", {MakeInt32(3)}), 1);
    EXPECT_EQ(Real("is_string", {"x"}), 1);
    EXPECT_EQ(Real("is_undefined", {MakeKind(KIND_UNDEFINED)}), 1);
    const RValue& b = Call("bool", {1});
    EXPECT_EQ(b.Kind(), KIND_BOOL);
    EXPECT_EQ(Real("is_bool", {b}), 1);
    RValue flagged = MakeReal(1);
    flagged.kind |= 0x01000000; // upper bits of the kind word stop a match
    EXPECT_EQ(Real("is_real", {flagged}), 0);
    EXPECT_EQ(Text("typeof", {MakeInt64(5)}), "int64");
    EXPECT_EQ(Text("typeof", {2.0}), "number");
    EXPECT_EQ(Text("typeof", {"s"}), "string");
}

TEST_F(TypeBuiltins, ConversionsAndStringFormat)
{
    // Leading blanks are skipped and reading stops at the first character that does not belong to
    // the number.
    EXPECT_EQ(Real("real", {" 12.5abc"}), 12.5);
    EXPECT_EQ(Call("bool", {"0.7"}).val, 1);
    EXPECT_EQ(Call("bool", {"0.2"}).val, 0);
    const RValue& i64 = Call("int64", {"42"});
    EXPECT_EQ(i64.Kind(), KIND_INT64);
    EXPECT_EQ(i64.v64, 42);
    // Text is read as hexadecimal: "ff" gives 255.
    const RValue& p = Call("ptr", {"ff"});
    EXPECT_EQ(p.Kind(), KIND_PTR);
    EXPECT_EQ(reinterpret_cast<intptr_t>(p.ptr), 255);
    EXPECT_EQ(Text("string", {3}), "3");
    // A fraction is written with two decimals, while the whole number 3 above gets none.
    EXPECT_EQ(Text("string", {0.5}), "0.50");
    EXPECT_EQ(Text("string", {"x"}), "x");
    const RValue two = MakeReal(2);
    char* text = RValue_ToNewText(&two);
    EXPECT_STREQ(text, "2");
    // The text from RValue_ToNewText belongs to the caller, who has to free it.
    MemoryManager::Free(text);

    // The field is total + decimals characters wide with the point counted in: 3 + 2 = 5, so
    // "3.14" gets one blank in front.
    EXPECT_EQ(Text("string_format", {3.14159, 3, 2}), " 3.14");
    EXPECT_EQ(Text("string_format", {42, 0, 0}), "42");
    EXPECT_EQ(Text("string_format", {"abc", 9, 9}), "abc");
    // Negative sizes act as 0: no padding and no decimals, which rounds 1.5 to "2".
    EXPECT_EQ(Text("string_format", {1.5, -4, -1}), "2");
}

// Fields and decimals past what the 255-character text holds are cut to 255 each; the number itself is never cut.
TEST_F(TypeBuiltins, StringFormatBoundsTheFieldAndTheDecimals)
{
    // Full runs of 255, from which substr(n) leaves 255 - n characters: blanks.substr(3) and "1.0"
    // together fill a field of exactly 255.
    const std::string blanks(255, ' ');
    const std::string zeros(255, '0');
    const struct
    {
        // Kept as doubles, as a script would pass them. Two totals of 2147483647 add up to more
        // than a 32-bit int holds, so the limits have to apply without overflow.
        double value, total, decimals;
        std::string expected;
    } cases[] = {
        {1, 2147483647, 1, blanks.substr(3) + "1.0"},
        {1, 2147483647, 2147483647, "1." + zeros},
        {1.5, 1e9, 1e9, "1.5" + zeros.substr(1)},
        {-2, 2147483647, 2147483647, "-2." + zeros},
        {42, 300, 0, blanks.substr(2) + "42"},
        {1, 200, 55, blanks.substr(57) + "1." + zeros.substr(200)},
        {7, 0, 256, "7." + zeros},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text("string_format", {c.value, c.total, c.decimals}), c.expected)
            << c.value << ", " << c.total << ", " << c.decimals;
    // A number wider than the field is printed whole.
    EXPECT_EQ(Text("string_format", {1e300, 1, 2}).size(), 304u);
}

TEST_F(TypeBuiltins, ArrayLengthsGetAndCreate)
{
    RValue& a = MakeArray({1, 2, 3});
    EXPECT_EQ(Real("array_length_1d", {a}), 3);
    EXPECT_EQ(Real("array_length_1d", {5}), 0);
    EXPECT_EQ(Real("array_length_2d", {a, 0}), 3);
    EXPECT_EQ(Real("array_length_2d", {a, 1}), 0);
    EXPECT_EQ(Real("array_length_2d", {a, -1}), 0);
    RValue value = MakeReal(9);
    // Writing to row 4 makes the height 5, although rows 1 to 3 were never written.
    Array_SetElement(&a, &value, 4 * ARRAY_ROW_STRIDE);
    EXPECT_EQ(Real("array_height_2d", {a}), 5);
    EXPECT_EQ(Real("array_get", {a, 1}), 2);
    EXPECT_EQ(Call("array_get", {5, 1}).Kind(), KIND_UNDEFINED);
    EXPECT_EQ(Real("array_get_2D", {a, 4, 0}), 9);

    const RValue& three = Call("array_create", {3});
    // The row is read through pArray below, which is only meaningful for an array.
    ASSERT_EQ(three.Kind(), KIND_ARRAY);
    EXPECT_EQ(three.pArray->m_pRows[0].m_Length, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(three.pArray->m_pRows[0].m_pCells[i].val, 0);
    EXPECT_EQ(Real("array_length_1d", {Call("array_create", {0})}), 0);
    // A negative size gives an empty array, just as 0 does.
    EXPECT_EQ(Real("array_length_1d", {Call("array_create", {-2})}), 0);
    const RValue& xs = Call("array_create", {2, "x"});
    EXPECT_EQ(TextOf(xs.pArray->m_pRows[0].m_pCells[1]), "x");
}

TEST_F(TypeBuiltins, ArraySetWritesThroughTheCallersArray)
{
    RValue& a = MakeArray({1, 2});
    // Index 3 lies past the two elements, so the row grows to length 4.
    Call("array_set", {a, 3, 7});
    EXPECT_EQ(a.pArray->m_pRows[0].m_Length, 4);
    EXPECT_EQ(a.pArray->m_pRows[0].m_pCells[3].val, 7);
    // The pre form answers the value just stored, the post form the one it replaced: the next call
    // answers 5 and leaves 6 in the cell.
    EXPECT_EQ(Real("array_set_pre", {a, 0, 5}), 5);
    EXPECT_EQ(Real("array_set_post", {a, 0, 6}), 5);
    EXPECT_EQ(a.pArray->m_pRows[0].m_pCells[0].val, 6);
    Call("array_set_2D", {a, 1, 2, 8});
    EXPECT_EQ(Real("array_get_2D", {a, 1, 2}), 8);
    EXPECT_EQ(Real("array_set_2D_post", {a, 1, 2, 4}), 8);

    ErrorCapture errors;
    Call("array_set", {5, 0, 1});
    EXPECT_TRUE(errors.Contains("array_set :: argument 0 is not an array"));
    errors.Clear();
    Call("array_set", {a, 0});
    EXPECT_TRUE(errors.Contains("array_set :: takes 3 arguments"));
    errors.Clear();
    Call("array_set_post", {5, 0, 1});
    EXPECT_TRUE(errors.Contains("array_set :: argument 0 is not an array")) << "reported as array_set does";
    errors.Clear();
    Call("array_set_2D", {5, 0, 0, 1});
    EXPECT_TRUE(errors.Contains("array_set_2d :: argument 0 is not an array"));
    errors.Clear();
    // The row has four elements by now. Reading past the end is an error, unlike writing, and the
    // message gives row and column.
    Call("array_get", {a, 40});
    EXPECT_TRUE(errors.Contains("array_get :: Index [0,40] out of range"));
    errors.Clear();
}

TEST_F(TypeBuiltins, ArrayEqualsAndCopy)
{
    EXPECT_EQ(Real("array_equals", {MakeArray({}), MakeArray({})}), 1);
    // The difference of 1e-12 is below the usual epsilon of 1e-10; the 0.5 on the next line is
    // not.
    EXPECT_EQ(Real("array_equals", {MakeArray({1, 2}), MakeArray({1, 2 + 1e-12})}), 1);
    EXPECT_EQ(Real("array_equals", {MakeArray({1, 2}), MakeArray({1, 2.5})}), 0);
    EXPECT_EQ(Real("array_equals", {MakeArray({1}), MakeArray({1, 2})}), 0);
    // An array cell that holds no array yet has no rows: equal to an empty array, not to one with an element.
    RValue none = MakeKind(KIND_UNDEFINED);
    // Built by hand, since MakeArray would give the cell an array; it owns nothing and is not kept
    // in m_arrays.
    none.kind = KIND_ARRAY;
    none.pArray = nullptr;
    EXPECT_EQ(Real("array_equals", {none, MakeArray({})}), 1);
    EXPECT_EQ(Real("array_equals", {MakeArray({}), none}), 1);
    EXPECT_EQ(Real("array_equals", {none, MakeArray({1})}), 0);
    Call("math_set_epsilon", {0.6});
    EXPECT_EQ(Real("array_equals", {MakeArray({1, 2}), MakeArray({1, 2.5})}), 1) << "the math epsilon decides";

    RValue& dest = MakeArray({0, 0});
    RValue& src = MakeArray({1, 2, 3});
    Call("array_copy", {dest, 1, src, 1, 0});
    EXPECT_EQ(dest.pArray->m_pRows[0].m_Length, 2);
    // Five elements are asked for, but only two follow index 1 of src, so dest becomes 0, 2, 3.
    Call("array_copy", {dest, 1, src, 1, 5});
    ASSERT_EQ(dest.pArray->m_pRows[0].m_Length, 3) << "only the elements that exist are copied";
    EXPECT_EQ(dest.pArray->m_pRows[0].m_pCells[1].val, 2);
    EXPECT_EQ(dest.pArray->m_pRows[0].m_pCells[2].val, 3);

    ErrorCapture errors;
    Call("array_copy", {dest, 0, 5, 0, 1});
    EXPECT_TRUE(errors.Contains("array_copy :: argument 2 is not an array"));
    errors.Clear();
    Call("array_copy", {dest, 0, src, 0});
    EXPECT_TRUE(errors.Contains("array_copy :: takes 5 arguments")) << errors.Text();
    errors.Clear();
    Call("array_copy", {5, 0, src, 0, 3});
    EXPECT_TRUE(errors.Contains("array_copy :: argument 0 is not an array")) << errors.Text();
    // The refused copies left dest as it was.
    EXPECT_EQ(dest.pArray->m_pRows[0].m_pCells[0].val, 0);
    errors.Clear();
    Call("array_equals", {dest});
    EXPECT_TRUE(errors.Contains("array_equals :: takes 2 arguments"));
    errors.Clear();
    Call("array_equals", {dest, 1});
    EXPECT_TRUE(errors.Contains("array_equals :: argument 1 is not an array"));
    errors.Clear();
}

TEST_F(TypeBuiltins, MethodsOfBuiltinsAndScripts)
{
    int abs = -1;
    ASSERT_TRUE(Builtin_FindByName("abs", &abs));
    RValue target = MakeReal(-1);
    // Bit 24 marks the number as an index into the built-ins; without it the number is taken as a
    // code index, as for noScript below.
    RValue function = MakeReal((1 << 24) | abs);
    RValue method = MakeKind(KIND_UNDEFINED);
    Method_Make(method, nullptr, nullptr, &target, &function);
    // The cast on the next line is only valid if an object was made.
    ASSERT_EQ(method.Kind(), KIND_OBJECT);
    EXPECT_EQ(static_cast<CScriptRef*>(method.pObj)->m_pNativeFunc, g_pBuiltins[abs].function);
    RValue_Release(&method);

    RValue beyond = MakeReal((1 << 24) | 0xFFFFFF);
    Method_Make(method, nullptr, nullptr, &target, &beyond);
    EXPECT_EQ(method.Kind(), KIND_UNDEFINED) << "an index beyond the registry";
    RValue noScript = MakeReal(123456);
    Method_Make(method, nullptr, nullptr, &target, &noScript);
    EXPECT_EQ(method.Kind(), KIND_UNDEFINED) << "a code index that names no script";
    EXPECT_EQ(Value_IsCallable(&target), 0);
}
