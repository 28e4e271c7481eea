// The 3D primitive buffer and shapes, the model recorder and 3D models on a real device: runs compared with the
// unbroken primitive, shape sizes, recording, recolouring and vertex buffers, the model text forms, and a lit cube.
#include "D3DBuiltins.h"

#include "Graphics/DrawFixture.h"

#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Graphics/Lights.h"
#include "Files/Graphics/Model3D.h"
#include "Files/Graphics/Primitive3D.h"
#include "Files/Graphics/Recorder.h"
#include "Files/Graphics/TextureTable.h"
#include "Files/Runner/GameFile.h"
#include "Files/Runner/TextureChunk.h"
#include "gamedata/TexturePageWriter.h"
#include "support/PageEntryPage.h"
#include "support/LeakCheck.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

// The tests change state that outlives a test body: the recording node, 3D mode and the render
// states. TearDown puts these back, so a test that stops early at an ASSERT, skipping its own last
// lines, does not pass them on to the next test.
class D3DPrimitives : public DrawGL
{
protected:
    void SetUp() override
    {
        DrawGL::SetUp();
        // The d3d_ functions are called by name through CallReal, and TearDown itself calls
        // d3d_end, so even a test that uses no builtin depends on this registration.
        Ensure3DRegistered();
    }
    void TearDown() override
    {
        // While a node is set, primitives are recorded into it, so it is dropped before the rest
        // of the clean-up runs.
        GR_3D_SetRecordingNode(nullptr);
        CallReal("d3d_end");
        GR_D3D_InitStates();
        DrawGL::TearDown();
    }
};

// Makes an empty recording: zeroed lists with no vertices, no capacity, no buffers and colour 0,
// which Recorder_AddPrimitive can grow from nothing. Whoever asks for a node hands it to
// GR_Model_FreeVertexData when done with it.
SRecorderNode* NewNode()
{
    return static_cast<SRecorderNode*>(std::calloc(1, sizeof(SRecorderNode)));
}

using Triangle = std::array<float, 3>; // the x of each corner (every test vertex has its own x)

// The triangles of a triangle list, leaving out those with two equal corners.
std::vector<Triangle> Triangles(const SVertexPNCT* v, int n)
{
    std::vector<Triangle> out;
    // The bound drops an unfinished triangle at the end: 5 vertices give one triangle, and 2 or
    // fewer give none.
    for (int i = 0; i + 2 < n; i += 3)
    {
        // The corners keep their order, so comparing two results also compares winding and
        // starting corner: {0, 1, 2} and {0, 2, 1} count as different.
        const Triangle t = {v[i].x, v[i + 1].x, v[i + 2].x};
        // Joined strips repeat vertices, which makes triangles of no area. Leaving them out lets a
        // joined strip compare equal to an unbroken one.
        if (t[0] != t[1] && t[1] != t[2] && t[0] != t[2]) out.push_back(t);
    }
    return out;
}

// The triangles of a strip as drawn (odd triangles reversed), degenerate ones left out.
std::vector<Triangle> StripTriangles(const SVertexPNCT* v, int n)
{
    std::vector<SVertexPNCT> list;
    for (int i = 0; i + 2 < n; ++i)
    {
        // Triangle i of a strip uses vertices i to i + 2, and its winding alternates. For i = 1
        // the corners are listed as 3, 2, 1, the same order the recorder gives when it unrolls a
        // strip.
        const bool even = (i & 1) == 0;
        list.push_back(even ? v[i] : v[i + 2]);
        list.push_back(v[i + 1]);
        list.push_back(even ? v[i + 2] : v[i]);
    }
    return Triangles(list.data(), static_cast<int>(list.size()));
}

// Makes vertices that can be told apart by x alone, which is what Triangles relies on; whole
// numbers of this size are exact in a float, so they compare with ==. The colour has bit 0 clear,
// the mark of a vertex that follows the draw colour.
std::vector<SVertexPNCT> NumberedVertices(int n)
{
    std::vector<SVertexPNCT> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        v[static_cast<size_t>(i)] = {static_cast<float>(i), static_cast<float>(i % 7), 0, 0, 0, 0, 0xFFFFFFFEu, 0, 0};
    return v;
}

// What one unbroken primitive of the kind records.
std::vector<Triangle> Unbroken(int kind, const std::vector<SVertexPNCT>& v)
{
    // The vertices go straight to the recorder in one call, without passing through the primitive
    // buffer. No flush can split them, which makes the result the reference for the buffered runs.
    SRecorderNode* node = NewNode();
    Recorder_AddPrimitive(node, kind, static_cast<int>(v.size()), v.data());
    // Triangles copies the x values out, so the result stays valid after the node is freed on the
    // next line.
    std::vector<Triangle> t = Triangles(node->triangles.verts, node->triangles.count);
    GR_Model_FreeVertexData(node);
    return t;
}

// Sends the vertices through the primitive buffer into a recording node.
SRecorderNode* RecordPrimitive(int kind, const std::vector<SVertexPNCT>& v)
{
    // The node is set before the primitive begins and dropped after it ends, because the end sends
    // the vertices still waiting in the buffer. Dropping it sooner would lose that tail. The
    // returned node belongs to the caller.
    SRecorderNode* node = NewNode();
    GR_3D_SetRecordingNode(node);
    GR_3D_PrimitiveBegin(kind, -1);
    for (const SVertexPNCT& p : v)
        GR_3D_Vertex(p.x, p.y, p.z);
    GR_3D_PrimitiveEnd();
    GR_3D_SetRecordingNode(nullptr);
    return node;
}

// Runs a draw call with a recording node in place and counts the vertices of its triangle list,
// three to a triangle. Lines and points are not counted, and triangles of no area are.
int RecordedTriangleVerts(const std::function<void()>& draw)
{
    SRecorderNode* node = NewNode();
    GR_3D_SetRecordingNode(node);
    draw();
    GR_3D_SetRecordingNode(nullptr);
    // The count is read before the node is given up.
    const int n = node->triangles.count;
    GR_Model_FreeVertexData(node);
    return n;
}

// Gives the whole file as text; a file that cannot be opened gives an empty string.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Two models are equal when they hold the same kinds in the same order with equal slots. Floats
// are compared exactly, so a model that goes through the text form must use values that four
// decimals can hold, such as 2.25.
bool SameRecords(const C3DModel* a, const C3DModel* b)
{
    if (a->m_Count != b->m_Count) return false;
    for (int i = 0; i < a->m_Count; ++i)
    {
        const SModelRecord& x = *a->m_pRecords[i];
        const SModelRecord& y = *b->m_pRecords[i];
        if (x.kind != y.kind) return false;
        // Model_IsIntegerSlot numbers the slots from 1 to 10, while the array starts at 0, hence
        // the s - 1 below.
        for (int s = 1; s <= 10; ++s)
        {
            // A slot holds either an integer or a float depending on the record's kind, so it must
            // be read through the matching member.
            const bool integer = Model_IsIntegerSlot(x.kind, s);
            if (integer ? x.slot[s - 1].i != y.slot[s - 1].i : x.slot[s - 1].f != y.slot[s - 1].f) return false;
        }
    }
    return true;
}
} // namespace

TEST_F(D3DPrimitives, LongStripsAndFansContinueAcrossFlushes)
{
    // 2500 vertices are more than the primitive buffer takes at once, so the strip has to be
    // carried over at least one flush. It makes 2498 triangles.
    const std::vector<SVertexPNCT> strip = NumberedVertices(2500);
    SRecorderNode* node = RecordPrimitive(PR_TRIANGLESTRIP, strip);
    // A strip that restarted without its last two vertices would lose triangles, and one that
    // restarted on an odd vertex would turn them over; either shows in this comparison.
    EXPECT_EQ(Triangles(node->triangles.verts, node->triangles.count), Unbroken(PR_TRIANGLESTRIP, strip));
    GR_Model_FreeVertexData(node);

    // The same strip through the batch: one joined strip with the winding of the unbroken one.
    GR_Batch_Flush();
    GR_3D_PrimitiveBegin(PR_TRIANGLESTRIP, -1);
    for (const SVertexPNCT& p : strip)
        GR_3D_Vertex(p.x, p.y, p.z);
    GR_3D_PrimitiveEnd();
    ASSERT_EQ(g_VertexBatch.kind, PR_TRIANGLESTRIP);
    // The count is taken before the next call, which may add the vertices of another join.
    const int count = g_VertexBatch.count;
    GR_Batch_AllocVerts(PR_TRIANGLESTRIP, g_VertexBatch.texture, 36, 0); // completes the last join
    const auto* batch = reinterpret_cast<const SVertexPNCT*>(g_VertexBatch.store);
    // The triangles of the joins have repeated corners and drop out on the left side. What is left
    // must match in order and winding, so a join of the wrong parity would show as reversed
    // triangles.
    EXPECT_EQ(StripTriangles(batch, count), StripTriangles(strip.data(), 2500));
    // The batch was filled to be looked at, so it is emptied rather than left for a later draw.
    GR_Batch_Reset();

    const std::vector<SVertexPNCT> fan = NumberedVertices(1500);
    node = RecordPrimitive(PR_TRIANGLEFAN, fan);
    // A fan of 1500 vertices makes 1498 triangles. To go on after a flush it needs both its first
    // vertex and the last one sent; without them the count falls short.
    EXPECT_EQ(node->triangles.count, 3 * 1498);
    EXPECT_EQ(Triangles(node->triangles.verts, node->triangles.count), Unbroken(PR_TRIANGLEFAN, fan));
    GR_Model_FreeVertexData(node);

    // A triangle list is sent after 999 vertices, never splitting a triangle; a line strip continues from its end.
    const std::vector<SVertexPNCT> list = NumberedVertices(1500);
    // 1500 vertices are 500 triangles. The first 999 make 333 whole ones, so the remaining 501
    // start on a triangle's first corner.
    node = RecordPrimitive(PR_TRIANGLELIST, list);
    EXPECT_EQ(Triangles(node->triangles.verts, node->triangles.count), Unbroken(PR_TRIANGLELIST, list));
    GR_Model_FreeVertexData(node);
    node = RecordPrimitive(PR_LINESTRIP, NumberedVertices(1200));
    // 1200 points make 1199 segments of two vertices each, 2398 in total. A flush that did not
    // repeat the last point would leave out one segment.
    EXPECT_EQ(node->lines.count, 2 * 1199);
    GR_Model_FreeVertexData(node);
    // A kind outside 1..6 draws nothing.
    node = RecordPrimitive(9, NumberedVertices(20));
    EXPECT_EQ(node->triangles.count + node->lines.count + node->points.count, 0);
    GR_Model_FreeVertexData(node);
}

