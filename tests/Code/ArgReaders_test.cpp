/*
 * Checks how script values of different kinds are read as numbers, flags, pointers, texts and
 * hashes. The TKG readers take an argument array and an index, while the RValue_To converters take
 * a single value. The fixture makes a registered test_fn the current function before each test,
 * because refusals by the readers are reported under that name, and its error capture lets a test
 * demand either an exact message or silence. Printed forms are gathered through TextForm. Tests
 * release the string and array values they make.
 */
#include "Code/ValueFixture.h"

#include "Files/Base/ArrayOps.h"
#include "Files/Base/RValueConvert.h"
#include "Files/Base/ValueArray.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Support/MemoryManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <vector>

namespace
{

// One argument of each kind a built-in can receive.
struct KindSample
{
    const char* name; // the kind name the messages print
    RValue value;
};

std::vector<KindSample> Samples()
{
    // The order is a contract: results in each ReaderRow are matched by position, and the string
    // is filled in below at index 4, where an undefined value holds its place. The int64 sample is
    // 2^40 + 5 = 1099511627781, whose low 32 bits are 5, so a 32-bit reader shows that it wraps.
    std::vector<KindSample> samples = {
        {"number", MakeReal(-3.9)},
        {"bool", MakeBool(true)},
        {"int32", MakeInt32(-7)},
        {"int64", MakeInt64((int64_t{1} << 40) + 5)},
        {"string", MakeKind(KIND_UNDEFINED)},
        {"undefined", MakeKind(KIND_UNDEFINED)},
        {"ptr", MakeKind(KIND_PTR, 0x1234)},
        {"array", MakeKind(KIND_ARRAY)},
        {"null", MakeKind(KIND_NULL)},
        {"object", MakeKind(KIND_OBJECT)},
    };
    RValue_CreateString(&samples[4].value, "0x10"); // made in place: copies would hold extra references
    return samples;
}

std::string Format(double v)
{
    // Nine significant digits are enough to tell a float from a double: -3.9 prints as -3.9 from
    // TKGR but as -3.9000001 from TKGF.
    char text[64];
    std::snprintf(text, sizeof(text), "%.9g", v);
    return text;
}

struct ReaderRow
{
    const char* reader;
    const char* expecting; // message tail
    // Receives the whole argument array, reads index 2 and returns the result as text, so readers
    // with different return types fit one table.
    std::function<std::string(RValue*)> read;
    // Expected result per sample kind, in Samples() order; "ERR" = refused with the message and the default.
    std::vector<const char*> results;
    // What read gives after a refusal, in the same text form as a good result.
    const char* defaultText;
};

class ArgReadersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The tests rely on this being entry 0 of the table, which the next line takes as the
        // current function.
        Builtin_Register("test_fn", nullptr, 3, false);
        CurrentFunction = &g_pBuiltins[0];
    }
    void TearDown() override
    {
        // Cleared first so that it does not point into the table while and after that is freed.
        CurrentFunction = nullptr;
        Builtin_Free();
        ArgReaders_ReleaseTexts(0);
    }
    ErrorCapture m_Errors;
};

