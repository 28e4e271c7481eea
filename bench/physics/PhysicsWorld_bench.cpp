// n boxes (8 x 8 pixels, scale 0.1) dropped in a grid into a static container, stepped for 300 frames at 60 steps a
// second with 10 iterations: once through the room world (instances with bodies, copy back, contacts gathered and
// turned into collision events) and once as a plain engine world with the same bodies.
#include "Files/Instance/Instance.h"
#include "Files/Object/ObjectTable.h"
#include "Files/Physics/PhysicsFixture_Class.h"
#include "Files/Physics/PhysicsWorld_Class.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/RunState.h"
#include "Files/Run/SpatialIndex.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <utility>

namespace
{
constexpr int kFrames = 300;
constexpr float kScale = 0.1f;
constexpr float kHalf = 4.0f; // pixels

// Grid position of box i among n, in pixels, above a container 2 * side wide.
void Place(int i, int n, float* x, float* y)
{
    const int columns = static_cast<int>(std::ceil(std::sqrt(double(n))));
    *x = 100.0f + (i % columns) * 10.0f;
    *y = 100.0f + (i / columns) * 10.0f;
}

float ContainerSide(int n)
{
    return 20.0f + std::ceil(std::sqrt(double(n))) * 10.0f;
}

void BM_RoomWorld(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Instance_InitModule();
    Object_InitTable();
    SpatialIndex_Reset();
    for (auto _ : state)
    {
        state.PauseTiming();
        g_CurrentRoom = new CRoom();
        g_CurrentRoom->m_pPhysicsWorld = new CPhysicsWorld(60, kScale);
        CPhysicsWorld* world = g_CurrentRoom->m_pPhysicsWorld;
        // Everything shares a collision group, so objects without collision events still collide.
        const float side = ContainerSide(n);
        CPhysicsFixture* wall = PhysicsFixture_Create();
        wall->SetChainShape(true);
        for (auto [x, y] : {std::pair{-10.0f, -1000.0f}, {side, -1000.0f}, {side, side}, {-10.0f, side}})
            wall->AddPoint((100.0f + x) * kScale, (100.0f + y) * kScale);
        wall->m_def.filter.groupIndex = 1;
        world->CreateBody(wall, g_CurrentRoom->AddInstance(0, 0, 0), 0, 0);
        CPhysicsFixture* box = PhysicsFixture_Create();
        box->SetBoxShape(kHalf * kScale, kHalf * kScale);
        box->m_def.density = 1.0f;
        box->m_def.filter.groupIndex = 1;
        for (int i = 0; i < n; ++i)
        {
            float x, y;
            Place(i, n, &x, &y);
            world->CreateBody(box, g_CurrentRoom->AddInstance(0, x, y), 0, 0);
        }
        state.ResumeTiming();
        for (int frame = 0; frame < kFrames; ++frame)
            world->Update(60, false);
        state.PauseTiming();
        delete g_CurrentRoom;
        g_CurrentRoom = nullptr;
        PhysicsFixture_Delete(wall->m_id);
        PhysicsFixture_Delete(box->m_id);
        state.ResumeTiming();
    }
    state.counters["us/frame"] = benchmark::Counter(double(kFrames) * state.iterations(),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PlainEngine(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        state.PauseTiming();
        b2World world(b2Vec2(0.0f, 10.0f));
        const float side = ContainerSide(n);
        b2BodyDef wallDef;
        b2Body* walls = world.CreateBody(&wallDef);
        b2Vec2 corners[4] = {{(90.0f) * kScale, (-900.0f) * kScale},
                             {(100.0f + side) * kScale, (-900.0f) * kScale},
                             {(100.0f + side) * kScale, (100.0f + side) * kScale},
                             {(90.0f) * kScale, (100.0f + side) * kScale}};
        // Solid from both sides, as the room world builds a chain: the loop and its reverse.
        b2ChainShape loop, back;
        loop.CreateLoop(corners, 4);
        std::swap(corners[1], corners[3]);
        back.CreateLoop(corners, 4);
        walls->CreateFixture(&loop, 0.0f);
        walls->CreateFixture(&back, 0.0f);
        b2PolygonShape shape;
        shape.SetAsBox(kHalf * kScale, kHalf * kScale);
        for (int i = 0; i < n; ++i)
        {
            float x, y;
            Place(i, n, &x, &y);
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position.Set(x * kScale, y * kScale);
            world.CreateBody(&def)->CreateFixture(&shape, 1.0f);
        }
        state.ResumeTiming();
        for (int frame = 0; frame < kFrames; ++frame)
        {
            world.Step(1.0f / 60.0f, 10, 10);
            world.ClearForces();
        }
    }
    state.counters["us/frame"] = benchmark::Counter(double(kFrames) * state.iterations(),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_RoomWorld)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PlainEngine)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace
