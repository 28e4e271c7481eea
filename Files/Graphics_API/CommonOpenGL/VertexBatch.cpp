#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"

#include "Files/Graphics/GPUState.h"
#include "Files/Support/Console.h"
#include "Files/Graphics_API/CommonOpenGL/FFShaders.h"
#include "Files/Graphics_API/CommonOpenGL/ShaderManager.h"
#include "Files/Graphics_API/CommonOpenGL/Textures.h"
#include "Files/Graphics/Shader.h"
#include "Files/Graphics/VertexFormat.h"
#include "MacCompat/MCOpenGLContext.h"

#include <GL/gl.h>
#include <cstdint>
#include <GL/glext.h>

#include <algorithm>
#include <cstring>

SVertexBatch g_VertexBatch = {-1, nullptr, 0, 0, 0, 0, BATCH_ARRAYS, 0, {}, {}};

namespace
{
uint32_t s_FlushCount = 0;

GLenum GLMode(int kind)
{
    switch (kind)
    {
        case PR_POINTLIST:
            return GL_POINTS;
        case PR_LINELIST:
            return GL_LINES;
        case PR_LINESTRIP:
            return GL_LINE_STRIP;
        case PR_TRIANGLESTRIP:
            return GL_TRIANGLE_STRIP;
        case PR_TRIANGLEFAN:
            return GL_TRIANGLE_FAN;
        default:
            return GL_TRIANGLES;
    }
}

int StrideOf(int format)
{
    if (!(format & CUSTOM_FORMAT_BIT)) return format;
    int size = VertexFormat_GetSize(format);
    if (size < 0)
    {
        DebugConsole->Output("Invalid vertex format: 0x%x\n", format);
        return 1;
    }
    return size;
}

void CopyVertex(int to, int from)
{
    SVertexBatch& b = g_VertexBatch;
    std::memcpy(b.store + to * b.stride, b.store + from * b.stride, static_cast<size_t>(b.stride));
}

// Fills the joining vertices between two strips once the second strip's vertices are written.
void CompleteStripJoin()
{
    SVertexBatch& b = g_VertexBatch;
    int a = b.stripAnchor;
    if (b.kind != PR_TRIANGLESTRIP || a <= 0) return;
    CopyVertex(a, a - 1);
    if ((a & 1) == 0)
    {
        CopyVertex(a + 1, a + 2);
    }
    else
    {
        CopyVertex(a + 1, a + 3);
        CopyVertex(a + 2, a + 3);
    }
}

// The indices of the shared quad buffer: quad q's round-order triangles (4q, 4q + 1, 4q + 2), (4q + 2, 4q + 3, 4q).
const uint16_t* SharedQuadIndices()
{
    static uint16_t s_indices[BATCH_MAX_INDICES];
    static bool s_made = false;
    if (!s_made)
    {
        for (int q = 0; q < BATCH_MAX_QUADS; ++q)
        {
            const auto v = static_cast<uint16_t>(q * 4);
            uint16_t* i = s_indices + q * 6;
            i[0] = v, i[1] = static_cast<uint16_t>(v + 1), i[2] = static_cast<uint16_t>(v + 2);
            i[3] = static_cast<uint16_t>(v + 2), i[4] = static_cast<uint16_t>(v + 3), i[5] = v;
        }
        s_made = true;
    }
    return s_indices;
}

struct SBatchBuffers
{
    GLuint vertices;    // streamed: rewritten at every flush
    GLuint indices;     // streamed, for batches that list their triangles
    GLuint sharedQuads; // the shared quad indices, uploaded once
};

// The batch's GL buffers of the current context, made when a context is first drawn with; null when no context is
// current: the batch then draws from its store.
const SBatchBuffers* Buffers()
{
    static SBatchBuffers s_buffers = {};
    static uint64_t s_serial = 0;
    const uint64_t serial = MCOpenGL_CurrentContextSerial();
    if (serial == 0) return nullptr;
    if (serial != s_serial || s_buffers.vertices == 0)
    {
        // The buffers of an earlier context went with it.
        GLuint names[3] = {};
        glGenBuffers(3, names);
        s_buffers = {names[0], names[1], names[2]};
        constexpr auto kIndexBytes = static_cast<GLsizeiptr>(sizeof(uint16_t)) * BATCH_MAX_INDICES;
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s_buffers.sharedQuads);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, kIndexBytes, SharedQuadIndices(), GL_STATIC_DRAW);
        // The streamed buffers keep one storage of the largest size: a new one at every flush would be allocated
        // and cleared by the driver each time.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s_buffers.indices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, kIndexBytes, nullptr, GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ARRAY_BUFFER, s_buffers.vertices);
        glBufferData(GL_ARRAY_BUFFER, BATCH_STORE_BYTES, nullptr, GL_STREAM_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        s_serial = serial;
    }
    return &s_buffers;
}

