#include "Files/Graphics/GPUState.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"

#include <gtest/gtest.h>

#include <vector>

// Bookkeeping of the batch without a GL context: no program exists, so flushes draw nothing.
class VertexBatch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GR_D3D_InitStates();
        g_GPUState.renderDirty = g_GPUState.samplerDirty = g_GPUState.anyDirty = 0;
        GR_Batch_Flush();
    }

    // Writes n PC vertices whose x is the given tag + index.
    static void Strip(int n, float tag)
    {
        auto* v = static_cast<SVertexPC*>(GR_Batch_AllocVerts(PR_TRIANGLESTRIP, nullptr, 16, n));
        ASSERT_NE(v, nullptr);
        for (int i = 0; i < n; ++i)
            v[i] = {tag + i, 0, 0, 0};
    }

    static std::vector<float> Xs(int n)
    {
        std::vector<float> xs;
        auto* v = reinterpret_cast<const SVertexPC*>(g_VertexBatch.store);
        for (int i = 0; i < n; ++i)
            xs.push_back(v[i].x);
        return xs;
    }
};

TEST_F(VertexBatch, StripsJoinWithDegenerateVertices)
{
    struct
    {
        int first;
        std::vector<float> expected;
    } cases[] = {
        {4, {10, 11, 12, 13, 13, 20, 20, 21, 22, 23}},
        {3, {10, 11, 12, 12, 20, 20, 20, 21, 22, 23}},
    };
    for (const auto& c : cases)
    {
        GR_Batch_Flush();
        uint32_t flushes = GR_Batch_FlushCount();
        Strip(c.first, 10);
        Strip(4, 20);
        Strip(0, 0); // completes the join of the second strip
        EXPECT_EQ(Xs(10), c.expected);
        EXPECT_EQ(GR_Batch_FlushCount(), flushes);
    }
}

TEST_F(VertexBatch, FlushRules)
{
    uint32_t start = GR_Batch_FlushCount();
    ASSERT_NE(GR_Batch_AllocVerts(PR_TRIANGLELIST, nullptr, 24, 6), nullptr);
    ASSERT_NE(GR_Batch_AllocVerts(PR_TRIANGLELIST, nullptr, 24, 6), nullptr);
    EXPECT_EQ(g_VertexBatch.count, 12);
    EXPECT_EQ(GR_Batch_FlushCount(), start);
    // Fans and line strips are never appended.
    GR_Batch_AllocVerts(PR_TRIANGLEFAN, nullptr, 24, 4);
    GR_Batch_AllocVerts(PR_TRIANGLEFAN, nullptr, 24, 4);
    EXPECT_EQ(GR_Batch_FlushCount(), start + 2);
    // A state change between two requests splits them.
    GR_Batch_AllocVerts(PR_TRIANGLELIST, nullptr, 24, 3);
    GR_D3D_SetRenderState(RS_AlphaBlendEnable, 0);
    GR_Batch_AllocVerts(PR_TRIANGLELIST, nullptr, 24, 3);
    EXPECT_EQ(GR_Batch_FlushCount(), start + 4);
    EXPECT_EQ(g_VertexBatch.count, 3);
}

TEST_F(VertexBatch, AppendLimit)
{
    GR_Batch_AllocVerts(PR_TRIANGLELIST, nullptr, 36, 16380);
    uint32_t flushes = GR_Batch_FlushCount();
    GR_Batch_AllocVerts(PR_TRIANGLELIST, nullptr, 36, 1);
    EXPECT_EQ(g_VertexBatch.count, 16381);
    EXPECT_EQ(GR_Batch_FlushCount(), flushes);
    GR_Batch_AllocVerts(PR_TRIANGLELIST, nullptr, 36, 1);
    EXPECT_EQ(g_VertexBatch.count, 1);
    EXPECT_EQ(GR_Batch_FlushCount(), flushes + 1);
}

TEST_F(VertexBatch, NeverWritesPastItsStore)
{
    // A request that can never fit is refused.
    EXPECT_EQ(GR_Batch_AllocVerts(PR_TRIANGLELIST, nullptr, 16, BATCH_MAX_VERTS + 1), nullptr);
    EXPECT_EQ(GR_Batch_AllocVerts(PR_TRIANGLELIST, nullptr, 16, -1), nullptr);
    // The largest built-in strips fill the store exactly, joins included.
    for (int i = 0; i < 5000; ++i)
    {
        auto* p = static_cast<uint8_t*>(GR_Batch_AllocVerts(PR_TRIANGLESTRIP, nullptr, 36, 4));
        ASSERT_NE(p, nullptr);
        ASSERT_LE(p + 4 * 36, g_VertexBatch.store + BATCH_STORE_BYTES);
        ASSERT_LE(static_cast<int64_t>(g_VertexBatch.count) * 36, BATCH_STORE_BYTES);
    }
}

TEST_F(VertexBatch, ReturnedVerticesAndFrameReset)
{
    GR_Batch_AllocVerts(PR_TRIANGLELIST, nullptr, 16, 10);
    GR_Batch_ReturnVerts(4);
    EXPECT_EQ(g_VertexBatch.count, 6);
    GR_Batch_Reset();
    EXPECT_EQ(g_VertexBatch.kind, -1);
    EXPECT_EQ(g_VertexBatch.count, 0);
    EXPECT_EQ(GR_Batch_MaxVerts(), 16384);
    EXPECT_EQ(GR_Batch_MaxBytes(), 0x90000);
}
