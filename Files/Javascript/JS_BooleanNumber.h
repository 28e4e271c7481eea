// The Boolean and Number functions and the methods of their prototypes.
#pragma once

#include "Files/Base/RValue.h"
#include "Files/Code/Builtins.h"

#include <string>

class CInstance;

TK_BUILTIN(F_JS_Boolean);
TK_BUILTIN(F_JS_Boolean_prototype_toString);
TK_BUILTIN(F_JS_Boolean_prototype_valueOf);

TK_BUILTIN(F_JS_Number);
TK_BUILTIN(F_JS_Number_prototype_toString);
TK_BUILTIN(F_JS_Number_prototype_toLocaleString);
TK_BUILTIN(F_JS_Number_prototype_valueOf);
TK_BUILTIN(F_JS_Number_prototype_toFixed);
TK_BUILTIN(F_JS_Number_prototype_toExponential);
TK_BUILTIN(F_JS_Number_prototype_toPrecision);

// The text of a finite or infinite number in a radix of 2 to 36; fraction digits stop at the fraction's end or after
// as many as 52 bits need in that radix.
std::string JS_NumberToRadixText(double number, int radix);
