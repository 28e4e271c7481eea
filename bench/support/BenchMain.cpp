// The entry of the benchmarks without one of their own: the runtime installs its hooks into the core, as every
// program's start-up does, then Google Benchmark runs.
#include "Files/Runner/CoreHooksInstall.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    Runner_InstallCoreHooks();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
