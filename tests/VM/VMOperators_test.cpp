// Each operator family's typed paths and error messages, one table per family. Every case is a small assembled
// program whose last value (converted to a variable) is the result.
#include "VM/VMProgram.h"

#include <gtest/gtest.h>

#include "Code/ValueFixture.h"
#include "Files/Debug/Debug_State.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

namespace
{
struct SOpCase
{
    const char* body;  // instructions that leave one variable on the stack
    double number;     // the expected real payload (ignored when text or error is set)
    const char* text;  // the expected string, or null
    const char* error; // the expected error message, or null
    uint32_t kind = KIND_REAL;
};

void PrintTo(const SOpCase& c, std::ostream* os)
{
    *os << c.body;
}

class VMOperatorTable : public testing::TestWithParam<SOpCase>
{
};

// The case's program, run whole; with a debugger attached every instruction goes through its plain handler.
void ExpectCase(const SOpCase& c, bool debuggerAttached)
{
    CVMProgram p(std::string(".code op\n") + c.body + "\nret.v\n");
    ASSERT_TRUE(p.Ok()) << p.Error();
    // Only the run's errors: loading the program starts subsystems that report to the error console.
    ErrorCapture errors;
    g_DebugRun.connected = debuggerAttached;
    RValue r = p.Run();
    g_DebugRun.connected = false;
    if (c.error != nullptr)
    {
        EXPECT_TRUE(errors.Contains(c.error)) << errors.Text();
    }
    else
    {
        EXPECT_EQ(errors.Text(), "");
        if (c.text != nullptr)
        {
            EXPECT_EQ(r.Kind(), KIND_STRING);
            EXPECT_EQ(TextOf(r), c.text);
        }
        else
        {
            EXPECT_EQ(r.Kind(), c.kind);
            if (c.kind == KIND_INT64)
                EXPECT_EQ(r.v64, static_cast<int64_t>(c.number));
            else if (std::isinf(c.number))
                EXPECT_EQ(r.val, c.number);
            else
                EXPECT_DOUBLE_EQ(r.val, c.number);
        }
    }
    RValue_Release(&r);
}

TEST_P(VMOperatorTable, GivesTheResultOrTheMessage)
{
    ExpectCase(GetParam(), false);
}

// A debugger stops the game at an error, so only the cases that run clean are run with one attached.
class VMOperatorTableDebugged : public VMOperatorTable
{
};

TEST_P(VMOperatorTableDebugged, GivesTheSameResultInstructionByInstruction)
{
    ExpectCase(GetParam(), true);
}

template <size_t N> std::vector<SOpCase> CleanCases(const SOpCase (&cases)[N])
{
    std::vector<SOpCase> clean;
    for (const SOpCase& c : cases)
        if (c.error == nullptr) clean.push_back(c);
    return clean;
}

// An array value: a local holding [1].
#define ARRAY_LOCAL "push.d 1\nconv.d.v\npush.i 0\npop.v.v local.arr[]\npush.v local.arr\n"
constexpr double kInf = std::numeric_limits<double>::infinity();

const SOpCase kArithmetic[] = {
    {"push.i 7\npush.i 10\nsub.i.i\nconv.i.v", -3, nullptr, nullptr},
    // A typed result takes a typed item's room, and a variable on either side makes a variable result.
    {"push.i 100\npush.i 2\npush.i 3\nmul.i.i\nadd.i.i\nconv.i.v", 106, nullptr, nullptr},
    {"push.i 2\npush.i 3\nconv.i.v\nmul.v.i", 6, nullptr, nullptr},
    {"push.i 2\nconv.i.v\npush.i 3\nmul.i.v", 6, nullptr, nullptr},
    {"push.i 2147483647\npush.i 1\nadd.i.i\nconv.i.v", -2147483648.0, nullptr, nullptr},
    {"push.d 2.5\npush.l 2\nadd.l.d\nconv.d.v", 4.5, nullptr, nullptr},
    {"push.l 9\npush.i 4\nmul.i.l\nconv.l.v", 36, nullptr, nullptr, KIND_INT64},
    {"push.i 7\npush.i 2\ndiv.i.i\nconv.i.v", 3, nullptr, nullptr},
    {"push.d 7\npush.i 2\ndiv.i.d\nconv.d.v", 3.5, nullptr, nullptr},
    {"push.d 1\npush.d 0\ndiv.d.d\nconv.d.v", kInf, nullptr, nullptr},
    {"push.i 1\npush.i 0\ndiv.i.i\nconv.i.v", 0, nullptr, "DoDiv :: Divide by zero"},
    {"push.i -2147483648\npush.i -1\ndiv.i.i\nconv.i.v", -2147483648.0, nullptr, nullptr},
    {"push.d 7.9\npush.d 2.2\nrem.d.d\nconv.d.v", 3, nullptr, nullptr},
    {"push.d 7\npush.d 0.5\nrem.d.d\nconv.d.v", 0, nullptr, "DoRem :: Divide by zero"},
    {"push.d -7\npush.d 3\nmod.d.d\nconv.d.v", -1, nullptr, nullptr},
    {"push.d 1\npush.d 1e-11\nmod.d.d\nconv.d.v", 0, nullptr, "DoMod :: Divide by zero"},
    {"push.i -7\npush.i 3\nmod.i.i\nconv.i.v", -1, nullptr, nullptr},
    {"push.i 5\npush.i 0\nmod.i.i\nconv.i.v", 0, nullptr, "DoMod :: Divide by zero"},
    // Longs through every operator, ints through the slow path, the quotient instruction's truncations and the
    // remainder of a real by an int.
    {"push.l 10\npush.l 3\nsub.l.l\nconv.l.v", 7, nullptr, nullptr, KIND_INT64},
    {"push.i 6\npush.l 4\nsub.l.i\nconv.l.v", 2, nullptr, nullptr, KIND_INT64},
    {"push.l 10\npush.l 3\ndiv.l.l\nconv.l.v", 3, nullptr, nullptr, KIND_INT64},
    {"push.l 10\npush.l 0\ndiv.l.l\nconv.l.v", 0, nullptr, "DoDiv :: Divide by zero"},
    {"push.l 10\npush.l 3\nrem.l.l\nconv.l.v", 3, nullptr, nullptr, KIND_INT64},
    {"push.l -10\npush.l 3\nmod.l.l\nconv.l.v", -1, nullptr, nullptr, KIND_INT64},
    {"push.l 7\npush.l -1\nmod.l.l\nconv.l.v", 0, nullptr, nullptr, KIND_INT64},
    {"push.l 7\npush.l 0\nmod.l.l\nconv.l.v", 0, nullptr, "DoMod :: Divide by zero"},
    {"push.i 7\npush.i 3\nmul.i.i\nconv.i.v", 21, nullptr, nullptr},
    {"push.i 65536\npush.i 65536\nmul.i.i\nconv.i.v", 0, nullptr, nullptr},
    {"push.d 1.5\npush.i 2\nmul.i.d\nconv.d.v", 3, nullptr, nullptr},
    {"push.i 7\npush.i 2\nrem.i.i\nconv.i.v", 3, nullptr, nullptr},
    {"push.i -2147483648\npush.i -1\nrem.i.i\nconv.i.v", -2147483648.0, nullptr, nullptr},
    {"push.i 7\npush.d 2.9\nrem.d.i\nconv.d.v", 3, nullptr, nullptr},
    {"push.d 7.9\npush.i 2\nrem.i.d\nconv.d.v", 3, nullptr, nullptr},
    {"push.i 7\npush.i 0\nrem.i.i\nconv.i.v", 0, nullptr, "DoRem :: Divide by zero"},
    {"push.d 7.5\npush.i 2\nmod.i.d\nconv.d.v", 1.5, nullptr, nullptr},
    {"push.d 7\npush.i 0\nmod.i.d\nconv.d.v", 0, nullptr, "DoMod :: Divide by zero"},
    {"push.d 7\npush.d 0.5\nmod.d.d\nconv.d.v", 0, nullptr, nullptr},
    {"push.d 2.9\npush.s \"ab\"\nmul.s.d\nconv.s.v", 0, "abab", nullptr},
    {"push.s \"ab\"\npush.s \"cd\"\nadd.s.s\nconv.s.v", 0, "abcd", nullptr},
    {"push.s \"ab\"\nconv.s.v\npush.s \"cd\"\nadd.s.v", 0, "abcd", nullptr},
    {"push.s \"ab\"\npush.s \"cd\"\nsub.s.s\nconv.s.v", 0, nullptr,
     "DoSub :: Execution Engine - Cannot operate on string type"},
    {"push.i 3\npush.s \"ab\"\nmul.s.i\nconv.s.v", 0, "ababab", nullptr},
    {"push.i -2\npush.s \"ab\"\nmul.s.i\nconv.s.v", 0, "", nullptr},
    {"push.s \"ab\"\npush.i 3\nmul.i.s\nconv.s.v", 0, nullptr, "DoMul :: Execution Error"},
    {"push.f 1.5\npush.d 1\nadd.d.f\nconv.d.v", 0, nullptr, "DoAdd :: Execution Error"},
    {ARRAY_LOCAL "push.d 1\nsub.d.v", 0, nullptr, "DoSub :2: illegal array use"},
    {"push.d 1\n" ARRAY_LOCAL "add.v.d", 0, nullptr, "DoAdd :1: illegal array use"},
    {ARRAY_LOCAL "push.d 1\nmul.d.v", 0, nullptr, "Variable is malformed"},
    {"push.d 1\n" ARRAY_LOCAL "div.v.d", 0, nullptr, "DoDiv :1: illegal array use"},
    {"push.d 1\npush.s \"x\"\nconv.s.v\ndiv.v.d", 0, nullptr,
     "DoDiv :1: Execution Engine - Cannot operate on string type"},
    // An int on top of a real variable, and plain numbers through locals (a local that held a string included).
    {"push.d 2.5\nconv.d.v\npush.i 2\nsub.i.v", 0.5, nullptr, nullptr},
    {"push.d 7\nconv.d.v\npush.i 0\ndiv.i.v", kInf, nullptr, nullptr},
    // The int pushed for the operator after it, with a variable that holds no real below, and an operator reached by
    // a branch while the push before it never runs.
    {"push.l 5\nconv.l.v\npush.i 2\nadd.i.v", 7, nullptr, nullptr, KIND_INT64},
    {"push.d 10\nconv.d.v\npush.i 5\nb at\npush.i 1\nat:\nadd.i.v", 15, nullptr, nullptr},
    {"push.d 1.5\nconv.d.v\npop.v.v local.x\npush.v local.x\npush.v local.x\nadd.v.v", 3, nullptr, nullptr},
    {"push.s \"ab\"\nconv.s.v\npop.v.v local.x\npush.d 2\nconv.d.v\npop.v.v local.x\npush.v local.x", 2, nullptr,
     nullptr},
    {"push.s \"x\"\nconv.s.v\npush.d 1\ndiv.d.v", 0, nullptr,
     "DoDiv :: Execution Engine - Cannot operate on string type"},
};
INSTANTIATE_TEST_SUITE_P(Arithmetic, VMOperatorTable, testing::ValuesIn(kArithmetic));
INSTANTIATE_TEST_SUITE_P(Arithmetic, VMOperatorTableDebugged, testing::ValuesIn(CleanCases(kArithmetic)));

const SOpCase kConversion[] = {
    {"push.d 2.7\nconv.d.i\nconv.i.v", 2, nullptr, nullptr},
    {"push.d -2.7\nconv.d.i\nconv.i.v", -2, nullptr, nullptr},
    {"push.d 0.5\nconv.d.b\nconv.b.v", 0, nullptr, nullptr, KIND_BOOL},
    {"push.d 0.51\nconv.d.b\nconv.b.v", 1, nullptr, nullptr, KIND_BOOL},
    {"push.s \"true\"\nconv.s.b\nconv.b.v", 1, nullptr, nullptr, KIND_BOOL},
    {"push.s \"yes\"\nconv.s.b\nconv.b.v", 0, nullptr, nullptr, KIND_BOOL},
    {"push.s \"12ab\"\nconv.s.i\nconv.i.v", 12, nullptr, nullptr},
    {"push.d 1e20\nconv.d.s\nconv.s.v", 0, "1e+20", nullptr},
    {"push.d 0.1\nconv.d.s\nconv.s.v", 0, "0.1", nullptr},
    {"push.i -5\nconv.i.s\nconv.s.v", 0, "-5", nullptr},
    {"push.b 1\nconv.b.s\nconv.s.v", 0, "true", nullptr},
    {"push.l 7\nconv.l.v", 7, nullptr, nullptr, KIND_INT64},
    {"push.b 1\nconv.b.v", 1, nullptr, nullptr, KIND_BOOL},
    // Each source class to each destination: truth of ints and reals, texts of longs and false, truncation and
    // wrapping into ints and longs, and variables of each kind converted to typed items.
    {"push.i 0\nconv.i.b\nconv.b.v", 0, nullptr, nullptr, KIND_BOOL},
    {"push.i -3\nconv.i.b\nconv.b.v", 0, nullptr, nullptr, KIND_BOOL},
    {"push.i 2\nconv.i.b\nconv.b.v", 1, nullptr, nullptr, KIND_BOOL},
    {"push.d -1\nconv.d.b\nconv.b.v", 0, nullptr, nullptr, KIND_BOOL},
    {"push.l 5000000000\nconv.l.s\nconv.s.v", 0, "5000000000", nullptr},
    {"push.b 0\nconv.b.s\nconv.s.v", 0, "false", nullptr},
    {"push.d -2.7\nconv.d.l\nconv.l.v", -2, nullptr, nullptr, KIND_INT64},
    {"push.i -5\nconv.i.d\nconv.d.v", -5, nullptr, nullptr},
    {"push.l 4294967297\nconv.l.i\nconv.i.v", 1, nullptr, nullptr},
    {"push.s \"2.5x\"\nconv.s.d\nconv.d.v", 2.5, nullptr, nullptr},
    {"push.s \"5000000000\"\nconv.s.l\nconv.l.v", 5000000000.0, nullptr, nullptr, KIND_INT64},
    {"push.d 1.5\nconv.d.f\nconv.f.d\nconv.d.v", 1.5, nullptr, nullptr},
    {"push.b 3\nconv.b.d\nconv.d.v", 1, nullptr, nullptr},
    {"push.d 2.5\nconv.d.v\nconv.v.s\nconv.s.v", 0, "2.5", nullptr},
    {"push.s \"3.5\"\nconv.s.v\nconv.v.d\nconv.d.v", 3.5, nullptr, nullptr},
    {"push.s \"true\"\nconv.s.v\nconv.v.b\nconv.b.v", 1, nullptr, nullptr, KIND_BOOL},
    {"push.b 1\nconv.b.v\nconv.v.i\nconv.i.v", 1, nullptr, nullptr},
    {"push.l 7\nconv.l.v\nconv.v.d\nconv.d.v", 7, nullptr, nullptr},
    // A float converts by its value; a bool item as 0 or 1.
    {"push.f 2.5\nconv.f.d\nconv.d.v", 2.5, nullptr, nullptr},
    {"push.b 2\nconv.b.i\nconv.i.v", 1, nullptr, nullptr},
    {"push.v local.never\nconv.v.d\nconv.d.v", 0, nullptr, "not set before reading it."},
    {ARRAY_LOCAL "conv.v.d\nconv.d.v", 0, nullptr, "DoConv :1: illegal array use"},
    {"push.d 1\nconv.d.v\nconv.v.v", 0, nullptr, "DoConv :: Execution Error"},
};
INSTANTIATE_TEST_SUITE_P(Conversion, VMOperatorTable, testing::ValuesIn(kConversion));
INSTANTIATE_TEST_SUITE_P(Conversion, VMOperatorTableDebugged, testing::ValuesIn(CleanCases(kConversion)));

// An undefined or null variable converts to each typed item as false: real 0, int 0, bool false, long 0, with no
// error.
TEST(VMConversion, UndefinedAndNullConvertAsFalse)
{
    const struct
    {
        const char* code;
        uint32_t kind;
    } cases[] = {
        {"conv.v.d\nret.d", KIND_REAL},  {"conv.v.i\nret.i", KIND_REAL},           {"conv.v.b\nret.b", KIND_BOOL},
        {"conv.v.l\nret.l", KIND_INT64}, {"conv.v.i\nconv.i.d\nret.d", KIND_REAL},
    };
    for (const auto& c : cases)
        for (const RValueKind kind : {KIND_UNDEFINED, KIND_NULL})
        {
            SCOPED_TRACE(testing::Message() << c.code << " of kind " << kind);
            CVMProgram p(std::string(".code conv\npush.v argument.0\n") + c.code + "\n");
            ASSERT_TRUE(p.Ok()) << p.Error();
            ErrorCapture errors;
            RValue argument = MakeKind(kind);
            RValue r = p.Run(0, 1, &argument);
            EXPECT_EQ(errors.Text(), "");
            EXPECT_EQ(r.Kind(), c.kind);
            EXPECT_EQ(c.kind == KIND_INT64 ? static_cast<double>(r.v64) : r.val, 0);
            RValue_Release(&r);
        }
}

const SOpCase kBitwise[] = {
    {"push.d 6.9\npush.d 3.2\nand.d.d\nconv.d.v", 2, nullptr, nullptr},
    {"push.i 4\npush.i 1\nor.i.i\nconv.i.v", 5, nullptr, nullptr},
    {"push.i 6\npush.i 3\nxor.i.i\nconv.i.v", 5, nullptr, nullptr},
    {"push.b 1\npush.b 0\nor.b.b\nconv.b.v", 1, nullptr, nullptr, KIND_BOOL},
    {"push.d 4\npush.b 2\nor.b.d\nconv.d.v", 4, nullptr, nullptr},
    {"push.d 1\npush.b 1\nxor.b.d\nconv.d.v", 0, nullptr, "DoXor :: Execution Error"},
    {"push.i 1\npush.i 33\nshl.i.i\nconv.i.v", 2, nullptr, nullptr},
    {"push.i -8\npush.i 1\nshr.i.i\nconv.i.v", -4, nullptr, nullptr},
    {"push.i -8\npush.i 1\nshr.i.i bits=0x8000\nconv.i.v", 2147483644.0, nullptr, nullptr},
    {"push.l 1\npush.i 40\nshl.i.l\nconv.l.v", 1099511627776.0, nullptr, nullptr, KIND_INT64},
    {"push.s \"a\"\npush.i 1\nand.i.s\nconv.d.v", 0, nullptr,
     "DoAnd :: Execution Engine - Cannot operate on string type"},
    {"push.i 1\npush.s \"a\"\nor.s.i\nconv.d.v", 0, nullptr,
     "DoOr :: Execution Engine - Cannot operate on string type"},
    {ARRAY_LOCAL "push.i 1\nshl.i.v", 0, nullptr, "DoShl :2: illegal array use"},
    {"push.i 1\n" ARRAY_LOCAL "shl.v.i", 0, nullptr, "DoShl :: illegal array use"},
    // Each operator on each class pair: longs, an int with a long or a real, bools alone and bools beside reals.
    {"push.l 12\npush.l 10\nand.l.l\nconv.l.v", 8, nullptr, nullptr, KIND_INT64},
    {"push.l 12\npush.i 3\nor.i.l\nconv.l.v", 15, nullptr, nullptr, KIND_INT64},
    {"push.i 12\npush.l 10\nxor.l.i\nconv.l.v", 6, nullptr, nullptr, KIND_INT64},
    {"push.i 6\npush.d 3\nand.d.i\nconv.d.v", 2, nullptr, nullptr},
    {"push.i 6\npush.d 3\nxor.d.i\nconv.d.v", 5, nullptr, nullptr},
    {"push.b 1\npush.b 1\nand.b.b\nconv.b.v", 1, nullptr, nullptr, KIND_BOOL},
    {"push.b 1\npush.b 0\nand.b.b\nconv.b.v", 0, nullptr, nullptr, KIND_BOOL},
    {"push.b 0\npush.b 0\nor.b.b\nconv.b.v", 0, nullptr, nullptr, KIND_BOOL},
    {"push.b 1\npush.b 2\nxor.b.b\nconv.b.v", 0, nullptr, nullptr, KIND_BOOL},
    {"push.b 0\npush.b 2\nxor.b.b\nconv.b.v", 1, nullptr, nullptr, KIND_BOOL},
    {"push.d 4\npush.b 1\nor.b.d\nconv.d.v", 5, nullptr, nullptr},
    {"push.b 1\npush.d 4\nor.d.b\nconv.d.v", 5, nullptr, nullptr},
    {"push.d 7\npush.b 2\nand.b.d\nconv.d.v", 2, nullptr, nullptr},
    // Shifts: the 64-bit path for a long value or count and for a real value; a real count gives a real.
    {"push.l 1\npush.i 65\nshl.i.l\nconv.l.v", 2, nullptr, nullptr, KIND_INT64},
    {"push.l -8\npush.i 1\nshr.i.l\nconv.l.v", -4, nullptr, nullptr, KIND_INT64},
    {"push.l -4611686018427387904\npush.i 0\nshr.i.l bits=0x8000\nconv.l.v", 4611686018427387904.0, nullptr, nullptr,
     KIND_INT64},
    {"push.i 1\npush.l 40\nshl.l.i\nconv.l.v", 1099511627776.0, nullptr, nullptr, KIND_INT64},
    {"push.i 3\npush.d 2\nshl.d.i\nconv.d.v", 12, nullptr, nullptr},
    {"push.d 3\npush.i 2\nshl.i.d\nconv.d.v", 12, nullptr, nullptr},
    {"push.d -8\npush.i 1\nshr.i.d\nconv.d.v", -4, nullptr, nullptr},
    {"push.i -8\npush.d 1\nshr.d.i bits=0x8000\nconv.d.v", 2147483644.0, nullptr, nullptr},
    // A typed result takes a typed item's room: what lies below it on the stack is read as it was.
    {"push.i 100\npush.i 1\npush.i 3\nshl.i.i\nadd.i.i\nconv.i.v", 108, nullptr, nullptr},
    {"push.i 100\npush.i -8\npush.i 1\nshr.i.i\nadd.i.i\nconv.i.v", 96, nullptr, nullptr},
    {"push.i 100\npush.i 12\npush.i 10\nand.i.i\nadd.i.i\nconv.i.v", 108, nullptr, nullptr},
    {"push.i 100\npush.i 12\npush.i 3\nxor.i.i\nadd.i.i\nconv.i.v", 115, nullptr, nullptr},
    // Negation and complement of each typed item and of real, bool and long variables.
    {"push.i 5\nneg.i\nconv.i.v", -5, nullptr, nullptr},
    {"push.l 5000000000\nneg.l\nconv.l.v", -5000000000.0, nullptr, nullptr, KIND_INT64},
    {"push.d 2.5\nneg.d\nconv.d.v", -2.5, nullptr, nullptr},
    {"push.f 1.5\nneg.f\nconv.f.d\nconv.d.v", -1.5, nullptr, nullptr},
    {"push.l 5\nconv.l.v\nneg.v", -5, nullptr, nullptr, KIND_INT64},
    {"push.b 1\nconv.b.v\nneg.v", -1, nullptr, nullptr, KIND_BOOL},
    {"push.d 5\nnot.d\nconv.d.v", -6, nullptr, nullptr},
    {"push.f 5\nnot.f\nconv.f.d\nconv.d.v", -6, nullptr, nullptr},
    {"push.l 0\nnot.l\nconv.l.v", -1, nullptr, nullptr, KIND_INT64},
    {"push.d 5\nconv.d.v\nnot.v", -6, nullptr, nullptr},
    {"push.l 5\nconv.l.v\nnot.v", -6, nullptr, nullptr, KIND_INT64},
    {"push.b 1\nneg.b\nconv.i.v", -1, nullptr, nullptr},
    {"push.d 2.5\nconv.d.v\nneg.v", -2.5, nullptr, nullptr},
    {"push.b 2\nnot.b\nconv.i.v", 0, nullptr, nullptr},
    {"push.i 0\nnot.i\nconv.i.v", -1, nullptr, nullptr},
    {"push.s \"a\"\nneg.s\nconv.s.v", 0, nullptr, "DoNeg :: Execution Engine - Cannot operate on string type"},
    {ARRAY_LOCAL "neg.v", 0, nullptr, "DoNeg :1: illegal array use"},
    {ARRAY_LOCAL "not.v", 0, nullptr, "DoNot :: illegal array use"},
};
INSTANTIATE_TEST_SUITE_P(Bitwise, VMOperatorTable, testing::ValuesIn(kBitwise));
INSTANTIATE_TEST_SUITE_P(Bitwise, VMOperatorTableDebugged, testing::ValuesIn(CleanCases(kBitwise)));

const SOpCase kComparison[] = {
    {"push.s \"1\"\npush.d 1\ncmp.d.s eq\nconv.b.v", 0, nullptr, nullptr, KIND_BOOL},
    {"push.s \"1\"\npush.d 1\ncmp.d.s ne\nconv.b.v", 1, nullptr, nullptr, KIND_BOOL},
    {"push.d 0.5\npush.d 0.50000000001\ncmp.d.d eq\nconv.b.v", 1, nullptr, nullptr, KIND_BOOL},
    {"push.d 1.7\npush.b 1\ncmp.b.d eq\nconv.b.v", 1, nullptr, nullptr, KIND_BOOL},
    {"push.b 1\npush.l 1\ncmp.l.b eq\nconv.b.v", 0, nullptr, nullptr, KIND_BOOL},
    {"push.b 1\npush.l 1\ncmp.l.b ne\nconv.b.v", 1, nullptr, nullptr, KIND_BOOL},
    {"push.s \"abc\"\npush.s \"abd\"\ncmp.s.s lt\nconv.b.v", 1, nullptr, nullptr, KIND_BOOL},
    {"push.s \"\"\npush.s \"\"\ncmp.s.s eq\nconv.b.v", 1, nullptr, nullptr, KIND_BOOL},
    {"push.i 3\npush.i 3\ncmp.i.i ge\nconv.b.v", 1, nullptr, nullptr, KIND_BOOL},
    {"push.i 2\npush.l 3\ncmp.l.i gt\nconv.b.v", 0, nullptr, nullptr, KIND_BOOL},
    {ARRAY_LOCAL "push.v local.arr\ncmp.v.v eq\nconv.b.v", 1, nullptr, nullptr, KIND_BOOL},
    {"push.d 1\nconv.d.v\npush.d 1\ncmp.d.v eq\nconv.b.v", 1, nullptr, nullptr, KIND_BOOL},
    {"push.d 2.5\nconv.d.v\npush.i 2\ncmp.i.v gt\nconv.b.v", 1, nullptr, nullptr, KIND_BOOL},
    {"push.d 2\nconv.d.v\npush.i 2\ncmp.i.v ne\nconv.b.v", 0, nullptr, nullptr, KIND_BOOL},
    {"push.l 3\nconv.l.v\npush.i 2\ncmp.i.v gt\nconv.b.v", 1, nullptr, nullptr, KIND_BOOL},
    {"push.d 1\nconv.d.v\npush.i 5\nb at\npush.i 0\nat:\ncmp.i.v lt\nconv.b.v", 1, nullptr, nullptr, KIND_BOOL},
    {"push.d 1\nconv.d.v\npush.d 2\nconv.d.v\ncmp.v.v lt\nconv.b.v", 1, nullptr, nullptr, KIND_BOOL},
    // Every comparison on a smaller, an equal and a greater pair, and each class pair the table has.
    {"push.i 2\npush.i 3\ncmp.i.i lt\nconv.b.v", 1, nullptr, nullptr, KIND_BOOL},
    {"push.i 2\npush.i 3\ncmp.i.i le\nconv.b.v", 1, nullptr, nullptr, KIND_BOOL},
    {"push.i 2\npush.i 3\ncmp.i.i eq\nconv.b.v", 0, nullptr, nullptr, KIND_BOOL},
    {"push.i 2\npush.i 3\ncmp.i.i ne\nconv.b.v", 1, nullptr, nullptr, KIND_BOOL},
    {"push.i 2\npush.i 3\ncmp.i.i ge\nconv.b.v", 0, nullptr, nullptr, KIND_BOOL},
    {"push.i 2\npush.i 3\ncmp.i.i gt\nconv.b.v", 0, nullptr, nullptr, KIND_BOOL},
    {"push.i 3\npush.i 3\ncmp.i.i lt\nconv.b.v", 0, nullptr, nullptr, KIND_BOOL},
    {"push.i 3\npush.i 3\ncmp.i.i le\nconv.b.v", 1, nullptr, nullptr, KIND_BOOL},
    {"push.i 3\npush.i 3\ncmp.i.i gt\nconv.b.v", 0, nullptr, nullptr, KIND_BOOL},
    {"push.s \"b\"\npush.s \"a\"\ncmp.s.s lt\nconv.b.v", 0, nullptr, nullptr, KIND_BOOL},
    {"push.s \"b\"\npush.s \"a\"\ncmp.s.s le\nconv.b.v", 0, nullptr, nullptr, KIND_BOOL},
    {"push.s \"b\"\npush.s \"a\"\ncmp.s.s gt\nconv.b.v", 1, nullptr, nullptr, KIND_BOOL},
    {"push.s \"b\"\npush.s \"a\"\ncmp.s.s ge\nconv.b.v", 1, nullptr, nullptr, KIND_BOOL},
    {"push.d 2.5\npush.i 2\ncmp.i.d gt\nconv.b.v", 1, nullptr, nullptr, KIND_BOOL},
    {"push.i 2\npush.d 2.5\ncmp.d.i lt\nconv.b.v", 1, nullptr, nullptr, KIND_BOOL},
    {"push.l 3\npush.d 2.5\ncmp.d.l gt\nconv.b.v", 1, nullptr, nullptr, KIND_BOOL},
    {"push.i 1\npush.l 5000000000\ncmp.l.i lt\nconv.b.v", 1, nullptr, nullptr, KIND_BOOL},
    {"push.l 5000000000\npush.l 5000000000\ncmp.l.l eq\nconv.b.v", 1, nullptr, nullptr, KIND_BOOL},
    {"push.d 2.5\npush.b 1\ncmp.b.d gt\nconv.b.v", 1, nullptr, nullptr, KIND_BOOL},
    {"push.b 1\npush.s \"x\"\ncmp.s.b eq\nconv.b.v", 1, nullptr, nullptr, KIND_BOOL},
    {"push.b 0\npush.s \"x\"\ncmp.s.b lt\nconv.b.v", 1, nullptr, nullptr, KIND_BOOL},
    {"push.s \"1\"\npush.i 1\ncmp.i.s ne\nconv.b.v", 1, nullptr, nullptr, KIND_BOOL},
    {"push.s \"1\"\npush.i 1\ncmp.i.s lt\nconv.b.v", 0, nullptr, nullptr, KIND_BOOL},
    {"push.s \"a\"\nconv.s.v\npush.s \"b\"\nconv.s.v\ncmp.v.v lt\nconv.b.v", 1, nullptr, nullptr, KIND_BOOL},
    {"push.s \"a\"\nconv.s.v\npush.s \"a\"\nconv.s.v\ncmp.v.v ne\nconv.b.v", 0, nullptr, nullptr, KIND_BOOL},
    // A pair with a float has no entry: never equal, whatever the values, and only != holds.
    {"push.f 1.5\npush.f 1.5\ncmp.f.f eq\nconv.b.v", 0, nullptr, nullptr, KIND_BOOL},
    {"push.f 1.5\npush.d 1.5\ncmp.d.f ge\nconv.b.v", 0, nullptr, nullptr, KIND_BOOL},
    {"push.i 1\npush.f 1\ncmp.f.i ne\nconv.b.v", 1, nullptr, nullptr, KIND_BOOL},
    // A bool item counts its stored number.
    {"push.b 2\npush.i 2\ncmp.i.b eq\nconv.b.v", 1, nullptr, nullptr, KIND_BOOL},
    // Two comparisons of other kinds in a row, on each operand form the interpreter compares in place: each decides
    // by its own instruction, not by the one before it.
    {"push.i 2\npush.i 3\ncmp.i.i lt\npush.i 3\npush.i 3\ncmp.i.i eq\nand.b.b\nconv.b.v", 1, nullptr, nullptr,
     KIND_BOOL},
    {"push.d 2\npush.d 3\ncmp.d.d lt\npush.d 3\npush.d 3\ncmp.d.d ge\nand.b.b\nconv.b.v", 1, nullptr, nullptr,
     KIND_BOOL},
    {"push.d 3\npush.d 3\ncmp.d.d eq\npush.d 4\npush.d 3\ncmp.d.d gt\nand.b.b\nconv.b.v", 1, nullptr, nullptr,
     KIND_BOOL},
    {"push.d 1\nconv.d.v\npush.d 2\nconv.d.v\ncmp.v.v le\npush.d 2\nconv.d.v\npush.d 1\nconv.d.v\ncmp.v.v ne\n"
     "and.b.b\nconv.b.v",
     1, nullptr, nullptr, KIND_BOOL},
    {"push.d 2\npush.d 2.5\ncmp.d.d lt\npush.d 2.5\nconv.d.v\npush.i 2\ncmp.i.v gt\nand.b.b\nconv.b.v", 1, nullptr,
     nullptr, KIND_BOOL},
};
INSTANTIATE_TEST_SUITE_P(Comparison, VMOperatorTable, testing::ValuesIn(kComparison));
INSTANTIATE_TEST_SUITE_P(Comparison, VMOperatorTableDebugged, testing::ValuesIn(CleanCases(kComparison)));
} // namespace

