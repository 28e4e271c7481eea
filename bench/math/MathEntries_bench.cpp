// lengthdir_x, point_direction and random as compiled game code calls them: the typed entries against the registered
// built-ins reached through VM_CallBuiltin with argument values. Times are per call.
#include "Files/Base/RValue.h"
#include "Files/Code/Builtins.h"
#include "Files/Function/Function_Families.h"
#include "Files/Function/Function_Math.h"

#include <benchmark/benchmark.h>

namespace
{
RValue Real(double v)
{
    RValue r;
    r.val = v;
    r.flags = 0;
    r.kind = KIND_REAL;
    return r;
}

int BuiltinId(const char* name)
{
    int id = -1;
    if (!Builtin_FindByName(name, &id)) InitMathFunctions();
    Builtin_FindByName(name, &id);
    return id;
}

void Typed_LengthdirX(benchmark::State& state)
{
    float direction = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(F_LengthdirX_Direct(12.5f, direction));
        direction += 1.5f;
    }
    state.SetItemsProcessed(state.iterations());
}

void Typed_PointDirection(benchmark::State& state)
{
    float x = 1;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(F_PointDirection_Direct(0, 0, x, 7.25f));
        x += 0.5f;
    }
    state.SetItemsProcessed(state.iterations());
}

void Typed_Random(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(F_Random_Direct(100));
    state.SetItemsProcessed(state.iterations());
}

// The built-in through the general call: argument values built per call, as compiled code passes them.
void CallThroughVM(benchmark::State& state, const char* name, int argc)
{
    const int id = BuiltinId(name);
    RValue values[4] = {Real(12.5), Real(30), Real(40), Real(7.25)};
    RValue* args[4] = {&values[0], &values[1], &values[2], &values[3]};
    RValue result = Real(0);
    for (auto _ : state)
    {
        values[1].val += 1.5;
        VM_CallBuiltin(nullptr, nullptr, result, argc, id, args);
        benchmark::DoNotOptimize(result.val);
    }
    state.SetItemsProcessed(state.iterations());
}

void VM_LengthdirX(benchmark::State& state)
{
    CallThroughVM(state, "lengthdir_x", 2);
}

void VM_PointDirection(benchmark::State& state)
{
    CallThroughVM(state, "point_direction", 4);
}

void VM_Random(benchmark::State& state)
{
    CallThroughVM(state, "random", 1);
}
} // namespace

BENCHMARK(Typed_LengthdirX);
BENCHMARK(VM_LengthdirX);
BENCHMARK(Typed_PointDirection);
BENCHMARK(VM_PointDirection);
BENCHMARK(Typed_Random);
BENCHMARK(VM_Random);
