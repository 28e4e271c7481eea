/*
 * Draws vertex buffers of a custom format into the window and reads pixels back to check what
 * reached it. The tests build a format between VertexFormat_Begin and VertexFormat_End, create a
 * buffer for its id, upload the vertices and submit them, then delete the buffer and the format.
 * Some vertices go through the shared batch instead, which shows the order in which batch and
 * buffer are drawn. One test never draws and asks GL how the uploaded data is stored.
 */
#include "DrawFixture.h"

#include "Files/Graphics/VertexFormat.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBufferGL.h"

#include <GL/glext.h>

namespace
{
class FrozenVertexBuffers : public DrawGL
{
};

// The members must stay in the order of the VertexFormat_Add calls: three floats for VE_FLOAT3,
// then four bytes for VE_COLOUR. That makes 12 + 4 = 16 bytes with no padding, so the array can be
// uploaded as it is.
struct SVertex
{
    float x, y, z;
    uint32_t colour;
};
} // namespace

TEST_F(FrozenVertexBuffers, CustomFormatBufferDrawsThroughTheFixedFunctionProgram)
{
    VertexFormat_Begin();
    VertexFormat_Add(VE_FLOAT3, VU_POSITION);
    VertexFormat_Add(VE_COLOUR, VU_COLOUR);
    const int format = VertexFormat_End();
    // Two triangles covering (10, 10) to (50, 40) in green.
    const uint32_t green = 0xFF00FF00;
    const SVertex quad[6] = {{10, 10, 0, green}, {50, 10, 0, green}, {50, 40, 0, green},
                             {50, 40, 0, green}, {10, 40, 0, green}, {10, 10, 0, green}};
    SGLVertexBuffer buffer{};
    ASSERT_TRUE(VertexBuffer_InitGL(&buffer, format, 6, 0));
    // The stride comes from the format: 12 bytes of position and 4 of colour.
    EXPECT_EQ(buffer.stride, 16);
    VertexBuffer_UploadGL(&buffer, quad, sizeof quad);
    ASSERT_TRUE(VertexBuffer_HasGL(&buffer));
    VertexBuffer_Submit(PR_TRIANGLELIST, 0, format, nullptr, &buffer); // no vertices: nothing
    // Opaque black is the untouched background, so the submit of 0 vertices left the pixel alone.
    EXPECT_EQ(WindowPixel(30, 25), 0xFF000000u);
    VertexBuffer_Submit(PR_TRIANGLELIST, 6, format, nullptr, &buffer);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(WindowPixel(30, 25), green);
    // The quad ends at x = 50, so x = 60 must still show the background.
    EXPECT_EQ(WindowPixel(60, 25), 0xFF000000u);
    VertexBuffer_DeleteGL(&buffer);
    EXPECT_FALSE(VertexBuffer_HasGL(&buffer));

    // One vertex is drawn too: a point.
    SGLVertexBuffer point{};
    // The half offsets put the point on the centre of pixel (70, 25), so rounding cannot move it
    // to a neighbour.
    const SVertex dot[1] = {{70.5f, 25.5f, 0, green}};
    ASSERT_TRUE(VertexBuffer_InitGL(&point, format, 1, 0));
    VertexBuffer_UploadGL(&point, dot, sizeof dot);
    EXPECT_EQ(WindowPixel(70, 25), 0xFF000000u);
    VertexBuffer_Submit(PR_POINTLIST, 1, format, nullptr, &point);
    EXPECT_EQ(WindowPixel(70, 25), green);
    VertexBuffer_DeleteGL(&point);

    // An unknown format id: stride 1 and nothing drawn.
    SGLVertexBuffer unknown{};
    VertexBuffer_InitGL(&unknown, VERTEX_FORMAT_ID_BIT | 0xFFFF, 3, 0);
    EXPECT_EQ(unknown.stride, 1);
    VertexBuffer_DeleteGL(&unknown);
    VertexFormat_Delete(format);
}

TEST_F(FrozenVertexBuffers, BatchTakesCustomFormatVertices)
{
    VertexFormat_Begin();
    VertexFormat_Add(VE_FLOAT3, VU_POSITION);
    VertexFormat_Add(VE_COLOUR, VU_COLOUR);
    const int format = VertexFormat_End();
    // Red sits in the low byte, so on a little-endian machine the bytes in memory run red, green,
    // blue, alpha.
    const uint32_t red = 0xFF0000FF;
    auto* v = static_cast<SVertex*>(GR_Batch_AllocVerts(PR_TRIANGLESTRIP, GR_D3D_GetWhiteTexture(), format, 4));
    ASSERT_NE(v, nullptr);
    v[0] = {60, 60, 0, red};
    v[1] = {90, 60, 0, red};
    v[2] = {60, 90, 0, red};
    v[3] = {90, 90, 0, red};
    // No flush is asked for here, so reading the pixel has to bring out the pending batch. The
    // strip's triangles meet on the line x + y = 150, and the pixel's centre (75.5, 75.5) adds up
    // to 151, so it lies in the second triangle and needs the fourth vertex.
    EXPECT_EQ(WindowPixel(75, 75), red);
    VertexFormat_Delete(format);
}

