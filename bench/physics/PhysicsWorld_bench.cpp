// n boxes (8 x 8 pixels, scale 0.1) dropped in a grid into a static container, stepped for 300 frames at 60 steps a
// second with 10 iterations: once through the room world (instances with bodies, copy back, contacts gathered and
// turned into collision events) and once as a plain engine world with the same bodies. The table's rows compare the
// two at 1000 boxes and their growth from 100 to 1000 boxes, in CPU time.
#include "Files/Instance/Instance.h"
#include "Files/Object/ObjectTable.h"
#include "Files/Physics/PhysicsFixture_Class.h"
#include "Files/Physics/PhysicsWorld_Class.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/RunState.h"
#include "Files/Run/SpatialIndex.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include "PhysicsBench.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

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

// The room world with n boxes in their container, made and removed with the room.
class CRoomScene
{
public:
    explicit CRoomScene(int n)
    {
        g_CurrentRoom = new CRoom();
        g_CurrentRoom->m_pPhysicsWorld = new CPhysicsWorld(60, kScale);
        CPhysicsWorld* world = g_CurrentRoom->m_pPhysicsWorld;
        // Everything shares a collision group, so objects without collision events still collide.
        const float side = ContainerSide(n);
        m_wall = PhysicsFixture_Create();
        m_wall->SetChainShape(true);
        for (auto [x, y] : {std::pair{-10.0f, -1000.0f}, {side, -1000.0f}, {side, side}, {-10.0f, side}})
            m_wall->AddPoint((100.0f + x) * kScale, (100.0f + y) * kScale);
        m_wall->m_def.filter.groupIndex = 1;
        world->CreateBody(m_wall, g_CurrentRoom->AddInstance(0, 0, 0), 0, 0);
        m_box = PhysicsFixture_Create();
        m_box->SetBoxShape(kHalf * kScale, kHalf * kScale);
        m_box->m_def.density = 1.0f;
        m_box->m_def.filter.groupIndex = 1;
        for (int i = 0; i < n; ++i)
        {
            float x, y;
            Place(i, n, &x, &y);
            world->CreateBody(m_box, g_CurrentRoom->AddInstance(0, x, y), 0, 0);
        }
    }
    ~CRoomScene()
    {
        delete g_CurrentRoom;
        g_CurrentRoom = nullptr;
        PhysicsFixture_Delete(m_wall->m_id);
        PhysicsFixture_Delete(m_box->m_id);
    }
    CRoomScene(const CRoomScene&) = delete;
    CRoomScene& operator=(const CRoomScene&) = delete;

    void Run()
    {
        for (int frame = 0; frame < kFrames; ++frame)
            g_CurrentRoom->m_pPhysicsWorld->Update(60, false);
    }

private:
    CPhysicsFixture* m_wall = nullptr;
    CPhysicsFixture* m_box = nullptr;
};

// The same scene as a plain engine world: the same bodies, shapes and iterations.
class CPlainScene
{
public:
    explicit CPlainScene(int n) : m_world(b2Vec2(0.0f, 10.0f))
    {
        const float side = ContainerSide(n);
        b2BodyDef wallDef;
        b2Body* walls = m_world.CreateBody(&wallDef);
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
            m_world.CreateBody(&def)->CreateFixture(&shape, 1.0f);
        }
    }

    void Run()
    {
        for (int frame = 0; frame < kFrames; ++frame)
        {
            m_world.Step(1.0f / 60.0f, 10, 10);
            m_world.ClearForces();
        }
    }

private:
    b2World m_world;
};

void InitRoomModules()
{
    static bool ready = false;
    if (ready) return;
    Instance_InitModule();
    Object_InitTable();
    SpatialIndex_Reset();
    ready = true;
}

void BM_RoomWorld(benchmark::State& state)
{
    InitRoomModules();
    for (auto _ : state)
    {
        state.PauseTiming();
        auto* scene = new CRoomScene(static_cast<int>(state.range(0)));
        state.ResumeTiming();
        scene->Run();
        state.PauseTiming();
        delete scene;
        state.ResumeTiming();
    }
    state.counters["us/frame"] = benchmark::Counter(double(kFrames) * state.iterations(),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PlainEngine(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        auto* scene = new CPlainScene(static_cast<int>(state.range(0)));
        state.ResumeTiming();
        scene->Run();
        state.PauseTiming();
        delete scene;
        state.ResumeTiming();
    }
    state.counters["us/frame"] = benchmark::Counter(double(kFrames) * state.iterations(),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_RoomWorld)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PlainEngine)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1);

// CPU seconds of the 300 steps of an n-box scene of the kind: the median of several runs after an untimed one, each
// on a scene made afresh (untimed).
template <typename TScene> double StepSeconds(int n, int runs)
{
    std::vector<double> times;
    for (int run = 0; run <= runs; ++run)
    {
        TScene scene(n);
        const double start = PhysicsBench_CpuSeconds();
        scene.Run();
        if (run > 0) times.push_back(PhysicsBench_CpuSeconds() - start);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}
} // namespace

void PhysicsWorld_PrintRows()
{
    InitRoomModules();
    double ours[2], plain[2];
    const int sizes[2] = {100, 1000};
    for (int s = 0; s < 2; ++s)
    {
        const int runs = sizes[s] == 100 ? 15 : 5;
        ours[s] = StepSeconds<CRoomScene>(sizes[s], runs);
        plain[s] = StepSeconds<CPlainScene>(sizes[s], runs);
        std::printf("%-6d boxes: room world %9.3f ms, plain engine %9.3f ms, ratio %.2f\n", sizes[s], ours[s] * 1e3,
                    plain[s] * 1e3, ours[s] / plain[s]);
    }
    std::printf("TKROW\tphysics, 1000 boxes, 300 steps, room world vs Box2D\t%.3f\t%.3f\tms\t1.3\n", ours[1] * 1e3,
                plain[1] * 1e3);
    std::printf("TKROW\tphysics, growth 100 to 1000 boxes, room world vs Box2D\t%.2f\t%.2f\tx\t1.3\n",
                ours[1] / ours[0], plain[1] / plain[0]);
}
