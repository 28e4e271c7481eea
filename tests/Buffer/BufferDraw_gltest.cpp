// Buffers and vertex buffers on a real device: surface pixels to and from buffers; vertex buffers drawn unfrozen
// through the vertex batch (large lists in chunks) and frozen from their GL vertex buffer.
#include "Buffer/VertexFixture.h"

#include "Graphics/DrawFixture.h"

#include "Files/Graphics/Primitives.h"
#include "Files/Graphics/Surface.h"
#include "Files/Graphics_API/CommonOpenGL/Device.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBufferGL.h"

#include "support/GLTestDevice.h"
#include "support/LeakCheck.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>

namespace
{
class VertexEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { ASSERT_TRUE(m_device.Open(kDrawSize)); }
    void TearDown() override { m_device.Close(); }
    CGLTestDevice m_device;
};

const auto* const s_Environment = ::testing::AddGlobalTestEnvironment(new VertexEnvironment);

class VertexDraw : public VertexTest
{
protected:
    void SetUp() override
    {
        VertexTest::SetUp();
        GR_Batch_Flush();
        m_format = Format({{kFloat2, kPosition}, {kColour, kColourUsage}});
    }
    void TearDown() override
    {
        GR_Batch_Reset();
        VertexTest::TearDown();
    }
    int m_format = -1;
};

TEST_F(VertexDraw, LargeListsGoToTheBatchInWholePrimitives)
{
    struct SCase
    {
        int primitive, vertices;
        int flushes;     // batches drawn during the submit
        int leftInBatch; // vertices of the last piece
    };
    const SCase cases[] = {
        {PR_TRIANGLELIST, 20000, 1, 20000 - 16383},
        {PR_TRIANGLELIST, 300, 0, 300},
        {PR_LINELIST, 40000, 2, 40000 - 2 * 16384},
        {PR_POINTLIST, 16385, 1, 1},
        {PR_TRIANGLESTRIP, 20000, 0, 0}, // too large for one batch and not split
    };
    for (const SCase& c : cases)
    {
        const int id = VertexBuffer(static_cast<double>(c.vertices) * 12);
        Triangles(id, m_format, c.vertices);
        GR_Batch_Flush();
        const uint32_t before = GR_Batch_FlushCount();
        EXPECT_EQ(Real("vertex_submit", {id, c.primitive, -1}), -1);
        EXPECT_EQ(GR_Batch_FlushCount() - before, static_cast<uint32_t>(c.flushes)) << c.vertices;
        EXPECT_EQ(g_VertexBatch.count, c.leftInBatch) << c.vertices;
        if (c.leftInBatch > 0)
        {
            // The last piece holds the list's last vertices.
            float x = 0;
            std::memcpy(&x, g_VertexBatch.store + static_cast<size_t>(c.leftInBatch - 1) * 12, 4);
            EXPECT_EQ(x, static_cast<float>(c.vertices - 1));
        }
        GR_Batch_Reset();
    }
}

