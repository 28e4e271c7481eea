// parseInt, parseFloat and the Math functions' semantics.
#include "Files/Javascript/JS_GlobalFunctions.h"
#include "Files/Javascript/JS_Math.h"

#include "Files/Support/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
constexpr double kInf = std::numeric_limits<double>::infinity();

// Same number, with NaN equal to NaN and the sign of zero checked.
void ExpectSameNumber(double actual, double expected, const std::string& what)
{
    if (std::isnan(expected))
    {
        EXPECT_TRUE(std::isnan(actual)) << what << " gave " << actual;
        return;
    }
    EXPECT_EQ(actual, expected) << what;
    EXPECT_EQ(std::signbit(actual), std::signbit(expected)) << what << " sign";
}
} // namespace

TEST(GlobalFunctions, ParseInt)
{
    struct SCase
    {
        const char* text;
        int32_t radix;
        double value;
    };
    const SCase cases[] = {
        {" -0x1A", 0, -26},
        {" -0x1A", 16, -26},
        {"-0x1A", 10, -0.0},
        {" -0x1A", 37, NAN},
        {" -0x1A", 1, NAN},
        {"12abc", 0, 12},
        {"abc", 16, 2748},
        {"ABC", 16, 2748},
        {"", 0, NAN},
        {"1", 37, NAN},
        {"11", 2, 3},
        {"12", 2, 1},
        {"+7", 0, 7},
        {"0X10", 0, 16},
        {"0x", 0, NAN},
        {"z", 36, 35},
        {"\t\n\f\r 5", 0, 5},
        {"\v5", 0, NAN}, // the vertical tab is not white space here
        {"\xC2\xA0"
         "5",
         0, NAN}, // nor the no-break space
    };
    for (const SCase& c : cases)
        ExpectSameNumber(JS_Global_ParseInt(c.text, c.radix), c.value,
                         std::string("parseInt(\"") + c.text + "\", " + std::to_string(c.radix) + ")");
    // Twenty nines are summed in reals: near 1e20, no integer wrap-around.
    EXPECT_NEAR(JS_Global_ParseInt("99999999999999999999", 0) / 1e20, 1.0, 1e-12);
}

TEST(GlobalFunctions, ParseFloat)
{
    struct SCase
    {
        const char* text;
        double value;
    };
    const SCase cases[] = {
        {"3.14abc", 3.14}, {".5", 0.5},    {"  -2.5e3x", -2500}, {"Infinity", kInf},
        {"-inf", -kInf},   {"1e400", NAN}, {"-1e400", NAN},      {"1e-400", 0},
        {"abc", NAN},      {"", NAN},      {"0x10", 16},         {"\v1", 1}, // the C reader skips a vertical tab itself
    };
    for (const SCase& c : cases)
        ExpectSameNumber(JS_Global_ParseFloat(c.text), c.value, std::string("parseFloat(\"") + c.text + "\")");
}

TEST(MathFunctions, PowFollowsTheES5Table)
{
    struct SCase
    {
        double x;
        double y;
        double value;
    };
    const SCase cases[] = {
        {NAN, 0, 1},
        {NAN, -0.0, 1},
        {2, NAN, NAN},
        {NAN, 1, NAN},
        {2, kInf, kInf},
        {2, -kInf, 0},
        {0.5, kInf, 0},
        {0.5, -kInf, kInf},
        {1, kInf, NAN},
        {-1, -kInf, NAN},
        {kInf, 2, kInf},
        {kInf, -2, 0},
        {-kInf, 3, -kInf},
        {-kInf, 2, kInf},
        {-kInf, -3, -0.0},
        {-kInf, -2, 0},
        {0.0, 3, 0},
        {-0.0, 3, -0.0},
        {-0.0, 2, 0},
        {0.0, -1, kInf},
        {-0.0, -3, -kInf},
        {-0.0, -2, kInf},
        {-8, 1.0 / 3, NAN},
        {-8, 3, -512},
        {2, 10, 1024},
        {1, 5, 1},
        // Exponents between -1 and 1, and the odd exponents of the signed zeros and infinities.
        {0.0, 0.5, 0},
        {-0.0, 0.5, 0},
        {-0.0, -0.5, kInf},
        {0.0, -0.5, kInf},
        {-0.0, 1, -0.0},
        {-0.0, -1, -kInf},
        {kInf, 0.5, kInf},
        {kInf, -0.5, 0},
        {-kInf, 0.5, kInf},
        {-kInf, -0.5, 0},
        {-kInf, 1, -kInf},
        {-kInf, -1, -0.0},
        // Negative bases against infinite exponents, and whole exponents of negative bases.
        {-2, kInf, kInf},
        {-2, -kInf, 0},
        {-0.5, kInf, 0},
        {-0.5, -kInf, kInf},
        {-1, kInf, NAN},
        {-8, -1, -0.125},
        {-2, 2, 4},
        {4, 0.5, 2},
        {-4, 0.5, NAN},
    };
    for (const SCase& c : cases)
        ExpectSameNumber(JS_Math_Pow(c.x, c.y), c.value,
                         "pow(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")");
}

