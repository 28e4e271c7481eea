// mp_grid_path from corner to corner of a 1000 x 1000 grid with 30 % of its cells blocked (fixed seed), with and
// without diagonals, against the graph library's breadth-first search over a grid graph of the same free cells.
// Both searches without diagonals must find the same shortest length.
#include "Files/Motion/Motion_Grid.h"
#include "Files/Path/Path.h"

#include <benchmark/benchmark.h>
#include <boost/graph/breadth_first_search.hpp>
#include <boost/graph/filtered_graph.hpp>
#include <boost/graph/grid_graph.hpp>

#include <random>
#include <vector>

namespace
{
constexpr int kSide = 1000;

using GridGraph = boost::grid_graph<2>;
using GridVertex = boost::graph_traits<GridGraph>::vertex_descriptor;

struct SBlockedWorld
{
    int grid = -1;
    std::vector<uint8_t> blocked; // x + y * side, as the graph numbers its vertices

    SBlockedWorld() : blocked(static_cast<size_t>(kSide) * kSide, 0)
    {
        grid = Motion_GridCreate(0, 0, kSide, kSide, 1, 1);
        std::mt19937 rng(38);
        std::uniform_int_distribution<int> percent(0, 99);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
            {
                const bool corner = (x < 2 && y < 2) || (x >= kSide - 2 && y >= kSide - 2);
                if (corner || percent(rng) >= 30) continue;
                blocked[static_cast<size_t>(x + y * kSide)] = 1;
                Motion_GridAddCell(grid, x, y);
            }
    }
};

SBlockedWorld& World()
{
    static SBlockedWorld world;
    return world;
}

struct SFreeCell
{
    const std::vector<uint8_t>* blocked = nullptr;
    const GridGraph* graph = nullptr;
    bool operator()(GridVertex v) const { return (*blocked)[get(boost::vertex_index, *graph, v)] == 0; }
};

// Moves of the shortest four-way route by the graph library; -1 when the goal is not reached.
int ReferenceLength(const std::vector<uint8_t>& blocked)
{
    static const GridGraph graph(boost::array<std::size_t, 2>{{kSide, kSide}});
    const boost::filtered_graph<GridGraph, boost::keep_all, SFreeCell> free(graph, boost::keep_all(),
                                                                            SFreeCell{&blocked, &graph});
    const auto index = get(boost::vertex_index, graph);
    std::vector<int> distance(num_vertices(graph), -1);
    std::vector<boost::default_color_type> colours(num_vertices(graph));
    auto distances = boost::make_iterator_property_map(distance.begin(), index);
    const GridVertex start = {{0, 0}}, goal = {{kSide - 1, kSide - 1}};
    distance[get(index, start)] = 0;
    boost::queue<GridVertex> queue;
    boost::breadth_first_search(free, start, queue,
                                boost::make_bfs_visitor(boost::record_distances(distances, boost::on_tree_edge())),
                                boost::make_iterator_property_map(colours.begin(), index));
    return distance[get(index, goal)];
}

void BM_GridPath(benchmark::State& state)
{
    SBlockedWorld& w = World();
    const bool diagonal = state.range(0) != 0;
    CPath path;
    bool found = false;
    for (auto _ : state)
    {
        found = Motion_GridPath(w.grid, &path, 0, 0, kSide - 1, kSide - 1, diagonal);
        benchmark::DoNotOptimize(found);
    }
    if (!found)
    {
        state.SkipWithError("no route");
        return;
    }
    // Points: the start, one centre per cell between, the goal.
    state.counters["moves"] = path.GetNumber() - 1;
    if (!diagonal)
    {
        const int reference = ReferenceLength(w.blocked);
        state.counters["reference_moves"] = reference;
        if (reference != path.GetNumber() - 1) state.SkipWithError("lengths differ from the reference");
    }
}
BENCHMARK(BM_GridPath)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ReferenceBFS(benchmark::State& state)
{
    SBlockedWorld& w = World();
    int moves = 0;
    for (auto _ : state)
    {
        moves = ReferenceLength(w.blocked);
        benchmark::DoNotOptimize(moves);
    }
    state.counters["moves"] = moves;
}
BENCHMARK(BM_ReferenceBFS)->Unit(benchmark::kMillisecond);
} // namespace
