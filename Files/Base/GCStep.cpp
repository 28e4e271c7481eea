// The frame's collection: one step of the generational collector a frame. A step collects one generation g: the
// young ones (0 to 2) by the generational step, from a root list, and the oldest (3) by the incremental pass, which
// ends with a full collection. The write barrier records no stores, so no step may trust that an older object still
// holds what it held: every object older than the collected generation is a root of the step, and nothing reachable is
// ever freed. What a young step gains is that objects of older generations are neither swept nor walked through; the
// garbage among them waits for the collection of their generation.
#include "Files/Base/GarbageCollector.h"

#include "Files/Base/GCGenerations.h"
#include "Files/Base/ObjectBase.h"
#include "Files/Base/ObjectTable.h"
#include "Files/Support/Console.h"
#include "Files/Support/MemoryManager.h"
#include "Files/Support/Time.h"

namespace
{
constexpr int kOldestGeneration = GC_GENERATION_COUNT - 1;
// The choice of the next generation (see ChooseNext).
constexpr int kPileUpMarked = 200;
constexpr float kPileUpGrowth = 2.0f;
constexpr float kDueRatio = 4.0f;
constexpr float kLeastRatio = 0.5f;
constexpr float kRatioFactor = 1.1f;
constexpr int kMostPassedOver = 30;
// Rounds of the incremental pass that mark one level of children each; a marking still going after them is finished
// in depth.
constexpr int kIncrementalRounds = 11;

// A cleared bitmap of a bit per table position (freed with MemoryManager::Free), or null.
uint32_t* NewBitmap(int capacity)
{
    const int words = (capacity + 31) / 32;
    return static_cast<uint32_t*>(TK_ALLOC_CLEAR(sizeof(uint32_t) * static_cast<size_t>(words > 0 ? words : 1)));
}

bool IsMarked(const uint32_t* bitmap, int i)
{
    return ((bitmap[i >> 5] >> (i & 31)) & 1u) != 0;
}

struct SStepCount
{
    int survivors = 0; // marked objects of the collected generations
    int freed = 0;
};

// Frees every object of generation g or below whose bit stayed clear (objects a "dispose" method made meanwhile
// carry the current stamp and stay). An object whose recorded position is not its place is reported and left alone.
SStepCount Sweep(const uint32_t* bitmap, int capacity, int g)
{
    SStepCount count;
    for (int i = 0; i < capacity && i < g_ObjectTable.m_capacity; i++)
    {
        TKObjectBase* object = g_ObjectTable.m_pObjects[i];
        if (object == nullptr || object->m_generation > g) continue;
        if (object->m_objectTableIndex != i)
        {
            DebugConsole->Output("Entry in wrong slot - entry = %d, actual = %d\n", object->m_objectTableIndex, i);
            continue;
        }
        if (IsMarked(bitmap, i) || object->m_creationStamp == g_GCMarkStamp)
        {
            count.survivors++;
            continue;
        }
        TKObjectBase::Free(object);
        count.freed++;
    }
    return count;
}

// The generational step for a young generation g: its root list gathers the objects the ds containers hold and every
// object of an older generation; the marking from the collector's own roots and from that list stops at older
// objects (the generation limit), which are roots of their own.
SStepCount CollectYoung(int g, uint32_t* bitmap, int capacity)
{
    SGCGeneration& generation = g_GCGenerations[g];
    generation.m_rootCount = 0;
    GC_CollectContainerObjects(&generation);
    for (int older = g + 1; older < GC_GENERATION_COUNT; older++)
    {
        CHashMap<TKObjectBase*, TKObjectBase*>* set = g_GCGenerations[older].m_pObjects;
        if (set != nullptr)
            set->ForEach([&](TKObjectBase* object, TKObjectBase*) { GC_AddGenerationRoot(&generation, object); });
    }
    g_GCGenerationLimit = g;
    GC_MarkFixedRoots(bitmap, capacity, false);
    for (int i = 0; i < generation.m_rootCount; i++)
        GC_MarkObject(generation.m_pRoots[i], bitmap, capacity);
    g_GCGenerationLimit = GC_NO_GENERATION_LIMIT;
    g_GCFullFlag = true;
    GC_EndMarking();
    return Sweep(bitmap, capacity, g);
}

// The incremental pass: the roots marked shallowly (the room's instances and the runtime's objects, which their own
// modules walk, in depth), then round by round the children of every marked object of the table, and the objects
// left unmarked freed. Each round marks one level deeper; when the rounds run out before the
// marking is complete, it is completed in depth, since freeing before that would free objects still reached.
SStepCount CollectIncremental(uint32_t* bitmap, int capacity)
{
    GC_MarkFixedRoots(bitmap, capacity, true);
    GC_MarkContainersShallow(bitmap, capacity);
    bool complete = false;
    for (int round = 0; round < kIncrementalRounds && !complete; round++)
    {
        const int before = g_GCMarkedCount;
        for (int i = 0; i < capacity; i++)
            if (IsMarked(bitmap, i) && g_ObjectTable.m_pObjects[i] != nullptr)
                GC_MarkChildren(g_ObjectTable.m_pObjects[i], bitmap, capacity);
        complete = g_GCMarkedCount == before;
    }
    if (!complete)
    {
        for (int i = 0; i < capacity; i++)
            if (IsMarked(bitmap, i) && g_ObjectTable.m_pObjects[i] != nullptr)
                GC_MarkChildrenDeep(g_ObjectTable.m_pObjects[i], bitmap, capacity);
    }
    GC_EndMarking();
    return Sweep(bitmap, capacity, kOldestGeneration);
}

// The generation to collect after g. The next older one is due when the survivors of g piled up (more than 200, at
// least twice as many as at g's collection before), when its own garbage estimate reached 4.0 (the freed per
// surviving object of its last collection, at least 0.5, raised by a factor 1.1 for each collection of g that passed
// it over), or when 30 collections of g passed it over. Otherwise, and after the oldest, collection starts again at 0.
int ChooseNext(int g, int previousSurvivors)
{
    if (g >= kOldestGeneration) return 0;
    const SGCGeneration& collected = g_GCGenerations[g];
    SGCGeneration& older = g_GCGenerations[g + 1];
    if (older.m_ratio < kLeastRatio) older.m_ratio = kLeastRatio;
    older.m_ratio *= kRatioFactor;
    older.m_passedOver++;
    const bool pileUp =
        collected.m_markedCount > kPileUpMarked && previousSurvivors > 0 && collected.m_growthRatio >= kPileUpGrowth;
    return pileUp || older.m_ratio >= kDueRatio || older.m_passedOver >= kMostPassedOver ? g + 1 : 0;
}
} // namespace

