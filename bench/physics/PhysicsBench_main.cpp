// With --rows, prints the benchmark table's rows of the room world beside the plain engine; with --once N ours|plain,
// runs the steps of one N-box scene (for a profiler); otherwise runs the benchmarks with the benchmark library's
// arguments.
#include "PhysicsBench.h"
#include "Files/Runner/CoreHooksInstall.h"
#include "Mac_Runner/ShellInstall.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    Runner_InstallCoreHooks();
    MacRunner_InstallShell();
    if (argc > 1 && std::strcmp(argv[1], "--rows") == 0) return PhysicsWorld_PrintRows() ? 0 : 1;
    if (argc == 4 && std::strcmp(argv[1], "--once") == 0)
    {
        PhysicsWorld_RunOnce(std::atoi(argv[2]), std::strcmp(argv[3], "ours") == 0);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