// After a refused conversion the code goes on with one item of the destination type in the variable's place, holding
// what the argument readers give for the refused variable; the real pushed before it is left whole.
TEST(VMOperatorRefusals, ARefusedConversionLeavesOneItemOfItsDestination)
{
    struct SCase
    {
        const char* conv; // from the variable's item to a real item
        double number;
    };
    const SCase cases[] = {
        {"conv.v.d", 0.1},
        {"conv.v.f\nconv.f.d", 0.1},
        {"conv.v.i\nconv.i.d", 0.1},
        {"conv.v.l\nconv.l.d", 0.1},
    };
    for (const SCase& c : cases)
    {
        CVMProgram p(std::string(".code op\npush.d 0.1\n") + ARRAY_LOCAL + c.conv + "\nadd.d.d\nconv.d.v\nret.v\n");
        ASSERT_TRUE(p.Ok()) << p.Error();
        ErrorCapture errors;
        RValue r = p.Run();
        EXPECT_TRUE(errors.Contains("DoConv :1: illegal array use")) << c.conv << ": " << errors.Text();
        EXPECT_EQ(r.Kind(), KIND_REAL) << c.conv;
        EXPECT_EQ(r.val, c.number) << c.conv;
        RValue_Release(&r);
    }
}

// The same for the refused variable's bool and string items: the bool the readers give (false for an array), and
// the array's text form; the run goes on after the error.
TEST(VMOperatorRefusals, ARefusedConversionToABoolOrAStringGivesTheReadersValue)
{
    struct SCase
    {
        const char* conv; // from the variable's item to a variable
        uint32_t kind;
        double number;
        const char* text;
    };
    const SCase cases[] = {
        {"conv.v.b\nconv.b.v", KIND_BOOL, 0, nullptr},
        {"conv.v.s\nconv.s.v", KIND_STRING, 0, "{ { 1 },  }"},
    };
    for (const SCase& c : cases)
    {
        CVMProgram p(std::string(".code op\n") + ARRAY_LOCAL + c.conv + "\nret.v\n");
        ASSERT_TRUE(p.Ok()) << p.Error();
        ErrorCapture errors;
        RValue r = p.Run();
        EXPECT_TRUE(errors.Contains("DoConv :1: illegal array use")) << c.conv << ": " << errors.Text();
        ASSERT_EQ(r.Kind(), c.kind) << c.conv;
        if (c.text != nullptr)
            EXPECT_EQ(TextOf(r), c.text) << c.conv;
        else
            EXPECT_EQ(r.val, c.number) << c.conv;
        RValue_Release(&r);
    }
}

