/*
 * Computes the Math functions on plain doubles, with no script values involved. One-argument
 * functions are reached through a table of names and routines, while pow, round, max, min and
 * random are called directly. The code settles special operands such as NaN, infinities and signed
 * zeros itself where the C library or a plain comparison would not give the wanted answer.
 */
#include "Files/Javascript/JS_Math.h"

#include "Files/Support/Random.h"

#include <cmath>

// These wrappers give each function a single double signature, since the std versions are
// overloaded.
static double Abs(double x)
{
    return std::fabs(x);
}
static double Acos(double x)
{
    return std::acos(x);
}
static double Asin(double x)
{
    return std::asin(x);
}
static double Atan(double x)
{
    return std::atan(x);
}
static double Ceil(double x)
{
    return std::ceil(x);
}
static double Cos(double x)
{
    return std::cos(x);
}
static double Exp(double x)
{
    return std::exp(x);
}
static double Floor(double x)
{
    return std::floor(x);
}
static double Log(double x)
{
    return std::log(x);
}
static double Sin(double x)
{
    return std::sin(x);
}
static double Sqrt(double x)
{
    return std::sqrt(x);
}
static double Tan(double x)
{
    return std::tan(x);
}

// Callers select entries by position, so reordering them changes which function a position means.
const SJSMathFunction g_JSMathUnary[JS_MATH_UNARY_COUNT] = {
    {"abs", Abs}, {"acos", Acos},   {"asin", Asin}, {"atan", Atan}, {"ceil", Ceil}, {"cos", Cos},
    {"exp", Exp}, {"floor", Floor}, {"log", Log},   {"sin", Sin},   {"sqrt", Sqrt}, {"tan", Tan},
};

// Negative values count too: -3 is odd. Doubles from 2^53 up are all even, so they give false.
static bool IsOddInteger(double y)
{
    return std::isfinite(y) && std::fmod(std::fabs(y), 2.0) == 1.0;
}

double JS_Math_Pow(double x, double y)
{
    if (std::isnan(y)) return NAN;
    if (y == 0) return 1;
    if (std::isnan(x)) return NAN;
    double ax = std::fabs(x);
    if (std::isinf(y))
    {
        // The C pow would give 1 here.
        if (ax == 1) return NAN;
        if (ax > 1) return y > 0 ? INFINITY : 0.0;
        return y > 0 ? 0.0 : INFINITY;
    }
    if (std::isinf(x))
    {
        if (x > 0) return y > 0 ? INFINITY : 0.0;
        if (y > 0) return IsOddInteger(y) ? -INFINITY : INFINITY;
        return IsOddInteger(y) ? -0.0 : 0.0;
    }
    if (x == 0)
    {
        // -0 equals 0 in comparisons, so only the sign bit tells them apart: -0 to the power -3
        // gives -Infinity, to the power -2 Infinity.
        bool negativeZero = std::signbit(x);
        if (y > 0) return (negativeZero && IsOddInteger(y)) ? -0.0 : 0.0;
        return (negativeZero && IsOddInteger(y)) ? -INFINITY : INFINITY;
    }
    if (x < 0 && std::trunc(y) != y) return NAN;
    return std::pow(x, y);
}

double JS_Math_Round(double x)
{
    // Beyond 2^52 every double is whole; the integer conversion has no defined answer there nor for NaN.
    if (!(std::fabs(x) < 4503599627370496.0)) return x;
    return static_cast<double>(std::lrint(x));
}

double JS_Math_Max(const double* values, int count)
{
    double best = -INFINITY;
    for (int i = 0; i < count; i++)
    {
        if (std::isnan(values[i])) return NAN;
        // The second test lets +0 replace -0, which > alone would not do.
        if (values[i] > best || (values[i] == 0 && best == 0 && !std::signbit(values[i]))) best = values[i];
    }
    return best;
}

double JS_Math_Min(const double* values, int count)
{
    double best = INFINITY;
    for (int i = 0; i < count; i++)
    {
        if (std::isnan(values[i])) return NAN;
        // The mirror case: -0 replaces +0.
        if (values[i] < best || (values[i] == 0 && best == 0 && std::signbit(values[i]))) best = values[i];
    }
    return best;
}

double JS_Math_Random()
{
    return Random_Real(1.0);
}