void GC_CollectStep()
{
    if (!GC_IsObjectModelOn()) return;
    const int64_t start = Time_GetMicroseconds();
    int g = g_GCCurrentGeneration;
    if (g < 0 || g > kOldestGeneration) g = 0;
    g_GCMarkStamp++;
    const int capacity = g_ObjectTable.m_capacity;
    uint32_t* bitmap = NewBitmap(capacity);
    if (bitmap == nullptr) return;
    SStepCount count = g < kOldestGeneration ? CollectYoung(g, bitmap, capacity) : CollectIncremental(bitmap, capacity);
    MemoryManager::Free(bitmap);
    if (g == kOldestGeneration)
    {
        // What the frees' "dispose" methods left unreached goes in the full collection that ends the pass.
        const int before = g_ObjectTable.m_count;
        GC_Collect(nullptr);
        count.freed += before - g_ObjectTable.m_count;
        count.survivors -= before - g_ObjectTable.m_count;
    }
    if (g >= 2)
    {
        GC_PromoteSurvivors(g);
        ObjectTable_Compact();
    }
    GC_RecomputeGenerationRanges();

    SGCGeneration& generation = g_GCGenerations[g];
    const int previousSurvivors = generation.m_markedCount;
    generation.m_markedCount = count.survivors;
    generation.m_freedCount = count.freed;
    generation.m_growthRatio =
        previousSurvivors > 0 ? static_cast<float>(count.survivors) / static_cast<float>(previousSurvivors) : 0.0f;
    generation.m_ratio =
        static_cast<float>(count.freed) / static_cast<float>(count.survivors > 0 ? count.survivors : 1);
    generation.m_lastCycle = g_GCCycle;
    generation.m_passedOver = 0;
    generation.m_microseconds = Time_GetMicroseconds() - start;
    g_GCCycle++;
    g_GCCurrentGeneration = ChooseNext(g, previousSurvivors);
}