// A pointer value has no conversion either: its own message, and the readers' 0 in its place.
TEST(VMOperatorRefusals, APointerVariableIsRefusedWithItsOwnMessage)
{
    CVMProgram p(".code op\npush.d 0.5\npush.v argument.0\nconv.v.d\nadd.d.d\nconv.d.v\nret.v\n");
    ASSERT_TRUE(p.Ok()) << p.Error();
    RValue argument = MakeKind(KIND_PTR);
    argument.ptr = nullptr;
    ErrorCapture errors;
    RValue r = p.Run(0, 1, &argument);
    EXPECT_TRUE(errors.Contains("DoConv :1: illegal pointer use")) << errors.Text();
    EXPECT_EQ(r.Kind(), KIND_REAL);
    EXPECT_EQ(r.val, 0.5);
    RValue_Release(&r);
}

// Each binary operator refuses an array, a pointer, an undefined value and a value of no number kind on either side,
// naming itself and the refused side (1 the top item, 2 the one below) as its own message table words it.
TEST(VMOperatorRefusals, EveryOperatorNamesTheRefusedKindAndSide)
{
    struct SRow
    {
        const char* op;
        // Top item refused: array, pointer, undefined, other; then the same for the item below.
        std::vector<std::string> messages;
    };
    const SRow rows[] = {
        {"add",
         {"DoAdd :1: illegal array use", "DoAdd :1: illegal pointer use", "DoAdd :1: undefined value",
          "DoAdd :1: Malformed variable", "DoAdd :2: illegal array use", "DoAdd :2: illegal pointer use",
          "DoAdd :2: undefined value", "DoAdd :2: Malformed variable"}},
        {"sub",
         {"DoSub :1: illegal array use", "DoSub :1: illegal pointer use", "DoSub :1: undefined value",
          "DoSub :1: Malformed variable", "DoSub :2: illegal array use", "DoSub :2: illegal pointer use",
          "DoSub :2: undefined value", "DoSub :2: Malformed variable"}},
        {"mul",
         {"illegal array use", "illegal pointer use", "undefined value", "Variable is malformed",
          "Variable is malformed", "illegal pointer use", "undefined value", "Variable is malformed"}},
        {"div",
         {"DoDiv :1: illegal array use", "DoDiv :1: illegal pointer use", "DoDiv :1: undefined value",
          "DoDiv :1: Malformed variable", "DoDiv :2: illegal array use", "DoDiv :2: illegal pointer use",
          "DoDiv :2: undefined value", "DoDiv :2: Malformed variable"}},
        {"rem",
         {"DoRem :1: illegal array use", "DoRem :1: illegal pointer use", "DoRem :1: undefined value",
          "DoRem :1: Malformed variable", "DoRem :2: illegal array use", "DoRem :2: illegal pointer use",
          "DoRem :2: undefined value", "DoRem :2: Malformed variable"}},
        {"mod",
         {"DoMod :1: illegal array use", "DoMod :1: illegal pointer use", "DoMod :1: undefined value",
          "DoMod :1: Malformed variable", "DoMod :2: illegal array use", "DoMod :2: illegal pointer use",
          "DoMod :2: undefined value", "DoMod :2: Malformed variable"}},
        {"and",
         {"DoAnd :1: illegal array use", "DoAnd :1: illegal pointer use", "DoAnd :1: undefined value",
          "DoAnd :1: Malformed variable", "DoAnd :2: illegal array use", "DoAnd :2: illegal pointer use",
          "DoAnd :2: undefined value", "DoAnd :2: Malformed variable"}},
        {"or",
         {"DoOr :1: illegal array use", "DoOr :1: illegal pointer use", "DoOr :1: undefined value",
          "DoOr :1: Malformed variable", "DoOr :2: illegal array use", "DoOr :2: illegal pointer use",
          "DoOr :2: undefined value", "DoOr :2: Malformed variable"}},
        {"xor",
         {"DoXor :1: illegal array use", "DoXor :1: illegal pointer use", "DoXor :1: undefined value",
          "DoXor :1: Malformed variable", "DoXor :2: illegal array use", "DoXor :2: illegal pointer use",
          "DoXor :2: undefined value", "DoXor :2: Malformed variable"}},
        {"shl",
         {"DoShl :: illegal array use", "DoShl :: illegal pointer use", "DoShl :: undefined value",
          "DoShl :: Malformed variable", "DoShl :2: illegal array use", "DoShl :2: illegal pointer use",
          "DoShl :2: undefined value", "DoShl :2: Malformed variable"}},
        {"shr",
         {"DoShr :1: illegal array use", "DoShr :1: illegal pointer use", "DoShr :1: undefined value",
          "DoShr :1: Malformed variable", "DoShr :2: illegal array use", "DoShr :2: illegal pointer use",
          "DoShr :2: undefined value", "DoShr :2: Malformed variable"}},
    };
    std::vector<RValue> refused(4);
    refused[1] = MakeKind(KIND_PTR);
    refused[1].ptr = nullptr;
    refused[2] = MakeKind(KIND_UNDEFINED);
    refused[3] = MakeKind(KIND_NULL);
    for (const SRow& row : rows)
        for (int side = 1; side <= 2; ++side)
            for (int kind = 0; kind < 4; ++kind)
            {
                // The refused value is argument 0 (an array made in the code for kind 0); the other operand is 6.
                const std::string value = kind == 0 ? std::string(ARRAY_LOCAL) : "push.v argument.0\n";
                const std::string six = "push.d 6\nconv.d.v\n";
                CVMProgram p(".code op\n" + (side == 1 ? six + value : value + six) + row.op + ".v.v\nret.v\n");
                ASSERT_TRUE(p.Ok()) << p.Error();
                ErrorCapture errors;
                RValue r = p.Run(0, 1, &refused[static_cast<size_t>(kind)]);
                const std::string& expected = row.messages[static_cast<size_t>((side - 1) * 4 + kind)];
                EXPECT_TRUE(errors.Contains(expected.c_str()))
                    << row.op << " side " << side << " kind " << kind << ": " << errors.Text();
                RValue_Release(&r);
            }
}

