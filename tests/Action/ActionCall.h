// Calls an action (or any built-in) with real and string arguments, as game code would.
#pragma once
#include "Files/Base/RValue.h"
#include "support/BuiltinCall.h"

#include <string>
#include <vector>

class CInstance;

// One argument: a real or a text.
struct SActionArg
{
    SActionArg(double value) : real(value) {}
    SActionArg(int value) : real(value) {}
    SActionArg(const char* value) : text(value) {}
    double real = 0;
    const char* text = nullptr;
};

// The real result of the call (self is also other); -999 when the name is not registered or the result is not a
// real.
inline double Action_Call(const char* name, CInstance* self, const std::vector<SActionArg>& list)
{
    std::vector<TTestArg> args;
    for (const SActionArg& a : list)
    {
        if (a.text != nullptr)
            args.emplace_back(std::string(a.text));
        else
            args.emplace_back(a.real);
    }
    RValue result = Test_CallBuiltinValue(name, args, self, self);
    const double real = result.Kind() == KIND_REAL ? result.val : -999;
    RValue_Release(&result);
    return real;
}
