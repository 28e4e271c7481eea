// Small helpers shared by the input, device, sound and save units: forwarding a script's arguments to a built-in,
// and element access of the array variables that hold the pad layouts.
#pragma once

#include "Files/Base/ArrayOps.h"
#include "game/Unit.h"

#include <initializer_list>

// A forwarding script: the built-in is called with the caller's own argument values, and its answer becomes the
// script's result (strings and arrays shared by reference count).
inline RValue& Unit_Forward(const SNameId& function, CInstance* self, CInstance* other, RValue& result,
                            std::initializer_list<const RValue*> arguments)
{
    Unit_ScriptResult(result);
    CUnitValue answer = Unit_CallBuiltin(function, self, other, arguments);
    result = answer;
    return result;
}

// Element i of an array variable (its cell); writing makes the variable an array and extends it as needed.
inline void Unit_SetElement(RValue& cell, int i, const CUnitValue& value)
{
    Array_SetValue(&cell, &value, i);
}
inline CUnitValue Unit_Element(RValue& cell, int i)
{
    CUnitValue value;
    Array_GetValue(&value, &cell, i);
    return value;
}
