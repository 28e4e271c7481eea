// Small writers of built-in results shared by the Math and Misc families: the result cell arrives undefined.
#pragma once

#include "Files/Base/RValue.h"
#include "Files/Base/StringValue.h"

inline void Result_SetReal(RValue& result, double value)
{
    result.val = value;
    result.flags = 0;
    result.kind = KIND_REAL;
}

inline void Result_SetBool(RValue& result, bool value)
{
    result.val = value ? 1.0 : 0.0;
    result.flags = 0;
    result.kind = KIND_BOOL;
}

inline void Result_SetString(RValue& result, const char* text)
{
    RValue_SetString(&result, text);
}
