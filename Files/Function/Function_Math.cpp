/*
 * Implements the numeric built-ins and registers them by name through one table. A script call
 * arrives with an argument array, which a thin wrapper reads at the precision it needs before
 * storing one result; several wrappers share their arithmetic with the typed _Direct functions, so
 * both routes agree. Random functions all advance the one shared generator, which means that
 * adding, removing or reordering a draw changes every later number for a given seed. Apart from
 * that generator, the only state written here is the math epsilon.
 */
#include "Files/Function/Function_Math.h"

#include "Files/Base/RValueConvert.h"
#include "Files/Base/RValueOperators.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Function/Function_Result.h"
#include "Files/Support/Random.h"
#include "Files/Support/TestSwitches.h"
#include "Files/Support/Time.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr float kDegToRadF = 0.0174532924f;
constexpr float kRadToDegF = 57.2957764f;
constexpr float kTrigCut = 1e-5f;

// Hides rounding residue: the single-precision sine of pi is about -8.7e-8 and becomes 0. NaN
// fails the comparison and passes through.
float Cut(float r)
{
    return std::fabs(r) < kTrigCut ? 0.0f : r;
}

// Magnitude of a 64-bit integer without overflow.
uint64_t Magnitude(int64_t n)
{
    // Negating in unsigned arithmetic also works for the lowest int64_t, whose magnitude 2^63 has
    // no signed counterpart.
    return n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
}

// Two draws: the first gives the low 32 bits, the second's low 31 bits the high ones.
uint64_t Draw63()
{
    // The draws are separate statements because their order decides which one becomes the low
    // half; inside one expression that order would be unspecified.
    const uint64_t low = Random_Next();
    const uint64_t high = Random_Next() & 0x7FFFFFFFu;
    return (high << 32) | low;
}

// A draw modulo |m| with the sign of m.
int64_t DrawSigned(int64_t m)
{
    const uint64_t range = Magnitude(m);
    // Avoids a modulo by zero, and leaves the generator where it was.
    if (range == 0) return 0;
    const int64_t r = static_cast<int64_t>(Draw63() % range);
    return m < 0 ? -r : r;
}

int64_t IRandom(int64_t n)
{
    // Widens the range by one away from zero so that n itself can come up: 5 draws modulo 6 and
    // gives 0 to 5, -5 gives -5 to 0. For n = 0 the result is 0, yet two draws are still used.
    return DrawSigned(n >= 0 ? n + 1 : n - 1);
}

int64_t IRandomRange(int64_t a, int64_t b)
{
    const int64_t lo = std::min(a, b);
    // Both ends are included: bounds 3 and 7, in either order, give lo = 3 and span = 5, hence 3
    // to 7.
    const uint64_t span = Magnitude(b - a) + 1;
    return lo + static_cast<int64_t>(span == 0 ? Draw63() : Draw63() % span);
}

double Number(RValue* value)
{
    // Reals are read directly; only other kinds take the conversion.
    return value->Kind() == KIND_REAL ? value->val : RValue_ToReal(value);
}

// min and max over values reached through at(i): ties keep the earlier argument.
template <bool isMin, typename TAt> void Extreme(RValue& result, int count, TAt at)
{
    if (count <= 0)
    {
        Result_SetReal(result, 0);
        return;
    }
    int best = 0;
    double v = Number(at(0));
    for (int i = 1; i < count; ++i)
    {
        const double a = Number(at(i));
        // The two tests differ on NaN: min moves on to the later argument when the comparison is
        // unordered, max keeps the earlier one. Rewriting the first as v > a would change min(1,
        // NaN).
        if (isMin ? !(v <= a) : v < a)
        {
            best = i;
            v = a;
        }
    }
    // Stores the chosen argument itself rather than v, so its original kind is kept.
    result = *at(best);
}

template <typename TAt> void Choose(RValue& result, int count, TAt at)
{
    if (count <= 0)
    {
        Result_SetReal(result, 0);
        return;
    }
    // The index is held to the last argument before it is used. Nothing is converted to a number,
    // so values of any kind can be chosen.
    int k = Random_Int(count);
    if (k > count - 1) k = count - 1;
    result = *at(k);
}

