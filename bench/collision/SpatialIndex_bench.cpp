// Region queries over 10,000 instance boxes: the R-tree search against a scan of every box.
#include "Files/Run/SpatialIndexRTree.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
struct SItem
{
    int id;
};
using TTree = RTree<SItem*, int, float, 6, 2>;

constexpr int kInstances = 10000;
constexpr int kWorld = 8000; // room side in pixels
constexpr int kQueries = 1024;

// The tree stores pointers into items, and boxes[i] is the box under which items[i] is filed.
// Items must therefore not be resized after the first insertion, and a box may change only
// together with its tree entry.
struct SWorld
{
    std::vector<SItem> items;
    std::vector<TTree::Rect> boxes;
    std::vector<TTree::Rect> queries;
    TTree tree;

    SWorld() : items(kInstances), boxes(kInstances), queries(kQueries)
    {
        std::mt19937 rng(2024);
        std::uniform_int_distribution<int> pos(0, kWorld), size(8, 64), qsize(32, 256);
        for (int i = 0; i < kInstances; ++i)
        {
            const int x = pos(rng), y = pos(rng);
            items[i].id = i;
            // A braced list is evaluated left to right, so the width is drawn before the height.
            // With x = 100 and a drawn width of 20 the box spans 100 to 120.
            boxes[i] = {x, y, x + size(rng), y + size(rng)};
            tree.Insert(boxes[i], &items[i]);
        }
        for (auto& q : queries)
        {
            const int x = pos(rng), y = pos(rng);
            q = {x, y, x + qsize(rng), y + qsize(rng)};
        }
    }
};

SWorld& World()
{
    static SWorld world;
    return world;
}

// Search callback; context is the int counter that the caller passed in. Returning true lets the
// search go on, so the counter reaches the full number of boxes met.
bool CountHit(SItem*, void* context)
{
    ++*static_cast<int*>(context);
    return true;
}

// Runs the region queries in turn; query(world, rect) returns the number of boxes met.
template <typename TQuery> void RunRegionQueries(benchmark::State& state, TQuery query)
{
    SWorld& w = World();
    size_t q = 0;
    // The query's result goes to DoNotOptimize, which keeps the compiler from dropping a search
    // whose count is otherwise unused.
    for (auto _ : state)
        benchmark::DoNotOptimize(query(w, w.queries[q++ % kQueries]));
}

void BM_RegionQuery_RTree(benchmark::State& state)
{
    RunRegionQueries(state,
                     [](SWorld& w, const TTree::Rect& rect)
                     {
                         int hits = 0;
                         w.tree.Search(rect, nullptr, CountHit, &hits);
                         return hits;
                     });
}
BENCHMARK(BM_RegionQuery_RTree);

void BM_RegionQuery_Scan(benchmark::State& state)
{
    RunRegionQueries(state,
                     [](SWorld& w, const TTree::Rect& rect)
                     {
                         int hits = 0;
                         // Uses the tree's own overlap test and the same callback, so the two
                         // variants differ in how they reach the boxes and not in what they do per
                         // hit.
                         for (int i = 0; i < kInstances; ++i)
                             if (TTree::Overlap(rect, w.boxes[i])) CountHit(&w.items[i], &hits);
                         return hits;
                     });
}
BENCHMARK(BM_RegionQuery_Scan);

// A moving instance: remove at its old box, insert at the new one.
void BM_MoveEntry_RTree(benchmark::State& state)
{
    SWorld& w = World();
    size_t i = 0;
    for (auto _ : state)
    {
        const size_t n = i++ % kInstances;
        TTree::Rect& box = w.boxes[n];
        // Has to run before box is overwritten: box is a reference into w.boxes, and the removal
        // needs the rectangle the entry was inserted with.
        w.tree.Remove(box, &w.items[n]);
        // i is already incremented here: entry 0 sees i = 1 and moves by +3, entry 1 sees i = 2
        // and moves by -3. As kInstances is even, an entry keeps its direction on later passes.
        const int dx = (i & 1) ? 3 : -3;
        // The new rectangle is complete before it is assigned, so reading box on the right is
        // fine. Storing it keeps boxes in step with the tree for the next removal and for the
        // scan.
        box = {box.minX + dx, box.minY, box.maxX + dx, box.maxY};
        w.tree.Insert(box, &w.items[n]);
    }
}
BENCHMARK(BM_MoveEntry_RTree);
} // namespace
