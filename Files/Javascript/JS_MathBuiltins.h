// The Math object's functions and its set-up.
#pragma once

#include "Files/Base/RValue.h"
#include "Files/Code/Builtins.h"

class CInstance;

TK_BUILTIN(F_JS_Math_atan2);
TK_BUILTIN(F_JS_Math_pow);
TK_BUILTIN(F_JS_Math_max);
TK_BUILTIN(F_JS_Math_min);
TK_BUILTIN(F_JS_Math_round);
TK_BUILTIN(F_JS_Math_random);

// A Math function by name (abs, acos, ..., tan, the 18 of the Math object); null for another name.
using JSMathRoutine = void (*)(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
JSMathRoutine JS_Math_Find(const char* name);

// Makes the Math object (className "Math", prototype Object.prototype) with its eight constants and 18 functions,
// each attributes 0 (functions of length 0), and adds it to the global object as "Math", attributes 0.
void JS_InitMath();