// Colour words hold alpha in the top byte, then blue, green and red. Bit 0, the lowest bit of red,
// tells whether a vertex follows the draw colour (clear) or has a colour of its own (set), so
// colours lose that one bit of red.
TEST_F(D3DPrimitives, VertexColourWords)
{
    // Red is 0x0F, an odd value, so that clearing bit 0 is visible in the result: 0x0F becomes
    // 0x0E.
    GR_Draw_SetColour(0x00FF0F);
    GR_Draw_SetAlpha(1.0);
    SRecorderNode* node = NewNode();
    GR_3D_SetRecordingNode(node);
    GR_3D_PrimitiveBegin(PR_POINTLIST, -1);
    GR_3D_Vertex(0, 0, 0);
    // An alpha of 1.5 is held to 1 and gives a top byte of 0xFF.
    GR_3D_VertexColour(1, 0, 0, 0x0000FF, 1.5f);
    // An alpha of -1 is held to 0. The even 0x123456 becomes 0x123457 because the vertex carries
    // its own colour.
    GR_3D_VertexNormalTextureColour(2, 0, 0, 0, 0, 1, 0.25f, 0.5f, 0x123456, -1.0f);
    GR_3D_PrimitiveEnd();
    GR_3D_SetRecordingNode(nullptr);
    ASSERT_EQ(node->points.count, 3);
    EXPECT_EQ(node->points.verts[0].colour, 0xFF00FF0Eu); // the draw colour, bit 0 cleared
    EXPECT_EQ(node->points.verts[1].colour, 0xFF0000FFu); // own colour, bit 0 set
    EXPECT_EQ(node->points.verts[2].colour, 0x00123457u);
    EXPECT_EQ(node->points.verts[2].nz, 1.0f);
    EXPECT_EQ(node->points.verts[2].u, 0.25f);
    EXPECT_EQ(node->points.verts[2].v, 0.5f);
    GR_Model_FreeVertexData(node);
}

TEST_F(D3DPrimitives, PageEntryTexturesMapIntoTheirRectangle)
{
    // An entry at (2, 1), 4 x 2, on an 8 x 4 page.
    const SGameFile saved = g_GameFile;
    // Loading the test page changes the game file's view and its table of page entries, which is
    // why the copy above is taken first and those fields are put back at the end.
    STestPageEntryPage loaded;
    ASSERT_TRUE(loaded.Load());
    const TKTPageEntry* pageEntry = loaded.entry;

    SRecorderNode* node = NewNode();
    GR_3D_SetRecordingNode(node);
    // A page entry is named by its script value in place of a texture index. The buffer must then
    // turn coordinates from 0 to 1 over the entry into coordinates over the whole page.
    GR_3D_PrimitiveBegin(PR_POINTLIST, GR_TPage_ScriptValue(pageEntry));
    GR_3D_VertexTexture(0, 0, 0, 0, 0);
    GR_3D_VertexTexture(1, 0, 0, 1, 1);
    GR_3D_PrimitiveEnd();
    // A value that names no entry draws untextured and leaves the coordinates as given.
    GR_3D_PrimitiveBegin(PR_POINTLIST, GR_TPage_ScriptValue(pageEntry) + 2);
    // This vertex uses the same coordinates as the second one, so the two results differ by the
    // mapping alone.
    GR_3D_VertexTexture(2, 0, 0, 1, 1);
    GR_3D_PrimitiveEnd();
    GR_3D_SetRecordingNode(nullptr);
    ASSERT_EQ(node->points.count, 3);
    // Coordinate 0 lands on the entry's left edge, 2 of 8 pixels. Coordinate 1 lands on its right
    // edge, (2 + 4) / 8. Downwards the same rule gives 1 / 4 and (1 + 2) / 4.
    EXPECT_EQ(node->points.verts[0].u, 2.0f / 8.0f);
    EXPECT_EQ(node->points.verts[0].v, 1.0f / 4.0f);
    EXPECT_EQ(node->points.verts[1].u, 6.0f / 8.0f);
    EXPECT_EQ(node->points.verts[1].v, 3.0f / 4.0f);
    EXPECT_EQ(node->points.verts[2].u, 1.0f);
    GR_Model_FreeVertexData(node);
    // The fields that the test page replaced go back to their saved values, so later tests do not
    // look into a page that goes away with this scope.
    g_GameFile.view = saved.view;
    g_GameFile.tpag = saved.tpag;
    g_GameFile.tpagSize = saved.tpagSize;
}

// Counts what each shape sends. Steps are held to 3 to 128, and each side step makes two
// triangles, on a cone too, where one of the two has no area. A closed end adds one triangle per
// step.
TEST_F(D3DPrimitives, ShapeSegmentsAndBands)
{
    struct SCase
    {
        const char* what;
        std::function<void()> draw;
        int triangleVerts;
    };
    // Some worked counts: a closed cylinder of 3 steps has 3 + 6 + 3 triangles, so 36 vertices. An
    // ellipsoid has half as many bands as steps, rounded up, so 9 steps give 5 bands of 18
    // triangles, 270 vertices.
    const SCase cases[] = {
        {"cylinder steps 2 gives 3", [] { GR_3D_DrawCylinder(0, 0, 0, 10, 10, 10, -1, 1, 1, false, 2); }, 3 * 6},
        {"cylinder steps 500 gives 128", [] { GR_3D_DrawCylinder(0, 0, 0, 10, 10, 10, -1, 1, 1, false, 500); },
         3 * 256},
        {"closed cylinder", [] { GR_3D_DrawCylinder(0, 0, 0, 10, 10, 10, -1, 1, 1, true, 3); }, 3 * (3 + 6 + 3)},
        {"closed cone", [] { GR_3D_DrawCone(0, 0, 0, 10, 10, 10, -1, 1, 1, true, 4); }, 3 * (8 + 4)},
        {"ellipsoid steps 8 has 4 bands", [] { GR_3D_DrawEllipsoid(0, 0, 0, 10, 10, 10, -1, 1, 1, 8); }, 4 * 3 * 16},
        {"ellipsoid steps 9 has 5 bands", [] { GR_3D_DrawEllipsoid(0, 0, 0, 10, 10, 10, -1, 1, 1, 9); }, 5 * 3 * 18},
        {"block", [] { GR_3D_DrawBlock(0, 0, 0, 10, 10, 10, -1, 1, 1); }, 36},
        {"wall", [] { GR_3D_DrawWall(0, 0, 0, 10, 0, 10, -1, 1, 1); }, 6},
        {"floor", [] { GR_3D_DrawFloor(0, 0, 0, 10, 10, 0, -1, 1, 1); }, 6},
        {"flat wall", [] { GR_3D_DrawWall(5, 5, 0, 5, 5, 10, -1, 1, 1); }, 0},
        {"flat floor", [] { GR_3D_DrawFloor(5, 0, 3, 5, 10, 3, -1, 1, 1); }, 0},
    };
    for (const SCase& c : cases)
    {
        // A shape must leave the texture repeat setting as it found it. Trying both values shows
        // that it is restored and not just left on or off.
        for (bool repeat : {false, true})
        {
            GR_D3D_SetRepeat(repeat);
            EXPECT_EQ(RecordedTriangleVerts(c.draw), c.triangleVerts) << c.what;
            EXPECT_EQ(GR_D3D_GetRepeat(), repeat) << c.what;
        }
    }
    // The wall's normal is horizontal and unit length; the block's first face is the one at z1.
    SRecorderNode* node = NewNode();
    GR_3D_SetRecordingNode(node);
    // The wall runs along y, so dx is 0 and dy is 4, and its normal (dy, -dx) / 4 is (1, 0).
    GR_3D_DrawWall(0, 0, 0, 0, 4, 10, -1, 2, 3);
    GR_3D_DrawBlock(0, 0, 0, 10, 10, 10, -1, 1, 1);
    GR_3D_SetRecordingNode(nullptr);
    EXPECT_EQ(node->triangles.verts[0].nx, 1.0f);
    EXPECT_EQ(node->triangles.verts[0].ny, 0.0f);
    // The third vertex is the far corner of the wall, which takes the full repeats 2 and 3.
    EXPECT_EQ(node->triangles.verts[2].u, 2.0f);
    EXPECT_EQ(node->triangles.verts[2].v, 3.0f);
    // The wall filled vertices 0 to 5, so the block starts at 6. Its first face lies at z 0 and
    // faces down the z axis.
    EXPECT_EQ(node->triangles.verts[6].nz, -1.0f);
    EXPECT_EQ(node->triangles.verts[6].z, 0.0f);
    GR_Model_FreeVertexData(node);
}

// Checks the recorder without the primitive buffer: strips and fans become plain triangle lists,
// line strips become segments, and the vertex array grows ahead of need and can be trimmed.
TEST_F(D3DPrimitives, RecorderUnrollsAndGrows)
{
    const std::vector<SVertexPNCT> v = NumberedVertices(5);
    SRecorderNode* node = NewNode();
    // Five strip vertices give three triangles, the middle one reversed so that its winding agrees
    // with its neighbours.
    Recorder_AddPrimitive(node, PR_TRIANGLESTRIP, 5, v.data());
    EXPECT_EQ(Triangles(node->triangles.verts, node->triangles.count),
              (std::vector<Triangle>{{0, 1, 2}, {3, 2, 1}, {2, 3, 4}}));
    GR_Model_FreeVertexData(node);
    node = NewNode();
    Recorder_AddPrimitive(node, PR_TRIANGLEFAN, 4, v.data());
    EXPECT_EQ(Triangles(node->triangles.verts, node->triangles.count), (std::vector<Triangle>{{0, 1, 2}, {0, 2, 3}}));
    // One point makes no segment, so nothing is added to the lines.
    Recorder_AddPrimitive(node, PR_LINESTRIP, 1, v.data());
    EXPECT_EQ(node->lines.count, 0);
    // Two vertices make no triangle. The count stays at the 6 that the fan of four left behind.
    Recorder_AddPrimitive(node, PR_TRIANGLESTRIP, 2, v.data());
    EXPECT_EQ(node->triangles.count, 6);
    GR_Model_FreeVertexData(node);

    node = NewNode();
    // The first reservation takes just what is asked, 3.
    Recorder_AddPrimitive(node, PR_POINTLIST, 3, v.data());
    EXPECT_EQ(node->points.capacity, 3);
    // Now 5 are needed and the capacity goes from 3 to 6, so capacity and count differ from here
    // on.
    Recorder_AddPrimitive(node, PR_POINTLIST, 2, v.data());
    EXPECT_EQ(node->points.capacity, 6);
    EXPECT_EQ(node->points.count, 5);
    // A request of -1 trims the capacity to the count. The array may move when its size changes,
    // so the returned pointer has to replace the old one.
    node->points.verts = Recorder_Reserve(node->points.verts, &node->points.capacity, &node->points.count, -1);
    EXPECT_EQ(node->points.capacity, 5);
    // Index 4 is the second vertex of the second call, so its x is 1: the vertices survived both
    // the growth and the trim.
    EXPECT_EQ(node->points.verts[4].x, 1.0f);
    GR_Model_FreeVertexData(node);
}