// A buffer records its format, vertex count and usage, and its data goes to GL as streamed or static by that usage.
TEST_F(FrozenVertexBuffers, UsageDecidesHowTheDataIsKept)
{
    const SVertex quad[3] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}};
    const struct
    {
        int usage;
        GLint expected;
    } cases[] = {{0, GL_STATIC_DRAW}, {VERTEX_BUFFER_STREAMED, GL_STREAM_DRAW}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.usage);
        SGLVertexBuffer buffer{};
        // No format has this id, which does not matter here: the upload is given its size in
        // bytes, 3 * 16 = 48, and nothing is drawn.
        ASSERT_TRUE(VertexBuffer_InitGL(&buffer, VERTEX_FORMAT_ID_BIT | 0xFFFF, 3, c.usage));
        EXPECT_EQ(buffer.format, VERTEX_FORMAT_ID_BIT | 0xFFFF);
        EXPECT_EQ(buffer.vertexCount, 3);
        EXPECT_EQ(buffer.usage, c.usage);
        VertexBuffer_UploadGL(&buffer, quad, sizeof quad);
        ASSERT_TRUE(VertexBuffer_HasGL(&buffer));
        // The GL name is read through a pointer, so the check above must end the test first if
        // there is no buffer.
        glBindBuffer(GL_ARRAY_BUFFER, *buffer.glBuffer);
        GLint usage = 0, size = 0;
        glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_USAGE, &usage);
        glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
        // Unbinding keeps this buffer from staying the current array buffer for later GL calls.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        EXPECT_EQ(usage, c.expected);
        EXPECT_EQ(size, static_cast<GLint>(sizeof quad));
        VertexBuffer_DeleteGL(&buffer);
    }
}

// A buffer is drawn after what the batch holds: the batch goes first, so the buffer's quad covers it.
TEST_F(FrozenVertexBuffers, BufferDrawsOverWhatTheBatchHolds)
{
    VertexFormat_Begin();
    VertexFormat_Add(VE_FLOAT3, VU_POSITION);
    VertexFormat_Add(VE_COLOUR, VU_COLOUR);
    const int format = VertexFormat_End();
    const uint32_t red = 0xFF0000FF, green = 0xFF00FF00;
    // The red square covers 10 to 40 and the green one 20 to 50 on both axes, so they overlap from
    // 20 to 40.
    auto* pending = static_cast<SVertex*>(GR_Batch_AllocVerts(PR_TRIANGLESTRIP, GR_D3D_GetWhiteTexture(), format, 4));
    ASSERT_NE(pending, nullptr);
    pending[0] = {10, 10, 0, red};
    pending[1] = {40, 10, 0, red};
    pending[2] = {10, 40, 0, red};
    pending[3] = {40, 40, 0, red};
    const SVertex quad[4] = {{20, 20, 0, green}, {50, 20, 0, green}, {20, 50, 0, green}, {50, 50, 0, green}};
    SGLVertexBuffer buffer{};
    ASSERT_TRUE(VertexBuffer_InitGL(&buffer, format, 4, 0));
    VertexBuffer_UploadGL(&buffer, quad, sizeof quad);
    // A buffer of no vertices draws nothing and leaves the batch to take more.
    const uint32_t flushes = GR_Batch_FlushCount();
    VertexBuffer_Submit(PR_TRIANGLESTRIP, 0, format, nullptr, &buffer);
    EXPECT_EQ(GR_Batch_FlushCount(), flushes);
    // The four red vertices are still waiting, neither drawn nor dropped.
    EXPECT_EQ(g_VertexBatch.count, 4);
    VertexBuffer_Submit(PR_TRIANGLESTRIP, 4, format, nullptr, &buffer);
    // (15, 15) is in red alone and shows the batch was drawn, (30, 30) is in the overlap and shows
    // green came later, and (45, 45) is in green alone.
    EXPECT_EQ(WindowPixel(15, 15), red);
    EXPECT_EQ(WindowPixel(30, 30), green);
    EXPECT_EQ(WindowPixel(45, 45), green);
    VertexBuffer_DeleteGL(&buffer);
    VertexFormat_Delete(format);
}
