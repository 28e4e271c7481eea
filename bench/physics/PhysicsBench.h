// What the physics benchmark program's parts share: the CPU clock of its table and the table's rows.
#pragma once

#include <ctime>

inline double PhysicsBench_CpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Prints the room world's rows of the benchmark table (TKROW lines) and a line per size; false when the room world
// and the plain engine ended a scene in different states (that size prints no row).
bool PhysicsWorld_PrintRows();
// For a profiler: the steps of one n-box scene, the room world's or the plain engine's.
void PhysicsWorld_RunOnce(int n, bool ours);