TEST_F(D3DPrimitives, RecolouringChangesOnlyColourFollowingVertices)
{
    SRecorderNode* node = NewNode();
    // The node remembers the draw colour it was recorded with; recolouring finds the vertices to
    // change by comparing them with this value.
    node->colour = 0xFF0000FEu;
    std::vector<SVertexPNCT> v = NumberedVertices(3);
    v[0].colour = 0xFF0000FEu; // follows the draw colour
    v[1].colour = 0xFF0000FFu; // own colour
    v[2].colour = 0xFF00FF00u; // another colour following nothing
    Recorder_AddPrimitive(node, PR_TRIANGLELIST, 3, v.data());
    // Buffers are made before the recolouring so that the test can see them dropped. They would
    // otherwise still hold the old colours.
    node->buffers = Recorder_BuildVertexBuffers(node->triangles.verts, 3);
    // The new colour has bit 0 set. It is cleared on the way in, giving 0xFFFF0000, or the
    // vertices would pass for own-coloured ones and miss the next recolouring.
    Recorder_SetColour(node, 0xFFFF0001u);
    EXPECT_EQ(node->triangles.verts[0].colour, 0xFFFF0000u);
    EXPECT_EQ(node->triangles.verts[1].colour, 0xFF0000FFu);
    // Bit 0 is clear here, yet the vertex differs from the node's colour and stays as it was. A
    // clear bit alone is not enough to be recoloured.
    EXPECT_EQ(node->triangles.verts[2].colour, 0xFF00FF00u);
    EXPECT_EQ(node->colour, 0xFFFF0000u);
    EXPECT_EQ(node->buffers, nullptr); // the next draw uploads again
    GR_Model_FreeVertexData(node);
}

TEST_F(D3DPrimitives, TwoMillionVerticesUploadAsThreeBuffers)
{
    // 2000001 is 999999 + 999999 + 3. The chunk size is a multiple of 3, so no triangle is divided
    // between two buffers.
    const int n = 2000001;
    // The vertices come from calloc because the node takes them over below and
    // GR_Model_FreeVertexData releases them.
    auto* v = static_cast<SVertexPNCT*>(std::calloc(static_cast<size_t>(n), sizeof(SVertexPNCT)));
    SRecorderBufferSet* set = Recorder_BuildVertexBuffers(v, n);
    // An ASSERT, since the loop below reads three chunks.
    ASSERT_EQ(set->chunkCount, 3);
    const int expected[3] = {999999, 999999, 3};
    for (int c = 0; c < 3; ++c)
    {
        EXPECT_EQ(set->chunks[c].count, expected[c]);
        GLint size = 0;
        glBindBuffer(GL_ARRAY_BUFFER, set->chunks[c].buffer);
        glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
        // A vertex takes 36 bytes, so a full chunk is 999999 * 36 = 35999964 bytes. The size is
        // asked from GL itself, which shows that the upload took place.
        EXPECT_EQ(size, expected[c] * 36);
    }
    // No buffer stays bound, so later GL calls do not read or write the last chunk by accident.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Handing both the buffers and the vertices to a node lets a single call release them
    // together.
    SRecorderNode* node = NewNode();
    node->buffers = set;
    node->triangles.verts = v;
    GR_Model_FreeVertexData(node);
}

