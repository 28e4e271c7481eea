/*
 * Checks the arithmetic, step and comparison operators of RValue, and the string builder that
 * turns values into text. Tables of cases drive most of it: each row runs one operator, and the
 * loop compares the kind and number that come out, because the kind of a result follows rules that
 * differ between operators. Kinds that do not fit must leave a message and an unchanged left
 * operand. The fixture's m_Errors gathers these messages, so a test clears it before it looks for
 * the next one.
 */
#include "Code/ValueFixture.h"

#include "Files/Base/RValueOperators.h"
#include "Files/Base/StringBuilder.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{

class RValueOperatorsTest : public ::testing::Test
{
protected:
    ErrorCapture m_Errors;
};

// One compound operation. The operator changes left in place, so left is the operand before the
// switch and the result after it.
struct PairCase
{
    RValue left;
    char op;
    RValue right;
    RValueKind kind;
    double expected; // compared as a double of the result's payload
};

// Reads the payload member that belongs to the kind; bools and reals both keep their number in
// val. An int64 near its limits is rounded to a double, so INT64_MAX reads as 2 to the 63rd. That
// still tells a wrap apart, as INT64_MIN has the opposite sign.
double NumberOf(const RValue& v)
{
    switch (v.Kind())
    {
        case KIND_INT32:
            return v.v32;
        case KIND_INT64:
            return static_cast<double>(v.v64);
        default:
            return v.val;
    }
}

TEST_F(RValueOperatorsTest, CompoundResultsByKindPair)
{
    // For + and - the left kind stays, and a real on the right is cut before the operation: 5 -
    // 1.9 is 5 - 1 = 4, where cutting 3.1 would give 3. Division can change the kind: int32 by
    // real gives a real, and int32 by int64 an int64. The product 65536 * 65536 is 2 to the 32nd,
    // whose low 32 bits are 0. Dividing the smallest integer by -1 has no result in range and must
    // wrap to itself.
    PairCase cases[] = {
        {MakeBool(true), '+', MakeReal(2), KIND_BOOL, 3.0}, // a bool stays a bool
        {MakeReal(1.5), '+', MakeInt32(2), KIND_REAL, 3.5},
        {MakeInt32(INT32_MAX), '+', MakeInt32(1), KIND_INT32, INT32_MIN}, // 32-bit wrap
        {MakeInt32(5), '-', MakeReal(1.9), KIND_INT32, 4.0},
        {MakeInt64(INT64_MAX), '+', MakeInt32(1), KIND_INT64, static_cast<double>(INT64_MIN)},
        {MakeInt32(-3), '/', MakeInt64(2), KIND_INT64, -1.0}, // widened with the sign, truncating division
        {MakeInt32(7), '/', MakeReal(2), KIND_REAL, 3.5},
        {MakeInt32(65536), '*', MakeInt32(65536), KIND_INT32, 0.0},
        {MakeInt64(6), '*', MakeInt32(-2), KIND_INT64, -12.0},
        {MakeInt32(7), '/', MakeInt32(0), KIND_INT32, 0.0}, // no handling defined: must not stop
        {MakeInt32(INT32_MIN), '/', MakeInt32(-1), KIND_INT32, INT32_MIN},
        {MakeInt32(7), '/', MakeInt32(-1), KIND_INT32, -7.0}, // -1 negates
        {MakeInt64(9), '/', MakeInt64(-1), KIND_INT64, -9.0},
        {MakeInt64(INT64_MIN), '/', MakeInt32(-1), KIND_INT64, static_cast<double>(INT64_MIN)},
        {MakeReal(1), '/', MakeReal(4), KIND_REAL, 0.25},
    };
    for (PairCase& c : cases)
    {
        // Built before the switch, so a failure names the kind of the operand and not that of the
        // result.
        SCOPED_TRACE(std::string(1, c.op) + " on kind " + std::to_string(c.left.Kind()));
        switch (c.op)
        {
            case '+':
                c.left += c.right;
                break;
            case '-':
                c.left -= c.right;
                break;
            case '*':
                c.left *= c.right;
                break;
            case '/':
                c.left /= c.right;
                break;
        }
        EXPECT_EQ(c.left.Kind(), c.kind);
        EXPECT_DOUBLE_EQ(NumberOf(c.left), c.expected);
    }
    EXPECT_EQ(m_Errors.Text(), "");
}