// Runs each reader on each sample as the third argument. The readers count from 0 and the messages
// from 1, so index 2 is reported as argument 3.
TEST_F(ArgReadersTest, EveryKindAgainstEveryReader)
{
    // Worked cases: TKGU32 truncates -3.9 to -3 and wraps it to 2^32 - 3 = 4294967293; the string
    // 0x10 is parsed as hexadecimal and gives 16; the pointer 0x1234 prints as 4660.
    const std::vector<ReaderRow> rows = {
        {"TKGR",
         "Number (TKGR)",
         [](RValue* a) { return Format(TKGR(a, 2)); },
         // The object sample holds no object: it has no primitive value, so its conversion fails and reads 0.
         {"-3.9", "1", "-7", "1.09951163e+12", "16", "ERR", "ERR", "ERR", "ERR", "0"},
         "0"},
        {"TKGF",
         "Number (TKGF)",
         [](RValue* a) { return Format(TKGF(a, 2)); },
         {"-3.9000001", "1", "-7", "1.09951163e+12", "ERR", "ERR", "ERR", "ERR", "ERR", "ERR"},
         "0"},
        {"TKGI32",
         "Number (TKGI32)",
         [](RValue* a) { return std::to_string(TKGI32(a, 2)); },
         {"-3", "1", "-7", "5", "16", "ERR", "ERR", "ERR", "ERR", "0"},
         "0"},
        {"TKGU32",
         "Number (TKGU32)",
         [](RValue* a) { return std::to_string(TKGU32(a, 2)); },
         {"4294967293", "1", "4294967289", "5", "16", "ERR", "ERR", "ERR", "ERR", "0"},
         "0"},
        {"TKGI64",
         "Number",
         [](RValue* a) { return std::to_string(TKGI64(a, 2)); },
         {"-3", "1", "-7", "1099511627781", "16", "ERR", "ERR", "ERR", "ERR", "0"},
         "0"},
        {"TKGB",
         "Number (TKGB)",
         [](RValue* a) { return std::string(TKGB(a, 2) ? "true" : "false"); },
         {"false", "true", "false", "true", "ERR", "ERR", "ERR", "ERR", "ERR", "ERR"},
         "false"},
        {"TKGPtrOrInt",
         "Number or Pointer",
         [](RValue* a) { return std::to_string(TKGPtrOrInt(a, 2)); },
         {"-3", "ERR", "-7", "1099511627781", "ERR", "ERR", "4660", "ERR", "ERR", "ERR"},
         "-1"},
        {"TKGPtr",
         "Pointer",
         [](RValue* a) { return std::to_string(reinterpret_cast<intptr_t>(TKGPtr(a, 2))); },
         {"ERR", "ERR", "ERR", "ERR", "ERR", "ERR", "4660", "ERR", "ERR", "ERR"},
         "0"},
        {"TKGS",
         "String (TKGS)",
         [](RValue* a)
         {
             // A std::string must not be built from a null pointer, so null gets its own marker,
             // which also differs from the text null that the object sample yields.
             const char* t = TKGS(a, 2);
             return t != nullptr ? std::string(t) : std::string("(null)");
         },
         {"-3.90", "1", "-7", "1099511627781", "0x10", "ERR", "ERR", "ERR", "ERR", "null"},
         "(null)"},
    };

    std::vector<KindSample> samples = Samples();
    for (const ReaderRow& row : rows)
    {
        // Stops before results is indexed by sample when a row has too few or too many entries.
        ASSERT_EQ(row.results.size(), samples.size()) << row.reader;
        for (size_t k = 0; k < samples.size(); ++k)
        {
            SCOPED_TRACE(std::string(row.reader) + " of " + samples[k].name);
            // Errors left from the previous pair would satisfy the message check or break the
            // silence check.
            m_Errors.Clear();
            RValue args[3] = {MakeReal(0), MakeReal(0), samples[k].value};
            std::string got = row.read(args);
            if (std::string(row.results[k]) == "ERR")
            {
                // The default alone proves little, since 0 or false can also be a good result; the
                // message is what marks the refusal.
                EXPECT_EQ(got, row.defaultText);
                std::string message = std::string("test_fn argument 3 incorrect type (") + samples[k].name +
                                      ") expecting a " + row.expecting + "\n";
                EXPECT_TRUE(m_Errors.Contains(message)) << m_Errors.Text();
            }
            else
            {
                EXPECT_EQ(got, row.results[k]);
                EXPECT_EQ(m_Errors.Text(), "");
            }
            // Gives back the copy made for this round; the samples keep their own references until
            // the loop at the end.
            RValue_Release(&args[2]);
        }
    }
    for (KindSample& s : samples)
        RValue_Release(&s.value);
}

TEST_F(ArgReadersTest, NumberEdgeCases)
{
    // TKGB turns true above 0.5, so 0.5 is false and 0.51 is true. NaN counts as true, so the rule
    // acts as "not at or below 0.5". For TKGI32, 4294967295.0 becomes 0xFFFFFFFF in 64 bits, and
    // its low half is -1.
    struct
    {
        RValue arg;
        int32_t i32;
        bool b;
    } cases[] = {
        {MakeReal(3.9), 3, true},
        {MakeReal(-3.9), -3, false},
        {MakeReal(1e20), 0, true}, // the 64-bit truncation fails; its low 32 bits are 0
        {MakeReal(0.5), 0, false},
        {MakeReal(0.51), 0, true},
        {MakeReal(std::numeric_limits<double>::quiet_NaN()), 0, true},
        {MakeInt32(-1), -1, false},
        {MakeReal(4294967295.0), -1, true}, // unsigned 32-bit patterns survive the 64-bit route
    };
    for (auto& c : cases)
    {
        EXPECT_EQ(TKGI32(&c.arg, 0), c.i32);
        EXPECT_EQ(TKGB(&c.arg, 0), c.b);
    }
    EXPECT_EQ(m_Errors.Text(), "");
}

