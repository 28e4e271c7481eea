/*
 * Keeps recorded geometry in a node and replays it at an offset. Incoming strips and fans are
 * broken up into plain lists, so a node needs only triangles, lines and points and can take many
 * primitives in one array. On drawing, triangles go directly to OpenGL, from vertex buffers where
 * those are supported, while lines and points pass through the vertex batch. The buffers are made
 * at the first draw and kept, so triangles have to be recorded before it; a change of colour
 * discards them for rebuilding.
 */
#include "Files/Graphics/Recorder.h"

#include "Files/Graphics/GPUState.h"
#include "Files/Graphics/Matrix.h"
#include "Files/Graphics/Shader.h"
#include "Files/Graphics_API/CommonOpenGL/Device.h"
#include "Files/Graphics_API/CommonOpenGL/FFShaders.h"
#include "Files/Graphics_API/CommonOpenGL/ShaderManager.h"
#include "Files/Graphics_API/CommonOpenGL/Textures.h"
#include "Files/Graphics_API/CommonOpenGL/Transforms.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr int kStride = static_cast<int>(sizeof(SVertexPNCT));
constexpr int kDirectRun = 1000000;

// Grows the list by n and returns the first new vertex. The old count must be read before the
// reserve, which raises it. The pointer holds only until the list grows again, since the array may
// move.
SVertexPNCT* Append(SRecorderList& list, int n)
{
    const int at = list.count;
    list.verts = Recorder_Reserve(list.verts, &list.capacity, &list.count, n);
    return list.verts + at;
}

// Matches the whole colour word, so vertices with any other colour keep theirs.
void Recolour(SRecorderList& list, uint32_t from, uint32_t to)
{
    for (int i = 0; i < list.count; ++i)
        if (list.verts[i].colour == from) list.verts[i].colour = to;
}

// Points the selected program's attributes at 36-byte vertices starting at base (a buffer offset or an address).
void PointAttributes(const SShaderProgram* p, const uint8_t* base)
{
    static const struct
    {
        int slot;
        GLint size;
        GLenum type;
        bool normalised;
        int offset;
    } kFields[] = {{SA_Position, 3, GL_FLOAT, false, 0},
                   {SA_Normal, 3, GL_FLOAT, false, 12},
                   {SA_Colour, 4, GL_UNSIGNED_BYTE, true, 24},
                   {SA_TextureCoord, 2, GL_FLOAT, false, 28}};
    // An attribute the program lacks has location -1 and is passed over. OpenGL ties each pointer
    // to the buffer bound at the time of the call, so the buffer must be bound before this
    // function runs.
    for (const auto& f : kFields)
    {
        if (p->attribs[f.slot] == -1) continue;
        glVertexAttribPointer(static_cast<GLuint>(p->attribs[f.slot]), f.size, f.type,
                              f.normalised ? GL_TRUE : GL_FALSE, kStride, base + f.offset);
    }
}

// Draws the triangle list from vertex buffers, or from client memory in runs if buffers are
// unsupported. Both ways bypass the batch, so the caller must have flushed it to keep the drawing
// order.
void DrawTriangles(SRecorderNode* node)
{
    SRecorderList& tris = node->triangles;
    if (tris.verts == nullptr) return;
    if (GR_Batch_VBOSupported())
    {
        if (node->buffers == nullptr)
        {
            // The list is trimmed to its exact size before upload, as it is normally complete by
            // now. The array may move, hence the assignment.
            tris.verts = Recorder_Reserve(tris.verts, &tris.capacity, &tris.count, -1);
            node->buffers = Recorder_BuildVertexBuffers(tris.verts, tris.count);
        }
        SShaderProgram* p = GR_Batch_SelectProgram(kStride);
        if (!p) return;
        SetTexture(Shader_GetBaseStage(), node->texture);
        for (int c = 0; c < node->buffers->chunkCount; ++c)
        {
            glBindBuffer(GL_ARRAY_BUFFER, node->buffers->chunks[c].buffer);
            PointAttributes(p, nullptr);
            glDrawArrays(GL_TRIANGLES, 0, node->buffers->chunks[c].count);
        }
        GR_Batch_DisableAttribs();
        // Unbinding matters because, with a buffer still bound, a later client-memory pointer
        // would be read as an offset into it.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        return;
    }
    SShaderProgram* p = GR_Batch_SelectProgram(kStride);
    if (!p) return;
    SetTexture(Shader_GetBaseStage(), node->texture);
    for (int at = 0; at < tris.count;)
    {
        // Rounded down to whole triangles: the limit of 1000000 gives runs of 999999. One or two
        // vertices left at the end give a run of 0, which stops the loop.
        const int run = std::min(tris.count - at, kDirectRun) / 3 * 3;
        if (run <= 0) break;
        PointAttributes(p, reinterpret_cast<const uint8_t*>(tris.verts + at));
        glDrawArrays(GL_TRIANGLES, 0, run);
        at += run;
    }
    GR_Batch_DisableAttribs();
}