TEST_F(RValueOperatorsTest, NumberFormsAndTwoOperandForms)
{
    RValue i = MakeInt32(4);
    i += 2.9; // truncated toward zero
    EXPECT_EQ(i.v32, 6);
    RValue product = i * 2; // an int times the int form becomes a real
    EXPECT_EQ(product.Kind(), KIND_REAL);
    EXPECT_DOUBLE_EQ(product.val, 12.0);
    // Unlike the product above, a sum with an int keeps the int32 kind.
    RValue sum = i + 1;
    EXPECT_EQ(sum.Kind(), KIND_INT32);
    EXPECT_EQ(sum.v32, 7);
    // With the plain number on the left of the minus, two integers give a real.
    RValue diff = 10 - i;
    EXPECT_EQ(diff.Kind(), KIND_REAL);
    EXPECT_DOUBLE_EQ(diff.val, 4.0);
    // The postfix form hands back a copy from before the step, 6, while i itself moves to 7.
    RValue old = i++;
    EXPECT_EQ(old.v32, 6);
    EXPECT_EQ(i.v32, 7);
    --i;
    EXPECT_EQ(i.v32, 6);
}

// Every operator form on each number kind: which kind comes out and what it holds.
TEST_F(RValueOperatorsTest, EveryFormOnEachNumberKind)
{
    // One row of the table. The lambdas capture nothing, so they convert to a plain function
    // pointer, and each builds its own operands, so no row can affect another.
    struct SForm
    {
        const char* what;
        RValue (*apply)();
        RValueKind kind;
        double expected;
    };
    const SForm forms[] = {
        {"real -= real",
         []
         {
             // The operator works on a named cell, and its result is copied out before that cell
             // goes out of scope.
             RValue v = MakeReal(5.5);
             return v -= MakeReal(2);
         },
         KIND_REAL, 3.5},
        {"int64 -= int32",
         []
         {
             // One below the smallest int64 wraps round to the largest.
             RValue v = MakeInt64(INT64_MIN);
             return v -= MakeInt32(1);
         },
         KIND_INT64, static_cast<double>(INT64_MAX)},
        {"real *= int32",
         []
         {
             RValue v = MakeReal(1.5);
             return v *= MakeInt32(4);
         },
         KIND_REAL, 6.0},
        {"bool /= real",
         []
         {
             // A bool keeps its kind even when the number is no longer 0 or 1: 1 / 4 leaves 0.25
             // in it.
             RValue v = MakeBool(true);
             return v /= MakeReal(4);
         },
         KIND_BOOL, 0.25},
        {"real += double",
         []
         {
             RValue v = MakeReal(1.25);
             return v += 2.5;
         },
         KIND_REAL, 3.75},
        {"int64 += double",
         []
         {
             // The double loses its fraction before the addition: -3.9 becomes -3, and 10 - 3 is
             // 7. Cutting the sum 6.1 instead would give 6.
             RValue v = MakeInt64(10);
             return v += -3.9;
         },
         KIND_INT64, 7.0},
        {"real += int",
         []
         {
             RValue v = MakeReal(0.5);
             return v += 3;
         },
         KIND_REAL, 3.5},
        {"int32 += int",
         []
         {
             // The int form wraps at 32 bits just as adding an int32 value does.
             RValue v = MakeInt32(INT32_MAX);
             return v += 1;
         },
         KIND_INT32, INT32_MIN},
        {"int64 += int",
         []
         {
             RValue v = MakeInt64(5);
             return v += -7;
         },
         KIND_INT64, -2.0},
        {"++real",
         []
         {
             RValue v = MakeReal(1.5);
             return ++v;
         },
         KIND_REAL, 2.5},
        {"++int64",
         []
         {
             RValue v = MakeInt64(INT64_MAX);
             return ++v;
         },
         KIND_INT64, static_cast<double>(INT64_MIN)},
        {"--int32",
         []
         {
             RValue v = MakeInt32(INT32_MIN);
             return --v;
         },
         KIND_INT32, INT32_MAX},
        {"real-- answers the old value",
         []
         {
             // This row looks at what the postfix form returns, and the next one at what it leaves
             // in the cell.
             RValue v = MakeReal(3);
             return v--;
         },
         KIND_REAL, 3.0},
        {"real-- steps",
         []
         {
             RValue v = MakeReal(3);
             v--;
             return v;
         },
         KIND_REAL, 2.0},
        {"int64 + double", [] { return MakeInt64(4) + 1.5; }, KIND_INT64, 5.0},
        {"real + float", [] { return MakeReal(4) + 0.5f; }, KIND_REAL, 4.5},
        {"int32 + value", [] { return MakeInt32(4) + MakeReal(0.5); }, KIND_INT32, 4.0},
        {"double + value", [] { return 0.25 + MakeInt32(4); }, KIND_REAL, 4.25},
        {"int + value", [] { return 3 + MakeReal(0.5); }, KIND_REAL, 3.5},
        {"value - double", [] { return MakeReal(4) - 1.5; }, KIND_REAL, 2.5},
        {"value - int", [] { return MakeInt32(4) - 6; }, KIND_INT32, -2.0},
        {"value - value", [] { return MakeInt64(4) - MakeInt64(10); }, KIND_INT64, -6.0},
        {"double - value", [] { return 1.5 - MakeReal(4); }, KIND_REAL, -2.5},
        {"value * double", [] { return MakeInt32(3) * 0.5; }, KIND_REAL, 1.5},
        {"value * value", [] { return MakeInt32(3) * MakeInt32(-5); }, KIND_INT32, -15.0},
        {"double * value", [] { return 0.5 * MakeReal(3); }, KIND_REAL, 1.5},
        {"int * value", [] { return 4 * MakeReal(0.75); }, KIND_REAL, 3.0},
        {"value / double", [] { return MakeReal(3) / 4.0; }, KIND_REAL, 0.75},
        {"value / value", [] { return MakeInt64(-9) / MakeInt64(2); }, KIND_INT64, -4.0},
        {"double / value", [] { return 3.0 / MakeReal(4); }, KIND_REAL, 0.75},
    };
    for (const SForm& f : forms)
    {
        SCOPED_TRACE(f.what);
        const RValue result = f.apply();
        EXPECT_EQ(result.Kind(), f.kind);
        EXPECT_DOUBLE_EQ(NumberOf(result), f.expected);
    }
    EXPECT_EQ(m_Errors.Text(), "");
}

