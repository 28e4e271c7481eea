// Value comparison across kinds, the value records and the grid cell operations.
#include "DataStructures/DSFixture.h"

#include "Files/Base/ArrayOps.h"
#include "Files/Base/Stream.h"
#include "Files/Base/ValueArray.h"
#include "Files/Support/Support_DSText.h"

#include <cmath>

namespace
{

struct SCompareCase
{
    const char* name;
    RValue a;
    RValue b;
    double epsilon;
    int expected;
};

// The numbers are made-up addresses; the tests compare and copy them but do not follow them.
RValue Ptr(uintptr_t p)
{
    RValue r = MakeKind(KIND_PTR);
    r.ptr = reinterpret_cast<void*>(p);
    return r;
}

TEST(RValueCompare, OrdersEveryKind)
{
    const double eps = 1e-8;
    RValue five = MakeString("5");
    RValue a = MakeString("a");
    RValue b = MakeString("b");
    RValue empty = MakeString("");
    RValue nullText = MakeKind(KIND_UNDEFINED);
    // This gives a string record whose text is null, whereas noRecord has the string kind and no
    // record at all; the table covers both.
    RValue_CreateString(&nullText, nullptr);
    RValue noRecord = MakeKind(KIND_STRING);
    // The same object on both sides still compares as 1, so the result cannot be used to tell
    // whether two values are the same object.
    RValue object = MakeKind(KIND_OBJECT, 0x1000);
    // In a mixed pair the real is brought to the integer's terms. Against int32 the comparison is
    // in single precision, where 2.0000001 rounds to 2; against int64 the real is truncated, so
    // 1.9 equals 1. Two int32 values are subtracted with wrap-around: INT32_MIN minus 1 becomes
    // INT32_MAX, which is positive, so the smaller value compares as 1. An epsilon of 0 makes 0.1
    // + 0.2 differ from 0.3.
    SCompareCase cases[] = {
        {"0.1+0.2 vs 0.3", MakeReal(0.1 + 0.2), MakeReal(0.3), eps, 0},
        {"0.1+0.2 vs 0.3 exact", MakeReal(0.1 + 0.2), MakeReal(0.3), 0, 1},
        {"1 < 2", MakeReal(1), MakeReal(2), eps, -1},
        {"bool vs real", MakeBool(true), MakeReal(1), eps, 0},
        {"int32 2 vs 2.0000001 single precision", MakeInt32(2), MakeReal(2.0000001), eps, 0},
        {"real vs int32 smaller", MakeReal(1.5), MakeInt32(2), eps, -1},
        {"real truncated vs int64", MakeReal(1.9), MakeInt64(1), eps, 0},
        {"int64 vs real truncated", MakeInt64(2), MakeReal(2.9), eps, 0},
        {"int32 wraps", MakeInt32(INT32_MIN), MakeInt32(1), eps, 1},
        {"int32 vs bool", MakeInt32(1), MakeBool(true), eps, 0},
        {"int32 vs int64", MakeInt32(3), MakeInt64(5), eps, -1},
        {"int64 vs int32", MakeInt64(5), MakeInt32(3), eps, 1},
        {"int64 vs int32 smaller", MakeInt64(3), MakeInt32(5), eps, -1},
        {"int64 equals int32", MakeInt64(4), MakeInt32(4), eps, 0},
        {"int32 equals int64", MakeInt32(4), MakeInt64(4), eps, 0},
        {"int32 vs int32", MakeInt32(-2), MakeInt32(7), eps, -1},
        {"real before string", MakeReal(5), five, eps, -1},
        {"string after real", five, MakeReal(5), eps, 1},
        {"strings", a, b, eps, -1},
        {"strings equal", b, MakeString("b"), eps, 0},
        {"null text vs empty", nullText, empty, eps, 0},
        {"null text vs text", nullText, a, eps, 1},
        {"no record", noRecord, a, eps, 1},
        {"pointers: first smaller gives 1", Ptr(0x10), Ptr(0x20), eps, 1},
        {"pointers reversed", Ptr(0x20), Ptr(0x10), eps, -1},
        {"undefined pair", MakeKind(KIND_UNDEFINED), MakeKind(KIND_UNDEFINED), eps, 0},
        {"objects never equal", object, object, eps, 1},
        {"NaN counts as equal", MakeReal(NAN), MakeReal(1), eps, 0},
        {"marked real compares as a number", MakeKind(static_cast<RValueKind>(KIND_REAL | DS_MARK_MAP)), MakeReal(0),
         eps, 0},
    };
    for (const SCompareCase& c : cases)
        EXPECT_EQ(RValue_Compare(&c.a, &c.b, c.epsilon), c.expected) << c.name;
    for (SCompareCase& c : cases)
    {
        RValue_Release(&c.a);
        RValue_Release(&c.b);
    }
    for (RValue* v : {&five, &a, &b, &empty, &nullText})
        RValue_Release(v);
}

class DSRecords : public DSTest
{
};

TEST_F(DSRecords, ValuesRoundTripThroughTheCurrentRecords)
{
    Value array;
    // A 2-row array: [1, "x"], ["y"].
    RValue row0 = MakeReal(1);
    Array_SetValue(array.Raw(), &row0, 0);
    Value x("x");
    Array_SetValue(array.Raw(), x.Raw(), 1);
    Value y("y");
    // The index packs row and column: 0 and 1 lie in the first row, and ARRAY_ROW_STRIDE is column
    // 0 of the second.
    Array_SetValue(array.Raw(), y.Raw(), ARRAY_ROW_STRIDE);
    // None of these kinds owns memory here, so the list needs no release. 1LL << 40 does not fit
    // 32 bits and would show an int64 cut short.
    std::vector<RValue> values = {MakeReal(2.5),        MakeBool(true),           MakeInt32(-7),
                                  MakeInt64(1LL << 40), MakeKind(KIND_UNDEFINED), Ptr(0x1234)};
    CStream stream(0);
    for (const RValue& v : values)
        WriteValue(&stream, &v);
    WriteValue(&stream, array.Raw());
    stream.SetPosition(0);
    for (const RValue& v : values)
    {
        Value read;
        ReadValue(read.Raw(), &stream, DS_RECORD_CURRENT);
        EXPECT_EQ(read.Get().kind, v.kind);
        EXPECT_EQ(read.Get().v64, v.v64);
    }
    Value readArray;
    ReadValue(readArray.Raw(), &stream, DS_RECORD_CURRENT);
    ASSERT_EQ(readArray.Kind(), KIND_ARRAY);
    EXPECT_EQ(Array_GetElement(readArray.Raw(), 0)->val, 1.0);
    EXPECT_EQ(TextOf(*Array_GetElement(readArray.Raw(), 1)), "x");
    EXPECT_EQ(TextOf(*Array_GetElement(readArray.Raw(), ARRAY_ROW_STRIDE)), "y");
}

TEST_F(DSRecords, UnsupportedKindsWriteTheirWordAloneAndReadAsUndefined)
{
    CStream stream(0);
    RValue marked = MakeKind(static_cast<RValueKind>(KIND_REAL | DS_MARK_MAP), 0);
    WriteValue(&stream, &marked);
    RValue after = MakeReal(3);
    WriteValue(&stream, &after);
    // The unsupported value takes its 4-byte kind word and no payload; the real after it takes 4 +
    // 8. The reader makes the same choice, which keeps it aligned on the second value.
    EXPECT_EQ(stream.GetPosition(), 4 + 12);
    // The number is the kind word printed as a signed int: the mark sets the top bit.
    EXPECT_NE(m_debug.m_Text.find("Attempting to WriteValue for unsupported type -2147483648"), std::string::npos);
    stream.SetPosition(0);
    Value first;
    Value second;
    ReadValue(first.Raw(), &stream, DS_RECORD_CURRENT);
    ReadValue(second.Raw(), &stream, DS_RECORD_CURRENT);
    EXPECT_TRUE(first.IsUndefined());
    EXPECT_EQ(second.Real(), 3.0);
    EXPECT_NE(m_debug.m_Text.find("Attempting to ReadValue for unsupported type -2147483648"), std::string::npos);
}

TEST_F(DSRecords, LegacyRecordsCarryARealAndAText)
{
    CStream stream(0);
    // Both legacy records hold a kind, a real and a text. Reading the string has to step over the
    // 9, and reading the real over "ignored", or a following record would start in the wrong
    // place.
    stream.WriteInteger(KIND_STRING);
    stream.WriteReal(9);
    stream.WriteString("hi");
    stream.WriteInteger(KIND_REAL);
    stream.WriteReal(4);
    stream.WriteString("ignored");
    stream.SetPosition(0);
    Value text;
    Value real;
    ReadValue(text.Raw(), &stream, DS_RECORD_LEGACY);
    ReadValue(real.Raw(), &stream, DS_RECORD_LEGACY);
    EXPECT_EQ(text.Text(), "hi");
    EXPECT_EQ(real.Real(), 4.0);
}

// Records of the version before carry reals, texts and arrays; any other kind is its word alone.
TEST_F(DSRecords, OlderRecordsCarryRealsTextsAndArrays)
{
    CStream stream(0);
    stream.WriteInteger(KIND_ARRAY);
    // One row, then its two columns; the elements follow, each opening with its own kind word.
    stream.WriteInteger(1);
    stream.WriteInteger(2);
    stream.WriteInteger(KIND_REAL);
    stream.WriteReal(1.5);
    stream.WriteInteger(KIND_STRING);
    stream.WriteString("ab");
    // An int32 has no payload in this record form, so the real that follows directly tells whether
    // the reader skipped too much.
    stream.WriteInteger(KIND_INT32);
    stream.WriteInteger(KIND_REAL);
    stream.WriteReal(4);
    stream.SetPosition(0);
    Value array;
    ReadValue(array.Raw(), &stream, DS_RECORD_V1);
    ASSERT_EQ(array.Kind(), KIND_ARRAY);
    EXPECT_EQ(array.Get().pArray->m_RowCount, 1);
    EXPECT_EQ(Array_GetElement(array.Raw(), 0)->val, 1.5);
    EXPECT_EQ(TextOf(*Array_GetElement(array.Raw(), 1)), "ab");
    Value other;
    ReadValue(other.Raw(), &stream, DS_RECORD_V1);
    EXPECT_EQ(other.Kind(), KIND_INT32);
    Value real;
    ReadValue(real.Raw(), &stream, DS_RECORD_V1);
    EXPECT_EQ(real.Real(), 4.0);
}

// An array value with no array behind it is written as an array of no rows.
TEST_F(DSRecords, AnArrayWithoutItsRowsIsWrittenEmpty)
{
    CStream stream(0);
    RValue none = MakeKind(KIND_ARRAY);
    WriteValue(&stream, &none);
    RValue after = MakeReal(3);
    WriteValue(&stream, &after);
    // Eight bytes are the kind word and a row count of 0; the following real adds 12.
    EXPECT_EQ(stream.GetPosition(), 8 + 12);
    stream.SetPosition(0);
    Value array;
    ReadValue(array.Raw(), &stream, DS_RECORD_CURRENT);
    ASSERT_EQ(array.Kind(), KIND_ARRAY);
    // Reading creates an array with no rows, although the value written had a null pArray.
    ASSERT_NE(array.Get().pArray, nullptr);
    EXPECT_EQ(array.Get().pArray->m_RowCount, 0);
    Value real;
    ReadValue(real.Raw(), &stream, DS_RECORD_CURRENT);
    EXPECT_EQ(real.Real(), 3.0);
}

TEST_F(DSRecords, AStringLengthBeyondTheStreamReadsWhatIsThere)
{
    CStream stream(0);
    stream.WriteInteger(KIND_STRING);
    // The length claims 2147483647 bytes and two follow, so the read must be bounded by what the
    // stream still holds.
    stream.WriteInteger(0x7fffffff);
    stream.Write("ab", 2);
    stream.SetPosition(0);
    Value v;
    ReadValue(v.Raw(), &stream, DS_RECORD_CURRENT);
    EXPECT_EQ(v.Text(), "ab");
}

TEST_F(DSRecords, CellOperations)
{
    Value cell("ab");
    Value cd("cd");
    DS_GridCellOp(DS_CELL_ADD, cell.Raw(), cd.Raw());
    EXPECT_EQ(cell.Text(), "abcd");
    Value three(3);
    // Multiplying text by a number leaves the text alone, while adding a number to it, next,
    // replaces the text with the number: "abcd" becomes 3, then 3 * 4 is 12 and 12 + 4 is 16.
    DS_GridCellOp(DS_CELL_MULTIPLY, cell.Raw(), three.Raw());
    EXPECT_EQ(cell.Text(), "abcd");
    DS_GridCellOp(DS_CELL_ADD, cell.Raw(), three.Raw());
    EXPECT_EQ(cell.Real(), 3.0);
    Value four(4);
    DS_GridCellOp(DS_CELL_MULTIPLY, cell.Raw(), four.Raw());
    EXPECT_EQ(cell.Real(), 12.0);
    DS_GridCellOp(DS_CELL_ADD, cell.Raw(), four.Raw());
    EXPECT_EQ(cell.Real(), 16.0);
    // 9 is not an operation the function knows, so the cell keeps 16.
    DS_GridCellOp(9, cell.Raw(), cd.Raw());
    EXPECT_EQ(cell.Real(), 16.0);
    // A join longer than the buffer is cut to 1023 bytes.
    std::string big(800, 'z');
    Value longer(big.c_str());
    Value joined(big.c_str());
    // The two texts of 800 bytes would give 1600 without the cut.
    DS_GridCellOp(DS_CELL_ADD, joined.Raw(), longer.Raw());
    EXPECT_EQ(joined.Text().size(), 1023u);
}

TEST_F(DSRecords, SetPrecisionTakesTheAbsoluteValue)
{
    Call("ds_set_precision", {-0.5});
    EXPECT_EQ(g_DsEpsilon, 0.5);
    // With an epsilon of 0 the comparison is exact, so two reals that count as equal under 1e-8
    // now differ.
    Call("ds_set_precision", {0});
    RValue a = MakeReal(0.1 + 0.2);
    RValue b = MakeReal(0.3);
    EXPECT_NE(RValue_Compare(&a, &b, g_DsEpsilon), 0);
}

} // namespace