void AttribPointer(GLint location, GLint size, GLenum type, bool normalised, int stride, const uint8_t* data,
                   int offset)
{
    // With a GL buffer bound, data is null and the "pointer" is an offset into the buffer: formed as an integer,
    // since adding to a null pointer is undefined.
    const void* at = reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(data) + static_cast<uintptr_t>(offset));
    glVertexAttribPointer(static_cast<GLuint>(location), size, type, normalised ? GL_TRUE : GL_FALSE, stride, at);
}

// Selects and binds the program for the format and points its attributes at the vertices (data: the store, or null
// for offset 0 of a bound buffer); null when nothing can be drawn.
SShaderProgram* BindAttributes(const void* data, int format)
{
    SShaderProgram* p = GR_Batch_SelectProgram(format);
    if (!p) return nullptr;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    if (format & CUSTOM_FORMAT_BIT)
    {
        const SVertexFormat* f = VertexFormat_Get(format);
        for (int i = 0; f != nullptr && i < Shader_EnabledAttribCount(); ++i)
        {
            const int e = Shader_EnabledElement(i);
            const SVertexAttribGL& a = f->attribs[e];
            AttribPointer(Shader_EnabledLocation(i), a.components, static_cast<GLenum>(a.glType), a.normalised,
                          f->byteSize, bytes, f->elements[e].offset);
        }
        return p;
    }
    const bool pc = format == 16, pct = format == 24;
    for (int i = 0; i < Shader_EnabledAttribCount(); ++i)
    {
        const GLint location = p->attribs[Shader_EnabledAttrib(i)];
        switch (Shader_EnabledAttrib(i))
        {
            case SA_Position:
                AttribPointer(location, 3, GL_FLOAT, false, format, bytes, 0);
                break;
            case SA_Normal:
                AttribPointer(location, 3, GL_FLOAT, false, format, bytes, 12);
                break;
            case SA_Colour:
                AttribPointer(location, 4, GL_UNSIGNED_BYTE, true, format, bytes, (pc || pct) ? 12 : 24);
                break;
            case SA_TextureCoord:
                AttribPointer(location, 2, GL_FLOAT, false, format, bytes, pct ? 16 : 28);
                break;
            default:
                break;
        }
    }
    return p;
}

// Makes room for n vertices of a request, flushing first where the rules say; null when the request can never fit.
void* Reserve(int kind, SGLTexture* texture, int format, int n)
{
    SVertexBatch& b = g_VertexBatch;
    if (n < 0) return nullptr;
    bool flush = kind != b.kind || texture != b.texture || format != b.format || kind == PR_LINESTRIP ||
                 kind == PR_TRIANGLEFAN || b.count + n > BATCH_APPEND_LIMIT || g_GPUState.renderDirty != 0 ||
                 g_GPUState.samplerDirty != 0 || ShaderManager_IsProgramDirty();
    if (!flush)
    {
        // Custom formats wider than the built-in layouts reach the end of the store before the vertex limit.
        int join = (kind == PR_TRIANGLESTRIP && b.count > 0) ? ((b.count & 1) ? 3 : 2) : 0;
        flush = static_cast<int64_t>(b.count + join + n) * b.stride > BATCH_STORE_BYTES;
    }
    if (flush)
    {
        GR_Batch_Flush();
        b.kind = kind;
        b.texture = texture;
        b.format = format;
        b.stride = StrideOf(format);
    }
    if (n > BATCH_MAX_VERTS || static_cast<int64_t>(n) * b.stride > BATCH_STORE_BYTES)
    {
        DebugConsole->Output("Vertex batch request of %d vertices does not fit\n", n);
        return nullptr;
    }
    if (kind == PR_TRIANGLESTRIP)
    {
        CompleteStripJoin();
        if (b.count > 0)
        {
            b.stripAnchor = b.count;
            b.count += (b.count & 1) ? 3 : 2;
        }
    }
    void* out = b.store + static_cast<size_t>(b.count) * static_cast<size_t>(b.stride);
    b.count += n;
    return out;
}

