// The runner's instance tree (the R-tree of collision boxes) beside the physics library's dynamic AABB tree on the same
// work: inserting N boxes into an empty tree, moving every box once by a few pixels (the runner's move is a removal
// and an insertion; the reference's is its own move of a proxy), and 1,024 region queries that count what they meet.
// Boxes are 8-64 pixels in a room whose side grows with N so that the density stays the same. Both run warm: one
// untimed pass first, then the best of several; times are per box (insert, move) and per query.
#include "Files/Run/SpatialIndexRTree.h"

#include <box2d/b2_dynamic_tree.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

namespace
{
struct SItem
{
    int id;
};
using TTree = RTree<SItem*, int, float, 6, 2>;
using TRect = TTree::Rect;

constexpr int kQueries = 1024;
constexpr int kRuns = 7;

struct SWorkload
{
    std::vector<TRect> boxes;
    std::vector<TRect> moved; // every box shifted by up to 4 pixels each way
    std::vector<TRect> queries;
};

SWorkload MakeWorkload(int count)
{
    SWorkload w;
    std::mt19937 rng(2024 + count);
    const int side = static_cast<int>(std::sqrt(static_cast<double>(count)) * 80.0);
    std::uniform_int_distribution<int> pos(0, side), size(8, 64), step(-4, 4), qsize(32, 256);
    for (int i = 0; i < count; ++i)
    {
        const int x = pos(rng), y = pos(rng);
        const TRect box = {x, y, x + size(rng), y + size(rng)};
        const int dx = step(rng), dy = step(rng);
        w.boxes.push_back(box);
        w.moved.push_back({box.minX + dx, box.minY + dy, box.maxX + dx, box.maxY + dy});
    }
    for (int i = 0; i < kQueries; ++i)
    {
        const int x = pos(rng), y = pos(rng);
        w.queries.push_back({x, y, x + qsize(rng), y + qsize(rng)});
    }
    return w;
}

b2AABB ToAABB(const TRect& r)
{
    b2AABB box;
    box.lowerBound.Set(static_cast<float>(r.minX), static_cast<float>(r.minY));
    box.upperBound.Set(static_cast<float>(r.maxX), static_cast<float>(r.maxY));
    return box;
}

// Seconds of the best timed run of work; setup runs untimed before each run.
double Best(const std::function<void()>& setup, const std::function<void()>& work)
{
    double best = 1e30;
    for (int run = 0; run <= kRuns; ++run)
    {
        setup();
        const auto start = std::chrono::steady_clock::now();
        work();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (run > 0) best = std::min(best, seconds);
    }
    return best;
}

bool CountHit(SItem*, void* context)
{
    ++*static_cast<long*>(context);
    return true;
}

struct SHitCounter
{
    const b2DynamicTree* tree;
    b2AABB query;
    long hits = 0;
    // The reference's boxes are slightly enlarged; only those whose own box meets the query count.
    const std::vector<TRect>* boxes;
    bool QueryCallback(int32 proxy)
    {
        const TRect& r = (*boxes)[static_cast<size_t>(reinterpret_cast<uintptr_t>(tree->GetUserData(proxy)))];
        if (r.minX <= query.upperBound.x && query.lowerBound.x <= r.maxX && r.minY <= query.upperBound.y &&
            query.lowerBound.y <= r.maxY)
            ++hits;
        return true;
    }
};

struct SFigures
{
    double insert, move, query; // seconds per box, per box, per query
    long hits;
};

SFigures Ours(const SWorkload& w)
{
    const size_t n = w.boxes.size();
    std::vector<SItem> items(n);
    for (size_t i = 0; i < n; ++i)
        items[i].id = static_cast<int>(i);
    TTree* tree = nullptr;
    auto fresh = [&]
    {
        delete tree;
        tree = new TTree();
    };
    auto fill = [&]
    {
        for (size_t i = 0; i < n; ++i)
            tree->Insert(w.boxes[i], &items[i]);
    };
    SFigures f{};
    f.insert = Best(fresh, fill) / static_cast<double>(n);
    f.move = Best(
                 [&]
                 {
                     fresh();
                     fill();
                 },
                 [&]
                 {
                     for (size_t i = 0; i < n; ++i)
                     {
                         tree->Remove(w.boxes[i], &items[i]);
                         tree->Insert(w.moved[i], &items[i]);
                     }
                 }) /
             static_cast<double>(n);
    f.query = Best([&] { f.hits = 0; },
                   [&]
                   {
                       for (const TRect& q : w.queries)
                           tree->Search(q, nullptr, &CountHit, &f.hits);
                   }) /
              kQueries;
    delete tree;
    return f;
}

SFigures Reference(const SWorkload& w)
{
    const size_t n = w.boxes.size();
    std::vector<int32> proxies(n);
    b2DynamicTree* tree = nullptr;
    auto fresh = [&]
    {
        delete tree;
        tree = new b2DynamicTree();
    };
    auto fill = [&]
    {
        for (size_t i = 0; i < n; ++i)
            proxies[i] = tree->CreateProxy(ToAABB(w.boxes[i]), reinterpret_cast<void*>(static_cast<uintptr_t>(i)));
    };
    SFigures f{};
    f.insert = Best(fresh, fill) / static_cast<double>(n);
    f.move = Best(
                 [&]
                 {
                     fresh();
                     fill();
                 },
                 [&]
                 {
                     for (size_t i = 0; i < n; ++i)
                     {
                         const TRect& from = w.boxes[i];
                         const TRect& to = w.moved[i];
                         const b2Vec2 displacement(static_cast<float>(to.minX - from.minX),
                                                   static_cast<float>(to.minY - from.minY));
                         tree->MoveProxy(proxies[i], ToAABB(to), displacement);
                     }
                 }) /
             static_cast<double>(n);
    SHitCounter counter{tree, {}, 0, &w.moved};
    f.query = Best([&] { counter.hits = 0; },
                   [&]
                   {
                       for (const TRect& q : w.queries)
                       {
                           counter.query = ToAABB(q);
                           tree->Query(&counter, counter.query);
                       }
                   }) /
              kQueries;
    f.hits = counter.hits;
    delete tree;
    return f;
}
} // namespace

int main()
{
    std::printf("%-8s %-7s %14s %14s %8s\n", "boxes", "work", "ours ns", "b2 tree ns", "ratio");
    for (const int count : {1000, 10000})
    {
        const SWorkload w = MakeWorkload(count);
        const SFigures ours = Ours(w);
        const SFigures ref = Reference(w);
        if (ours.hits != ref.hits)
        {
            std::fprintf(stderr, "the queries disagree: %ld hits against %ld\n", ours.hits, ref.hits);
            return 1;
        }
        const struct
        {
            const char* name;
            double ours, ref;
        } rows[] = {
            {"insert", ours.insert, ref.insert}, {"move", ours.move, ref.move}, {"query", ours.query, ref.query}};
        for (const auto& row : rows)
            std::printf("%-8d %-7s %14.1f %14.1f %8.2f\n", count, row.name, row.ours * 1e9, row.ref * 1e9,
                        row.ours / row.ref);
    }
    return 0;
}
