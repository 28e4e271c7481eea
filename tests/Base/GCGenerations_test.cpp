// The collector's generation records: numbered at start-up, emptied by GC_Reset (sets kept at their capacity, tracked
// blocks freed, ranges and counters back to their empty values), freed at shutdown.
#include "Files/Base/GCGenerations.h"
#include "Files/Support/MemoryManager.h"

#include <gtest/gtest.h>

TEST(GCGenerations, ResetEmptiesEveryRecordAndKeepsItsSet)
{
    GC_NumberGenerations();
    auto* object = reinterpret_cast<TKObjectBase*>(&g_GCCycle); // any distinct pointer serves as a key
    for (int g = 0; g < GC_GENERATION_COUNT; ++g)
    {
        SGCGeneration& generation = g_GCGenerations[g];
        EXPECT_EQ(generation.m_generation, g);
        ASSERT_NE(generation.m_pObjects, nullptr);
        generation.m_pObjects->Insert(object, object);
        generation.m_rootCapacity = 1;
        generation.m_pRoots = static_cast<TKObjectBase**>(TK_ALLOC(sizeof(TKObjectBase*)));
        generation.m_pRoots[0] = object;
        generation.m_rootCount = 1;
        generation.m_blockCapacity = 1;
        generation.m_pBlocks = static_cast<void**>(TK_ALLOC(sizeof(void*)));
        generation.m_pBlocks[0] = TK_ALLOC(32);
        generation.m_blockCount = 1;
        generation.m_lowIndex = 3;
        generation.m_highIndex = 9;
        generation.m_lastCycle = 4;
        generation.m_markedCount = 5;
        generation.m_freedCount = 6;
        generation.m_ratio = 1.5f;
        generation.m_growthRatio = 2.5f;
        generation.m_microseconds = 70;
        generation.m_passedOver = 8;
    }
    g_GCCurrentGeneration = 2;
    g_GCCycle = 12;
    const int capacity = g_GCGenerations[0].m_pObjects->GetCapacity();

    GC_Reset();
    EXPECT_EQ(g_GCCurrentGeneration, 0);
    EXPECT_EQ(g_GCCycle, 0);
    for (int g = 0; g < GC_GENERATION_COUNT; ++g)
    {
        const SGCGeneration& generation = g_GCGenerations[g];
        EXPECT_EQ(generation.m_generation, g);
        ASSERT_NE(generation.m_pObjects, nullptr);
        EXPECT_EQ(generation.m_pObjects->GetCount(), 0);
        EXPECT_EQ(generation.m_pObjects->GetCapacity(), capacity);
        EXPECT_EQ(generation.m_rootCount, 0);
        EXPECT_EQ(generation.m_blockCount, 0);
        EXPECT_EQ(generation.m_lowIndex, 0x7fffffff);
        EXPECT_EQ(generation.m_highIndex, -1);
        EXPECT_EQ(generation.m_lastCycle, -1);
        EXPECT_EQ(generation.m_markedCount, 0);
        EXPECT_EQ(generation.m_freedCount, 0);
        EXPECT_EQ(generation.m_ratio, 0.0f);
        EXPECT_EQ(generation.m_growthRatio, 0.0f);
        EXPECT_EQ(generation.m_microseconds, 0);
        EXPECT_EQ(generation.m_passedOver, 0);
    }
    // A record made afresh starts as a reset one.
    const SGCGeneration fresh;
    EXPECT_EQ(fresh.m_lowIndex, 0x7fffffff);
    EXPECT_EQ(fresh.m_highIndex, -1);
    EXPECT_EQ(fresh.m_lastCycle, -1);
    EXPECT_EQ(fresh.m_rootCount + fresh.m_rootCapacity + fresh.m_blockCount + fresh.m_markedCount, 0);
    EXPECT_EQ(fresh.m_passedOver + fresh.m_freedCount + fresh.m_blockCapacity, 0);
    EXPECT_EQ(fresh.m_ratio + fresh.m_growthRatio, 0.0f);
    EXPECT_EQ(fresh.m_microseconds, 0);

    // Shutdown frees the sets and lists (the leak check of this program sees anything left) and keeps the numbers.
    GC_FreeGenerations();
    for (int g = 0; g < GC_GENERATION_COUNT; ++g)
    {
        EXPECT_EQ(g_GCGenerations[g].m_pObjects, nullptr);
        EXPECT_EQ(g_GCGenerations[g].m_pRoots, nullptr);
        EXPECT_EQ(g_GCGenerations[g].m_generation, g);
    }
}
