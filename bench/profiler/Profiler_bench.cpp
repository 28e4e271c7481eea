// The profiler's cost: a Push/Pop pair while profiling is active, and what every built-in call pays while it is not
// (one test of the active flag around the call).
#include "Files/Debug/Profiler.h"

#include <benchmark/benchmark.h>

namespace
{
void BM_PushPopActive(benchmark::State& state)
{
    g_Profiler.Init("/dev/null", 0, false);
    g_Profiler.BeginFrame();
    int id = 0;
    for (auto _ : state)
    {
        g_Profiler.Push(PROFILE_BUILTIN, id);
        g_Profiler.Pop();
        id = (id + 1) & 63; // a few dozen distinct sections under one parent, as a frame's built-ins make
    }
    g_Profiler.EndFrame();
    g_Profiler.Shutdown();
}
BENCHMARK(BM_PushPopActive);

void BM_InactiveCallGuard(benchmark::State& state)
{
    g_bProfile = false;
    int calls = 0;
    for (auto _ : state)
    {
        const bool profiled = g_bProfile;
        if (profiled) g_Profiler.Push(PROFILE_BUILTIN, 0);
        benchmark::DoNotOptimize(++calls);
        if (profiled) g_Profiler.Pop();
    }
}
BENCHMARK(BM_InactiveCallGuard);
} // namespace
