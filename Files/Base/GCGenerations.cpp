#include "Files/Base/GCGenerations.h"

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
        if (generation.m_pObjects == nullptr)
            generation.m_pObjects = new CHashMap<TKObjectBase*, TKObjectBase*>(kInitialSetCapacity);
    }
}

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
    }
}

void GC_AddGenerationRoot(SGCGeneration* generation, TKObjectBase* object)
{
    if (generation->m_rootCount == generation->m_rootCapacity)
    {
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
        MemoryManager::Free(generation.m_pBlocks);
        const int number = generation.m_generation;
        generation = SGCGeneration{};
        generation.m_generation = number;
    }
}