TEST_F(ArgReadersTest, TextsOfNumbers)
{
    // Whole numbers print without decimals and others with two, so 2.5 becomes 2.50.
    RValue args[] = {MakeReal(2), MakeReal(2.5), MakeBool(true), MakeString(nullptr)};
    EXPECT_STREQ(TKGS(args, 0), "2");
    EXPECT_STREQ(TKGS(args, 1), "2.50");
    EXPECT_STREQ(TKGS(args, 2), "1");
    EXPECT_EQ(TKGS(args, 3), nullptr); // a string without text
    RValue_Release(&args[3]);
}

TEST_F(ArgReadersTest, ConversionsOfEveryKind)
{
    RValue text = MakeString("12abc");
    RValue hex = MakeString("ff");
    RValue undefined = MakeKind(KIND_UNDEFINED);
    RValue big = MakeReal(3e9);
    EXPECT_EQ(RValue_ToInt32(&text), 12);
    EXPECT_EQ(RValue_ToInt64(&text), 12);
    EXPECT_DOUBLE_EQ(RValue_ToReal(&text), 12.0);
    // The pointer conversion reads its text as hexadecimal even without a prefix: ff is 15 * 16 +
    // 15 = 255.
    EXPECT_EQ(RValue_ToPtr(&hex), 255);
    // Undefined converts silently to 0 here, although TKGI32 refuses it with a message.
    EXPECT_EQ(RValue_ToInt32(&undefined), 0);
    EXPECT_FALSE(RValue_ToBool(&undefined));
    // Unlike TKGI32, which wraps through 64 bits, this conversion gives the smallest int32 for a
    // real that does not fit.
    EXPECT_EQ(RValue_ToInt32(&big), INT32_MIN); // out of range
    EXPECT_EQ(m_Errors.Text(), "");

    // These messages give the kind by number, not by name as the readers do. An object is refused
    // by RValue_ToInt64, while TKGI64 reads the object sample as 0 without a message.
    struct
    {
        RValue value;
        const char* message;
        std::function<void(RValue*)> convert;
    } refusals[] = {
        {MakeKind(KIND_UNSET), "I32 argument is unset", [](RValue* v) { RValue_ToInt32(v); }},
        {MakeKind(KIND_UNSET), "REAL argument is unset", [](RValue* v) { RValue_ToReal(v); }},
        {MakeKind(KIND_UNSET), "bool argument is unset", [](RValue* v) { RValue_ToBool(v); }},
        {MakeKind(KIND_UNSET), "HASH argument is unset", [](RValue* v) { RValue_ToHash(v); }},
        {MakeKind(KIND_NULL), "REAL argument incorrect type 12", [](RValue* v) { RValue_ToReal(v); }},
        {MakeKind(KIND_PTR), "REAL argument incorrect type 3", [](RValue* v) { RValue_ToReal(v); }},
        {MakeKind(KIND_OBJECT), "I64 argument incorrect type 6", [](RValue* v) { RValue_ToInt64(v); }},
        {MakeKind(KIND_NULL), "PTR argument incorrect type 12", [](RValue* v) { RValue_ToPtr(v); }},
    };
    for (auto& r : refusals)
    {
        m_Errors.Clear();
        r.convert(&r.value);
        EXPECT_TRUE(m_Errors.Contains(std::string(r.message) + "\n")) << r.message << "\n" << m_Errors.Text();
    }
    RValue_Release(&text);
    RValue_Release(&hex);
}

TEST_F(ArgReadersTest, ArrayConvertsThroughItsFirstElement)
{
    RValue array = MakeKind(KIND_UNDEFINED);
    array.pArray = Array_Create(&array);
    array.kind = KIND_ARRAY;
    // Reading changes the array: converting an empty one creates its first row and element, which
    // the next two checks confirm.
    EXPECT_DOUBLE_EQ(RValue_ToReal(&array), 0.0); // element [0][0] is created as real 0
    ASSERT_EQ(array.pArray->m_RowCount, 1);
    EXPECT_EQ(array.pArray->m_pRows[0].m_Length, 1);
    RValue seven = MakeReal(7.0);
    Array_SetValue(&array, &seven, 0);
    EXPECT_EQ(RValue_ToInt32(&array), 7);
    EXPECT_DOUBLE_EQ(RValue_ToReal(&array), 7.0);
    RValue_Release(&array);
}