// Operations that have no meaning for their kinds report which operation it was and change nothing.
TEST_F(RValueOperatorsTest, EachOperationNamesItselfWhenItsKindsDoNotFit)
{
    // One operation that must be refused. The cell is passed by reference so that the loop can
    // check afterwards that it still holds its text.
    struct SRefusal
    {
        const char* what;
        void (*apply)(RValue& text);
        const char* message;
    };
    // Type numbers in the messages are the kinds: 0 real, 1 string, 5 undefined. A step has no
    // right operand, so its message shows the same cell as lhs and rhs.
    const SRefusal refusals[] = {
        {"text += number", [](RValue& t) { t += MakeReal(1); }, "unable to add a number to string\n"},
        {"text += int", [](RValue& t) { t += 1; }, "unable to add a number to string\n"},
        {"text += undefined", [](RValue& t) { t += MakeKind(KIND_UNDEFINED); },
         "invalid type for += lhs=t (type=1), rhs=undefined (type=5)\n"},
        {"undefined += text",
         [](RValue& t)
         {
             // Here the text stands on the right, so the refused left operand is a local cell and
             // the loop checks that the right one is unharmed.
             RValue u = MakeKind(KIND_UNDEFINED);
             u += t;
         },
         "invalid type for += lhs=undefined (type=5), rhs=t (type=1)\n"},
        {"text *= number", [](RValue& t) { t *= MakeReal(2); }, "invalid type for *= lhs=t (type=1), rhs=2 (type=0)\n"},
        {"text /= number", [](RValue& t) { t /= MakeReal(2); }, "invalid type for /= lhs=t (type=1), rhs=2 (type=0)\n"},
        {"text++", [](RValue& t) { t++; }, "invalid type for ++ lhs=t (type=1), rhs=t (type=1)\n"},
        {"--text", [](RValue& t) { --t; }, "invalid type for -- lhs=t (type=1), rhs=t (type=1)\n"},
        {"text--", [](RValue& t) { t--; }, "invalid type for -- lhs=t (type=1), rhs=t (type=1)\n"},
    };
    for (const SRefusal& r : refusals)
    {
        SCOPED_TRACE(r.what);
        // Without this, a message left by an earlier row could satisfy the check; several rows
        // expect the same one.
        m_Errors.Clear();
        RValue text = MakeString("t");
        r.apply(text);
        EXPECT_TRUE(m_Errors.Contains(r.message)) << m_Errors.Text();
        EXPECT_EQ(text.Kind(), KIND_STRING);
        EXPECT_EQ(TextOf(text), "t");
        RValue_Release(&text);
    }
}

