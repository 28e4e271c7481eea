/*
 * Keeps the records by which the collector sorts objects by age. Each object carries its
 * generation number, and the sets repeat that for generations above 0, so the number and the set
 * must change together. A young collection step takes its extra roots from the older sets, and
 * after collecting generation 2 or 3 the survivors are promoted and the sets rebuilt from the
 * object table. The table is the reference: sets and index ranges can be recomputed from it.
 */
#include "Files/Base/GCGenerations.h"

#include "Files/Base/ObjectBase.h"
#include "Files/Base/ObjectTable.h"
#include "Files/Support/MemoryManager.h"

SGCGeneration g_GCGenerations[GC_GENERATION_COUNT];
int g_GCCurrentGeneration = 0;
int g_GCCycle = 0;

namespace
{
constexpr int kInitialSetCapacity = 16;
}

void GC_NumberGenerations()
{
    for (int g = 0; g < GC_GENERATION_COUNT; g++)
    {
        SGCGeneration& generation = g_GCGenerations[g];
        generation.m_generation = g;
        // A set that already exists is kept, so calling this again allocates nothing.
        if (generation.m_pObjects == nullptr)
            generation.m_pObjects = new CHashMap<TKObjectBase*, TKObjectBase*>(kInitialSetCapacity);
    }
}

// Root arrays and block arrays keep their memory and capacity for reuse; only their counts return
// to 0.
void GC_Reset()
{
    g_GCCurrentGeneration = 0;
    g_GCCycle = 0;
    for (SGCGeneration& generation : g_GCGenerations)
    {
        if (generation.m_pObjects != nullptr) generation.m_pObjects->Clear();
        generation.m_rootCount = 0;
        for (int i = 0; i < generation.m_blockCount; i++)
            MemoryManager::Free(generation.m_pBlocks[i]);
        generation.m_blockCount = 0;
        generation.m_lowIndex = 0x7fffffff;
        generation.m_highIndex = -1;
        generation.m_lastCycle = -1;
        generation.m_markedCount = 0;
        generation.m_freedCount = 0;
        generation.m_ratio = 0.0f;
        generation.m_growthRatio = 0.0f;
        generation.m_microseconds = 0;
        generation.m_passedOver = 0;
    }
    // The objects still in the table start again in generation 0, as the emptied sets say.
    for (int i = 0; i < g_ObjectTable.m_capacity; i++)
        if (g_ObjectTable.m_pObjects[i] != nullptr) g_ObjectTable.m_pObjects[i]->m_generation = 0;
}

void GC_AddGenerationRoot(SGCGeneration* generation, TKObjectBase* object)
{
    if (generation->m_rootCount == generation->m_rootCapacity)
    {
        // Room grows 0, 1, 2, 4, 8, so the fifth root doubles it from 4 to 8.
        const int grown = generation->m_rootCapacity == 0 ? 1 : generation->m_rootCapacity * 2;
        void* roots = TK_REALLOC(generation->m_pRoots, sizeof(TKObjectBase*) * grown);
        if (roots == nullptr) return;
        generation->m_pRoots = static_cast<TKObjectBase**>(roots);
        generation->m_rootCapacity = grown;
    }
    generation->m_pRoots[generation->m_rootCount++] = object;
}

void GC_FreeGenerations()
{
    for (SGCGeneration& generation : g_GCGenerations)
    {
        delete generation.m_pObjects;
        MemoryManager::Free(generation.m_pRoots);
        // This frees only the array of pointers. The blocks it lists are freed by GC_Reset, which
        // must therefore run first.
        MemoryManager::Free(generation.m_pBlocks);
        // The record's number survives the wipe, and the null set lets GC_NumberGenerations build
        // a new one.
        const int number = generation.m_generation;
        generation = SGCGeneration{};
        generation.m_generation = number;
    }
}

void GC_ForgetGeneration(TKObjectBase* object)
{
    const int g = object->m_generation;
    // Generation 0 is skipped because its objects are in no set. A freed object left in an older
    // set would be read as a root by the next young step.
    if (g > 0 && g < GC_GENERATION_COUNT && g_GCGenerations[g].m_pObjects != nullptr)
        g_GCGenerations[g].m_pObjects->Delete(object);
    object->m_generation = 0;
}

void GC_PromoteSurvivors(int g)
{
    for (int below = 0; below < g && below < GC_GENERATION_COUNT; below++)
    {
        if (g_GCGenerations[below].m_pObjects != nullptr) g_GCGenerations[below].m_pObjects->Clear();
        g_GCGenerations[below].m_rootCount = 0;
    }
    for (int i = 0; i < g_ObjectTable.m_capacity; i++)
    {
        TKObjectBase* object = g_ObjectTable.m_pObjects[i];
        if (object == nullptr) continue;
        // The cap is g - 1: with g = 2, generation 0 becomes 1 and 1 stays; with g = 3, 0 becomes
        // 1, 1 becomes 2 and 2 stays.
        if (object->m_generation < g - 1) object->m_generation++;
        const int now = object->m_generation;
        // Objects at g or above are left out because their sets were not cleared and still hold
        // them.
        if (now > 0 && now < g && g_GCGenerations[now].m_pObjects != nullptr)
            g_GCGenerations[now].m_pObjects->Insert(object, object);
    }
}

void GC_RecomputeGenerationRanges()
{
    for (SGCGeneration& generation : g_GCGenerations)
    {
        // Lowest above highest marks an empty range, which a generation without objects keeps.
        generation.m_lowIndex = 0x7fffffff;
        generation.m_highIndex = -1;
    }
    for (int i = 0; i < g_ObjectTable.m_capacity; i++)
    {
        const TKObjectBase* object = g_ObjectTable.m_pObjects[i];
        // The generation number indexes the records, so it is checked first.
        if (object == nullptr || object->m_generation < 0 || object->m_generation >= GC_GENERATION_COUNT) continue;
        SGCGeneration& generation = g_GCGenerations[object->m_generation];
        if (i < generation.m_lowIndex) generation.m_lowIndex = i;
        if (i > generation.m_highIndex) generation.m_highIndex = i;
    }
}
