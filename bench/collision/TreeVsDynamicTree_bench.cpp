// The runner's instance tree (the R-tree of collision boxes) beside the physics library's dynamic AABB tree on the same
// work: inserting N boxes into an empty tree, moving every box once by a few pixels (the runner's move is a removal
// and an insertion; the reference's is its own move of a proxy), and 1,024 region queries that count what they meet.
// Boxes are 8-64 pixels in a room whose side grows with N so that the density stays the same. Both run warm: one
// untimed pass first, then the best of several; times are per box (insert, move) and per query.
#include "Files/Runner/CoreHooksInstall.h"
#include "Files/Run/SpatialIndexRTree.h"
#include "Mac_Runner/ShellInstall.h"

#include <box2d/b2_dynamic_tree.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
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

// The runner's tree over the workload's boxes.
class COurs
{
public:
    explicit COurs(const SWorkload& w) : m_w(w), m_items(w.boxes.size())
    {
        for (size_t i = 0; i < m_items.size(); ++i)
            m_items[i].id = static_cast<int>(i);
    }
    void Reset() { m_tree = std::make_unique<TTree>(); }
    void Insert(size_t i) { m_tree->Insert(m_w.boxes[i], &m_items[i]); }
    void Move(size_t i)
    {
        m_tree->Remove(m_w.boxes[i], &m_items[i]);
        m_tree->Insert(m_w.moved[i], &m_items[i]);
    }
    void Query(const TRect& q, long* hits) const { m_tree->Search(q, nullptr, &CountHit, hits); }

private:
    const SWorkload& m_w;
    std::vector<SItem> m_items;
    std::unique_ptr<TTree> m_tree;
};

// The reference tree over the same boxes. Its boxes are slightly enlarged, so a query counts only the proxies whose
// own box meets it.
class CReference
{
public:
    explicit CReference(const SWorkload& w) : m_w(w), m_proxies(w.boxes.size()) {}
    void Reset() { m_tree = std::make_unique<b2DynamicTree>(); }
    void Insert(size_t i)
    {
        m_proxies[i] = m_tree->CreateProxy(ToAABB(m_w.boxes[i]), reinterpret_cast<void*>(static_cast<uintptr_t>(i)));
    }
    void Move(size_t i)
    {
        const TRect& from = m_w.boxes[i];
        const TRect& to = m_w.moved[i];
        const b2Vec2 displacement(static_cast<float>(to.minX - from.minX), static_cast<float>(to.minY - from.minY));
        m_tree->MoveProxy(m_proxies[i], ToAABB(to), displacement);
    }
    void Query(const TRect& q, long* hits)
    {
        m_query = q;
        m_hits = hits;
        m_tree->Query(this, ToAABB(q));
    }
    bool QueryCallback(int32 proxy)
    {
        const auto index = reinterpret_cast<uintptr_t>(m_tree->GetUserData(proxy));
        const TRect& r = m_w.moved[index];
        if (r.minX <= m_query.maxX && m_query.minX <= r.maxX && r.minY <= m_query.maxY && m_query.minY <= r.maxY)
            ++*m_hits;
        return true;
    }

private:
    const SWorkload& m_w;
    std::vector<int32> m_proxies;
    std::unique_ptr<b2DynamicTree> m_tree;
    TRect m_query{};
    long* m_hits = nullptr;
};

struct SFigures
{
    double insert, move, query; // seconds per box, per box, per query
    long hits;
};

// Insertion into an empty tree, one move of every box in a full tree, then the queries over the moved boxes.
template <typename TIndex> SFigures Measure(const SWorkload& w)
{
    TIndex index(w);
    const size_t n = w.boxes.size();
    auto fill = [&]
    {
        for (size_t i = 0; i < n; ++i)
            index.Insert(i);
    };
    SFigures f{};
    f.insert = Best([&] { index.Reset(); }, fill) / static_cast<double>(n);
    f.move = Best(
                 [&]
                 {
                     index.Reset();
                     fill();
                 },
                 [&]
                 {
                     for (size_t i = 0; i < n; ++i)
                         index.Move(i);
                 }) /
             static_cast<double>(n);
    f.query = Best([&] { f.hits = 0; },
                   [&]
                   {
                       for (const TRect& q : w.queries)
                           index.Query(q, &f.hits);
                   }) /
              kQueries;
    return f;
}
} // namespace

int main()
{
    Runner_InstallCoreHooks();
    MacRunner_InstallShell();
    std::printf("%-8s %-7s %14s %14s %8s\n", "boxes", "work", "ours ns", "b2 tree ns", "ratio");
    for (const int count : {1000, 10000})
    {
        const SWorkload w = MakeWorkload(count);
        const SFigures ours = Measure<COurs>(w);
        const SFigures ref = Measure<CReference>(w);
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
