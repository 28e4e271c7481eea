// One frame of 10,000 particles of one type: the update (ageing, motion with gravity and wiggles, shading) and the
// drawing of every particle into the vertex batch. The particles are split over four systems of 2,500 so that each
// system's vertices fit the batch, and the batch is discarded after each system: nothing is drawn by OpenGL, so the
// time is the particle code's own. A hidden window provides the shape textures.
#include "support/GLTestDevice.h"

#include "Files/Runner/CoreHooksInstall.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"
#include "Files/Particle/Particle.h"
#include "Files/Particle/ParticleSystem.h"
#include "Files/Runner/EmbeddedResources.h"
#include "Mac_Runner/ShellInstall.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{
constexpr int kSystems = 4;
constexpr int kPerSystem = 2500;

void UpdateAndDraw10000(benchmark::State& state)
{
    Particle_ResetAll();
    const int type = ParticleType_Create();
    ParticleType_SetShape(type, 1);
    ParticleType_SetLife(type, 1000000000, 1000000000);
    ParticleType_SetSpeed(type, 0.5f, 2.0f, 0.0f, 0.5f);
    ParticleType_SetDirection(type, 0.0f, 360.0f, 0.0f, 10.0f);
    ParticleType_SetGravity(type, 0.01f, 270.0f);
    ParticleType_SetColour2(type, 0xFFFFFF, 0x0000FF);
    ParticleType_SetAlpha3(type, 1.0f, 0.5f, 0.0f);
    ParticleType_SetSize(type, 0.1f, 0.3f, 0.0f, 0.05f);
    int systems[kSystems];
    for (int& s : systems)
    {
        s = ParticleSystem_Create(-1, true);
        ParticleSystem_CreateParticles(s, type, kPerSystem, 320.0f, 240.0f);
    }
    GR_Batch_Reset();
    const uint32_t flushes = GR_Batch_FlushCount();
    for (auto _ : state)
    {
        ParticleSystem_UpdateAll();
        for (int s : systems)
        {
            ParticleSystem_DrawIt(s);
            benchmark::DoNotOptimize(g_VertexBatch.count);
            GR_Batch_Reset();
        }
    }
    state.counters["gl_draws"] = static_cast<double>(GR_Batch_FlushCount() - flushes);
    state.SetItemsProcessed(state.iterations() * kSystems * kPerSystem);
    Particle_ResetAll();
}
BENCHMARK(UpdateAndDraw10000)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    Runner_InstallCoreHooks();
    MacRunner_InstallShell();
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    CGLTestDevice device;
    if (!device.Open(64)) return 1;
    EmbeddedResources_Init(g_EmbeddedResourceTable);
    Particle_CreateShapeTextures();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Particle_Shutdown();
    device.Close();
    return 0;
}