// Single-precision entries: the trigonometric functions with the 1e-5 cut.
template <float (*fn)(float)> TK_BUILTIN(F_Trig)
{
    Result_SetReal(result, Cut(fn(TKGF(args, 0))));
}

float SinDeg(float x)
{
    return std::sin(x * kDegToRadF);
}
float CosDeg(float x)
{
    return std::cos(x * kDegToRadF);
}
float TanDeg(float x)
{
    return std::tan(x * kDegToRadF);
}
float Sin(float x)
{
    return std::sin(x);
}
float Cos(float x)
{
    return std::cos(x);
}
float Tan(float x)
{
    return std::tan(x);
}
float ArcTan(float x)
{
    return std::atan(x);
}
float DArcTan(float x)
{
    return std::atan(x) * kRadToDegF;
}

// arcsin and arccos refuse arguments outside [-1, 1] (and NaN) with the family's message.
template <bool sine, bool degrees> TK_BUILTIN(F_ArcSinCos)
{
    const float x = TKGF(args, 0);
    // Written as a negated range test because NaN fails both comparisons and must be refused too.
    if (!(x >= -1.0f && x <= 1.0f))
    {
        Error_ReportWithContext(sine ? "Error in function arcsin()." : "Error in function arccos().", false);
        Result_SetReal(result, 0);
        return;
    }
    // The cut comes after the change to degrees, so its 1e-5 threshold applies to the unit that is
    // returned.
    float r = sine ? std::asin(x) : std::acos(x);
    if (degrees) r *= kRadToDegF;
    Result_SetReal(result, Cut(r));
}

template <bool degrees> TK_BUILTIN(F_ArcTan2)
{
    // The first argument is y and the second x, the order of std::atan2.
    float r = std::atan2(TKGF(args, 0), TKGF(args, 1));
    if (degrees) r *= kRadToDegF;
    Result_SetReal(result, Cut(r));
}

// Double-precision functions of one argument.
template <double (*fn)(double)> TK_BUILTIN(F_Unary)
{
    Result_SetReal(result, fn(TKGR(args, 0)));
}

double Round(double x)
{
    // Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives
    // 4.
    return static_cast<double>(std::llrint(x));
}
double Floor(double x)
{
    return std::floor(x);
}
double Ceil(double x)
{
    return std::ceil(x);
}
double Frac(double x)
{
    double whole;
    // The fraction keeps the sign of x: -1.25 gives -0.25.
    return std::modf(x, &whole);
}
double Sqr(double x)
{
    return x * x;
}
double Exp(double x)
{
    return std::exp(x);
}
double Ln(double x)
{
    return std::log(x);
}
double Log10(double x)
{
    return std::log10(x);
}
double Log2(double x)
{
    // The factor is 1 / ln 2, which turns a natural logarithm into base 2.
    return std::log(x) * 1.4426950408889634;
}
double RadToDeg(double x)
{
    // The factor is 180 divided by pi rounded to single precision, so a double-precision pi gives
    // about 179.999995. F_Degtorad_Direct uses the same rounded pi; change both or neither, or a
    // round trip stops cancelling.
    return x * 57.29577791868205;
}

TK_BUILTIN(F_Sqrt)
{
    const double x = TKGR(args, 0);
    // The negated test sends NaN down the error path as well.
    if (!(x >= 0))
    {
        Error_ReportWithContext("Cannot apply sqrt to negative number.", false);
        Result_SetReal(result, 0);
        return;
    }
    Result_SetReal(result, std::sqrt(x));
}

TK_BUILTIN(F_Power)
{
    Result_SetReal(result, std::pow(TKGR(args, 0), TKGR(args, 1)));
}

TK_BUILTIN(F_Logn)
{
    // The base comes first: logn(2, 8) is ln 8 / ln 2 = 3.
    Result_SetReal(result, std::log(TKGR(args, 1)) / std::log(TKGR(args, 0)));
}

template <bool isMin> TK_BUILTIN(F_MinMax)
{
    Extreme<isMin>(result, argc, [args](int i) { return &args[i]; });
}

