// With --rows, prints the benchmark table's rows of the room world beside the plain engine; otherwise runs the
// benchmarks with the benchmark library's arguments.
#include "PhysicsBench.h"

#include <benchmark/benchmark.h>

#include <cstring>

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--rows") == 0)
    {
        PhysicsWorld_PrintRows();
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
