/*
 * Connects the Math routines to script calls and builds the Math object. Each built-in converts
 * its arguments to numbers, calls the matching routine and stores a real in result. Functions with
 * fixed arguments share one reader, which stores NaN first, while max and min convert however many
 * arguments they get. Two tables of functions and constants drive JS_InitMath, and JS_Math_Find
 * searches the function table.
 */
#include "Files/Javascript/JS_MathBuiltins.h"

#include "Files/Base/ScriptRef.h"
#include "Files/Code/Builtins.h"
#include "Files/Javascript/JS_Math.h"
#include "Files/Javascript/JS_Object.h"
#include "Files/Javascript/JS_Prototypes.h"
#include "Files/Javascript/JS_TextConvert.h"

#include <cmath>
#include <cstring>
#include <vector>

// Reads the arguments at the given indices, in that order, as numbers; false when fewer were passed (the result is
// then NaN) or a conversion failed (an exception is pending).
static bool ReadNumbers(RValue& result, int argc, RValue* args, std::initializer_list<int> order, double* numbers)
{
    // Stored before any check, so callers can simply return on false.
    JS_Text_SetReal(result, NAN);
    // The count is checked in full before the first conversion, so a call with too few arguments
    // converts none of them.
    for (int i : order)
    {
        if (i >= argc) return false;
    }
    for (int i : order)
    {
        // Numbers are stored by argument index, not by reading order, so the array must reach the
        // highest index listed.
        if (JS_Text_ToNumber(&args[i], &numbers[i]) != JS_OK) return false;
    }
    return true;
}

// Index is a position in g_JSMathUnary, not in kMathFunctions: ceil is 4 here although it stands
// sixth there. The built-in signature has no place for an index, so each function gets its own
// instance.
template <int Index> static TK_BUILTIN(F_JS_Math_Unary)
{
    double x[1];
    if (ReadNumbers(result, argc, args, {0}, x)) JS_Text_SetReal(result, g_JSMathUnary[Index].function(x[0]));
}

TK_BUILTIN(F_JS_Math_atan2)
{
    double v[2];
    if (ReadNumbers(result, argc, args, {0, 1}, v)) JS_Text_SetReal(result, std::atan2(v[0], v[1]));
}

TK_BUILTIN(F_JS_Math_pow)
{
    double v[2];
    // The exponent is converted before the base, which shows when both conversions have effects or
    // fail. v[0] is still the base.
    if (ReadNumbers(result, argc, args, {1, 0}, v)) JS_Text_SetReal(result, JS_Math_Pow(v[0], v[1]));
}

TK_BUILTIN(F_JS_Math_round)
{
    double x[1];
    if (ReadNumbers(result, argc, args, {0}, x)) JS_Text_SetReal(result, JS_Math_Round(x[0]));
}

TK_BUILTIN(F_JS_Math_random)
{
    JS_Text_SetReal(result, JS_Math_Random());
}

// Every argument converted from the first to the last; the first failure ends it.
static bool ReadAll(int argc, RValue* args, std::vector<double>* numbers)
{
    // Sized up front, with a negative count taken as zero, so that the loop can write by index.
    numbers->resize(static_cast<size_t>(argc > 0 ? argc : 0));
    for (int i = 0; i < argc; i++)
    {
        if (JS_Text_ToNumber(&args[i], &(*numbers)[static_cast<size_t>(i)]) != JS_OK) return false;
    }
    return true;
}

// All arguments are converted before the comparison, so a NaN early on does not keep later ones
// from being converted. No arguments give -Infinity; a failed conversion leaves result as it was.
TK_BUILTIN(F_JS_Math_max)
{
    std::vector<double> numbers;
    if (ReadAll(argc, args, &numbers))
        JS_Text_SetReal(result, JS_Math_Max(numbers.data(), static_cast<int>(numbers.size())));
}

// Works as max does, with Infinity for no arguments.
TK_BUILTIN(F_JS_Math_min)
{
    std::vector<double> numbers;
    if (ReadAll(argc, args, &numbers))
        JS_Text_SetReal(result, JS_Math_Min(numbers.data(), static_cast<int>(numbers.size())));
}

namespace
{
struct SMathEntry
{
    const char* name;
    JSMathRoutine routine;
};

// In the order the Math object receives them.
const SMathEntry kMathFunctions[] = {
    {"abs", F_JS_Math_Unary<0>},  {"acos", F_JS_Math_Unary<1>},  {"asin", F_JS_Math_Unary<2>},
    {"atan", F_JS_Math_Unary<3>}, {"atan2", F_JS_Math_atan2},    {"ceil", F_JS_Math_Unary<4>},
    {"cos", F_JS_Math_Unary<5>},  {"exp", F_JS_Math_Unary<6>},   {"floor", F_JS_Math_Unary<7>},
    {"log", F_JS_Math_Unary<8>},  {"max", F_JS_Math_max},        {"min", F_JS_Math_min},
    {"pow", F_JS_Math_pow},       {"random", F_JS_Math_random},  {"round", F_JS_Math_round},
    {"sin", F_JS_Math_Unary<9>},  {"sqrt", F_JS_Math_Unary<10>}, {"tan", F_JS_Math_Unary<11>},
};

const struct
{
    const char* name;
    double value;
} kMathConstants[] = {
    {"E", 2.718281828459045},        {"LN10", 2.302585092994046},    {"LN2", 0.6931471805599453},
    {"LOG2E", 1.4426950408889634},   {"LOG10E", 0.4342944819032518}, {"PI", 3.141592653589793},
    {"SQRT1_2", 0.7071067811865476}, {"SQRT2", 1.4142135623730951},
};
} // namespace

// The match is exact and case-sensitive; an unknown name gives null, which callers must check.
JSMathRoutine JS_Math_Find(const char* name)
{
    for (const SMathEntry& entry : kMathFunctions)
    {
        if (std::strcmp(entry.name, name) == 0) return entry.routine;
    }
    return nullptr;
}

// The object prototype and the global object must exist before this runs.
void JS_InitMath()
{
    TKObjectBase* math = JS_NewObjectWithPrototype(g_JSPrototypes.object, "Math");
    for (const auto& constant : kMathConstants)
        JS_SetMemberReal(math, constant.name, constant.value, 0);
    for (const SMathEntry& entry : kMathFunctions)
        JS_SetMemberObject(math, entry.name, JS_NewBuiltinFunction(entry.routine, 0), 0);
    // Math becomes visible to scripts only once all its members are set.
    JS_SetMemberObject(JS_GlobalObject(), "Math", math, 0);
}