template <bool isMin> TK_BUILTIN(F_MinMax3)
{
    Extreme<isMin>(result, 3, [args](int i) { return &args[i]; });
}

TK_BUILTIN(F_Mean)
{
    double sum = 0;
    for (int i = 0; i < argc; ++i)
        sum += TKGR(args, i);
    Result_SetReal(result, argc > 0 ? sum / argc : 0);
}

TK_BUILTIN(F_Median)
{
    if (argc <= 0)
    {
        Result_SetReal(result, 0);
        return;
    }
    std::vector<double> values(static_cast<size_t>(argc));
    for (int i = 0; i < argc; ++i)
        values[static_cast<size_t>(i)] = TKGR(args, i);
    // Unordered pairs (NaN) compare as equal; a stable sort keeps that harmless.
    std::stable_sort(values.begin(), values.end(), [](double a, double b) { return a - b < 0; });
    // An even count takes the upper of the two middle values instead of their average: 1, 2, 3, 4
    // gives index 2, which is 3.
    Result_SetReal(result, values[static_cast<size_t>(argc / 2)]);
}

TK_BUILTIN(F_Choose)
{
    Choose(result, argc, [args](int i) { return &args[i]; });
}

TK_BUILTIN(F_Clamp)
{
    const double x = TKGR(args, 0), lo = TKGR(args, 1), hi = TKGR(args, 2);
    // The upper bound is applied last and so wins when the bounds are swapped: clamp(5, 10, 0)
    // goes to 10, then to 0. A NaN x ends up as hi.
    const double v = lo > x ? lo : x;
    Result_SetReal(result, v < hi ? v : hi);
}

TK_BUILTIN(F_Lerp)
{
    const double a = TKGR(args, 0), b = TKGR(args, 1), t = TKGR(args, 2);
    // t is not limited to 0..1, so lerp(10, 20, 1.5) extrapolates to 25.
    Result_SetReal(result, t * (b - a) + a);
}

TK_BUILTIN(F_Random)
{
    Result_SetReal(result, F_Random_Direct(TKGR(args, 0)));
}

TK_BUILTIN(F_RandomRange)
{
    Result_SetReal(result, F_RandomRange_Direct(TKGR(args, 0), TKGR(args, 1)));
}

TK_BUILTIN(F_IRandom)
{
    Result_SetReal(result, static_cast<double>(IRandom(TKGI64(args, 0))));
}

TK_BUILTIN(F_IRandomRange)
{
    Result_SetReal(result, static_cast<double>(IRandomRange(TKGI64(args, 0), TKGI64(args, 1))));
}

TK_BUILTIN(F_RandomSetSeed)
{
    // Large seeds wrap to negative numbers, as 4294967295 does to -1; random_get_seed reads the
    // field as unsigned to undo this.
    Random_SetSeed(static_cast<int32_t>(TKGU32(args, 0)));
    Result_SetReal(result, 0);
}

TK_BUILTIN(F_RandomGetSeed)
{
    Result_SetReal(result, static_cast<uint32_t>(g_Random.seed));
}

TK_BUILTIN(F_Randomize)
{
    // The seed test switch replaces the clock, so that a scripted run replays the same way.
    if (TestSwitches_Get().seedGiven)
    {
        Random_SetSeed(TestSwitches_Get().seed);
        Result_SetReal(result, static_cast<uint32_t>(TestSwitches_Get().seed));
        return;
    }
    // Folds the 64-bit time into 32 bits. With t = 0x0000000100010002, low is 0x00010002 and
    // rotated, its halves swapped, is 0x00020001; (1 + low) ^ rotated gives 0x00030002.
    const uint64_t t = static_cast<uint64_t>(Time_GetBase() + Time_GetMicroseconds());
    const uint32_t low = static_cast<uint32_t>(t);
    const uint32_t rotated = (low << 16) | (low >> 16);
    const uint32_t seed = (static_cast<uint32_t>(t >> 32) + low) ^ rotated;
    Random_SetSeed(static_cast<int32_t>(seed));
    Result_SetReal(result, seed);
}

