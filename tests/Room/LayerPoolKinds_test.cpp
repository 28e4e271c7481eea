// The record pools of each element kind, of layers and of tile blocks: a record taken is marked with its kind and
// leaves its pool, and a returned one goes back to its own pool in its defaults and is the next one handed out.
#include "Room/RoomFixture.h"

#include <vector>

namespace
{
class LayerPoolKinds : public RoomTest
{
};
} // namespace

TEST_F(LayerPoolKinds, EachKindTakesFromAndReturnsToItsOwnPool)
{
    LayerPools_Init();
    for (int kind = eLayerElementType_Background; kind <= eLayerElementType_Tile; ++kind)
    {
        SCOPED_TRACE(kind);
        std::vector<int> before;
        for (int pool = 0; pool <= 8; ++pool)
            before.push_back(LayerPool_FreeCount(pool));
        CLayerElementBase* element = LayerPool_TakeElement(kind);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->m_type, kind);
        EXPECT_EQ(element->m_pNext, nullptr);
        for (int pool = 0; pool <= 8; ++pool)
            EXPECT_EQ(LayerPool_FreeCount(pool), before[static_cast<size_t>(pool)] - (pool == kind ? 1 : 0))
                << "pool " << pool;
        element->m_id = 77;
        element->m_setUp = true;
        LayerPool_ReturnElement(element);
        for (int pool = 0; pool <= 8; ++pool)
            EXPECT_EQ(LayerPool_FreeCount(pool), before[static_cast<size_t>(pool)]) << "pool " << pool;
        // Last in, first out, and in its defaults.
        CLayerElementBase* again = LayerPool_TakeElement(kind);
        EXPECT_EQ(again, element);
        EXPECT_EQ(again->m_id, -1);
        EXPECT_FALSE(again->m_setUp);
        EXPECT_EQ(again->m_type, kind);
        LayerPool_ReturnElement(again);
    }
    EXPECT_EQ(LayerPool_TakeElement(0), nullptr);
    EXPECT_EQ(LayerPool_TakeElement(8), nullptr);
    EXPECT_EQ(LayerPool_FreeCount(9), 0);
    EXPECT_EQ(LayerPool_FreeCount(-1), 0);
    EXPECT_EQ(LayerPool_BlockCount(9), 0);
}

TEST_F(LayerPoolKinds, ParticleElementsComeFromTheirPool)
{
    LayerPools_Init();
    const int free = LayerPool_FreeCount(eLayerElementType_ParticleSystem);
    CLayerParticleElement* p = Layer_NewParticleElement();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_type, eLayerElementType_ParticleSystem);
    EXPECT_EQ(p->m_systemId, -1);
    EXPECT_EQ(LayerPool_FreeCount(eLayerElementType_ParticleSystem), free - 1);
    p->m_systemId = 4;
    LayerPool_ReturnElement(p);
    EXPECT_EQ(LayerPool_FreeCount(eLayerElementType_ParticleSystem), free);
    EXPECT_EQ(Layer_NewParticleElement(), p);
    EXPECT_EQ(p->m_systemId, -1);
    LayerPool_ReturnElement(p);
}

TEST_F(LayerPoolKinds, LayersAndTileBlocks)
{
    LayerPools_Init();
    const int layers = LayerPool_FreeCount(0), blocks = LayerPool_FreeCount(8);
    CLayer* layer = LayerPool_TakeLayer();
    SLayerTileBlock* block = LayerPool_TakeTileBlock();
    EXPECT_EQ(LayerPool_FreeCount(0), layers - 1);
    EXPECT_EQ(LayerPool_FreeCount(8), blocks - 1);
    layer->m_depth = 9;
    block->count = 5;
    LayerPool_ReturnLayer(layer);
    LayerPool_ReturnTileBlock(block);
    EXPECT_EQ(LayerPool_FreeCount(0), layers);
    EXPECT_EQ(LayerPool_FreeCount(8), blocks);
    EXPECT_EQ(LayerPool_TakeLayer(), layer);
    EXPECT_EQ(layer->m_depth, 0);
    EXPECT_EQ(LayerPool_TakeTileBlock(), block);
    EXPECT_EQ(block->count, 0);
    LayerPool_ReturnLayer(layer);
    LayerPool_ReturnTileBlock(block);
}

TEST_F(LayerPoolKinds, AnyFirstTakeAfterShutdownSetsThePoolsUp)
{
    // With every record home, shutdown empties the pools; whichever record is taken first sets them up again.
    LayerPools_Init();
    LayerPools_Shutdown();
    ASSERT_EQ(LayerPool_BlockCount(8), 0) << "a record of an earlier test is still out";
    SLayerTileBlock* block = LayerPool_TakeTileBlock();
    ASSERT_NE(block, nullptr);
    EXPECT_GT(LayerPool_FreeCount(8), 0);
    LayerPool_ReturnTileBlock(block);
    LayerPools_Shutdown();
    CLayerElementBase* element = LayerPool_TakeElement(eLayerElementType_Tile);
    ASSERT_NE(element, nullptr);
    EXPECT_GT(LayerPool_FreeCount(eLayerElementType_Tile), 0);
    LayerPool_ReturnElement(element);
    LayerPools_Shutdown();
    CLayer* layer = LayerPool_TakeLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_GT(LayerPool_FreeCount(0), 0);
    LayerPool_ReturnLayer(layer);
}

// Each pool is set up with a block of its own size, which is also its block count until it first grows.
TEST_F(LayerPoolKinds, EachPoolSetsUpWithABlockOfItsOwnSize)
{
    const struct
    {
        int pool, block;
    } pools[] = {{0, 32}, {1, 32}, {2, 256}, {3, 32}, {4, 64}, {5, 32}, {6, 32}, {7, 1024}, {8, 32}};
    LayerPools_Init();
    LayerPools_Shutdown();
    ASSERT_EQ(LayerPool_BlockCount(8), 0) << "a record of an earlier test is still out";
    CLayer* layer = LayerPool_TakeLayer();
    ASSERT_NE(layer, nullptr);
    for (const auto& p : pools)
    {
        SCOPED_TRACE(p.pool);
        EXPECT_EQ(LayerPool_BlockCount(p.pool), p.block);
        EXPECT_EQ(LayerPool_FreeCount(p.pool), p.block - (p.pool == 0 ? 1 : 0));
    }
    LayerPool_ReturnLayer(layer);
}

// Setting the pools up after a shutdown gives up the instance that layer scripts run as.
TEST_F(LayerPoolKinds, SetUpGivesUpTheLayerScriptInstance)
{
    LayerPools_Init();
    LayerPools_Shutdown();
    ASSERT_EQ(LayerPool_BlockCount(8), 0) << "a record of an earlier test is still out";
    Layer_EnsureScriptInstance();
    ASSERT_NE(LayerScriptInstance, nullptr);
    LayerPools_Init();
    EXPECT_EQ(LayerScriptInstance, nullptr);
}
