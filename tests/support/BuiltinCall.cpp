#include "support/BuiltinCall.h"

#include "Files/Base/RValue.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"

#include <vector>

double Test_CallBuiltin(const char* name, std::initializer_list<double> arguments)
{
    return Test_CallBuiltinAs(name, nullptr, nullptr, arguments);
}

double Test_CallBuiltinAs(const char* name, CInstance* self, CInstance* other, std::initializer_list<double> arguments)
{
    int id = -1;
    if (!Builtin_FindByName(name, &id) || id < 0) return -999;
    std::vector<RValue> args;
    for (double a : arguments)
    {
        RValue v;
        v.val = a;
        v.flags = 0;
        v.kind = KIND_REAL;
        args.push_back(v);
    }
    RValue result;
    result.val = -999;
    result.flags = 0;
    result.kind = KIND_REAL;
    // Like a call from game code: texts the argument readers make live until the built-in returns.
    const int mark = ArgReaders_TextMark();
    g_pBuiltins[id].function(result, self, other, static_cast<int>(args.size()), args.data());
    ArgReaders_ReleaseTexts(mark);
    return result.Kind() == KIND_REAL ? result.val : -999;
}