TK_BUILTIN(F_RandomUseOldVersion)
{
    Random_UseOldVersion(TKGI32(args, 0) > 0 ? 1 : 0);
    Result_SetReal(result, 0);
}

float Distance(float squared)
{
    return squared == 0.0f ? 0.0f : std::sqrt(squared);
}

TK_BUILTIN(F_PointDistance)
{
    const float dx = TKGF(args, 2) - TKGF(args, 0), dy = TKGF(args, 3) - TKGF(args, 1);
    Result_SetReal(result, Distance(dx * dx + dy * dy));
}

TK_BUILTIN(F_PointDistance3D)
{
    const float dx = TKGF(args, 3) - TKGF(args, 0), dy = TKGF(args, 4) - TKGF(args, 1),
                dz = TKGF(args, 5) - TKGF(args, 2);
    Result_SetReal(result, Distance(dx * dx + dy * dy + dz * dz));
}

TK_BUILTIN(F_PointDirection)
{
    Result_SetReal(result, F_PointDirection_Direct(TKGF(args, 0), TKGF(args, 1), TKGF(args, 2), TKGF(args, 3)));
}

TK_BUILTIN(F_LengthdirX)
{
    Result_SetReal(result, F_LengthdirX_Direct(TKGF(args, 0), TKGF(args, 1)));
}

TK_BUILTIN(F_LengthdirY)
{
    Result_SetReal(result, F_LengthdirY_Direct(TKGF(args, 0), TKGF(args, 1)));
}

TK_BUILTIN(F_DotProduct)
{
    Result_SetReal(result, TKGR(args, 0) * TKGR(args, 2) + TKGR(args, 1) * TKGR(args, 3));
}

TK_BUILTIN(F_DotProduct3D)
{
    Result_SetReal(result,
                   TKGR(args, 0) * TKGR(args, 3) + TKGR(args, 1) * TKGR(args, 4) + TKGR(args, 2) * TKGR(args, 5));
}

TK_BUILTIN(F_DotProductNormalised)
{
    const float x1 = TKGF(args, 0), y1 = TKGF(args, 1), x2 = TKGF(args, 2), y2 = TKGF(args, 3);
    const float dot = x1 * x2 + y1 * y2;
    // Dividing by both lengths leaves the cosine of the angle between the vectors: (3, 4) and (4,
    // 3) give 24 / 25 = 0.96.
    Result_SetReal(result, dot * (1.0f / std::sqrt(x2 * x2 + y2 * y2)) * (1.0f / std::sqrt(x1 * x1 + y1 * y1)));
}

TK_BUILTIN(F_DotProduct3DNormalised)
{
    const float x1 = TKGF(args, 0), y1 = TKGF(args, 1), z1 = TKGF(args, 2);
    const float x2 = TKGF(args, 3), y2 = TKGF(args, 4), z2 = TKGF(args, 5);
    const float dot = x1 * x2 + y1 * y2 + z1 * z2;
    Result_SetReal(result, dot * (1.0f / std::sqrt(x2 * x2 + y2 * y2 + z2 * z2)) *
                               (1.0f / std::sqrt(x1 * x1 + y1 * y1 + z1 * z1)));
}

TK_BUILTIN(F_AngleDifference)
{
    const float d = TKGF(args, 0) - TKGF(args, 1);
    // Wraps the difference into [-180, 180). The inner fmod can be as low as just above -360, so
    // adding 540 makes the outer operand positive: 350 becomes 890, then 170, then -10. A
    // difference of exactly 180 gives -180.
    Result_SetReal(result, std::fmod(std::fmod(d, 360.0f) + 540.0f, 360.0f) - 180.0f);
}

TK_BUILTIN(F_MathSetEpsilon)
{
    const double e = TKGR(args, 0);
    // Values outside [0, 1), and NaN, leave the old epsilon in place; 0 is replaced by 1e-11 so
    // that the stored epsilon stays above zero.
    if (e >= 0 && e < 1) g_MathEpsilon = e == 0 ? 1e-11 : e;
}

TK_BUILTIN(F_MathGetEpsilon)
{
    Result_SetReal(result, g_MathEpsilon);
}