TEST_F(D3DPrimitives, ModelTextFormsRoundTrip)
{
    // The model gets six records: the begin at 0, two vertices, the end at 3, the cylinder at 4
    // and the ellipsoid at 5. The checks below count on these places.
    const int id = Model_Create();
    Model_PrimitiveBegin(id, PR_TRIANGLESTRIP);
    Model_AddVertexColour(id, 0x123456, 1.5f, 2.25f, -3, 0.5f);
    Model_AddVertexNormalTextureColour(id, 0xFF, 1, 2, 3, 0, 0, 1, 0.5f, 0.75f, 1);
    Model_PrimitiveEnd(id);
    Model_AddCylinder(id, true, 24, 0, 0, 0, 10, 10, 20, 1, 2);
    Model_AddEllipsoid(id, 12, 0, 0, 0, 1, 1, 1, 1, 1);

    // The process id in the name keeps test runs that go on at the same time out of each other's
    // files.
    const fs::path dir = fs::temp_directory_path() / ("tk_model_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string file = (dir / "m.txt").string();
    ASSERT_TRUE(Model_Save(id, file.c_str()));
    const std::string text = ReadFile(file);
    // The text opens with the form's number, 100, and then the number of records.
    EXPECT_EQ(text.substr(0, 6), "100\n6\n");
    // A record is its kind followed by its slots with four decimals. The colour is written as a
    // decimal number too: 0x123456 is 1193046, small enough for a float to hold exactly.
    EXPECT_NE(text.find("3     1.5000     2.2500    -3.0000 1193046.0000     0.5000"), std::string::npos) << text;
    // The end of the cylinder's line: its top z, the two repeats, then closed as 1 and the 24
    // steps. The integer slots are written with decimals like the others.
    EXPECT_NE(text.find("    20.0000     1.0000     2.0000     1.0000    24.0000\n"), std::string::npos) << text;

    const int fromFile = Model_Create();
    ASSERT_TRUE(Model_Load(fromFile, file.c_str()));
    EXPECT_TRUE(SameRecords(Model_Get(id), Model_Get(fromFile)));
    // Reading must turn the two slots back into integers. Kept as floats, their bits would give
    // quite different values for closed and steps.
    EXPECT_EQ(Model_Get(fromFile)->m_pRecords[4]->slot[8].i, 1);
    EXPECT_EQ(Model_Get(fromFile)->m_pRecords[4]->slot[9].i, 24);

    // 64 bytes cannot hold six records, so saving depends on the buffer being one that grows.
    const int buffer = Buffer_Create(64, BUFFER_GROW, 1);
    ASSERT_TRUE(Model_SaveToBuffer(id, buffer));
    const IBuffer* b = Buffer_Get(buffer);
    // The string built here ends at the first zero byte. Getting the first line alone shows that
    // each line is stored as a string of its own with its terminator.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b->m_pData)), "100\n");
    // Saving leaves the position at the start, so the load below reads from the first line without
    // a seek.
    EXPECT_EQ(b->m_Position, 0);
    const int fromBuffer = Model_Create();
    ASSERT_TRUE(Model_LoadFromBuffer(fromBuffer, buffer));
    EXPECT_TRUE(SameRecords(Model_Get(id), Model_Get(fromBuffer)));
    Buffer_Free(buffer);
    // The buffer is gone, so its id names nothing and the load reports failure.
    EXPECT_FALSE(Model_LoadFromBuffer(fromBuffer, buffer));

    // Texts that are short, odd or wrong, with the load's answer and the number of records left.
    // The first one is loaded over a model of six records and expects 0, so a refused text still
    // empties the model.
    const struct
    {
        const char* text;
        bool result;
        int records;
    } texts[] = {
        {"101\n0\n", false, 0},
        {"100\n0\n", true, 0},
        {"\r\n\n100\r\n", true, 0},
        {"100\n3\n2 1 2", true, 1}, // fewer records and fewer numbers than promised
        {"100\n99999999\n1 0 0 0 0 0 0 0 0 0 0\n", true, 1},
        {"", false, 0},
    };
    for (const auto& t : texts)
    {
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before Model_Load opens it. Binary mode keeps the \r\n of the third text as
        // written.
        std::ofstream(dir / "t.txt", std::ios::binary) << t.text;
        EXPECT_EQ(Model_Load(fromFile, (dir / "t.txt").string().c_str()), t.result) << t.text;
        // The promised count is an upper bound: reading stops where the text ends, so 99999999
        // promised records with one present give one.
        EXPECT_EQ(Model_Get(fromFile)->m_Count, t.records) << t.text;
    }
    std::ofstream(dir / "t.txt", std::ios::binary) << "100\n3\n2 1 2";
    ASSERT_TRUE(Model_Load(fromFile, (dir / "t.txt").string().c_str()));
    // In the text 2 1 2 the first number is the kind, so x is 1 and y is 2. The missing z reads as
    // 0.
    EXPECT_EQ(Model_Get(fromFile)->m_pRecords[0]->slot[1].f, 2.0f);
    EXPECT_EQ(Model_Get(fromFile)->m_pRecords[0]->slot[2].f, 0.0f);
    EXPECT_FALSE(Model_Load(fromFile, (dir / "missing.txt").string().c_str()));

    Model_Destroy(id);
    Model_Destroy(fromFile);
    Model_Destroy(fromBuffer);
    fs::remove_all(dir);
}

TEST_F(D3DPrimitives, ModelTableReusesTheLowestFreeId)
{
    // The ids are taken in a row with nothing freed in between, so b must follow a.
    const int a = Model_Create(), b = Model_Create(), c = Model_Create();
    EXPECT_EQ(b, a + 1);
    Model_Destroy(b);
    EXPECT_EQ(Model_Get(b), nullptr);
    // The slot freed in the middle is filled before the table goes on past c.
    EXPECT_EQ(Model_Create(), b);
    Model_AddVertex(-5, 1, 2, 3); // an invalid id does nothing
    // The id is refused, so the result is false whatever the path.
    EXPECT_FALSE(Model_Save(-5, "/nonexistent/x"));
    for (int id : {a, b, c})
        Model_Destroy(id);
}

TEST_F(D3DPrimitives, ModelsRecordOncePerTextureAndFollowTheDrawColour)
{
    // Four white pixels, so the two textures differ in identity and not in content.
    const uint32_t pixels[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    const int t1 = GR_Texture_CreateFromPixels(2, 2, pixels, sizeof pixels);
    const int t2 = GR_Texture_CreateFromPixels(2, 2, pixels, sizeof pixels);
    ASSERT_GE(t1, 0);
    ASSERT_GE(t2, 0);
    const int id = Model_Create();
    Model_PrimitiveBegin(id, PR_TRIANGLELIST);
    Model_AddVertex(id, 0, 0, 0);
    Model_AddVertex(id, 10, 0, 0);
    // The third corner carries its own green, while the first two follow the draw colour. One
    // recording thus shows both behaviours.
    Model_AddVertexColour(id, 0x00FF00, 0, 10, 0, 1);
    Model_PrimitiveEnd(id);
    C3DModel* m = Model_Get(id);

    // Red, 0xFF in the low byte, is recorded as 0xFE because bit 0 is cleared.
    GR_Draw_SetColour(0x0000FF);
    Model_Draw(id, t1, 0, 0, 0);
    Model_Draw(id, t2, 0, 0, 0);
    // The texture is part of what tells recordings apart, so two textures give two nodes. New
    // nodes go to the end of the list, which makes the head the one for t1.
    EXPECT_EQ(m->m_NodeCount, 2);
    SRecorderNode* first = m->m_pHead;
    EXPECT_EQ(first->texture, GR_Texture_GetGLTexture(t1));
    EXPECT_EQ(first->triangles.verts[0].colour, 0xFF0000FEu);
    // The recording was drawn as well as made, so its vertices have been uploaded.
    EXPECT_NE(first->buffers, nullptr);

    GR_Draw_SetColour(0xFF0000); // blue: the recording is recoloured, not replayed
    Model_Draw(id, t1, 0, 0, 0);
    // The same node at the head shows that the recording was found again and changed in place.
    EXPECT_EQ(m->m_pHead, first);
    EXPECT_EQ(first->triangles.verts[0].colour, 0xFFFF0000u);
    // The own-coloured corner keeps its green, with bit 0 set to mark it: 0xFF00FF01.
    EXPECT_EQ(first->triangles.verts[2].colour, 0xFF00FF01u);

    // A texture index freed and made again records anew.
    GR_Texture_Free(t1);
    const int again = GR_Texture_CreateFromPixels(2, 2, pixels, sizeof pixels);
    // The index must come back the same, or the next draw would simply look like one with a third
    // texture.
    ASSERT_EQ(again, t1);
    // The allocator may give the new texture the freed one's address (the sanitizer's quarantine never does): the
    // recording must still be seen as made with another texture.
    first->texture = GR_Texture_GetGLTexture(t1);
    // The recording for t1 no longer fits its texture, so it is replaced: the count stays 2 and
    // the new node goes to the end. The pointer kept in first must not be used after this draw.
    Model_Draw(id, t1, 0, 0, 0);
    EXPECT_EQ(m->m_NodeCount, 2);
    EXPECT_EQ(m->m_pTail->textureKey, t1);
    EXPECT_EQ(m->m_pTail->texture, GR_Texture_GetGLTexture(t1));

    // A model of only own-coloured vertices records colour 0.
    const int own = Model_Create();
    Model_PrimitiveBegin(own, PR_POINTLIST);
    Model_AddVertexColour(own, 0x00FF00, 0, 10, 0, 1);
    Model_PrimitiveEnd(own);
    // An index of -1 draws without a texture and still gets a recording.
    Model_Draw(own, -1, 0, 0, 0);
    // Colour 0 means that no vertex follows the draw colour, so there is nothing to recolour and a
    // later draw can use the recording whatever the colour is.
    EXPECT_EQ(Model_Get(own)->m_pHead->colour, 0u);
    Model_Draw(own, -1, 0, 0, 0);
    EXPECT_EQ(Model_Get(own)->m_NodeCount, 1);
    // A texture index that names no texture draws untextured, and its recording is kept.
    Model_Draw(own, 3000, 0, 0, 0);
    // The index 3000 is kept apart from -1 although both draw untextured, so this is a second node
    // at the end of the list.
    SRecorderNode* untextured = Model_Get(own)->m_pTail;
    EXPECT_EQ(untextured->texture, nullptr);
    Model_Draw(own, 3000, 0, 0, 0);
    // A null texture must count as a match for an index with no texture, or the model would record
    // anew on each draw.
    EXPECT_EQ(Model_Get(own)->m_pTail, untextured);
    EXPECT_EQ(Model_Get(own)->m_NodeCount, 2);

    Model_Destroy(id);
    Model_Destroy(own);
    GR_Texture_Free(t1);
    GR_Texture_Free(t2);
}

// A recording whose texture was freed and made again is given up when the model records anew, and the rest when the
// model goes: nothing is left.
TEST_F(D3DPrimitives, ReplacedRecordingsKeepNoMemory)
{
    const uint32_t pixels[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    const int texture = GR_Texture_CreateFromPixels(2, 2, pixels, sizeof pixels);
    ASSERT_GE(texture, 0);
    const int id = Model_Create();
    Model_PrimitiveBegin(id, PR_TRIANGLELIST);
    Model_AddVertex(id, 0, 0, 0);
    Model_AddVertex(id, 10, 0, 0);
    Model_AddVertex(id, 0, 10, 0);
    Model_PrimitiveEnd(id);
    Model_Draw(id, texture, 0, 0, 0);
    GR_Texture_Free(texture);
    // The test is about one index with two textures behind it, so it stops if the freed index is
    // not handed out again.
    ASSERT_EQ(GR_Texture_CreateFromPixels(2, 2, pixels, sizeof pixels), texture);
    Model_Draw(id, texture, 0, 0, 0);
    // The new recording took the place of the old one and was not added beside it.
    EXPECT_EQ(Model_Get(id)->m_NodeCount, 1);
    Model_Destroy(id);
    GR_Texture_Free(texture);
    // Everything the test made has to be released first, the model with its remaining recording
    // and then the texture, as anything still held would be reported.
    EXPECT_TRUE(LeakCheck_Clean());
}

TEST_F(D3DPrimitives, ModelBuiltinsThroughTheBufferForm)
{
    const double id = CallReal("d3d_model_create");
    // The builtin takes closed and steps last, while Model_AddCylinder takes them straight after
    // the id. The slots checked below show that they end up in the same places.
    CallReal("d3d_model_cylinder", {id, 0, 0, 0, 10, 10, 20, 1, 2, 1, 24});
    CallReal("d3d_model_vertex_normal_texture_colour", {id, 1, 2, 3, 0, 0, 1, 0.5, 0.75, 255, 0.5});
    // The buffer id is kept as a double because the builtins take their arguments as reals.
    const double buffer = Buffer_Create(64, BUFFER_GROW, 1);
    CallReal("d3d_model_save_buffer", {id, buffer});
    const double copy = CallReal("d3d_model_create");
    CallReal("d3d_model_load_buffer", {copy, buffer});
    const C3DModel* m = Model_Get(static_cast<int>(copy));
    ASSERT_EQ(m->m_Count, 2);
    EXPECT_EQ(m->m_pRecords[0]->kind, MODEL_CYLINDER);
    EXPECT_EQ(m->m_pRecords[0]->slot[8].i, 1);
    EXPECT_EQ(m->m_pRecords[0]->slot[9].i, 24);
    // Colour and alpha are the last two arguments. The colour is kept as an integer and the alpha
    // as a float.
    EXPECT_EQ(m->m_pRecords[1]->slot[8].i, 255);
    EXPECT_EQ(m->m_pRecords[1]->slot[9].f, 0.5f);
    CCallResult r;
    // A file name is text, so this call goes through CallGraphics with typed arguments. A file
    // that is not there gives 0 and no error.
    CallGraphics(r, "d3d_model_load", {RealArg(copy), TextArg("no_such_model_file.d3d")});
    EXPECT_EQ(r.Real(), 0);
    CallReal("d3d_model_clear", {copy});
    // Clearing empties the model but keeps it in the table, so the pointer taken earlier can still
    // be read until the destroy below.
    EXPECT_EQ(m->m_Count, 0);
    CallReal("d3d_model_destroy", {id});
    CallReal("d3d_model_destroy", {copy});
    Buffer_Free(static_cast<int>(buffer));
}

TEST_F(D3DPrimitives, LitDepthTestedCubeShowsItsFrontFace)
{
    // Lights keep their state from earlier tests, so the eight are turned off and the one defined
    // below is the sole source of light.
    for (int i = 0; i < 8; ++i)
        CallReal("d3d_light_enable", {static_cast<double>(i), 0});
    CallReal("d3d_start");
    CallReal("d3d_set_projection_ortho", {0, 0, kDrawSize, kDrawSize, 0});
    // With no ambient light, a face that the directional light misses would come out black.
    CallReal("d3d_light_define_ambient", {0});
    // Light 0 shines along +z. The cube's front face at z 100 has the normal (0, 0, -1), straight
    // against it, and takes the full red.
    CallReal("d3d_light_define_direction", {0, 0, 0, 1, 0x0000FF});
    CallReal("d3d_light_enable", {0, 1});
    CallReal("d3d_set_lighting", {1});
    GR_Draw_SetColour(0xFFFFFF);
    CallReal("d3d_draw_block", {32, 32, 100, 96, 96, 200, -1, 1, 1});
    // Drawn later but further away: hidden behind the cube wherever they overlap.
    GR_Draw_SetColour(0x00FF00);
    // The second block is unlit, so it shows the plain draw colour.
    CallReal("d3d_set_lighting", {0});
    CallReal("d3d_draw_block", {16, 16, 300, 112, 112, 400, -1, 1, 1});
    // Red light on the white draw colour, whose red byte lost bit 0 (the mark of colour-following vertices).
    EXPECT_EQ(WindowPixel(64, 64), 0xFF0000FEu);
    // The pixel (20, 20) is outside the cube, which starts at 32, but inside the larger block,
    // which starts at 16.
    EXPECT_EQ(WindowPixel(20, 20), 0xFF00FF00u);
    EXPECT_EQ(WindowPixel(4, 4), 0xFF000000u);
    CallReal("d3d_light_enable", {0, 0});
    CallReal("d3d_end");
    // The test left an orthographic 3D projection behind, so the plain 2D view is set again.
    GR_D3D_SetView2D(0, 0, kDrawSize, kDrawSize, 0);
}

TEST_F(D3DPrimitives, ModelDrawsMovedToItsPosition)
{
    CallReal("d3d_start");
    CallReal("d3d_set_projection_ortho", {0, 0, kDrawSize, kDrawSize, 0});
    const double id = CallReal("d3d_model_create");
    // The block spans 0 to 20 in x and y. Drawn at (50, 50) it covers 50 to 70, which is why (60,
    // 60) is coloured and (10, 10) is not.
    CallReal("d3d_model_block", {id, 0, 0, 100, 20, 20, 200, 1, 1});
    CallReal("d3d_model_primitive_begin", {id, PR_LINELIST});
    // Moved by 50, the line lies at y 90.5, the centre of pixel row 90. At a whole y it would run
    // between two rows, and which one it colours would be down to rounding.
    CallReal("d3d_model_vertex", {id, 0, 40.5, 100});
    CallReal("d3d_model_vertex", {id, 20, 40.5, 100});
    CallReal("d3d_model_primitive_end", {id});
    GR_Draw_SetColour(0x0000FF);
    CallReal("d3d_model_draw", {id, 50, 50, 0, -1});
    EXPECT_EQ(WindowPixel(60, 60), 0xFF0000FEu);
    EXPECT_EQ(WindowPixel(60, 90), 0xFF0000FEu); // the line, moved with the triangles
    EXPECT_EQ(WindowPixel(10, 10), 0xFF000000u);
    // The world matrix is back as it was.
    float world[16];
    GR_D3D_GetMatrix(MATRIX_WORLD, world);
    // Element 12 is the x part of the translation. It would read 50 if the model's move were still
    // in place.
    EXPECT_EQ(world[12], 0.0f);
    CallReal("d3d_model_destroy", {id});
    CallReal("d3d_end");
    GR_D3D_SetView2D(0, 0, kDrawSize, kDrawSize, 0);
}

namespace
{
// One vertex's check against its shape: an empty text when it is right.
using VertexCheck = std::function<std::string(const SVertexPNCT&)>;

// The tolerance is absolute, which suits values of the size used here. A NaN on either side is not
// near anything, so it shows up as a mismatch.
bool Near(float a, float b)
{
    return std::fabs(a - b) <= 1e-3f;
}

std::string Describe(const SVertexPNCT& p)
{
    std::ostringstream s;
    s << "at (" << p.x << ", " << p.y << ", " << p.z << ") normal (" << p.nx << ", " << p.ny << ", " << p.nz << ") uv ("
      << p.u << ", " << p.v << ")";
    return s.str();
}

// The angle around the axis, 0 to 2 pi, of a ring direction (c, s) as a share of h; a vertex on the seam may carry
// either end.
bool AroundMatches(float c, float s, float u, float h)
{
    // atan2 gives -pi to pi, and the negative half is moved up by a full turn: straight down the
    // angle is -pi/2, becomes 3/4 of a turn, and with h = 2 expects u = 1.5. The small margin
    // keeps a rounding error just below 0 on the seam from becoming a full turn.
    float a = std::atan2(s, c);
    if (a < -1e-4f) a += 6.28318530718f;
    const float share = a / 6.28318530718f * h;
    return Near(u, share) || (Near(share, 0) && Near(u, h));
}

// A ring vertex of a cylinder or cone of the box (x1, y1) to (x2, y2): on the ellipse, its normal the ring direction.
std::string RingSide(const SVertexPNCT& p, float x1, float y1, float x2, float y2, float h)
{
    // Maps the box onto a unit circle, so that c and s are the cosine and sine of the vertex's
    // step. In the box 2 to 22 by 4 to 14, the point (12, 14) gives (0, 1).
    const float c = (p.x - (x1 + x2) / 2) / ((x2 - x1) / 2), s = (p.y - (y1 + y2) / 2) / ((y2 - y1) / 2);
    if (!Near(c * c + s * s, 1)) return "off the ring";
    // The expected normal is the unit direction (c, s), also where the box is not square.
    if (!Near(p.nx, c) || !Near(p.ny, s) || !Near(p.nz, 0)) return "normal not the ring direction";
    if (!AroundMatches(c, s, p.u, h)) return "u not the angle around";
    return {};
}

// A cap vertex at z facing nz: the centre or on the rim, with its texture coordinates.
std::string Cap(const SVertexPNCT& p, float x1, float y1, float x2, float y2, float z, float nz, float u, float v)
{
    if (!Near(p.z, z) || !Near(p.nx, 0) || !Near(p.ny, 0) || !Near(p.nz, nz)) return "cap off its plane or normal";
    const float c = (p.x - (x1 + x2) / 2) / ((x2 - x1) / 2), s = (p.y - (y1 + y2) / 2) / ((y2 - y1) / 2);
    // Caps are fans from the centre, so nothing may lie between the centre and the rim.
    if (!Near(c * c + s * s, 1) && !(Near(c, 0) && Near(s, 0))) return "cap point neither centre nor rim";
    // The whole cap shares one pair of texture coordinates, given by the caller.
    if (!Near(p.u, u) || !Near(p.v, v)) return "cap texture coordinates";
    return {};
}

using Point = std::array<float, 3>;

// Whether a triangle holds the point: in the triangle's plane and inside its edges.
bool Covered(const SVertexPNCT* t, int n, const Point& q)
{
    for (int i = 0; i + 2 < n; i += 3)
    {
        // The three corners as points, so that the edges can be walked in a loop.
        const Point p[3] = {
            {t[i].x, t[i].y, t[i].z}, {t[i + 1].x, t[i + 1].y, t[i + 1].z}, {t[i + 2].x, t[i + 2].y, t[i + 2].z}};
        auto sub = [](const Point& u, const Point& v) { return Point{u[0] - v[0], u[1] - v[1], u[2] - v[2]}; };
        auto cross = [](const Point& u, const Point& v) {
            return Point{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        };
        auto dot = [](const Point& u, const Point& v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; };
        const Point normal = cross(sub(p[1], p[0]), sub(p[2], p[0]));
        // The length of the cross product, twice the triangle's area.
        const float area = std::sqrt(dot(normal, normal));
        // Skips triangles of no area, which have no plane, and those whose plane is more than
        // 0.001 from the point. Dividing by the length turns the dot product into a distance.
        if (area < 1e-4f || std::fabs(dot(normal, sub(q, p[0]))) / area > 1e-3f) continue;
        bool inside = true;
        // The point is inside when it lies on the inner side of the three edges, measured against
        // the triangle's own normal, so either winding works. A point right on an edge does not
        // count, so the points tested must keep off edges and diagonals.
        for (int k = 0; k < 3; ++k)
            inside = inside && dot(normal, cross(sub(p[(k + 1) % 3], p[k]), sub(q, p[k]))) > 0;
        if (inside) return true;
    }
    return false;
}

// The ring point of a step of an 8-step ring around the box (x1, y1) to (x2, y2), at z.
Point RingPoint(float x1, float y1, float x2, float y2, float j, float z)
{
    // j may be fractional: 0.5 is the middle of the first step. Such a point lies on the curve,
    // slightly outside the flat side between two ring points.
    const float a = j * 6.28318530718f / 8;
    return {(x1 + x2) / 2 + (x2 - x1) / 2 * std::cos(a), (y1 + y2) / 2 + (y2 - y1) / 2 * std::sin(a), z};
}

// Weighted sum of points.
Point Mix(std::initializer_list<std::pair<float, Point>> parts)
{
    // With weights that add up to 1 and are not negative, the result lies between the given
    // points.
    Point out = {0, 0, 0};
    for (const auto& [w, p] : parts)
        for (int k = 0; k < 3; ++k)
            out[k] += w * p[k];
    return out;
}

std::array<float, 3> Cross(const SVertexPNCT& a, const SVertexPNCT& b, const SVertexPNCT& c)
{
    // The cross product of the edges a to b and a to c. Its direction follows the winding of the
    // triangle and its length is twice the area; it is left unnormalised because the callers need
    // just the sign and whether it is zero.
    const float ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z, vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
    return {uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
}
} // namespace

// Every vertex of each shape lies on the shape with the normal and texture coordinates of its place, every triangle
// faces the way its normals point, and the shape reaches each side of its box.
TEST_F(D3DPrimitives, ShapeVerticesLieOnTheirSurfaces)
{
    // The box has its centre at (12, 9, 4) and half sizes 10, 5 and 3, and the repeats differ too,
    // so two swapped axes or arguments cannot cancel out.
    const float x1 = 2, y1 = 4, z1 = 1, x2 = 22, y2 = 14, z2 = 7, h = 2, v = 3;
    struct SCase
    {
        const char* what;
        std::function<void()> draw;
        VertexCheck check;
        std::vector<Point> covered; // points its triangles cover
    };
    // Points each shape's triangles must cover: four inside each face of the block, none on a diagonal; inside
    // each wedge of a cap; and on each side panel of the cylinder and each side triangle of the cone.
    std::vector<Point> blockPoints, cylinderPoints, conePoints, ellipsoidPoints;
    const float faceLo[3] = {x1, y1, z1}, faceHi[3] = {x2, y2, z2};
    for (int axis = 0; axis < 3; ++axis)
        for (bool far : {false, true})
            for (const auto& st : {std::array<float, 2>{0.2f, 0.6f}, {0.6f, 0.2f}, {0.8f, 0.4f}, {0.4f, 0.8f}})
            {
                // For the face x = 2 with the pair (0.2, 0.6), y is 4 + 0.2 * 10 = 6 and z is 1 +
                // 0.6 * 6 = 4.6. The pairs fall on both sides of both diagonals, so a missing
                // triangle is noticed whichever way the face is split.
                Point at;
                at[axis] = far ? faceHi[axis] : faceLo[axis];
                for (int k = 1; k <= 2; ++k)
                {
                    const int other = (axis + k) % 3;
                    at[other] = faceLo[other] + st[k - 1] * (faceHi[other] - faceLo[other]);
                }
                blockPoints.push_back(at);
            }
    const Point top = {(x1 + x2) / 2, (y1 + y2) / 2, z2}, bottom = {top[0], top[1], z1};
    for (int j = 0; j < 8; ++j)
    {
        // The middle of a step. Halfway from there to the centre is well inside the cap's
        // triangle, away from the edges shared with its neighbours.
        const float m = static_cast<float>(j) + 0.5f;
        cylinderPoints.push_back(Mix({{0.5f, top}, {0.5f, RingPoint(x1, y1, x2, y2, m, z2)}}));
        cylinderPoints.push_back(Mix({{0.5f, bottom}, {0.5f, RingPoint(x1, y1, x2, y2, m, z1)}}));
        // The cone's base is the cylinder's, so the bottom point just added is used again. This
        // must come before the side points are added, as they would then be the last.
        conePoints.push_back(cylinderPoints.back());
        // Both points are in the middle of the panel's width, at 30% and 70% of its height. Either
        // diagonal crosses that middle line at 50%, so there is one point in each of the two
        // triangles.
        for (float up : {0.3f, 0.7f})
            cylinderPoints.push_back(
                Mix({{0.5f * up, RingPoint(x1, y1, x2, y2, static_cast<float>(j), z2)},
                     {0.5f * up, RingPoint(x1, y1, x2, y2, static_cast<float>(j + 1), z2)},
                     {0.5f * (1 - up), RingPoint(x1, y1, x2, y2, static_cast<float>(j), z1)},
                     {0.5f * (1 - up), RingPoint(x1, y1, x2, y2, static_cast<float>(j + 1), z1)}}));
        // The ellipsoid at 8 steps around and 4 bands down: inside each triangle of each band's strip.
        auto onEllipsoid = [&](int k, int around)
        {
            // k counts the bands from the top pole, k = 0, to the bottom pole, k = 4, a quarter of
            // pi each.
            const float down = static_cast<float>(k) * 3.14159265f / 4,
                        a = static_cast<float>(around) * 6.28318530718f / 8;
            return Point{12 + 10 * std::sin(down) * std::cos(a), 9 + 5 * std::sin(down) * std::sin(a),
                         4 + 3 * std::cos(down)};
        };
        for (int k = 0; k < 4; ++k)
        {
            // Equal weights give the centre of a triangle. In the top band the triangle with two
            // corners on the upper ring shrinks to the pole, and in the bottom band the one with
            // two on the lower ring does, so those two are left out.
            const float third = 1.0f / 3;
            if (k > 0)
                ellipsoidPoints.push_back(
                    Mix({{third, onEllipsoid(k, j)}, {third, onEllipsoid(k + 1, j)}, {third, onEllipsoid(k, j + 1)}}));
            if (k < 3)
                ellipsoidPoints.push_back(Mix({{third, onEllipsoid(k + 1, j)},
                                               {third, onEllipsoid(k + 1, j + 1)},
                                               {third, onEllipsoid(k, j + 1)}}));
        }
        conePoints.push_back(Mix({{0.5f, top},
                                  {0.25f, RingPoint(x1, y1, x2, y2, static_cast<float>(j), z1)},
                                  {0.25f, RingPoint(x1, y1, x2, y2, static_cast<float>(j + 1), z1)}}));
    }
    const SCase cases[] = {
        {"ellipsoid", [&] { GR_3D_DrawEllipsoid(x1, y1, z1, x2, y2, z2, -1, h, v, 8); },
         [&](const SVertexPNCT& p) -> std::string
         {
             // The vertex in units of the half sizes, where the ellipsoid is a unit sphere. The
             // same three numbers are the expected normal.
             const float ex = (p.x - 12) / 10, ey = (p.y - 9) / 5, ez = (p.z - 4) / 3;
             if (!Near(ex * ex + ey * ey + ez * ez, 1)) return "off the ellipsoid";
             if (!Near(p.nx, ex) || !Near(p.ny, ey) || !Near(p.nz, ez)) return "normal not the ellipsoid direction";
             // Rounding can push ez just past 1, where acos has no value, so it is clamped first.
             // At the equator ez is 0 and v is half of the full repeat, 1.5.
             if (!Near(p.v, std::acos(std::clamp(ez, -1.0f, 1.0f)) / 3.14159265f * v)) return "v not the angle down";
             // At a pole the angle around has no meaning, so u is not checked there.
             if (ex * ex + ey * ey > 1e-4f && !AroundMatches(ex, ey, p.u, h)) return "u not the angle around";
             return {};
         },
         ellipsoidPoints},
        {"closed cylinder", [&] { GR_3D_DrawCylinder(x1, y1, z1, x2, y2, z2, -1, h, v, true, 8); },
         [&](const SVertexPNCT& p) -> std::string
         {
             // The side's normals are horizontal, so nz alone tells the top cap, the bottom cap
             // and the side apart, even for rim vertices that share a position.
             if (p.nz > 0.5f) return Cap(p, x1, y1, x2, y2, z2, 1, 0, v);
             if (p.nz < -0.5f) return Cap(p, x1, y1, x2, y2, z1, -1, 0, 0);
             if (!Near(p.z, z1) && !Near(p.z, z2)) return "side off its ends";
             if (!Near(p.v, Near(p.z, z2) ? v : 0)) return "side v not its end";
             return RingSide(p, x1, y1, x2, y2, h);
         },
         cylinderPoints},
        {"closed cone", [&] { GR_3D_DrawCone(x1, y1, z1, x2, y2, z2, -1, h, v, true, 8); },
         [&](const SVertexPNCT& p) -> std::string
         {
             if (p.nz < -0.5f) return Cap(p, x1, y1, x2, y2, z1, -1, 0, 0);
             // An upward normal on the cone belongs to its apex, as it has no top cap.
             if (p.nz > 0.5f)
             {
                 if (!Near(p.x, 12) || !Near(p.y, 9) || !Near(p.z, z2)) return "apex off the top centre";
                 // The apex is sent again for the steps around it, with differing u, so any u from
                 // 0 to h is accepted while v must be the full repeat.
                 return p.u >= 0 && p.u <= h && Near(p.v, v) ? "" : "apex texture coordinates";
             }
             if (!Near(p.z, z1) || !Near(p.v, 0)) return "rim off the base";
             return RingSide(p, x1, y1, x2, y2, h);
         },
         conePoints},
        {"block", [&] { GR_3D_DrawBlock(x1, y1, z1, x2, y2, z2, -1, h, v); },
         [&](const SVertexPNCT& p) -> std::string
         {
             // A block has no vertices but its corners, so each coordinate must be one of the two
             // box values.
             if (!(Near(p.x, x1) || Near(p.x, x2)) || !(Near(p.y, y1) || Near(p.y, y2)) ||
                 !(Near(p.z, z1) || Near(p.z, z2)))
                 return "not a corner";
             // Each face's normal, the side it lies on and which corners take the far u and v.
             const struct
             {
                 // The normal picks the row. For the corner (22, 4, 7) with the normal (1, 0, 0),
                 // the y of y1 means the far u, 2, and the z of z2 means the far v, 3.
                 float nx, ny, nz;
                 bool onFace, farU, farV;
             } faces[] = {
                 {0, 0, -1, Near(p.z, z1), Near(p.x, x2), Near(p.y, y2)},
                 {0, 0, 1, Near(p.z, z2), Near(p.x, x2), Near(p.y, y2)},
                 {0, 1, 0, Near(p.y, y2), Near(p.x, x2), Near(p.z, z2)},
                 {1, 0, 0, Near(p.x, x2), Near(p.y, y1), Near(p.z, z2)},
                 {0, -1, 0, Near(p.y, y1), Near(p.x, x1), Near(p.z, z2)},
                 {-1, 0, 0, Near(p.x, x1), Near(p.y, y2), Near(p.z, z2)},
             };
             for (const auto& f : faces)
             {
                 // A corner belongs to three faces, so its position does not tell which one the
                 // vertex was sent for; the normal does.
                 if (!Near(p.nx, f.nx) || !Near(p.ny, f.ny) || !Near(p.nz, f.nz)) continue;
                 if (!f.onFace) return "corner not on the face of its normal";
                 return Near(p.u, f.farU ? h : 0) && Near(p.v, f.farV ? v : 0) ? "" : "face texture coordinates";
             }
             return "normal of no face";
         },
         blockPoints},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        SRecorderNode* node = NewNode();
        GR_3D_SetRecordingNode(node);
        c.draw();
        GR_3D_SetRecordingNode(nullptr);
        // Points into the node, which is therefore freed at the end of the loop body.
        const SVertexPNCT* t = node->triangles.verts;
        const int n = node->triangles.count;
        ASSERT_GT(n, 0);
        int wrong = 0, facing = 0;
        float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
        for (int i = 0; i < n; ++i)
        {
            const std::string error = c.check(t[i]);
            // Counts the wrong vertices but describes just the first three of a shape, so that one
            // broken formula does not flood the log.
            if (!error.empty() && ++wrong <= 3) ADD_FAILURE() << error << ": vertex " << i << " " << Describe(t[i]);
            const float at[3] = {t[i].x, t[i].y, t[i].z};
            for (int k = 0; k < 3; ++k)
                lo[k] = std::min(lo[k], at[k]), hi[k] = std::max(hi[k], at[k]);
        }
        for (int i = 0; i + 2 < n; i += 3)
        {
            // The geometric direction given by the corner order, compared below with the summed
            // normals of the corners. Less than a right angle between them means the triangle
            // faces outwards.
            const std::array<float, 3> f = Cross(t[i], t[i + 1], t[i + 2]);
            if (std::fabs(f[0]) + std::fabs(f[1]) + std::fabs(f[2]) < 1e-3f) continue; // a pole or the apex
            const float nx = t[i].nx + t[i + 1].nx + t[i + 2].nx, ny = t[i].ny + t[i + 1].ny + t[i + 2].ny,
                        nz = t[i].nz + t[i + 1].nz + t[i + 2].nz;
            if (f[0] * nx + f[1] * ny + f[2] * nz <= 0 && ++facing <= 3)
                ADD_FAILURE() << "triangle " << i / 3 << " faces away from its normals: " << Describe(t[i]);
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(facing, 0);
        // The vertex checks cannot see a missing triangle, since what is there may still be right.
        // These points find the holes.
        for (const Point& q : c.covered)
            EXPECT_TRUE(Covered(t, n, q)) << "nothing covers (" << q[0] << ", " << q[1] << ", " << q[2] << ")";
        const float boxLo[3] = {x1, y1, z1}, boxHi[3] = {x2, y2, z2};
        for (int k = 0; k < 3; ++k)
        {
            // A shape drawn too small could pass some vertex checks, so its extent has to reach
            // the box on both ends of each axis.
            EXPECT_NEAR(lo[k], boxLo[k], 1e-3f) << "axis " << k;
            EXPECT_NEAR(hi[k], boxHi[k], 1e-3f) << "axis " << k;
        }
        GR_Model_FreeVertexData(node);
    }
}

namespace
{
bool SameVertices(const SRecorderList& a, const SRecorderList& b)
{
    // The bytes are compared, so position, normal, colour and texture coordinates must match
    // exactly. An empty list may have no array, so memcmp is not reached when the count is 0.
    return a.count == b.count &&
           (a.count == 0 || std::memcmp(a.verts, b.verts, sizeof(SVertexPNCT) * static_cast<size_t>(a.count)) == 0);
}
} // namespace

// A model replays each of its records into its recording as the call the record stands for draws it, with every
// argument in its place: each vertex form of a primitive and each shape.
TEST_F(D3DPrimitives, ModelRecordsReplayAsTheirCalls)
{
    // Set once and kept, so the model's draw and the direct calls use the same colour for vertices
    // that have none of their own.
    GR_Draw_SetColour(0x336699);
    const uint32_t c = 0x00FF80;
    // Three corners of a triangle, each with values of its own.
    auto corners = [](const std::function<void(float)>& vertex)
    {
        // For the plain form the corners are (1, 0, 3), (2, 2, 2) and (3, 4, 1). Values that
        // change in different ways from corner to corner expose swapped arguments.
        for (float k : {0.0f, 1.0f, 2.0f})
            vertex(k);
    };
    // Each case pairs the model's form of a vertex with the direct call. The orders differ: the
    // model forms take the colour right after the id, the direct ones near the end, before the
    // alpha.
    const struct
    {
        const char* name;
        std::function<void(int)> add;
        std::function<void()> call;
    } cases[] = {
        {"plain", [&](int id) { corners([&](float k) { Model_AddVertex(id, 1 + k, 2 * k, 3 - k); }); },
         [&] { corners([&](float k) { GR_3D_Vertex(1 + k, 2 * k, 3 - k); }); }},
        {"colour", [&](int id) { corners([&](float k) { Model_AddVertexColour(id, c, 1 + k, 2 * k, 3 - k, 0.5f); }); },
         [&] { corners([&](float k) { GR_3D_VertexColour(1 + k, 2 * k, 3 - k, c, 0.5f); }); }},
        {"texture",
         [&](int id) { corners([&](float k) { Model_AddVertexTexture(id, 1 + k, 2 * k, 3 - k, 0.25f, k / 4); }); },
         [&] { corners([&](float k) { GR_3D_VertexTexture(1 + k, 2 * k, 3 - k, 0.25f, k / 4); }); }},
        {"texture colour",
         [&](int id)
         { corners([&](float k) { Model_AddVertexTextureColour(id, c, 1 + k, 2 * k, 3 - k, 0.25f, k / 4, 0.5f); }); },
         [&] { corners([&](float k) { GR_3D_VertexTextureColour(1 + k, 2 * k, 3 - k, 0.25f, k / 4, c, 0.5f); }); }},
        {"normal",
         [&](int id) { corners([&](float k) { Model_AddVertexNormal(id, 1 + k, 2 * k, 3, 0.1f, 0.2f + k, 0.3f); }); },
         [&] { corners([&](float k) { GR_3D_VertexNormal(1 + k, 2 * k, 3, 0.1f, 0.2f + k, 0.3f); }); }},
        {"normal colour",
         [&](int id)
         { corners([&](float k) { Model_AddVertexNormalColour(id, c, 1 + k, 2 * k, 3, 0.1f, 0.2f, k, 0.5f); }); },
         [&] { corners([&](float k) { GR_3D_VertexNormalColour(1 + k, 2 * k, 3, 0.1f, 0.2f, k, c, 0.5f); }); }},
        {"normal texture",
         [&](int id)
         { corners([&](float k) { Model_AddVertexNormalTexture(id, 1 + k, 2 * k, 3, 0.1f, 0.2f, k, 0.25f, k / 4); }); },
         [&] { corners([&](float k) { GR_3D_VertexNormalTexture(1 + k, 2 * k, 3, 0.1f, 0.2f, k, 0.25f, k / 4); }); }},
        {"normal texture colour",
         [&](int id)
         {
             corners(
                 [&](float k)
                 { Model_AddVertexNormalTextureColour(id, c, 1 + k, 2 * k, 3, 0.1f, 0.2f, k, 0.25f, k / 4, 0.5f); });
         },
         [&] {
             corners([&](float k)
                     { GR_3D_VertexNormalTextureColour(1 + k, 2 * k, 3, 0.1f, 0.2f, k, 0.25f, k / 4, c, 0.5f); });
         }},
    };
    for (const auto& v : cases)
    {
        SCOPED_TRACE(v.name);
        const int id = Model_Create();
        Model_PrimitiveBegin(id, PR_TRIANGLELIST);
        v.add(id);
        Model_PrimitiveEnd(id);
        // Drawing makes the recording that is inspected below. The position 0, 0, 0 and the
        // texture -1 match the direct call.
        Model_Draw(id, -1, 0, 0, 0);
        SRecorderNode* want = NewNode();
        GR_3D_SetRecordingNode(want);
        GR_3D_PrimitiveBegin(PR_TRIANGLELIST, -1);
        v.call();
        GR_3D_PrimitiveEnd();
        GR_3D_SetRecordingNode(nullptr);
        const SRecorderNode* got = Model_Get(id)->m_pHead;
        // An ASSERT, because got is read through on the next lines.
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(got->triangles.count, 3);
        EXPECT_TRUE(SameVertices(got->triangles, want->triangles));
        GR_Model_FreeVertexData(want);
        Model_Destroy(id);
    }

    // The shapes, each with its corners, repeats, closing and steps.
    const struct
    {
        const char* name;
        std::function<void(int)> add;
        std::function<void()> call;
    } shapes[] = {
        {"block", [](int id) { Model_AddBlock(id, 1, 2, 3, 14, 25, 36, 2, 3); },
         [] { GR_3D_DrawBlock(1, 2, 3, 14, 25, 36, -1, 2, 3); }},
        {"wall", [](int id) { Model_AddWall(id, 1, 2, 3, 14, 25, 36, 2, 3); },
         [] { GR_3D_DrawWall(1, 2, 3, 14, 25, 36, -1, 2, 3); }},
        {"floor", [](int id) { Model_AddFloor(id, 1, 2, 3, 14, 25, 36, 2, 3); },
         [] { GR_3D_DrawFloor(1, 2, 3, 14, 25, 36, -1, 2, 3); }},
        {"open cylinder", [](int id) { Model_AddCylinder(id, false, 7, 1, 2, 3, 14, 25, 36, 2, 3); },
         [] { GR_3D_DrawCylinder(1, 2, 3, 14, 25, 36, -1, 2, 3, false, 7); }},
        {"closed cylinder", [](int id) { Model_AddCylinder(id, true, 5, 1, 2, 3, 14, 25, 36, 2, 3); },
         [] { GR_3D_DrawCylinder(1, 2, 3, 14, 25, 36, -1, 2, 3, true, 5); }},
        {"open cone", [](int id) { Model_AddCone(id, false, 7, 1, 2, 3, 14, 25, 36, 2, 3); },
         [] { GR_3D_DrawCone(1, 2, 3, 14, 25, 36, -1, 2, 3, false, 7); }},
        {"closed cone", [](int id) { Model_AddCone(id, true, 5, 1, 2, 3, 14, 25, 36, 2, 3); },
         [] { GR_3D_DrawCone(1, 2, 3, 14, 25, 36, -1, 2, 3, true, 5); }},
        {"ellipsoid", [](int id) { Model_AddEllipsoid(id, 6, 1, 2, 3, 14, 25, 36, 2, 3); },
         [] { GR_3D_DrawEllipsoid(1, 2, 3, 14, 25, 36, -1, 2, 3, 6); }},
    };
    // The two corners of a shape have six different coordinates and its repeats differ, so an
    // argument read from the wrong slot changes the vertices.
    for (const auto& s : shapes)
    {
        SCOPED_TRACE(s.name);
        const int id = Model_Create();
        s.add(id);
        Model_Draw(id, -1, 0, 0, 0);
        SRecorderNode* want = NewNode();
        GR_3D_SetRecordingNode(want);
        s.call();
        GR_3D_SetRecordingNode(nullptr);
        const SRecorderNode* got = Model_Get(id)->m_pHead;
        ASSERT_NE(got, nullptr);
        // Two empty lists would compare equal, so the shape must have drawn something.
        EXPECT_GT(got->triangles.count, 0);
        EXPECT_TRUE(SameVertices(got->triangles, want->triangles));
        GR_Model_FreeVertexData(want);
        Model_Destroy(id);
    }
}

namespace
{
// A channel of the colour at (x, y), 0 red to 2 blue.
int Channel(int x, int y, int c)
{
    // Red is in the lowest byte, so channel c starts at bit 8 * c: 0xFF0000FE has 0xFE for c = 0.
    return static_cast<int>((WindowPixel(x, y) >> (8 * c)) & 0xFF);
}
} // namespace

// Fog mixes each pixel towards the fog colour by its view depth's place between the fog's start and end: none before
// the start, all of it past the end.
TEST_F(D3DPrimitives, FogMixesTowardsItsColourByViewDepth)
{
    CallReal("d3d_start");
    CallReal("d3d_set_projection_ortho", {0, 0, kDrawSize, kDrawSize, 0});
    float worldView[16];
    // The matrix is read after the projection is set, as that call may change the view too.
    GR_D3D_GetMatrix(MATRIX_WORLD_VIEW, worldView);
    // The view depth of the block's front face (z 100) at the middle of the window.
    const float mid = kDrawSize / 2.0f;
    // Vectors multiply from the left, so the depth is made of elements 2, 6, 10 and 14. Working it
    // out from the matrix lets the fog be placed around the face without assuming where the camera
    // is.
    const float depth = worldView[2] * mid + worldView[6] * mid + worldView[10] * 100 + worldView[14];
    const double fog = 0x00FF80; // red 0x80, green 0xFF, blue 0
    // The share of fog is (depth - start) / (end - start). A quarter is 50 / 200, so red is 0.75 *
    // 0xFE + 0.25 * 0x80, about 0xDF, and blue is 0.75 * 0xFF, about 0xBF. Green is full in both
    // colours and does not change.
    const struct
    {
        const char* name;
        double enable, start, end;
        int rgb[3];
    } cases[] = {
        {"no fog", 0, depth - 100, depth + 100, {0xFE, 0xFF, 0xFF}},
        {"half way", 1, depth - 100, depth + 100, {0xBF, 0xFF, 0x7F}},
        {"a quarter", 1, depth - 50, depth + 150, {0xDF, 0xFF, 0xBF}},
        {"before the start", 1, depth + 10, depth + 100, {0xFE, 0xFF, 0xFF}},
        {"past the end", 1, depth - 100, depth - 10, {0x80, 0xFF, 0x00}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The cases draw the same block at the same depth, so colour and depth are both cleared
        // for the pixel to come from the current case.
        GR_D3D_Clear(0xFF000000, 0, GR_CLEAR_COLOUR | GR_CLEAR_DEPTH, 1.0f);
        CallReal("d3d_set_fog", {c.enable, fog, c.start, c.end});
        GR_Draw_SetColour(0xFFFFFF);
        CallReal("d3d_draw_block", {32, 32, 100, 96, 96, 200, -1, 1, 1});
        // The tolerance of 2 leaves room for rounding in the mixing.
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(Channel(64, 64, k), c.rgb[k], 2) << "channel " << k;
    }
    // Fog stays on until it is turned off, and would tint later 3D draws.
    CallReal("d3d_set_fog", {0, 0, 0, 0});
    CallReal("d3d_end");
    GR_D3D_SetView2D(0, 0, kDrawSize, kDrawSize, 0);
}

// A point light lights what lies within its range and faces it, in its colour; beyond the range it gives nothing.
TEST_F(D3DPrimitives, PointLightsReachAsFarAsTheirRange)
{
    // Any light left on by an earlier test would brighten the block and hide the effect of the
    // range.
    for (int i = 0; i < 8; ++i)
        CallReal("d3d_light_enable", {static_cast<double>(i), 0});
    CallReal("d3d_start");
    CallReal("d3d_set_projection_ortho", {0, 0, kDrawSize, kDrawSize, 0});
    CallReal("d3d_light_define_ambient", {0});
    // The light is at z -1000 and the face at z 100, so they are 1100 apart: inside a range of
    // 3000 and outside one of 500.
    const struct
    {
        const char* name;
        double range;
        uint32_t pixel;
    } cases[] = {
        {"within range", 3000, 0xFF00FF00u},
        {"out of range", 500, 0xFF000000u},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Clearing removes the block of the case before, whose depth would otherwise compete with
        // the new one.
        GR_D3D_Clear(0xFF000000, 0, GR_CLEAR_COLOUR | GR_CLEAR_DEPTH, 1.0f);
        // Far in front of the block's face, so that its light falls straight on it.
        CallReal("d3d_light_define_point", {2, 64, 64, -1000, c.range, 0x00FF00});
        CallReal("d3d_light_enable", {2, 1});
        CallReal("d3d_set_lighting", {1});
        GR_Draw_SetColour(0xFFFFFF);
        CallReal("d3d_draw_block", {32, 32, 100, 96, 96, 200, -1, 1, 1});
        EXPECT_EQ(WindowPixel(64, 64), c.pixel);
        // Beside the block the window keeps its cleared colour, as light shows on surfaces and not
        // on the background.
        EXPECT_EQ(WindowPixel(4, 4), 0xFF000000u);
    }
    CallReal("d3d_set_lighting", {0});
    CallReal("d3d_light_enable", {2, 0});
    CallReal("d3d_end");
    GR_D3D_SetView2D(0, 0, kDrawSize, kDrawSize, 0);
}

// A wall faces its base turned a quarter, (dy, -dx) / length, and a floor (-dz, dx) / length; one of no length
// draws nothing.
TEST_F(D3DPrimitives, WallsAndFloorsFaceAQuarterTurnFromTheirLength)
{
    // The slanted wall goes from (1, 2) to (4, 6), so dx is 3, dy is 4 and the length is 5, giving
    // (0.8, -0.6, 0). The slanted floor has the same run in x and z and gives (-0.8, 0, 0.6). The
    // change in y plays no part in a floor's normal.
    const struct
    {
        const char* name;
        std::function<void()> draw;
        float n[3];
        int vertices;
    } cases[] = {
        {"wall along x", [] { GR_3D_DrawWall(0, 0, 0, 10, 0, 5, -1, 1, 1); }, {0, -1, 0}, 6},
        {"wall along y", [] { GR_3D_DrawWall(0, 0, 0, 0, 10, 5, -1, 1, 1); }, {1, 0, 0}, 6},
        {"wall on a slant", [] { GR_3D_DrawWall(1, 2, 0, 4, 6, 5, -1, 1, 1); }, {0.8f, -0.6f, 0}, 6},
        {"wall of no length", [] { GR_3D_DrawWall(3, 3, 0, 3, 3, 5, -1, 1, 1); }, {0, 0, 0}, 0},
        {"floor along x", [] { GR_3D_DrawFloor(0, 0, 0, 10, 5, 0, -1, 1, 1); }, {0, 0, 1}, 6},
        {"floor along z", [] { GR_3D_DrawFloor(0, 0, 0, 0, 5, 10, -1, 1, 1); }, {-1, 0, 0}, 6},
        {"floor on a slant", [] { GR_3D_DrawFloor(1, 0, 2, 4, 5, 6, -1, 1, 1); }, {-0.8f, 0, 0.6f}, 6},
        {"floor of no length", [] { GR_3D_DrawFloor(3, 0, 3, 3, 5, 3, -1, 1, 1); }, {0, 0, 0}, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        SRecorderNode* node = NewNode();
        GR_3D_SetRecordingNode(node);
        c.draw();
        GR_3D_SetRecordingNode(nullptr);
        // With no length there is nothing to divide by, so the shape is left out. The count is 0,
        // the loop below does not run and the zero normal in the table is not compared.
        ASSERT_EQ(node->triangles.count, c.vertices);
        for (int i = 0; i < node->triangles.count; ++i)
        {
            const SVertexPNCT& p = node->triangles.verts[i];
            EXPECT_NEAR(p.nx, c.n[0], 1e-5) << i;
            EXPECT_NEAR(p.ny, c.n[1], 1e-5) << i;
            EXPECT_NEAR(p.nz, c.n[2], 1e-5) << i;
        }
        GR_Model_FreeVertexData(node);
    }
}

// Clearing a model drops its records and every recording made of them; it records anew when drawn again.
TEST_F(D3DPrimitives, ClearingAModelDropsItsRecordsAndRecordings)
{
    const int id = Model_Create();
    Model_AddBlock(id, 0, 0, 0, 10, 10, 10, 1, 1);
    Model_Draw(id, -1, 0, 0, 0);
    Model_Draw(id, 3000, 0, 0, 0); // a texture value of its own: a second recording
    // Clearing keeps the model itself, so this pointer is good until the destroy at the end.
    C3DModel* m = Model_Get(id);
    ASSERT_EQ(m->m_NodeCount, 2);
    Model_Clear(id);
    EXPECT_EQ(m->m_Count, 0);
    EXPECT_EQ(m->m_NodeCount, 0);
    // Both ends of the list must be reset. A tail left behind would have the next recording
    // appended to a node that is gone.
    EXPECT_EQ(m->m_pHead, nullptr);
    EXPECT_EQ(m->m_pTail, nullptr);
    Model_AddWall(id, 0, 0, 0, 10, 0, 10, 1, 1);
    Model_Draw(id, -1, 0, 0, 0);
    EXPECT_EQ(m->m_Count, 1);
    EXPECT_EQ(m->m_NodeCount, 1);
    ASSERT_NE(m->m_pHead, nullptr);
    // A single node is both head and tail, so the list was started afresh.
    EXPECT_EQ(m->m_pHead, m->m_pTail);
    Model_Destroy(id);
}

// A model file may hold records of a kind no call makes: they draw nothing, and a recording of vertices that carry
// their own colours stays apart from the draw colour (recolouring it would paint over the vertices' colours), while a
// recording of plain vertices takes the draw colour.
TEST_F(D3DPrimitives, ModelRecordsOfAnUnknownKindDrawNothing)
{
    const fs::path dir = fs::temp_directory_path() / ("tk_model_kind_" + std::to_string(getpid()));
    fs::create_directories(dir);
    // Each text has six records: the begin, three vertices, the record of kind 42 and the end.
    // Kind 3 carries a colour and alpha after its position, kind 2 a position alone.
    const struct
    {
        const char* name;
        const char* corners; // three vertex records
        uint32_t nodeColour;
    } cases[] = {{"own colours", "3 0 0 0 255 1\n3 10 5 0 255 1\n3 20 0 0 255 1\n", 0},
                 {"plain", "2 0 0 0\n2 10 5 0\n2 20 0 0\n", 0xFF336698}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::ofstream(dir / "m.txt", std::ios::binary) << "100\n6\n0 4\n"
                                                       << c.corners << "42 1 2 3 4 5 6 7 8 9 10\n1\n";
        const int id = Model_Create();
        ASSERT_TRUE(Model_Load(id, (dir / "m.txt").string().c_str()));
        // The unknown record is kept and counted when the file is loaded; it is passed over when
        // the model is drawn.
        ASSERT_EQ(Model_Get(id)->m_Count, 6);
        GR_Draw_SetColour(0x336699);
        Model_Draw(id, -1, 0, 0, 0);
        const SRecorderNode* node = Model_Get(id)->m_pHead;
        ASSERT_NE(node, nullptr);
        // The unknown record sits between the last vertex and the end, so the triangle must come
        // through it whole.
        EXPECT_EQ(node->triangles.count, 3);
        EXPECT_EQ(node->points.count + node->lines.count, 0);
        // 0x336699 with full alpha and bit 0 cleared is 0xFF336698, the colour of the plain
        // recording. With own colours the node keeps 0, which the unknown record must not change.
        EXPECT_EQ(node->colour, c.nodeColour);
        Model_Destroy(id);
    }
    fs::remove_all(dir);
}