// From here on the batch lists its triangles: those of the first `vertices` vertices are written out as they would
// have been drawn. A vertex adds at most one and a half indices (a quad's six for four), so the store always has room.
void ListTriangles(int vertices)
{
    SVertexBatch& b = g_VertexBatch;
    if (b.indexing == BATCH_INDEXED) return;
    if (b.indexing == BATCH_SHARED_QUADS)
    {
        b.indexCount = vertices / 4 * 6;
        std::memcpy(b.indices, SharedQuadIndices(), sizeof(uint16_t) * static_cast<size_t>(b.indexCount));
    }
    else
    {
        b.indexCount = vertices;
        for (int i = 0; i < vertices; ++i)
            b.indices[i] = static_cast<uint16_t>(i);
    }
    b.indexing = BATCH_INDEXED;
}

// Draws the pending vertices from a bound buffer (data null) or the store.
void DrawPending(const SBatchBuffers* buffers, const void* data)
{
    SVertexBatch& b = g_VertexBatch;
    if (b.kind != PR_TRIANGLELIST || b.indexing == BATCH_ARRAYS)
    {
        GR_Batch_DrawArrays(b.kind, b.count, data, b.format);
        return;
    }
    const bool shared = b.indexing == BATCH_SHARED_QUADS;
    const int n = shared ? b.count / 4 * 6 : b.indexCount;
    const void* indices = shared ? static_cast<const void*>(SharedQuadIndices()) : b.indices;
    if (buffers != nullptr)
    {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, shared ? buffers->sharedQuads : buffers->indices);
        if (!shared)
            glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(sizeof(uint16_t)) * n, b.indices);
        indices = nullptr;
    }
    if (BindAttributes(data, b.format) != nullptr)
    {
        glDrawRangeElements(GL_TRIANGLES, 0, static_cast<GLuint>(b.count - 1), n, GL_UNSIGNED_SHORT, indices);
        GR_Batch_DisableAttribs();
    }
    if (buffers != nullptr) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}
} // namespace

void* GR_Batch_AllocVerts(int kind, SGLTexture* texture, int format, int n)
{
    void* out = Reserve(kind, texture, format, n);
    SVertexBatch& b = g_VertexBatch;
    if (out == nullptr || kind != PR_TRIANGLELIST || b.indexing == BATCH_ARRAYS) return out;
    // Triangles joining quads are listed in order.
    const int base = b.count - n;
    ListTriangles(base);
    for (int i = 0; i < n; ++i)
        b.indices[b.indexCount++] = static_cast<uint16_t>(base + i);
    return out;
}