TEST(MathFunctions, RoundTiesToEven)
{
    ExpectSameNumber(JS_Math_Round(2.5), 2, "round(2.5)"); // this runtime's answer (ES5: 3)
    ExpectSameNumber(JS_Math_Round(3.5), 4, "round(3.5)");
    ExpectSameNumber(JS_Math_Round(-2.6), -3, "round(-2.6)");
    ExpectSameNumber(JS_Math_Round(NAN), NAN, "round(NaN)");
    ExpectSameNumber(JS_Math_Round(kInf), kInf, "round(Infinity)");
    ExpectSameNumber(JS_Math_Round(1e300), 1e300, "round(1e300)");
}

TEST(MathFunctions, MaxAndMin)
{
    ExpectSameNumber(JS_Math_Max(nullptr, 0), -kInf, "max()");
    ExpectSameNumber(JS_Math_Min(nullptr, 0), kInf, "min()");
    const double nanFirst[] = {NAN, 1};
    const double nanLast[] = {1, NAN};
    const double nanMiddle[] = {1, NAN, 3};
    ExpectSameNumber(JS_Math_Min(nanFirst, 2), NAN, "min(NaN, 1)");
    ExpectSameNumber(JS_Math_Min(nanLast, 2), NAN, "min(1, NaN)");
    ExpectSameNumber(JS_Math_Max(nanMiddle, 3), NAN, "max(1, NaN, 3)");
    const double values[] = {3, -1, 7, 2};
    EXPECT_EQ(JS_Math_Max(values, 4), 7);
    EXPECT_EQ(JS_Math_Min(values, 4), -1);
    const double zeros[] = {0.0, -0.0};
    ExpectSameNumber(JS_Math_Max(zeros, 2), 0.0, "max(0, -0)");
    ExpectSameNumber(JS_Math_Min(zeros, 2), -0.0, "min(0, -0)");
    const double reversed[] = {-0.0, 0.0};
    ExpectSameNumber(JS_Math_Max(reversed, 2), 0.0, "max(-0, 0)");
    ExpectSameNumber(JS_Math_Min(reversed, 2), -0.0, "min(-0, 0)");
    const double negativeZeros[] = {-0.0, -0.0};
    ExpectSameNumber(JS_Math_Max(negativeZeros, 2), -0.0, "max(-0, -0)");
    const double positiveZeros[] = {0.0, 0.0};
    ExpectSameNumber(JS_Math_Min(positiveZeros, 2), 0.0, "min(0, 0)");
}

TEST(MathFunctions, UnaryTableAndRandom)
{
    const char* names[JS_MATH_UNARY_COUNT] = {"abs", "acos",  "asin", "atan", "ceil", "cos",
                                              "exp", "floor", "log",  "sin",  "sqrt", "tan"};
    for (int i = 0; i < JS_MATH_UNARY_COUNT; i++)
        EXPECT_STREQ(g_JSMathUnary[i].name, names[i]);
    EXPECT_EQ(g_JSMathUnary[0].function(-3), 3);
    EXPECT_EQ(g_JSMathUnary[10].function(9), 3);
    Random_SetSeed(42);
    double first = JS_Math_Random();
    Random_SetSeed(42);
    EXPECT_EQ(Random_Real(1.0), first);
    for (int i = 0; i < 1000; i++)
    {
        double r = JS_Math_Random();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
    }
}
