// collision_rectangle over a room of 10,000 instances: the query through the spatial index against the same query
// walking the room's list (the index switched off).
#include "Files/Instance/Instance.h"
#include "Files/Object/Object.h"
#include "Files/Object/ObjectTable.h"
#include "Files/Option/Options.h"
#include "Files/Run/RunState.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/CollisionQueries.h"
#include "Files/Run/SpatialIndex.h"
#include "Files/Sprite/Sprite.h"
#include "Files/Sprite/SpriteTable.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
constexpr int kRoomInstances = 10000;
constexpr float kRoomSide = 8000.0f;
constexpr int kRoomQueries = 1024;

// One query region as two opposite corners. The constructor below adds sizes of at least 32 to x1
// and y1, so x2 > x1 and y2 > y1 hold for each stored query.
struct SQueryRect
{
    float x1, y1, x2, y2;
};

// The room is built once with the index on; the scan variant only switches the option off around its queries.
struct SRoomWorld
{
    std::vector<SQueryRect> queries;

    SRoomWorld()
    {
        // The options and module tables are set up before the sprite, object and room that depend
        // on them. The object needs the sprite's index, and AddInstance needs the object's.
        SpatialIndexEnabled = true;
        RoundedCollisionBoxes = true;
        Instance_InitModule();
        Object_InitTable();
        Sprite_Init();
        SpatialIndex_Reset();
        const int sprite = Sprite_AddEmpty();
        CSprite* s = Sprite_Data(sprite);
        s->m_width = s->m_height = 32;
        s->m_bbox.right = s->m_bbox.bottom = 31;
        s->m_numFrames = 1;
        s->m_bPrecise = false;
        const int object = Object_Add();
        Object_Data(object)->m_spriteIndex = sprite;
        g_CurrentRoom = new CRoom();
        // The fixed seed gives the same sequence on each run, so timings from separate runs come
        // from the same layout and queries.
        std::mt19937 rng(2024);
        std::uniform_real_distribution<float> pos(0.0f, kRoomSide), size(32.0f, 256.0f);
        for (int i = 0; i < kRoomInstances; ++i)
            g_CurrentRoom->AddInstance(object, pos(rng), pos(rng));
        // Brings the index up to date once all instances are in. This happens during construction,
        // so it stays outside the timed loop.
        SpatialIndex_Update();
        for (int i = 0; i < kRoomQueries; ++i)
        {
            const float x = pos(rng), y = pos(rng);
            queries.push_back({x, y, x + size(rng), y + size(rng)});
        }
    }
};

SRoomWorld& RoomWorld()
{
    // Built on the first call and then shared by both benchmarks, so they query the same room.
    static SRoomWorld world;
    return world;
}

void RunRoomQueries(benchmark::State& state, bool index)
{
    SRoomWorld& w = RoomWorld();
    // Must come after RoomWorld(): the first call runs the constructor, which sets the option to
    // true and would undo a false written earlier.
    SpatialIndexEnabled = index;
    TInstanceCollector hits;
    size_t q = 0;
    for (auto _ : state)
    {
        // Cycles through the prepared rectangles: iteration 1023 takes the last one and iteration
        // 1024 starts again at 0.
        const SQueryRect& r = w.queries[q++ % kRoomQueries];
        // The collector is reused between queries, so it is emptied first and its size counts the
        // hits of one query.
        hits.clear();
        Command_CollisionRectangle(nullptr, TARGET_ALL, false, false, &hits, r.x1, r.y1, r.x2, r.y2);
        benchmark::DoNotOptimize(hits.size());
    }
    SpatialIndexEnabled = true;
}

void BM_CollisionRectangle_Index(benchmark::State& state)
{
    RunRoomQueries(state, true);
}
BENCHMARK(BM_CollisionRectangle_Index);

void BM_CollisionRectangle_Scan(benchmark::State& state)
{
    RunRoomQueries(state, false);
}
BENCHMARK(BM_CollisionRectangle_Scan);
} // namespace
