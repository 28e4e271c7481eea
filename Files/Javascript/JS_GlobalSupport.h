// The support built-ins through which compiled code reaches the object runtime (typeof, new, delete, try/catch, throw,
// instanceof, literals, for-in, the scope values and test output), and their registration.
#pragma once

#include "Files/Base/RValue.h"
#include "Files/Code/Builtins.h"

class CInstance;

// $PRINT: writes the argument's text to the debug console as it stands (never as a format).
TK_BUILTIN(F_JS_Print);
// $FAIL, $ERROR, ERROR and testFailed: a fatal run-time error whose message is the argument's text.
TK_BUILTIN(F_JS_Fail);
// @@delete@@: releases the argument (its counted payload loses one reference) and makes it undefined.
TK_BUILTIN(F_JS_Delete);
// @@NewOVLArray@@: a script-language array (not an Array object) of the arguments, made under no owner.
TK_BUILTIN(F_JS_NewOVLArray);

// How many support built-ins InitJSSupportFunctions registers.
constexpr int JS_SUPPORT_BUILTIN_COUNT = 26;

// Registers the 26 support built-ins in their order, each with flag 1.
void InitJSSupportFunctions();
