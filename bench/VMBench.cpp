// The interpreter on small programs (fib 25, a 10-million-step loop, string building, array fill) and, in the same
// run, Lua 5.4 on their equivalents. Lua runs as the lua5.4 program; its time is what the script measures itself
// (os.clock around the work), so process start-up is not counted. Compare each VM_* line with its Lua_* line.
// The array fill writes one element at a time; rows grow by doubling, so the fill is linear in the element count.
#include "VM/VMProgram.h"
#include "VM/VMSamplePrograms.h"

#include "Files/Base/RValue.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

std::string ArrayFillProgram(int count)
{
    return R"(
.code fill
    push.i 0
    pop.v.i local.i
top:
    push.v local.i
    push.i )" +
           std::to_string(count) + R"(
    cmp.i.v lt
    bf done
    push.v local.i
    push.v local.i
    conv.v.i
    pop.v.v local.a[]
    push.v local.i
    push.i 1
    add.i.v
    pop.v.v local.i
    b top
done:
    push.v local.a
    ret.v
)";
}

void RunProgram(benchmark::State& state, const std::string& text)
{
    CVMProgram program(text);
    if (!program.Ok())
    {
        state.SkipWithError(program.Error().c_str());
        return;
    }
    for (auto _ : state)
    {
        RValue result = program.Run();
        benchmark::DoNotOptimize(result.v64);
        RValue_Release(&result);
    }
}

// Runs the Lua chunk once inside lua5.4 and takes the seconds it reports for itself.
void RunLua(benchmark::State& state, const char* work)
{
    const std::string script = std::string("local t0 = os.clock()\n") + work + "\nio.write(os.clock() - t0)\n";
    const std::string command = "lua5.4 -e '" + script + "'";
    for (auto _ : state)
    {
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr)
        {
            state.SkipWithError("lua5.4 could not be started");
            return;
        }
        char output[64] = {};
        const size_t n = std::fread(output, 1, sizeof output - 1, pipe);
        const int status = pclose(pipe);
        if (status != 0 || n == 0)
        {
            state.SkipWithError("lua5.4 failed");
            return;
        }
        state.SetIterationTime(std::atof(output));
    }
}

void VM_Fib25(benchmark::State& state)
{
    RunProgram(state, VM_FibProgram(25));
}
void VM_Loop10M(benchmark::State& state)
{
    RunProgram(state, VM_CountingLoopProgram(10000000));
}
void VM_StringBuild10k(benchmark::State& state)
{
    RunProgram(state, VM_StringBuildProgram(10000));
}
void VM_ArrayFill10k(benchmark::State& state)
{
    RunProgram(state, ArrayFillProgram(10000));
}
void VM_ArrayFill1M(benchmark::State& state)
{
    RunProgram(state, ArrayFillProgram(1000000));
}

void Lua_Fib25(benchmark::State& state)
{
    RunLua(state, "local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end\n"
                  "local r = fib(25)");
}
void Lua_Loop10M(benchmark::State& state)
{
    RunLua(state, "local sum, i = 0, 0\nwhile i < 10000000 do sum = sum + i; i = i + 1 end");
}
void Lua_StringBuild10k(benchmark::State& state)
{
    RunLua(state, "local text, n = \"\", 0\nwhile n < 10000 do text = text .. \"ab\"; n = n + 1 end");
}
void Lua_ArrayFill10k(benchmark::State& state)
{
    RunLua(state, "local a, i = {}, 0\nwhile i < 10000 do a[i + 1] = i; i = i + 1 end");
}
void Lua_ArrayFill1M(benchmark::State& state)
{
    RunLua(state, "local a, i = {}, 0\nwhile i < 1000000 do a[i + 1] = i; i = i + 1 end");
}
} // namespace

BENCHMARK(VM_Fib25)->Unit(benchmark::kMillisecond);
BENCHMARK(Lua_Fib25)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(VM_Loop10M)->Unit(benchmark::kMillisecond);
BENCHMARK(Lua_Loop10M)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(VM_StringBuild10k)->Unit(benchmark::kMillisecond);
BENCHMARK(Lua_StringBuild10k)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(VM_ArrayFill10k)->Unit(benchmark::kMillisecond);
BENCHMARK(Lua_ArrayFill10k)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(VM_ArrayFill1M)->Unit(benchmark::kMillisecond);
BENCHMARK(Lua_ArrayFill1M)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
