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

#include <cstring>

SVertexBatch g_VertexBatch = {-1, nullptr, 0, 0, 0, 0, {}};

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

// The batch streams through one GL buffer per context, given new storage on every flush (the driver keeps the old
// storage for draws still in flight). Zero when no context is current: the batch then draws from its store.
GLuint StreamBuffer()
{
    static GLuint s_name = 0;
    static uint64_t s_serial = 0;
    const uint64_t serial = MCOpenGL_CurrentContextSerial();
    if (serial == 0) return 0;
    if (serial != s_serial || s_name == 0)
    {
        // A buffer of an earlier context went with it.
        s_name = 0;
        glGenBuffers(1, &s_name);
        s_serial = serial;
    }
    return s_name;
}

void AttribPointer(const SShaderProgram* p, int slot, GLint size, GLenum type, bool normalised, int stride,
                   const uint8_t* data, int offset)
{
    // With a GL buffer bound, data is null and the "pointer" is an offset into the buffer: formed as an integer,
    // since adding to a null pointer is undefined.
    const void* at = reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(data) + static_cast<uintptr_t>(offset));
    glVertexAttribPointer(static_cast<GLuint>(p->attribs[slot]), size, type, normalised ? GL_TRUE : GL_FALSE, stride,
                          at);
}
} // namespace

void* GR_Batch_AllocVerts(int kind, SGLTexture* texture, int format, int n)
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

void GR_Batch_Flush()
{
    SVertexBatch& b = g_VertexBatch;
    if (b.kind >= 0)
    {
        CompleteStripJoin();
        SetTexture(Shader_GetBaseStage(), b.texture);
        if (b.count > 0)
        {
            const GLuint stream = StreamBuffer();
            if (stream != 0)
            {
                glBindBuffer(GL_ARRAY_BUFFER, stream);
                glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.count) * b.stride, b.store, GL_STREAM_DRAW);
                GR_Batch_DrawArrays(b.kind, b.count, nullptr, b.format);
                glBindBuffer(GL_ARRAY_BUFFER, 0);
            }
            else
            {
                GR_Batch_DrawArrays(b.kind, b.count, b.store, b.format);
            }
        }
        b.kind = -1;
        b.count = 0;
        b.stripAnchor = 0;
        ++s_FlushCount;
    }
    GR_D3D_ApplyDirtyStates();
    ShaderManager_ApplyPendingProgram();
}

void GR_Batch_ReturnVerts(int n)
{
    SVertexBatch& b = g_VertexBatch;
    b.count -= n;
    if (b.count < 0) b.count = 0;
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
    SShaderProgram* p = GR_Batch_SelectProgram(format);
    if (!p) return;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    if (format & CUSTOM_FORMAT_BIT)
    {
        const SVertexFormat* f = VertexFormat_Get(format);
        for (int i = 0; f != nullptr && i < Shader_EnabledAttribCount(); ++i)
        {
            const int e = Shader_EnabledElement(i);
            const SVertexAttribGL& a = f->attribs[e];
            glVertexAttribPointer(static_cast<GLuint>(Shader_EnabledLocation(i)), a.components,
                                  static_cast<GLenum>(a.glType), a.normalised ? GL_TRUE : GL_FALSE, f->byteSize,
                                  bytes + f->elements[e].offset);
        }
        glDrawArrays(GLMode(kind), 0, n);
        GR_Batch_DisableAttribs();
        return;
    }
    for (int i = 0; i < Shader_EnabledAttribCount(); ++i)
    {
        int slot = Shader_EnabledAttrib(i);
        bool pc = format == 16, pct = format == 24;
        switch (slot)
        {
            case SA_Position:
                AttribPointer(p, slot, 3, GL_FLOAT, false, format, bytes, 0);
                break;
            case SA_Normal:
                AttribPointer(p, slot, 3, GL_FLOAT, false, format, bytes, 12);
                break;
            case SA_Colour:
                AttribPointer(p, slot, 4, GL_UNSIGNED_BYTE, true, format, bytes, (pc || pct) ? 12 : 24);
                break;
            case SA_TextureCoord:
                AttribPointer(p, slot, 2, GL_FLOAT, false, format, bytes, pct ? 16 : 28);
                break;
            default:
                break;
        }
    }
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
}

void GR_Batch_ForgetTexture(SGLTexture* texture)
{
    if (g_VertexBatch.texture == texture) g_VertexBatch.texture = nullptr;
}

uint32_t GR_Batch_FlushCount()
{
    return s_FlushCount;
}
