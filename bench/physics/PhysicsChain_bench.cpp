// A chain of 200 links (8 x 2 pixels, scale 0.1) joined by revolute joints, hanging from a static anchor and
// swinging down under gravity for 300 frames at 60 steps a second with 10 iterations: once through the room world
// (instances with bodies, joint records, copy back) and once as a plain engine world with the same bodies and joints.
#include "Files/Instance/Instance.h"
#include "Files/Object/ObjectTable.h"
#include "Files/Physics/PhysicsFixture_Class.h"
#include "Files/Physics/PhysicsJoint_Class.h"
#include "Files/Physics/PhysicsObject_Class.h"
#include "Files/Physics/PhysicsWorld_Class.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/RunState.h"
#include "Files/Run/SpatialIndex.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

namespace
{
constexpr int kFrames = 300;
constexpr int kLinks = 200;
constexpr float kScale = 0.1f;
constexpr float kHalfWidth = 4.0f, kHalfHeight = 1.0f; // pixels

// The centre of link i (pixels); the chain starts level, to the right of the anchor at (100, 100).
float LinkX(int i)
{
    return 100.0f + kHalfWidth + i * 2.0f * kHalfWidth;
}

// The world point (metres) where link i meets the one before it (or the anchor).
b2Vec2 Hinge(int i)
{
    return b2Vec2((LinkX(i) - kHalfWidth) * kScale, 100.0f * kScale);
}

void ReportFrames(benchmark::State& state)
{
    state.counters["us/frame"] = benchmark::Counter(double(kFrames) * state.iterations(),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_RoomWorldChain(benchmark::State& state)
{
    Instance_InitModule();
    Object_InitTable();
    SpatialIndex_Reset();
    for (auto _ : state)
    {
        state.PauseTiming();
        g_CurrentRoom = new CRoom();
        g_CurrentRoom->m_pPhysicsWorld = new CPhysicsWorld(60, kScale);
        CPhysicsWorld* world = g_CurrentRoom->m_pPhysicsWorld;
        CPhysicsFixture* anchor = PhysicsFixture_Create();
        anchor->SetBoxShape(kHalfHeight * kScale, kHalfHeight * kScale);
        CPhysicsFixture* link = PhysicsFixture_Create();
        link->SetBoxShape(kHalfWidth * kScale, kHalfHeight * kScale);
        link->m_def.density = 1.0f;
        CInstance* previous = g_CurrentRoom->AddInstance(0, 100, 100);
        world->CreateBody(anchor, previous, 0, 0);
        for (int i = 0; i < kLinks; ++i)
        {
            CInstance* next = g_CurrentRoom->AddInstance(0, LinkX(i), 100);
            world->CreateBody(link, next, 0, 0);
            b2RevoluteJointDef def;
            def.Initialize(previous->m_pPhysicsBody->m_pBody, next->m_pPhysicsBody->m_pBody, Hinge(i));
            PhysicsJoint_Create(world, &def);
            previous = next;
        }
        state.ResumeTiming();
        for (int frame = 0; frame < kFrames; ++frame)
            world->Update(60, false);
        state.PauseTiming();
        delete g_CurrentRoom;
        g_CurrentRoom = nullptr;
        PhysicsFixture_Delete(anchor->m_id);
        PhysicsFixture_Delete(link->m_id);
        state.ResumeTiming();
    }
    PhysicsJoint_DeleteAll();
    ReportFrames(state);
}

void BM_PlainEngineChain(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        b2World world(b2Vec2(0.0f, 10.0f));
        b2BodyDef anchorDef;
        anchorDef.position.Set(100.0f * kScale, 100.0f * kScale);
        b2Body* previous = world.CreateBody(&anchorDef);
        b2PolygonShape anchorShape, linkShape;
        anchorShape.SetAsBox(kHalfHeight * kScale, kHalfHeight * kScale);
        linkShape.SetAsBox(kHalfWidth * kScale, kHalfHeight * kScale);
        previous->CreateFixture(&anchorShape, 0.0f);
        for (int i = 0; i < kLinks; ++i)
        {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position.Set(LinkX(i) * kScale, 100.0f * kScale);
            b2Body* next = world.CreateBody(&def);
            b2FixtureDef fixture;
            fixture.shape = &linkShape;
            fixture.density = 1.0f;
            fixture.filter.categoryBits = 0; // like bodies of objects without collision events: no contacts
            next->CreateFixture(&fixture);
            b2RevoluteJointDef joint;
            joint.Initialize(previous, next, Hinge(i));
            world.CreateJoint(&joint);
            previous = next;
        }
        state.ResumeTiming();
        for (int frame = 0; frame < kFrames; ++frame)
        {
            world.Step(1.0f / 60.0f, 10, 10);
            world.ClearForces();
        }
    }
    ReportFrames(state);
}

BENCHMARK(BM_RoomWorldChain)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainEngineChain)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