// Lines and points go through the batch in runs it can hold (lines in whole pairs).
void DrawThroughBatch(const SRecorderList& list, int kind, SGLTexture* texture)
{
    const int step = kind == PR_LINELIST ? 2 : 1;
    for (int at = 0; at < list.count;)
    {
        // An odd line vertex at the end is left out: 5 vertices give a run of 4, then 1 / 2 * 2 =
        // 0 ends the loop.
        const int run = std::min(list.count - at, GR_Batch_MaxVerts()) / step * step;
        if (run <= 0) break;
        void* out = GR_Batch_AllocVerts(kind, texture, kStride, run);
        if (out) std::memcpy(out, list.verts + at, sizeof(SVertexPNCT) * static_cast<size_t>(run));
        at += run;
    }
}
} // namespace

// Makes room for n more vertices and counts them as used at once; the caller fills them in. An n
// of -1 instead trims the array to its count, giving null when the count is 0, and other negative
// values or 0 change nothing. The old array may be freed, so the caller must store the result.
SVertexPNCT* Recorder_Reserve(SVertexPNCT* array, int32_t* capacity, int32_t* count, int n)
{
    if (n == 0) return array;
    if (n == -1)
    {
        if (*capacity == *count) return array;
        SVertexPNCT* fitted = nullptr;
        if (*count > 0)
        {
            fitted = static_cast<SVertexPNCT*>(std::malloc(sizeof(SVertexPNCT) * static_cast<size_t>(*count)));
            std::memcpy(fitted, array, sizeof(SVertexPNCT) * static_cast<size_t>(*count));
        }
        std::free(array);
        *capacity = *count;
        return fitted;
    }
    if (n < 0) return array;
    const int64_t need = static_cast<int64_t>(*count) + n;
    if (need > *capacity)
    {
        // A first request gets exactly its size, after which capacity doubles until it fits. With
        // capacity 4, count 3 and n 7, need is 10, so it grows from 4 to 8 to 16. Growth is
        // computed in 64 bits to keep the doubling from overflowing.
        int64_t grown = *capacity == 0 ? n : *capacity;
        while (grown < need)
            grown *= 2;
        auto* bigger = static_cast<SVertexPNCT*>(std::malloc(sizeof(SVertexPNCT) * static_cast<size_t>(grown)));
        if (*count > 0) std::memcpy(bigger, array, sizeof(SVertexPNCT) * static_cast<size_t>(*count));
        std::free(array);
        array = bigger;
        *capacity = static_cast<int32_t>(grown);
    }
    *count += n;
    return array;
}

// Adds a primitive to the list of its basic type, copying the vertices. Strips and fans too short
// for one segment or triangle add nothing.
void Recorder_AddPrimitive(SRecorderNode* node, int kind, int count, const SVertexPNCT* v)
{
    if (node == nullptr || count <= 0) return;
    switch (kind)
    {
        case PR_LINELIST:
            std::memcpy(Append(node->lines, count), v, sizeof(SVertexPNCT) * static_cast<size_t>(count));
            break;
        case PR_LINESTRIP:
        {
            if (count < 2) return;
            // Inner vertices are written twice, as the end of one line and the start of the next:
            // 4 vertices become 3 lines, or 6 vertices.
            SVertexPNCT* out = Append(node->lines, 2 * (count - 1));
            for (int i = 0; i + 1 < count; ++i)
            {
                *out++ = v[i];
                *out++ = v[i + 1];
            }
            break;
        }
        case PR_TRIANGLELIST:
            std::memcpy(Append(node->triangles, count), v, sizeof(SVertexPNCT) * static_cast<size_t>(count));
            break;
        case PR_TRIANGLESTRIP:
        {
            if (count < 3) return;
            SVertexPNCT* out = Append(node->triangles, 3 * (count - 2));
            for (int i = 0; i + 2 < count; ++i)
            {
                // Strip triangles alternate in winding. Swapping the outer vertices of the odd
                // ones, so that i = 1 gives v3, v2, v1, keeps them facing the same way and culling
                // consistent.
                const bool even = (i & 1) == 0;
                *out++ = even ? v[i] : v[i + 2];
                *out++ = v[i + 1];
                *out++ = even ? v[i + 2] : v[i];
            }
            break;
        }
        case PR_TRIANGLEFAN:
        {
            if (count < 3) return;
            SVertexPNCT* out = Append(node->triangles, 3 * (count - 2));
            // Each triangle joins the first vertex to two neighbours, so 5 vertices give 3
            // triangles, or 9 vertices.
            for (int i = 1; i + 1 < count; ++i)
            {
                *out++ = v[0];
                *out++ = v[i];
                *out++ = v[i + 1];
            }
            break;
        }
        default:
            std::memcpy(Append(node->points, count), v, sizeof(SVertexPNCT) * static_cast<size_t>(count));
            break;
    }
}