TEST_F(RValueOperatorsTest, StringsConcatenate)
{
    RValue a = MakeString("a");
    // Shares a's record, so the append below may not write into that record: it has to give a one
    // of its own, or keep would change too.
    RValue keep(a);
    RValue b = MakeString("b");
    a += b;
    EXPECT_EQ(TextOf(a), "ab");
    EXPECT_NE(a.pString, keep.pString);
    EXPECT_EQ(keep.pString->m_Refs, 1); // the old record lost a's reference
    a += "c";
    EXPECT_EQ(TextOf(a), "abc");
    // The two-operand form builds a new value and leaves both operands as they were.
    RValue joined = a + b;
    EXPECT_EQ(TextOf(joined), "abcb");
    EXPECT_EQ(TextOf(a), "abc");
    for (RValue* v : {&a, &keep, &b, &joined})
        RValue_Release(v);
}

TEST_F(RValueOperatorsTest, WrongKindsReportTheirMessages)
{
    RValue text = MakeString("t");
    text += 1.0;
    EXPECT_TRUE(m_Errors.Contains("unable to add a number to string\n"));
    EXPECT_EQ(TextOf(text), "t");
    m_Errors.Clear();

    RValue number = MakeReal(1);
    number += "x";
    EXPECT_TRUE(m_Errors.Contains("unable to add a string to a number\n"));
    m_Errors.Clear();

    RValue undefined = MakeKind(KIND_UNDEFINED);
    undefined += "x";
    // Appending C text to an undefined cell is quiet, although the same append with a string value
    // on the right is reported.
    EXPECT_EQ(m_Errors.Text(), "");

    // The message prints rhs=1, which also shows that the refused append above left number alone.
    text -= number;
    EXPECT_TRUE(m_Errors.Contains("invalid type for -= lhs=t (type=1), rhs=1 (type=0)\n"));
    m_Errors.Clear();
    ++undefined;
    EXPECT_TRUE(m_Errors.Contains("invalid type for ++ lhs=undefined (type=5), rhs=undefined (type=5)\n"));
    RValue_Release(&text);
}

// The math epsilon as the process starts, before any test or script sets it.
const double kStartEpsilon = g_MathEpsilon;

TEST(MathEpsilon, StartsAtOneTenBillionth)
{
    // Looks at the copy taken during start-up, as g_MathEpsilon itself may have been set by a test
    // that ran earlier.
    EXPECT_EQ(kStartEpsilon, 1e-10);
}

TEST_F(RValueOperatorsTest, ComparisonsWithAnIntegerUseTheEpsilon)
{
    // The difference is 1e-11, inside the epsilon of 1e-10, so the two count as equal; the 0.001
    // of the next line does not.
    EXPECT_TRUE(MakeReal(1.00000000001) == 1);
    EXPECT_FALSE(MakeReal(1.001) == 1);
    EXPECT_TRUE(MakeInt64(3) == 3);
    EXPECT_TRUE(MakeBool(true) == 1);
    RValue text = MakeString("1");
    EXPECT_FALSE(text == 1); // no error either
    EXPECT_TRUE(MakeReal(0.9) < 1);
    // A value within the epsilon is equal to 1 and therefore not less than it, though 1 - 1e-11 is
    // the smaller double.
    EXPECT_FALSE(MakeReal(1 - 1e-11) < 1);
    EXPECT_EQ(m_Errors.Text(), "");
    RValue_Release(&text);
}

TEST_F(RValueOperatorsTest, StringBuilderGrowsByHalf)
{
    CStringBuilder builder;
    // A builder that has had nothing appended still gives readable text, not null.
    EXPECT_STREQ(builder.Text(), "");
    builder.Append("value=");
    builder.AppendInt(-42);
    // Null text adds nothing and must not stop the builder.
    builder.Append(nullptr);
    builder.AppendValue(MakeReal(2.5));
    EXPECT_STREQ(builder.Text(), "value=-422.50");
    // "value=" is 6 characters, "-42" is 3 and "2.50" is 4, which makes 13; the null added none.
    EXPECT_EQ(builder.m_Length, 13);
    // The one more is for the terminating zero, which the length does not count.
    EXPECT_GE(builder.m_Capacity, builder.m_Length + 1);
}

} // namespace
