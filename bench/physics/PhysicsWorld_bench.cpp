// n boxes (8 x 8 pixels, scale 0.1) dropped in a grid into a static container, stepped for 300 frames at 60 steps a
// second with 10 iterations: once through the room world (instances with bodies, copy back, contacts gathered and
// turned into collision events) and once as a plain engine world. The plain world is the one the room world builds
// for the same description, body by body in the same order: a static body with the container loop and its reversed
// copy (the room world makes a chain solid from both sides), then a dynamic box body per instance with the body
// definition's defaults (allowed to sleep, awake, not a bullet, continuous collision as the world sets it) and a
// fixture of density 1, friction 0.2, restitution 0. The room world's bodies collide through their shared collision
// group, the plain world's through the default filter: the same pairs collide. After the steps both worlds must hold
// the same bodies at the same places; the table's rows at 100, 1000 and 3000 boxes compare their CPU time.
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

    b2World& World() { return *g_CurrentRoom->m_pPhysicsWorld->m_pWorld; }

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
        std::vector<b2Vec2> corners = {{(90.0f) * kScale, (-900.0f) * kScale},
                                       {(100.0f + side) * kScale, (-900.0f) * kScale},
                                       {(100.0f + side) * kScale, (100.0f + side) * kScale},
                                       {(90.0f) * kScale, (100.0f + side) * kScale}};
        // Engine chains collide on one side: the loop and its reverse make the container solid from both.
        b2ChainShape loop, back;
        loop.CreateLoop(corners.data(), 4);
        std::reverse(corners.begin(), corners.end());
        back.CreateLoop(corners.data(), 4);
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

    b2World& World() { return m_world; }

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

// Where a world's bodies are after the steps, in the world's body order (the reverse of their making).
struct SBodyState
{
    b2BodyType type;
    float x, y, angle;
    bool awake;
};

std::vector<SBodyState> FinalState(b2World& world)
{
    std::vector<SBodyState> state;
    for (b2Body* body = world.GetBodyList(); body != nullptr; body = body->GetNext())
        state.push_back(
            {body->GetType(), body->GetPosition().x, body->GetPosition().y, body->GetAngle(), body->IsAwake()});
    return state;
}

// The largest distance in metres between the same body of two final states, or infinity when the bodies differ in
// number, type or awake state.
double Divergence(const std::vector<SBodyState>& a, const std::vector<SBodyState>& b)
{
    if (a.size() != b.size()) return INFINITY;
    double most = 0;
    for (size_t i = 0; i < a.size(); ++i)
    {
        if (a[i].type != b[i].type || a[i].awake != b[i].awake) return INFINITY;
        most = std::max({most, std::hypot(double(a[i].x) - b[i].x, double(a[i].y) - b[i].y),
                         std::fabs(double(a[i].angle) - b[i].angle)});
    }
    return most;
}

struct SSteps
{
    double seconds = 0;            // the median CPU seconds of the 300 steps
    std::vector<SBodyState> final; // the bodies after the steps of the last run
};

// The 300 steps of a scene made afresh (untimed): their CPU seconds, and the bodies after them.
template <typename TScene> double RunScene(int n, std::vector<SBodyState>* final)
{
    TScene scene(n);
    const double start = PhysicsBench_CpuSeconds();
    scene.Run();
    const double seconds = PhysicsBench_CpuSeconds() - start;
    *final = FinalState(scene.World());
    return seconds;
}

double Median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The n-box scene on both sides: the median of several runs each, after an untimed one each when warmUp is set.
// The sides take turns run by run, so a change of load on a shared machine falls on both alike.
void StepsSideBySide(int n, int runs, bool warmUp, SSteps* ours, SSteps* plain)
{
    std::vector<double> oursTimes, plainTimes;
    for (int run = warmUp ? 0 : 1; run <= runs; ++run)
    {
        const double oursSeconds = RunScene<CRoomScene>(n, &ours->final);
        const double plainSeconds = RunScene<CPlainScene>(n, &plain->final);
        if (run == 0) continue;
        oursTimes.push_back(oursSeconds);
        plainTimes.push_back(plainSeconds);
    }
    ours->seconds = Median(oursTimes);
    plain->seconds = Median(plainTimes);
}
} // namespace

// Bodies closer than this (metres, radians) after the steps are in the same place.
constexpr double kSamePlace = 1e-4;

bool PhysicsWorld_PrintRows()
{
    InitRoomModules();
    bool same = true;
    for (int n : {100, 1000, 3000})
    {
        // The 3000-box scene takes seconds a run: it needs no warming up.
        const int runs = n == 100 ? 15 : n == 1000 ? 5 : 3;
        SSteps ours, plain;
        StepsSideBySide(n, runs, n < 3000, &ours, &plain);
        const double divergence = Divergence(ours.final, plain.final);
        std::printf("%-6d boxes: room world %9.3f ms, plain engine %9.3f ms, ratio %.2f, largest difference of the "
                    "final places %g m\n",
                    n, ours.seconds * 1e3, plain.seconds * 1e3, ours.seconds / plain.seconds, divergence);
        if (!(divergence <= kSamePlace))
        {
            std::fprintf(stderr, "physics, %d boxes: the room world and the plain engine end in different states\n", n);
            same = false;
            continue;
        }
        std::printf("TKROW\tphysics, %d boxes, 300 steps, room world vs Box2D, same final state\t%.3f\t%.3f\tms\n", n,
                    ours.seconds * 1e3, plain.seconds * 1e3);
    }
    return same;
}

void PhysicsWorld_RunOnce(int n, bool ours)
{
    InitRoomModules();
    if (ours)
        CRoomScene(n).Run();
    else
        CPlainScene(n).Run();
}