// Gives a new colour to the vertices that still carry the node's colour. That colour has bit 0
// clear, so vertices with bit 0 set cannot match and keep their own; a node colour with bit 0 set
// turns the call into a no-op.
void Recorder_SetColour(SRecorderNode* node, uint32_t colour)
{
    if (node == nullptr || (node->colour & 1u) != 0) return;
    const uint32_t now = colour & ~1u;
    Recolour(node->triangles, node->colour, now);
    Recolour(node->lines, node->colour, now);
    Recolour(node->points, node->colour, now);
    // The buffers hold a copy of the old colours, so they are dropped and the next draw uploads
    // the list again.
    Recorder_FreeVertexBuffers(node);
    node->colour = now;
}

// Uploads the vertices in chunks, the last one possibly shorter. Each chunk is drawn as separate
// triangles, so RECORDER_CHUNK_VERTS must be a multiple of three, or a triangle would be split
// between two draws. The caller owns the result.
SRecorderBufferSet* Recorder_BuildVertexBuffers(const SVertexPNCT* vertices, int count)
{
    auto* set = static_cast<SRecorderBufferSet*>(std::malloc(sizeof(SRecorderBufferSet)));
    set->chunkCount = count / RECORDER_CHUNK_VERTS + (count % RECORDER_CHUNK_VERTS ? 1 : 0);
    set->chunks = static_cast<SRecorderChunk*>(
        std::malloc(sizeof(SRecorderChunk) * static_cast<size_t>(std::max(set->chunkCount, 1))));
    int at = 0;
    for (int c = 0; c < set->chunkCount; ++c)
    {
        const int n = std::min(count - at, RECORDER_CHUNK_VERTS);
        GLuint name = 0;
        glGenBuffers(1, &name);
        glBindBuffer(GL_ARRAY_BUFFER, name);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(n) * kStride, vertices + at, GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        set->chunks[c] = {name, n};
        at += n;
    }
    return set;
}

// Deletes the OpenGL buffers and their bookkeeping but keeps the vertex lists. Clearing the
// pointer is what makes the next draw build them afresh.
void Recorder_FreeVertexBuffers(SRecorderNode* node)
{
    if (node == nullptr || node->buffers == nullptr || !GR_Batch_VBOSupported()) return;
    for (int c = 0; c < node->buffers->chunkCount; ++c)
        glDeleteBuffers(1, &node->buffers->chunks[c].buffer);
    std::free(node->buffers->chunks);
    std::free(node->buffers);
    node->buffers = nullptr;
}

// Draws the node with its offset combined into the world matrix and texture repeat switched on,
// then restores both.
void Recorder_Draw(SRecorderNode* node, float x, float y, float z)
{
    if (node == nullptr) return;
    float world[16], moved[16], translation[16];
    GR_D3D_GetMatrix(MATRIX_WORLD, world);
    Matrix_BuildIdentity(translation);
    translation[12] = x;
    translation[13] = y;
    translation[14] = z;
    Matrix_Multiply(moved, translation, world);
    GR_D3D_SetMatrix(MATRIX_WORLD, moved);
    GR_D3D_InvalidateCullRect();
    const bool repeat = GR_D3D_GetRepeat();
    GR_D3D_SetRepeat(true);
    // Vertices already waiting in the batch must go out before DrawTriangles calls OpenGL
    // directly, or they would appear after the model.
    GR_Batch_Flush();
    DrawTriangles(node);
    DrawThroughBatch(node->lines, PR_LINELIST, node->texture);
    DrawThroughBatch(node->points, PR_POINTLIST, node->texture);
    // Lines and points may still be waiting in the batch, and they need the moved matrix and
    // repeat setting that are undone next.
    GR_Batch_Flush();
    GR_D3D_SetRepeat(repeat);
    GR_D3D_SetMatrix(MATRIX_WORLD, world);
    GR_D3D_InvalidateCullRect();
}

// Frees the buffers, the three lists and the node itself, so the caller must not use the pointer
// afterwards. The buffers go first because they are reached through the node.
void GR_Model_FreeVertexData(SRecorderNode* node)
{
    if (node == nullptr) return;
    Recorder_FreeVertexBuffers(node);
    std::free(node->triangles.verts);
    std::free(node->lines.verts);
    std::free(node->points.verts);
    std::free(node);
}
