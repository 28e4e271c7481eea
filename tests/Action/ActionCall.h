// Calls an action (or any built-in) with real and string arguments, as game code would.
#pragma once
#include "Files/Base/RValue.h"
#include "Files/Base/StringValue.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"

#include <cstddef>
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
    int id = -1;
    if (!Builtin_FindByName(name, &id)) return -999;
    std::vector<RValue> args(list.size());
    size_t i = 0;
    for (const SActionArg& a : list)
    {
        if (a.text != nullptr)
            RValue_CreateString(&args[i], a.text);
        else
        {
            args[i].val = a.real;
            args[i].kind = KIND_REAL;
        }
        ++i;
    }
    RValue result;
    result.kind = KIND_UNDEFINED;
    const int mark = ArgReaders_TextMark();
    g_pBuiltins[id].function(result, self, self, static_cast<int>(args.size()), args.data());
    ArgReaders_ReleaseTexts(mark);
    const double real = result.Kind() == KIND_REAL ? result.val : -999;
    RValue_Release(&result);
    for (RValue& a : args)
        RValue_Release(&a);
    return real;
}
