/*
 * Puts a vertex buffer's bytes into a GL buffer object and draws straight from it. Init comes
 * first, then upload, then submit; upload, submit and delete do nothing on a buffer without a GL
 * name. GL_ARRAY_BUFFER is left unbound after each use, so that vertex pointers set later are not
 * taken as offsets into this buffer.
 */
#include "Files/Graphics_API/CommonOpenGL/VertexBufferGL.h"

#include "Files/Graphics/Shader.h"
#include "Files/Graphics/VertexFormat.h"
#include "Files/Graphics_API/CommonOpenGL/Textures.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"
#include "Files/Support/Console.h"
#include "Files/Support/MemoryManager.h"

#include <GL/gl.h>
#include <GL/glext.h>

bool VertexBuffer_InitGL(SGLVertexBuffer* buffer, int format, int vertexCount, int usage)
{
    buffer->format = format;
    buffer->stride = format;
    if (format & CUSTOM_FORMAT_BIT)
    {
        buffer->stride = VertexFormat_GetSize(format);
        if (buffer->stride < 0)
        {
            DebugConsole->Output("Invalid vertex format: 0x%x\n", format);
            buffer->stride = 1;
        }
    }
    buffer->vertexCount = vertexCount;
    buffer->usage = usage;
    if (!GR_Batch_VBOSupported()) return false;
    // Releases the buffer of an earlier init, so glBuffer must already be null or a valid holder
    // on entry.
    VertexBuffer_DeleteGL(buffer);
    buffer->glBuffer = static_cast<uint32_t*>(TK_ALLOC_CLEAR(sizeof(uint32_t)));
    glGenBuffers(1, buffer->glBuffer);
    return true;
}

void VertexBuffer_UploadGL(SGLVertexBuffer* buffer, const void* data, int bytes)
{
    if (!VertexBuffer_HasGL(buffer)) return;
    glBindBuffer(GL_ARRAY_BUFFER, *buffer->glBuffer);
    glBufferData(GL_ARRAY_BUFFER, bytes, data,
                 (buffer->usage & VERTEX_BUFFER_STREAMED) ? GL_STREAM_DRAW : GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

bool VertexBuffer_HasGL(const SGLVertexBuffer* buffer)
{
    return GR_Batch_VBOSupported() && buffer != nullptr && buffer->glBuffer != nullptr;
}

void VertexBuffer_DeleteGL(SGLVertexBuffer* buffer)
{
    if (buffer == nullptr || buffer->glBuffer == nullptr) return;
    glDeleteBuffers(1, buffer->glBuffer);
    TK_FREE(buffer->glBuffer);
    buffer->glBuffer = nullptr;
}

void VertexBuffer_Submit(int kind, int count, int format, SGLTexture* texture, SGLVertexBuffer* buffer)
{
    if (count <= 0 || !VertexBuffer_HasGL(buffer)) return;
    // Vertices batched earlier must be drawn first, or this draw would jump ahead of them.
    GR_Batch_Flush();
    SetTexture(Shader_GetBaseStage(), texture);
    glBindBuffer(GL_ARRAY_BUFFER, *buffer->glBuffer);
    // With a buffer object bound, the null data pointer stands for offset 0 into it.
    GR_Batch_DrawArrays(kind, count, nullptr, format);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}
