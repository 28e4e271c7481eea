// The truth, pointer, hash and text forms of each kind of value; an unset value or a kind a form has no meaning for
// is reported by the form's name.
#include "Code/ValueFixture.h"

#include "Files/Base/ArrayOps.h"
#include "Files/Base/RValueConvert.h"
#include "Files/Base/ValueArray.h"
#include "Files/Support/MemoryManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{
class RValueConvertTest : public ::testing::Test
{
protected:
    ErrorCapture m_Errors;
};

// An array whose first element holds the number.
RValue ArrayOf(double first)
{
    RValue array = MakeKind(KIND_UNDEFINED);
    // The payload is stored before the kind is set, so the cell does not claim to be an array
    // while it has none.
    array.pArray = Array_Create(&array);
    array.kind = KIND_ARRAY;
    RValue element = MakeReal(first);
    Array_SetValue(&array, &element, 0);
    return array;
}

// Starts with no buffer and capacity 0, so RValue_AppendText has to supply the buffer through the
// three pointers. The text is copied into the result before the buffer is freed; a start that is
// still null gives "".
std::string TextForm(const RValue& value)
{
    int capacity = 0;
    char* start = nullptr;
    char* end = nullptr;
    RValue_AppendText(&start, &end, &capacity, &value);
    std::string text = start != nullptr ? start : "";
    MemoryManager::Free(start);
    return text;
}

TEST_F(RValueConvertTest, TruthOfEachKind)
{
    // Reals are true only above a half, and integers only above zero, so -1 and -5 are false. A
    // pointer is judged by its low 32 bits taken as signed: 0x100000001 has the low word 1 and is
    // true, while 0xFFFFFFFF has -1 and is false.
    struct
    {
        const char* what;
        RValue value;
        bool truth;
    } cases[] = {
        {"real above a half", MakeReal(0.51), true},
        {"real of a half", MakeReal(0.5), false},
        {"pointer with a positive low word", MakeKind(KIND_PTR, 0x100000001), true},
        {"pointer with a negative low word", MakeKind(KIND_PTR, 0xFFFFFFFF), false},
        {"pointer of 0", MakeKind(KIND_PTR, 0), false},
        {"int32 of 1", MakeInt32(1), true},
        {"int32 of 0", MakeInt32(0), false},
        {"int32 below 0", MakeInt32(-1), false},
        {"int64 above 32 bits", MakeInt64(int64_t{1} << 40), true},
        {"int64 of 0", MakeInt64(0), false},
        {"int64 below 0", MakeInt64(-5), false},
        {"undefined", MakeKind(KIND_UNDEFINED), false},
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RValue_ToBool(&c.value), c.truth);
    }
    EXPECT_EQ(m_Errors.Text(), "");

    for (double first : {1.0, 0.0})
    {
        RValue array = ArrayOf(first);
        EXPECT_EQ(RValue_ToBool(&array), first > 0.5) << "an array is as true as its first element";
        RValue_Release(&array);
    }

    // An object has no truth form: the answer is false, and the report gives the kind by its
    // number.
    RValue object = MakeKind(KIND_OBJECT);
    EXPECT_FALSE(RValue_ToBool(&object));
    EXPECT_TRUE(m_Errors.Contains("bool argument incorrect type 6")) << m_Errors.Text();
}

TEST_F(RValueConvertTest, PointerFormOfEachKind)
{
    RValue undefined = MakeKind(KIND_UNDEFINED);
    EXPECT_EQ(RValue_ToPtr(&undefined), 0);
    RValue pointer = MakeKind(KIND_PTR, 0x123456789);
    EXPECT_EQ(RValue_ToPtr(&pointer), 0x123456789);
    RValue word = MakeInt32(-2);
    // The 32-bit word is widened with its sign, so -2 does not turn into 0xFFFFFFFE.
    EXPECT_EQ(RValue_ToPtr(&word), -2);
    RValue array = ArrayOf(77);
    // An array answers with its first element's number, here the real 77.
    EXPECT_EQ(RValue_ToPtr(&array), 77);
    RValue_Release(&array);
    EXPECT_EQ(m_Errors.Text(), "");

    // The payload 99 must not leak out: an unset value gives 0 and a report.
    RValue unset = MakeKind(KIND_UNSET, 99);
    EXPECT_EQ(RValue_ToPtr(&unset), 0);
    EXPECT_TRUE(m_Errors.Contains("PTR argument is unset")) << m_Errors.Text();
}

TEST_F(RValueConvertTest, HashAndTextOfArraysPointersAndNothing)
{
    RValue undefined = MakeKind(KIND_UNDEFINED, 1234);
    EXPECT_EQ(RValue_ToHash(&undefined), 0u);
    // An array hashes by its rows' place, the same for every holder of that array.
    RValue array = ArrayOf(1);
    // Equal contents, but rows of its own, so the hash must differ.
    RValue other = ArrayOf(1);
    EXPECT_EQ(RValue_ToHash(&array), static_cast<uint32_t>(reinterpret_cast<uintptr_t>(array.pArray->m_pRows)));
    EXPECT_NE(RValue_ToHash(&array), RValue_ToHash(&other));
    RValue_Release(&array);
    RValue_Release(&other);

    int target = 0;
    RValue pointer = MakeKind(KIND_PTR);
    pointer.ptr = &target;
    char expected[64];
    // How %p looks depends on the platform, so the expected text is printed here rather than
    // written out.
    std::snprintf(expected, sizeof expected, "%p", static_cast<void*>(&target));
    EXPECT_EQ(TextForm(pointer), expected);
    EXPECT_EQ(m_Errors.Text(), "");

    EXPECT_EQ(TextForm(MakeKind(KIND_UNSET)), "");
    EXPECT_TRUE(m_Errors.Contains("STRING argument is unset")) << m_Errors.Text();
}
} // namespace
