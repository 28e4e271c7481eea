// The entry of the benchmarks without one of their own: the runtime's table goes into the core and the shell's into
// the runtime, as every program's start-up does (the code a benchmark runs may reach either), then Google Benchmark
// runs.
#include "Files/Runner/CoreHooksInstall.h"
#include "Mac_Runner/ShellInstall.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    Runner_InstallCoreHooks();
    MacRunner_InstallShell();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
