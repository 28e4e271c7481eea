// One frame of 200 chasers each taking a potential step (what action_potential_step calls) toward a goal that
// circles the room, among 500 solid instances.
#include "Files/Instance/Instance.h"
#include "Files/Motion/Motion_Planning.h"
#include "Files/Object/Object.h"
#include "Files/Object/ObjectTable.h"
#include "Files/Option/Options.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/CollisionQueries.h"
#include "Files/Run/RunState.h"
#include "Files/Run/SpatialIndex.h"
#include "Files/Sprite/Sprite.h"
#include "Files/Sprite/SpriteTable.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
constexpr int kChasers = 200, kSolids = 500;
constexpr float kRoomSide = 2000.0f;

// The constructor works in dependency order: tables first, then the sprite, the two objects that
// use it, the room and its instances.
struct SChaseWorld
{
    std::vector<CInstance*> chasers;

    SChaseWorld()
    {
        SpatialIndexEnabled = true;
        Instance_InitModule();
        Object_InitTable();
        Sprite_Init();
        SpatialIndex_Reset();
        const int sprite = Sprite_AddEmpty();
        CSprite* s = Sprite_Data(sprite);
        s->m_width = s->m_height = 16;
        // The far edges are the last pixel's index: 16 - 1 = 15.
        s->m_bbox.right = s->m_bbox.bottom = 15;
        s->m_numFrames = 1;
        s->m_bPrecise = false;
        const int solid = Object_Add(), chaser = Object_Add();
        Object_Data(solid)->m_spriteIndex = sprite;
        Object_Data(chaser)->m_spriteIndex = sprite;
        g_CurrentRoom = new CRoom();
        // The fixed seed repeats the same layout on each run, so timings of two builds can be
        // compared.
        std::mt19937 rng(38);
        std::uniform_real_distribution<float> pos(0.0f, kRoomSide);
        for (int i = 0; i < kSolids; ++i)
            g_CurrentRoom->AddInstance(solid, pos(rng), pos(rng))->m_solid = true;
        for (int i = 0; i < kChasers; ++i)
            chasers.push_back(g_CurrentRoom->AddInstance(chaser, pos(rng), pos(rng)));
        // Called once all 700 instances are in the room.
        SpatialIndex_Update();
    }
};

void BM_PotentialStepFrame(benchmark::State& state)
{
    // Static, so the setup runs once, ahead of the timed loop; when the library calls this
    // function again, the chasers carry on from their earlier state while t restarts at 0.
    static SChaseWorld world;
    float t = 0.0f;
    for (auto _ : state)
    {
        t += 0.01f;
        // The circle keeps both coordinates between 400 and 1600, and the goal moves about 600 *
        // 0.01 = 6 units a frame.
        const float gx = kRoomSide / 2 + 600.0f * std::cos(t), gy = kRoomSide / 2 + 600.0f * std::sin(t);
        // One iteration is 200 calls, so the reported time is per frame, not per step.
        for (CInstance* c : world.chasers)
            benchmark::DoNotOptimize(Motion_PotentialStep(c, TARGET_ALL, false, gx, gy, 3.0f));
    }
}
BENCHMARK(BM_PotentialStepFrame)->Unit(benchmark::kMicrosecond);
} // namespace
