#pragma once
// Calls a registered built-in with real arguments, as compiled code would.
#include <initializer_list>

// The built-in's real result; -999 when the name is not registered or the built-in left no real.
double Test_CallBuiltin(const char* name, std::initializer_list<double> arguments = {});

// The same with the calling instance and the other instance of the call.
class CInstance;
double Test_CallBuiltinAs(const char* name, CInstance* self, CInstance* other,
                          std::initializer_list<double> arguments = {});
