#pragma once
// Calls registered built-ins as compiled code would.
#include "Files/Base/RValue.h"

#include <initializer_list>
#include <string>
#include <variant>
#include <vector>

class CInstance;

// Calls the registered built-in with the argument cells as they stand (they stay the caller's) and texts the argument
// readers make live until it returns, as compiled code does. False, with the result untouched, when the name is not
// registered.
bool Test_InvokeBuiltin(const char* name, RValue& result, RValue* args, int count, CInstance* self = nullptr,
                        CInstance* other = nullptr);

// A real or a text argument.
using TTestArg = std::variant<double, std::string>;

// Calls it with new cells made from the arguments, released after the call. The result is the caller's to release:
// undefined when the name is not registered or the built-in set none.
RValue Test_CallBuiltinValue(const char* name, const std::vector<TTestArg>& arguments, CInstance* self = nullptr,
                             CInstance* other = nullptr);

// The built-in's real result; -999 when the name is not registered or the built-in left no real.
double Test_CallBuiltin(const char* name, std::initializer_list<double> arguments = {});

// The same with the calling instance and the other instance of the call.
double Test_CallBuiltinAs(const char* name, CInstance* self, CInstance* other,
                          std::initializer_list<double> arguments = {});
