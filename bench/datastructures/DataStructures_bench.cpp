// ds_map set and find with 100,000 string keys, and ds_list append and find, reported per operation.
#include "Files/Base/RValue.h"
#include "Files/Base/StringValue.h"
#include "Files/Support/Support_DS.h"
#include "Files/Support/Support_DSList.h"
#include "Files/Support/Support_DSMap.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{

constexpr int KEY_COUNT = 100000;

// Makes the distinct keys "key0" to "key99999". The caller passes them to ReleaseAll when it has
// finished with them.
std::vector<RValue> MakeKeys()
{
    std::vector<RValue> keys(KEY_COUNT);
    for (int i = 0; i < KEY_COUNT; ++i)
    {
        keys[static_cast<size_t>(i)].flags = 0;
        RValue_CreateString(&keys[static_cast<size_t>(i)], ("key" + std::to_string(i)).c_str());
    }
    return keys;
}

// Seconds per operation, next to the rate.
void ReportPerOperation(benchmark::State& state, int64_t perIteration)
{
    state.SetItemsProcessed(state.iterations() * perIteration);
    // kIsRate divides the operation count by the elapsed time and kInvert turns that over into
    // seconds per operation. For example, 10 iterations of 100,000 operations in 0.05 s give
    // 1,000,000 / 0.05 = 20,000,000 per second, inverted to 50 ns.
    state.counters["per_op"] = benchmark::Counter(static_cast<double>(state.iterations() * perIteration),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void ReleaseAll(std::vector<RValue>& values)
{
    for (RValue& v : values)
        RValue_Release(&v);
}

// Builds a numeric RValue with flags, kind and val all set.
RValue Real(double d)
{
    RValue v;
    v.flags = 0;
    v.kind = KIND_REAL;
    v.val = d;
    return v;
}

void BM_MapSet(benchmark::State& state)
{
    std::vector<RValue> keys = MakeKeys();
    for (auto _ : state)
    {
        // A new map each iteration makes every Set an insertion of a key not yet present. Growth
        // from empty and the map's destruction fall inside the timed loop; making the keys does
        // not.
        CDS_Map map;
        for (int i = 0; i < KEY_COUNT; ++i)
        {
            RValue value = Real(i);
            map.Set(&keys[static_cast<size_t>(i)], &value, nullptr);
        }
        benchmark::DoNotOptimize(map.Size());
    }
    ReportPerOperation(state, KEY_COUNT);
    ReleaseAll(keys);
}

void BM_MapFind(benchmark::State& state)
{
    std::vector<RValue> keys = MakeKeys();
    CDS_Map map;
    // Filled once before timing starts, so the loop below measures lookups alone, each for a key
    // that is present.
    for (int i = 0; i < KEY_COUNT; ++i)
    {
        RValue value = Real(i);
        map.Set(&keys[static_cast<size_t>(i)], &value, nullptr);
    }
    for (auto _ : state)
        for (int i = 0; i < KEY_COUNT; ++i)
            benchmark::DoNotOptimize(map.Find(&keys[static_cast<size_t>(i)]));
    ReportPerOperation(state, KEY_COUNT);
    ReleaseAll(keys);
}

void BM_ListAppend(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        // The list starts empty in each iteration, so the time covers its growth to n elements and
        // its destruction.
        CDS_List list;
        for (int i = 0; i < n; ++i)
        {
            RValue value = Real(i);
            list.Add(&value);
        }
        benchmark::DoNotOptimize(list.Size());
    }
    ReportPerOperation(state, n);
}

// Finds of the last element: each one walks the whole list.
void BM_ListFind(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    CDS_List list;
    for (int i = 0; i < n; ++i)
    {
        RValue value = Real(i);
        list.Add(&value);
    }
    // The list holds 0 to n - 1 without duplicates, so this value matches at the last position and
    // nowhere earlier: with n = 1000 it is 999, at index 999.
    RValue last = Real(n - 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(list.FindIndex(&last));
    // One find counts as one operation, so per_op is the time of a whole walk and not of one
    // element visited.
    ReportPerOperation(state, 1);
}

} // namespace

BENCHMARK(BM_MapSet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapFind)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListAppend)->Arg(100000)->Unit(benchmark::kMillisecond);
// The two lengths differ by a factor of 100, which shows how the cost of a find grows with the
// list.
BENCHMARK(BM_ListFind)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
