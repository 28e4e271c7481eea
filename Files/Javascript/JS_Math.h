// The semantics of the Math functions on numbers the built-ins have already converted with ToNumber.
#pragma once

// A one-argument Math function and the C routine behind it.
struct SJSMathFunction
{
    const char* name;
    double (*function)(double);
};

// abs, acos, asin, atan, ceil, cos, exp, floor, log, sin, sqrt, tan.
constexpr int JS_MATH_UNARY_COUNT = 12;
extern const SJSMathFunction g_JSMathUnary[JS_MATH_UNARY_COUNT];

// x to the power y by the table of ECMAScript 5 for NaN, zero and infinite operands (a y of ±0 gives 1 even for a NaN
// x; |x| = 1 with an infinite y gives NaN; a negative finite x with a finite non-integer y gives NaN), otherwise the C
// pow.
double JS_Math_Pow(double x, double y);
// The nearest integer, ties to even; NaN, the infinities and numbers too large to have a fraction stay as they are.
double JS_Math_Round(double x);
// The largest of the values (-Infinity for none) and the smallest (+Infinity for none); NaN when any value is NaN.
double JS_Math_Max(const double* values, int count);
double JS_Math_Min(const double* values, int count);
// A number in [0, 1) from the runner's random generator.
double JS_Math_Random();
