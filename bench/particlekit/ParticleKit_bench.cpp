// The particle kit's step for a block of water settling in a static box: time per step, and per particle through
// the items rate. The box is three static boxes sized so the block fills about a third of it.
#include "Kits/Particles/ParticleSystem.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>

namespace
{
constexpr float kStep = 1.0f / 60.0f;
constexpr float kRadius = 0.05f;

void StaticBox(b2World* world, b2Vec2 centre, float hw, float hh)
{
    b2BodyDef def;
    def.position = centre;
    b2PolygonShape box;
    box.SetAsBox(hw, hh);
    world->CreateBody(&def)->CreateFixture(&box, 0.0f);
}

void BM_WaterSettlingInABox(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    b2World world(b2Vec2(0.0f, 10.0f));
    CParticleSystem particles(&world);
    particles.SetRadius(kRadius);
    // A square block of count particles at the lattice spacing, in a box three blocks wide.
    const float stride = PARTICLE_STRIDE * 2.0f * kRadius;
    const float half = 0.5f * stride * std::sqrt(static_cast<float>(count));
    const float inner = 3.0f * half;
    StaticBox(&world, b2Vec2(0.0f, half + 0.5f), inner + 1.0f, 0.5f);
    StaticBox(&world, b2Vec2(-inner - 0.5f, -half), 0.5f, 2.0f * half + 1.0f);
    StaticBox(&world, b2Vec2(inner + 0.5f, -half), 0.5f, 2.0f * half + 1.0f);
    const SParticleShape block = ParticleShape_Box(half, half);
    SParticleGroupDef def;
    def.shape = &block;
    def.position = b2Vec2(0.0f, -half);
    particles.CreateParticleGroup(def);
    for (auto _ : state)
    {
        world.Step(kStep, 8, 3);
        particles.Solve(kStep);
    }
    state.SetItemsProcessed(state.iterations() * particles.GetParticleCount());
    state.counters["particles"] = particles.GetParticleCount();
}
BENCHMARK(BM_WaterSettlingInABox)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
} // namespace