TK_BUILTIN(F_AbsBuiltin)
{
    Result_SetReal(result, F_Abs_Direct(TKGR(args, 0)));
}

TK_BUILTIN(F_SignBuiltin)
{
    Result_SetReal(result, F_Sign_Direct(TKGR(args, 0)));
}

TK_BUILTIN(F_DegtoradBuiltin)
{
    Result_SetReal(result, F_Degtorad_Direct(TKGR(args, 0)));
}

// The number is the argument count, with -1 for the variadic functions, which rely on argc
// instead. The fixed counts must cover the highest index each wrapper reads.
const SBuiltinEntry kMathBuiltins[] = {
    {"abs", F_AbsBuiltin, 1, false},
    {"round", F_Unary<Round>, 1, false},
    {"floor", F_Unary<Floor>, 1, false},
    {"ceil", F_Unary<Ceil>, 1, false},
    {"sign", F_SignBuiltin, 1, false},
    {"frac", F_Unary<Frac>, 1, false},
    {"sqrt", F_Sqrt, 1, false},
    {"sqr", F_Unary<Sqr>, 1, false},
    {"exp", F_Unary<Exp>, 1, false},
    {"ln", F_Unary<Ln>, 1, false},
    {"log2", F_Unary<Log2>, 1, false},
    {"log10", F_Unary<Log10>, 1, false},
    {"sin", F_Trig<Sin>, 1, false},
    {"cos", F_Trig<Cos>, 1, false},
    {"tan", F_Trig<Tan>, 1, false},
    {"dsin", F_Trig<SinDeg>, 1, false},
    {"dcos", F_Trig<CosDeg>, 1, false},
    {"dtan", F_Trig<TanDeg>, 1, false},
    {"arcsin", F_ArcSinCos<true, false>, 1, false},
    {"arccos", F_ArcSinCos<false, false>, 1, false},
    {"arctan", F_Trig<ArcTan>, 1, false},
    {"darcsin", F_ArcSinCos<true, true>, 1, false},
    {"darccos", F_ArcSinCos<false, true>, 1, false},
    {"darctan", F_Trig<DArcTan>, 1, false},
    {"arctan2", F_ArcTan2<false>, 2, false},
    {"darctan2", F_ArcTan2<true>, 2, false},
    {"power", F_Power, 2, false},
    {"logn", F_Logn, 2, false},
    {"degtorad", F_DegtoradBuiltin, 1, false},
    {"radtodeg", F_Unary<RadToDeg>, 1, false},
    {"min", F_MinMax<true>, -1, false},
    {"max", F_MinMax<false>, -1, false},
    {"min3", F_MinMax3<true>, 3, false},
    {"max3", F_MinMax3<false>, 3, false},
    {"mean", F_Mean, -1, false},
    {"median", F_Median, -1, false},
    {"choose", F_Choose, -1, false},
    {"clamp", F_Clamp, 3, true},
    {"lerp", F_Lerp, 3, true},
    {"random", F_Random, 1, false},
    {"random_range", F_RandomRange, 2, false},
    {"irandom", F_IRandom, 1, false},
    {"irandom_range", F_IRandomRange, 2, false},
    {"random_set_seed", F_RandomSetSeed, 1, false},
    {"random_get_seed", F_RandomGetSeed, 0, false},
    {"randomize", F_Randomize, 0, false},
    {"randomise", F_Randomize, 0, false},
    {"random_use_old_version", F_RandomUseOldVersion, 1, false},
    {"point_distance", F_PointDistance, 4, false},
    {"point_distance_3d", F_PointDistance3D, 6, false},
    {"point_direction", F_PointDirection, 4, false},
    {"lengthdir_x", F_LengthdirX, 2, false},
    {"lengthdir_y", F_LengthdirY, 2, false},
    {"dot_product", F_DotProduct, 4, false},
    {"dot_product_3d", F_DotProduct3D, 6, false},
    {"dot_product_normalised", F_DotProductNormalised, 4, false},
    {"dot_product_normalized", F_DotProductNormalised, 4, false},
    {"dot_product_3d_normalised", F_DotProduct3DNormalised, 6, false},
    {"dot_product_3d_normalized", F_DotProduct3DNormalised, 6, false},
    {"angle_difference", F_AngleDifference, 2, false},
    {"math_set_epsilon", F_MathSetEpsilon, 1, false},
    {"math_get_epsilon", F_MathGetEpsilon, 0, false},
};