void* GR_Batch_AllocQuads(SGLTexture* texture, int format, int n, EQuadOrder order)
{
    if (n < 0 || n > BATCH_MAX_QUADS) return nullptr;
    SVertexBatch& b = g_VertexBatch;
    // The common case, one more round-order quad for a batch of them with nothing to flush first: the same test
    // as Reserve's, without its other cases.
    if (order == QUAD_ROUND && b.indexing == BATCH_SHARED_QUADS && texture == b.texture && format == b.format &&
        b.kind == PR_TRIANGLELIST && b.count + n * 4 <= BATCH_APPEND_LIMIT &&
        static_cast<int64_t>(b.count + n * 4) * b.stride <= BATCH_STORE_BYTES && g_GPUState.renderDirty == 0 &&
        g_GPUState.samplerDirty == 0 && !ShaderManager_IsProgramDirty())
    {
        void* out = b.store + static_cast<size_t>(b.count) * static_cast<size_t>(b.stride);
        b.count += n * 4;
        return out;
    }
    void* out = Reserve(PR_TRIANGLELIST, texture, format, n * 4);
    if (out == nullptr) return nullptr;
    const int base = b.count - n * 4;
    if (order == QUAD_ROUND && (b.indexing == BATCH_SHARED_QUADS || (b.indexing == BATCH_ARRAYS && base == 0)))
    {
        b.indexing = BATCH_SHARED_QUADS;
        return out;
    }
    ListTriangles(base);
    static constexpr uint16_t kCorners[3][6] = {{0, 1, 2, 2, 3, 0}, {0, 1, 2, 1, 3, 2}, {0, 1, 2, 2, 1, 3}};
    const uint16_t* corners = kCorners[order == QUAD_ZIGZAG ? 1 : order == QUAD_STRIP ? 2 : 0];
    uint16_t* at = b.indices + b.indexCount;
    for (int q = 0; q < n; ++q)
        for (int k = 0; k < 6; ++k)
            *at++ = static_cast<uint16_t>(base + q * 4 + corners[k]);
    b.indexCount += n * 6;
    return out;
}

void GR_Batch_Flush()
{
    SVertexBatch& b = g_VertexBatch;
    if (b.kind >= 0)
    {
        CompleteStripJoin();
        SetTexture(Shader_GetBaseStage(), b.texture);
        if (b.count > 0)
        {
            const SBatchBuffers* buffers = Buffers();
            if (buffers != nullptr)
            {
                glBindBuffer(GL_ARRAY_BUFFER, buffers->vertices);
                glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(b.count) * b.stride, b.store);
                DrawPending(buffers, nullptr);
                glBindBuffer(GL_ARRAY_BUFFER, 0);
            }
            else
            {
                DrawPending(nullptr, b.store);
            }
        }
        GR_Batch_Reset();
        ++s_FlushCount;
    }
    GR_D3D_ApplyDirtyStates();
    ShaderManager_ApplyPendingProgram();
}

void GR_Batch_ReturnVerts(int n)
{
    SVertexBatch& b = g_VertexBatch;
    const int before = b.count;
    b.count -= n;
    if (b.count < 0) b.count = 0;
    // Part of a quad given back: the quads that remain are listed, so that the next ones need not start on a
    // multiple of four.
    if (b.indexing == BATCH_SHARED_QUADS && (b.count & 3) != 0) ListTriangles(before);
    if (b.indexing != BATCH_INDEXED) return;
    // Triangles are listed in the order their vertices were allocated: those that use a vertex given back are last.
    while (b.indexCount >= 3 &&
           std::max({b.indices[b.indexCount - 1], b.indices[b.indexCount - 2], b.indices[b.indexCount - 3]}) >= b.count)
        b.indexCount -= 3;
}

int GR_Batch_MaxVerts()
{
    return BATCH_MAX_VERTS;
}
int GR_Batch_MaxBytes()
{
    return BATCH_STORE_BYTES;
}
bool GR_Batch_VBOSupported()
{
    return true;
}

void GR_Batch_DrawArrays(int kind, int n, const void* data, int format)
{
    if (BindAttributes(data, format) == nullptr) return;
    glDrawArrays(GLMode(kind), 0, n);
    GR_Batch_DisableAttribs();
}

void GR_Batch_DisableAttribs()
{
    for (int i = 0; i < Shader_EnabledAttribCount(); ++i)
        glDisableVertexAttribArray(static_cast<GLuint>(Shader_EnabledLocation(i)));
}

void GR_Batch_Reset()
{
    SVertexBatch& b = g_VertexBatch;
    b.kind = -1;
    b.count = 0;
    b.stripAnchor = 0;
    b.indexing = BATCH_ARRAYS;
    b.indexCount = 0;
}

void GR_Batch_ForgetTexture(SGLTexture* texture)
{
    if (g_VertexBatch.texture == texture) g_VertexBatch.texture = nullptr;
}

uint32_t GR_Batch_FlushCount()
{
    return s_FlushCount;
}