// The operators that take no strings refuse a string item and a variable holding a string on either side, each with
// its own tag.
TEST(VMOperatorRefusals, StringOperandsAreRefusedByTheOperatorsThatTakeNone)
{
    struct SRow
    {
        const char* op;
        // String item on top, string item below, string variable on top, string variable below.
        std::vector<std::string> messages;
    };
    const SRow rows[] = {
        {"sub",
         {"DoSub :: Execution Engine - Cannot operate on string type",
          "DoSub :: Execution Engine - Cannot operate on string type",
          "DoSub :: Execution Engine - Cannot operate on string type",
          "DoSub :: Execution Engine - Cannot operate on string type"}},
        {"div",
         {"DoDiv :: Execution Engine - Cannot operate on string type",
          "DoDiv :: Execution Engine - Cannot operate on string type",
          "DoDiv :1: Execution Engine - Cannot operate on string type",
          "DoDiv :: Execution Engine - Cannot operate on string type"}},
        {"rem",
         {"DoRem :: Execution Engine - Cannot operate on string type",
          "DoRem :: Execution Engine - Cannot operate on string type",
          "DoRem :1: Execution Engine - Cannot operate on string type",
          "DoRem :: Execution Engine - Cannot operate on string type"}},
        {"mod",
         {"DoMod :: Execution Engine - Cannot operate on string type",
          "DoMod :: Execution Engine - Cannot operate on string type",
          "DoMod :1: Execution Engine - Cannot operate on string type",
          "DoMod :: Execution Engine - Cannot operate on string type"}},
        {"and",
         {"DoAnd :: Execution Engine - Cannot operate on string type",
          "DoAnd :: Execution Engine - Cannot operate on string type",
          "DoAnd :1: Execution Engine - Cannot operate on string type",
          "DoAnd :2: Execution Engine - Cannot operate on string type"}},
        {"or",
         {"DoOr :: Execution Engine - Cannot operate on string type",
          "DoOr :2: Execution Engine - Cannot operate on string type",
          "DoOr :1: Execution Engine - Cannot operate on string type",
          "DoOr :2: Execution Engine - Cannot operate on string type"}},
        {"xor",
         {"DoXor :1: Execution Engine - Cannot operate on string type",
          "DoXor :2: Execution Engine - Cannot operate on string type",
          "DoXor :1: Execution Engine - Cannot operate on string type",
          "DoXor :2: Execution Engine - Cannot operate on string type"}},
        {"shl",
         {"DoShl :: Execution Engine - Cannot operate on string type",
          "DoShl :2: Execution Engine - Cannot operate on string type",
          "DoShl :: Execution Engine - Cannot operate on string type",
          "DoShl :2: Execution Engine - Cannot operate on string type"}},
        {"shr",
         {"DoShr :1: Execution Engine - Cannot operate on string type",
          "DoShr :2: Execution Engine - Cannot operate on string type",
          "DoShr :1: Execution Engine - Cannot operate on string type",
          "DoShr :2: Execution Engine - Cannot operate on string type"}},
    };
    const char* const bodies[] = {
        "push.d 6\npush.s \"a\"\n%s.s.d\nconv.d.v",
        "push.s \"a\"\npush.d 6\n%s.d.s\nconv.d.v",
        "push.d 6\nconv.d.v\npush.s \"a\"\nconv.s.v\n%s.v.v",
        "push.s \"a\"\nconv.s.v\npush.d 6\nconv.d.v\n%s.v.v",
    };
    for (const SRow& row : rows)
        for (size_t i = 0; i < 4; ++i)
        {
            char body[160];
            std::snprintf(body, sizeof body, bodies[i], row.op);
            CVMProgram p(std::string(".code op\n") + body + "\nret.v\n");
            ASSERT_TRUE(p.Ok()) << p.Error();
            ErrorCapture errors;
            RValue r = p.Run();
            EXPECT_TRUE(errors.Contains(row.messages[i])) << body << ": " << errors.Text();
            RValue_Release(&r);
        }
}

