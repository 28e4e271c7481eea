/*
 * Finds a built-in by name and calls its registered function directly. The helpers that take plain
 * C++ values build the argument cells, preset the result and go through Test_InvokeBuiltin, which
 * puts a mark and a release of the argument readers' texts around the call.
 */
#include "support/BuiltinCall.h"

#include "Files/Base/RValue.h"
#include "Files/Base/StringValue.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"

#include <vector>

bool Test_InvokeBuiltin(const char* name, RValue& result, RValue* args, int count, CInstance* self, CInstance* other)
{
    int id = -1;
    if (!Builtin_FindByName(name, &id) || id < 0) return false;
    // Taken before the call, so that the release afterwards is bounded to texts made live since
    // then.
    const int mark = ArgReaders_TextMark();
    g_pBuiltins[id].function(result, self, other, count, args);
    ArgReaders_ReleaseTexts(mark);
    return true;
}

RValue Test_CallBuiltinValue(const char* name, const std::vector<TTestArg>& arguments, CInstance* self,
                             CInstance* other)
{
    std::vector<RValue> args(arguments.size());
    for (size_t i = 0; i < arguments.size(); ++i)
    {
        if (const double* real = std::get_if<double>(&arguments[i]))
        {
            args[i].val = *real;
            args[i].flags = 0;
            args[i].kind = KIND_REAL;
        }
        else
        {
            args[i].kind = KIND_UNDEFINED;
            RValue_CreateString(&args[i], std::get<std::string>(arguments[i]).c_str());
        }
    }
    RValue result;
    result.val = 0;
    result.flags = 0;
    result.kind = KIND_UNDEFINED;
    Test_InvokeBuiltin(name, result, args.data(), static_cast<int>(args.size()), self, other);
    for (RValue& arg : args)
        RValue_Release(&arg);
    return result;
}

double Test_CallBuiltin(const char* name, std::initializer_list<double> arguments)
{
    return Test_CallBuiltinAs(name, nullptr, nullptr, arguments);
}

double Test_CallBuiltinAs(const char* name, CInstance* self, CInstance* other, std::initializer_list<double> arguments)
{
    // These cells hold only reals, so they need no release loop like the one in
    // Test_CallBuiltinValue.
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
    // A built-in that leaves its result untouched thus also yields -999, by way of the real branch
    // below.
    result.val = -999;
    result.flags = 0;
    result.kind = KIND_REAL;
    if (!Test_InvokeBuiltin(name, result, args.data(), static_cast<int>(args.size()), self, other)) return -999;
    // Read before the cell is released; a text result gives -999 and is released all the same.
    const double real = result.Kind() == KIND_REAL ? result.val : -999;
    RValue_Release(&result);
    return real;
}