TEST_F(ArgReadersTest, HashOfKinds)
{
    RValue real = MakeReal(-2.7);
    RValue text = MakeString("abc");
    RValue none = MakeString(nullptr);
    RValue i32 = MakeInt32(9);
    // Reals are truncated towards zero and then wrapped, so -2.7 becomes -2, or 4294967294
    // unsigned.
    EXPECT_EQ(RValue_ToHash(&real), static_cast<uint32_t>(-2));
    EXPECT_EQ(RValue_ToHash(&text), 0xCADBBE3Du);
    EXPECT_EQ(RValue_ToHash(&none), 0u);
    EXPECT_EQ(RValue_ToHash(&i32), 9u);
    RValue_Release(&text);
    RValue_Release(&none);
}

std::string TextForm(const RValue& value)
{
    // An empty start, end and capacity let RValue_AppendText allocate the buffer itself. The text
    // is copied out before the buffer goes back to MemoryManager.
    int capacity = 0;
    char* start = nullptr;
    char* end = nullptr;
    RValue_AppendText(&start, &end, &capacity, &value);
    std::string text = start != nullptr ? start : "";
    MemoryManager::Free(start);
    return text;
}

TEST_F(ArgReadersTest, TextFormOfValues)
{
    // 1e20 is whole but beyond the int64 range, so it takes the two-decimal form, whereas 7 prints
    // as an integer. NaN prints as the smallest int64, -2^63.
    EXPECT_EQ(TextForm(MakeReal(1e20)), "100000000000000000000.00");
    EXPECT_EQ(TextForm(MakeReal(-0.5)), "-0.50");
    EXPECT_EQ(TextForm(MakeReal(7)), "7");
    EXPECT_EQ(TextForm(MakeReal(std::numeric_limits<double>::quiet_NaN())), "-9223372036854775808");
    EXPECT_EQ(TextForm(MakeKind(KIND_UNDEFINED)), "undefined");
    EXPECT_EQ(TextForm(MakeInt64(-5)), "-5");
    EXPECT_EQ(TextForm(MakeBool(false)), "0");
    EXPECT_EQ(TextForm(MakeKind(KIND_NULL)), "");

    RValue array = MakeKind(KIND_UNDEFINED);
    array.pArray = Array_Create(&array);
    array.kind = KIND_ARRAY;
    EXPECT_EQ(TextForm(array), "{  }");
    for (int i = 0; i < 3; ++i)
    {
        RValue n = MakeReal(i + 1);
        Array_SetValue(&array, &n, i);
    }
    // A row adds its elements in braces followed by a comma and a space, which is why two spaces
    // stand before the last brace, as they do in an empty array.
    EXPECT_EQ(TextForm(array), "{ { 1,2,3 },  }");
    RValue_Release(&array);
}

TEST_F(ArgReadersTest, TextFormStopsAtArraysThatContainThemselves)
{
    RValue array = MakeKind(KIND_UNDEFINED);
    array.pArray = Array_Create(&array);
    array.kind = KIND_ARRAY;
    // Two elements that hold the array itself, written in place by its owner.
    Array_SetElement(&array, &array, 0);
    Array_SetElement(&array, &array, 1);
    // When printing meets the array again inside itself, it writes the empty form instead of
    // descending, once for each of the two elements.
    EXPECT_EQ(TextForm(array), "{ { {  },{  } },  }");

    // A payload shared by two siblings prints in full in each.
    RValue outer = MakeKind(KIND_UNDEFINED);
    RValue inner = MakeKind(KIND_UNDEFINED);
    RValue one = MakeReal(1);
    // Array_SetValue turns an undefined value into an array, so inner and outer need no
    // Array_Create.
    Array_SetValue(&inner, &one, 0);
    Array_SetValue(&outer, &inner, 0);
    Array_SetValue(&outer, &inner, 1);
    // The guard may therefore cover only arrays still being printed: one that remembered all
    // arrays already seen would leave the second sibling empty.
    EXPECT_EQ(TextForm(outer), "{ { { { 1 },  },{ { 1 },  } },  }");

    // Break the cycle so the array can be freed.
    RValue zero = MakeReal(0);
    // While the elements refer to their own array, its reference count cannot reach zero, so both
    // are overwritten before the release.
    Array_SetElement(&array, &zero, 0);
    Array_SetElement(&array, &zero, 1);
    RValue_Release(&array);
    RValue_Release(&outer);
    RValue_Release(&inner);
}

} // namespace
