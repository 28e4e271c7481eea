#include "Files/Graphics/GPUState.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"
#include "support/ConsoleCapture.h"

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
        float second; // each case's own tag, so that a joining vertex left unwritten shows
        std::vector<float> expected;
    } cases[] = {
        {4, 20, {10, 11, 12, 13, 13, 20, 20, 21, 22, 23}},
        {3, 30, {10, 11, 12, 12, 30, 30, 30, 31, 32, 33}},
    };
    for (const auto& c : cases)
    {
        GR_Batch_Flush();
        uint32_t flushes = GR_Batch_FlushCount();
        Strip(c.first, 10);
        Strip(4, c.second);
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

namespace
{
// Writes n PCT quads whose vertices' x is the given tag + vertex index.
void Quads(int n, float tag, EQuadOrder order = QUAD_ROUND)
{
    auto* v = static_cast<SVertexPCT*>(GR_Batch_AllocQuads(nullptr, 24, n, order));
    ASSERT_NE(v, nullptr);
    for (int i = 0; i < n * 4; ++i)
        v[i] = {tag + i, 0, 0, 0, 0, 0};
}

// The x of the first n PCT vertices in the store.
std::vector<float> QuadXs(int n)
{
    std::vector<float> xs;
    auto* v = reinterpret_cast<const SVertexPCT*>(g_VertexBatch.store);
    for (int i = 0; i < n; ++i)
        xs.push_back(v[i].x);
    return xs;
}

std::vector<int> Indices()
{
    return std::vector<int>(g_VertexBatch.indices, g_VertexBatch.indices + g_VertexBatch.indexCount);
}
} // namespace

// Quads are four vertices each in one triangle-list batch: while it holds only round-order quads they need no indices
// of their own; a quad of the other order or triangles of their own make the batch list every triangle, in the order
// the requests came.
TEST_F(VertexBatch, QuadsAreFourVerticesListedWithTheTrianglesTheyJoin)
{
    const uint32_t flushes = GR_Batch_FlushCount();
    Quads(2, 0);
    Quads(1, 8);
    EXPECT_EQ(g_VertexBatch.kind, PR_TRIANGLELIST);
    EXPECT_EQ(g_VertexBatch.count, 12);
    EXPECT_EQ(g_VertexBatch.indexing, BATCH_SHARED_QUADS);
    EXPECT_EQ(QuadXs(12), (std::vector<float>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));

    Quads(1, 12, QUAD_ZIGZAG);
    ASSERT_NE(GR_Batch_AllocVerts(PR_TRIANGLELIST, nullptr, 24, 3), nullptr);
    Quads(1, 19);
    EXPECT_EQ(g_VertexBatch.indexing, BATCH_INDEXED);
    EXPECT_EQ(g_VertexBatch.count, 23);
    EXPECT_EQ(Indices(), (std::vector<int>{0, 1,  2,  2,  3,  0,  4,  5,  6,  6,  7,  4,  8,  9,  10, 10, 11,
                                           8, 12, 13, 14, 13, 15, 14, 16, 17, 18, 19, 20, 21, 21, 22, 19}));
    EXPECT_EQ(GR_Batch_FlushCount(), flushes);

    // Quads after plain triangles list them too; a quad of another texture or kind starts a batch of its own.
    GR_Batch_Flush();
    ASSERT_NE(GR_Batch_AllocVerts(PR_TRIANGLELIST, nullptr, 24, 3), nullptr);
    EXPECT_EQ(g_VertexBatch.indexing, BATCH_ARRAYS);
    Quads(1, 3);
    EXPECT_EQ(Indices(), (std::vector<int>{0, 1, 2, 3, 4, 5, 5, 6, 3}));
    ASSERT_NE(GR_Batch_AllocVerts(PR_TRIANGLESTRIP, nullptr, 24, 4), nullptr);
    EXPECT_EQ(g_VertexBatch.indexing, BATCH_ARRAYS);
    Quads(1, 0);
    EXPECT_EQ(g_VertexBatch.indexing, BATCH_SHARED_QUADS);
    EXPECT_EQ(GR_Batch_FlushCount(), flushes + 3);
    EXPECT_EQ(GR_Batch_AllocQuads(nullptr, 24, BATCH_MAX_QUADS + 1), nullptr);
    EXPECT_EQ(GR_Batch_AllocQuads(nullptr, 24, -1), nullptr);
}

// Vertices given back take the triangles that use them along; quads that remain stay drawable and later quads are
// still placed right after them.
TEST_F(VertexBatch, ReturnedQuadVertices)
{
    struct
    {
        int returned;
        int indexing;
        std::vector<int> indices; // when listed
    } cases[] = {
        {4, BATCH_SHARED_QUADS, {}},
        {1, BATCH_INDEXED, {0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4, 8, 9, 10, 11, 12, 13, 13, 14, 11}},
        {2, BATCH_INDEXED, {0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4, 10, 11, 12, 12, 13, 10}},
    };
    for (const auto& c : cases)
    {
        GR_Batch_Flush();
        Quads(3, 0);
        GR_Batch_ReturnVerts(c.returned);
        Quads(1, 100);
        EXPECT_EQ(g_VertexBatch.count, 16 - c.returned) << c.returned;
        EXPECT_EQ(g_VertexBatch.indexing, c.indexing) << c.returned;
        if (c.indexing == BATCH_INDEXED)
        {
            EXPECT_EQ(Indices(), c.indices) << c.returned;
        }
        EXPECT_EQ(QuadXs(g_VertexBatch.count).back(), 103) << c.returned;
    }
    // Triangles listed after quads are given back whole.
    GR_Batch_Flush();
    Quads(1, 0);
    ASSERT_NE(GR_Batch_AllocVerts(PR_TRIANGLELIST, nullptr, 24, 6), nullptr);
    GR_Batch_ReturnVerts(3);
    EXPECT_EQ(Indices(), (std::vector<int>{0, 1, 2, 2, 3, 0, 4, 5, 6}));
}

// A run of round-order quads is appended to while nothing forces a flush: a state change, another format,
// or a quad that would pass the append limit or the store's end starts a batch of its own.
TEST_F(VertexBatch, QuadRunsFlushByTheSameRules)
{
    const uint32_t flushes = GR_Batch_FlushCount();
    Quads(1, 0);
    GR_D3D_SetRenderState(RS_AlphaBlendEnable, 0);
    Quads(1, 4);
    EXPECT_EQ(GR_Batch_FlushCount(), flushes + 1);
    EXPECT_EQ(QuadXs(4), (std::vector<float>{4, 5, 6, 7}));

    ASSERT_NE(GR_Batch_AllocQuads(nullptr, 36, 1), nullptr);
    EXPECT_EQ(GR_Batch_FlushCount(), flushes + 2);
    EXPECT_EQ(g_VertexBatch.stride, 36);

    // 16,380 vertices of quads take the batch to one quad below the append limit of 16,381.
    GR_Batch_Flush();
    const uint32_t full = GR_Batch_FlushCount();
    for (int i = 0; i < 4095; ++i)
        Quads(1, 0);
    EXPECT_EQ(g_VertexBatch.count, 16380);
    EXPECT_EQ(GR_Batch_FlushCount(), full);
    Quads(1, 9);
    EXPECT_EQ(GR_Batch_FlushCount(), full + 1);
    EXPECT_EQ(g_VertexBatch.count, 4);
    EXPECT_EQ(g_VertexBatch.indexing, BATCH_SHARED_QUADS);

    // Wide vertices reach the store's end first: 1,024 quads of 144-byte vertices fill its 0x90000 bytes.
    GR_Batch_Flush();
    const uint32_t wide = GR_Batch_FlushCount();
    for (int i = 0; i < 1024; ++i)
        ASSERT_NE(GR_Batch_AllocQuads(nullptr, 144, 1), nullptr);
    EXPECT_EQ(GR_Batch_FlushCount(), wide);
    ASSERT_NE(GR_Batch_AllocQuads(nullptr, 144, 1), nullptr);
    EXPECT_EQ(GR_Batch_FlushCount(), wide + 1);
    EXPECT_EQ(g_VertexBatch.count, 4);

    // Quads in a strip's order list their triangles as a strip takes the corners.
    GR_Batch_Flush();
    Quads(1, 0);
    Quads(1, 4, QUAD_STRIP);
    EXPECT_EQ(Indices(), (std::vector<int>{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 5, 7}));
}

// A custom format id that names no format is reported and taken as one byte a vertex.
TEST_F(VertexBatch, AFormatThatNamesNothingIsReportedAndTakesOneByte)
{
    CDebugConsoleCapture console;
    ASSERT_NE(GR_Batch_AllocVerts(PR_TRIANGLELIST, nullptr, CUSTOM_FORMAT_BIT | 0x7ABCD, 6), nullptr);
    EXPECT_EQ(g_VertexBatch.stride, 1);
    EXPECT_EQ(g_VertexBatch.count, 6);
    EXPECT_NE(console.m_Text.find("Invalid vertex format: 0x107abcd\n"), std::string::npos) << console.m_Text;
    GR_Batch_Flush();
}