// The product's whole part when its fraction is below 1e-4 in magnitude.
float NearWhole(float product)
{
    // The fraction is measured from the truncated value, so 5.00005 becomes 5 while 4.99995
    // truncates to 4 and stays as it is.
    const float whole = std::trunc(product);
    return std::fabs(product - whole) < 1e-4f ? whole : product;
}

double CutDouble(double r)
{
    // The threshold is the single-precision 1e-5 widened to double, the same value Cut compares
    // with.
    return std::fabs(r) < 9.999999747378752e-06 ? 0.0 : r;
}
} // namespace

double F_Random_Direct(double x)
{
    return Random_Real(1.0) * x;
}

double F_RandomRange_Direct(double a, double b)
{
    // Taking the distance and the smaller bound makes the order of a and b irrelevant.
    return Random_Real(1.0) * std::fabs(b - a) + std::min(a, b);
}

double F_IRandom_Direct(int32_t n)
{
    // Widening to 64 bits first lets IRandom add 1 to the largest int32_t without overflow.
    return static_cast<double>(IRandom(n));
}

double F_IRandomRange_Direct(int32_t a, int32_t b)
{
    return static_cast<double>(IRandomRange(a, b));
}

int64_t Random_Int64(int64_t n)
{
    // Unlike irandom, n itself is excluded: 6 gives 0 to 5, and -6 gives -5 to 0.
    return DrawSigned(n);
}

double F_Abs_Direct(double x)
{
    return std::fabs(x);
}

double F_Sign_Direct(double x)
{
    // NaN fails both comparisons and yields 1.
    return x < 0 ? -1.0 : x == 0 ? 0.0 : 1.0;
}

double F_Degtorad_Direct(double x)
{
    return x * 0.017453293005625408;
}

double F_Sin_Direct(double x)
{
    // Computes in double, unlike the script's sin, which goes through F_Trig in single precision;
    // the two can differ in the last digits.
    return CutDouble(std::sin(x));
}

double F_Cos_Direct(double x)
{
    return CutDouble(std::cos(x));
}

RValue& F_Min_Direct(RValue& result, int count, RValue** args)
{
    // Here args already holds pointers, so the accessor returns args[i] where the script version
    // takes an address.
    Extreme<true>(result, count, [args](int i) { return args[i]; });
    return result;
}

RValue& F_Max_Direct(RValue& result, int count, RValue** args)
{
    Extreme<false>(result, count, [args](int i) { return args[i]; });
    return result;
}

RValue& F_Choose_Direct(RValue& result, int count, RValue** args)
{
    Choose(result, count, [args](int i) { return args[i]; });
    return result;
}

float F_PointDirection_Direct(float x1, float y1, float x2, float y2)
{
    const float dx = x2 - x1, dy = y2 - y1;
    // Angles run counterclockwise with y growing downwards, so a target straight below is at 270
    // and one straight above at 90. Coincident points give 0.
    if (dx == 0.0f) return dy > 0.0f ? 270.0f : dy < 0.0f ? 90.0f : 0.0f;
    const float a = std::atan2(dy, dx) * kRadToDegF;
    // Flips the sign of atan2 and brings it back above zero: an offset of (1, 1) has a = 45 and
    // gives 315, while (1, -1) has a = -45 and gives 45.
    return a > 0.0f ? 360.0f - a : -a;
}

float F_LengthdirX_Direct(float length, float direction)
{
    return NearWhole(std::cos(direction * kDegToRadF) * length);
}

float F_LengthdirY_Direct(float length, float direction)
{
    // The negated angle matches the downward y axis of F_PointDirection_Direct: length 10 at 90
    // degrees gives -10.
    return NearWhole(std::sin(direction * -kDegToRadF) * length);
}

void InitMathNumberFunctions()
{
    Builtin_RegisterTable(kMathBuiltins);
}