// The unary operators refuse an array, a pointer, an undefined value and a value of no number kind; the bitwise
// not calls all but the array malformed.
TEST(VMOperatorRefusals, UnaryOperatorsNameTheRefusedKind)
{
    struct SRow
    {
        const char* op;
        // Array, pointer, undefined, other.
        std::vector<std::string> messages;
    };
    const SRow rows[] = {
        {"neg",
         {"DoNeg :1: illegal array use", "DoNeg :1: illegal pointer use", "DoNeg :1: undefined value",
          "DoNeg :1: Malformed variable"}},
        {"not",
         {"DoNot :: illegal array use", "DoNot :: Malformed variable", "DoNot :: Malformed variable",
          "DoNot :: Malformed variable"}},
    };
    std::vector<RValue> refused(4);
    refused[1] = MakeKind(KIND_PTR);
    refused[1].ptr = nullptr;
    refused[2] = MakeKind(KIND_UNDEFINED);
    refused[3] = MakeKind(KIND_NULL);
    for (const SRow& row : rows)
        for (size_t kind = 0; kind < 4; ++kind)
        {
            const std::string value = kind == 0 ? std::string(ARRAY_LOCAL) : "push.v argument.0\n";
            CVMProgram p(".code op\n" + value + row.op + ".v\nret.v\n");
            ASSERT_TRUE(p.Ok()) << p.Error();
            ErrorCapture errors;
            RValue r = p.Run(0, 1, &refused[kind]);
            EXPECT_TRUE(errors.Contains(row.messages[kind])) << row.op << " kind " << kind << ": " << errors.Text();
            RValue_Release(&r);
        }
}