TEST_F(VertexDraw, FreezingMovesTheBytesIntoAGLBuffer)
{
    const int id = VertexBuffer();
    Triangles(id, m_format, 6);
    EXPECT_EQ(Real("vertex_freeze", {id}), -1);
    SVertexBuffer* frozen = VertexBuffer_Get(id);
    ASSERT_EQ(frozen->m_Frozen, 1);
    EXPECT_EQ(frozen->m_pData, nullptr);
    ASSERT_NE(frozen->m_pGPU, nullptr);
    GLint bound = 0;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);

    ErrorCapture errors;
    Call("vertex_freeze", {id});
    EXPECT_TRUE(errors.Contains("vertex_freeze: Illegal vertex buffer specified."));
    errors.Clear();
    Call("vertex_submit", {id, PR_TRIANGLEFAN, -1});
    EXPECT_TRUE(errors.Contains("vertex_submit: Primitive type error."));
    errors.Clear();
    Call("vertex_begin", {id, m_format});
    EXPECT_TRUE(errors.Contains("Illegal vertex buffer specified"));
    errors.Clear();
    EXPECT_EQ(Real("buffer_create_from_vertex_buffer", {id, 0, 1}), -1);
    EXPECT_TRUE(errors.Contains("buffer_create_from_vertex_buffer: Can't create buffer from frozen vertex buffer."));
    errors.Clear();

    // Drawn from its own buffer: nothing is copied into the batch.
    Call("vertex_submit", {id, PR_TRIANGLELIST, -1});
    EXPECT_EQ(g_VertexBatch.count, 0);
    EXPECT_EQ(errors.Text(), "");
    // A lost GL buffer is made again for the same vertex count.
    VertexBuffer_ReleaseAllGL();
    EXPECT_EQ(frozen->m_pGPU, nullptr);
    Call("vertex_submit", {id, PR_TRIANGLELIST, -1});
    EXPECT_NE(frozen->m_pGPU, nullptr);
    EXPECT_EQ(frozen->m_Frozen, 1);
    EXPECT_EQ(frozen->m_VertexCount, 6);
    // So is one whose record stayed when the GL buffer went; the old record is freed.
    VertexBuffer_DeleteGL(frozen->m_pGPU);
    Call("vertex_submit", {id, PR_TRIANGLELIST, -1});
    ASSERT_NE(frozen->m_pGPU, nullptr);
    EXPECT_TRUE(VertexBuffer_HasGL(frozen->m_pGPU));
    EXPECT_TRUE(LeakCheck_Clean());
    // The release-mode freeze leaves a frozen buffer alone.
    VertexBuilder_SetMode(false);
    Call("vertex_freeze", {id});
    EXPECT_EQ(frozen->m_Frozen, 1);

    // Deleting the live buffer reports nothing and takes its GL buffer with it.
    ASSERT_NE(frozen->m_pGPU->glBuffer, nullptr);
    const GLuint name = *frozen->m_pGPU->glBuffer;
    ASSERT_TRUE(glIsBuffer(name));
    EXPECT_EQ(Real("vertex_delete_buffer", {id}), -1);
    EXPECT_EQ(errors.Text(), "");
    EXPECT_EQ(VertexBuffer_Get(id), nullptr);
    EXPECT_FALSE(glIsBuffer(name));
}
TEST_F(VertexDraw, AFrozenBufferIsDrawnFromItsGLBuffer)
{
    ASSERT_TRUE(GR_D3D_IsInitialised());
    GR_D3D_InitStates();
    GR_D3D_ReapplyStates();
    GR_View_SetWindowMetrics(kDrawSize, kDrawSize, kDrawSize, kDrawSize);
    GR_D3D_SetViewport(0, 0, kDrawSize, kDrawSize);
    GR_D3D_SetView2D(0, 0, kDrawSize, kDrawSize, 0);
    float identity[16];
    Matrix_BuildIdentity(identity);
    GR_D3D_SetMatrix(MATRIX_WORLD, identity);
    ASSERT_TRUE(Start_Frame());
    GR_D3D_Clear(0xFF000000, 0, GR_CLEAR_COLOUR | GR_CLEAR_DEPTH, 1.0f);

    // A red triangle over the top-left corner.
    const int id = VertexBuffer();
    F_VertexBegin_Direct(id, m_format);
    for (auto [x, y] : {std::pair{0.0f, 0.0f}, {64.0f, 0.0f}, {0.0f, 64.0f}})
    {
        F_VertexPosition_Direct(id, x, y);
        F_VertexColour_Direct(id, 0x0000FF, 1);
    }
    F_VertexEnd_Direct(id);
    Call("vertex_freeze", {id});
    ASSERT_EQ(VertexBuffer_Get(id)->m_Frozen, 1);
    Call("vertex_submit", {id, PR_TRIANGLELIST, -1});
    EXPECT_EQ(WindowPixel(5, 5), 0xFF0000FFu);
    EXPECT_EQ(WindowPixel(100, 100), 0xFF000000u);
    // An unfrozen one goes through the batch: a green triangle over the bottom-right corner.
    const int loose = VertexBuffer();
    F_VertexBegin_Direct(loose, m_format);
    for (auto [x, y] : {std::pair{128.0f, 128.0f}, {64.0f, 128.0f}, {128.0f, 64.0f}})
    {
        F_VertexPosition_Direct(loose, x, y);
        F_VertexColour_Direct(loose, 0x00FF00, 1);
    }
    F_VertexEnd_Direct(loose);
    Call("vertex_submit", {loose, PR_TRIANGLELIST, -1});
    EXPECT_EQ(WindowPixel(120, 120), 0xFF00FF00u);
    EXPECT_EQ(WindowPixel(5, 5), 0xFF0000FFu);
    End_Frame(false);
}

// The release builder's submit skips the checks and answers -1; a buffer whose format went is still reported.
TEST_F(VertexDraw, TheReleaseSubmitDrawsUnchecked)
{
    Runner_SetReleaseMode(true);
    const int format = Format({{kFloat2, kPosition}, {kColour, kColourUsage}});
    const int id = VertexBuffer();
    Triangles(id, format, 3);
    GR_Batch_Flush();
    EXPECT_EQ(Real("vertex_submit", {id, PR_TRIANGLELIST, -1}), -1);
    EXPECT_EQ(g_VertexBatch.count, 3);
    GR_Batch_Reset();

    ErrorCapture errors;
    VertexFormat_Delete(format);
    EXPECT_EQ(Real("vertex_submit", {id, PR_TRIANGLELIST, -1}), -1);
    EXPECT_TRUE(errors.Contains("vertex_submit: vertex format invalid")) << errors.Text();
    EXPECT_EQ(g_VertexBatch.count, 0);
}

using BufferSurface = BufferBuiltinTest;

TEST_F(BufferSurface, SurfacePixelsToAndFromBuffers)
{
    const int surface = GR_Surface_Create(2, 2, -1);
    ASSERT_GE(surface, 0);
    ASSERT_TRUE(GR_Surface_SetTarget(0, surface));
    GR_Draw_Clear(0xFF0000FF);
    ASSERT_TRUE(GR_Surface_ResetTarget());

    // Rows of 8 bytes, 3 bytes apart; the gaps keep their bytes.
    const int id = BufferWith(std::string(22, 'g'));
    Call("buffer_get_surface", {id, surface, 0, 1, 3});
    const std::string red = std::string("\xff\0\0\xff", 4);
    EXPECT_EQ(Bytes(id), "g" + red + red + "ggg" + red + red + "gg");
    // One byte too small: nothing is read.
    const int small = BufferWith(std::string(15, 'g'));
    Call("buffer_get_surface", {small, surface, 0, 0, 0});
    EXPECT_EQ(Bytes(small), std::string(15, 'g'));

    // Rows written from a buffer come back in the same order.
    std::string pattern;
    for (int i = 0; i < 16; ++i)
        pattern.push_back(static_cast<char>(i % 4 == 3 ? 255 : 16 * i));
    const int source = BufferWith(pattern);
    Call("buffer_set_surface", {source, surface, 0, 0, 0});
    const int back = Buffer_Create(16, BUFFER_FIXED, 1);
    Call("buffer_get_surface", {back, surface, 0, 0, 0});
    EXPECT_EQ(Bytes(back), pattern);
    GR_Surface_Free(surface, true);
}
} // namespace
