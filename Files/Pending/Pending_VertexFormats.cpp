/*
 * Keeps a table of vertex formats by id and wraps the life of a GL vertex buffer. A buffer record
 * goes from NewGL through InitGL, which makes the GL name, to UploadGL and Submit; a name of 0
 * means no GL buffer, and upload and draw then do nothing. The GL calls need a current context.
 */
#include "Files/Pending/Pending_VertexFormats.h"

#include "Files/Graphics/Shader.h"
#include "Files/Graphics_API/CommonOpenGL/Textures.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"
#include "Files/Support/MemoryManager.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <map>

struct SPendingGLVertexBuffer
{
    int32_t usageFlags;
    GLuint name;
    int32_t format;
    int32_t vertexCount;
};

namespace
{
constexpr int kElementSizes[7] = {0, 4, 8, 12, 16, 4, 4};

std::map<int, SPendingVertexFormat*>& Formats()
{
    // The map is never destroyed, so it stays usable while other statics are torn down at exit.
    static auto* formats = new std::map<int, SPendingVertexFormat*>();
    return *formats;
}
int s_NextFormat = 0;
} // namespace

SPendingVertexFormat* Pending_VertexFormat_Get(int id)
{
    auto found = Formats().find(id);
    return found != Formats().end() ? found->second : nullptr;
}

int Pending_VertexFormat_Define(const int* types, const int* usages, int count)
{
    auto* format = new SPendingVertexFormat{0x1000000 | s_NextFormat++, count, new SPendingVertexElement[count], 0, 0};
    for (int i = 0; i < count; ++i)
    {
        // Shifting a 32-bit value by 32 or more is undefined, so elements from the 33rd on get no
        // bit.
        const uint32_t bit = i < 32 ? 1u << i : 0;
        // The offset is the size so far, taken before this element is added: types 3, 5, 2 get
        // offsets 0, 12, 16 and a byte size of 24.
        format->elements[i] = {format->byteSize, types[i], usages[i], bit};
        format->byteSize += types[i] >= 1 && types[i] <= 6 ? kElementSizes[types[i]] : 0;
        format->bits |= bit;
    }
    Formats()[format->id] = format;
    return format->id;
}

void Pending_VertexFormat_Delete(int id)
{
    SPendingVertexFormat* format = Pending_VertexFormat_Get(id);
    if (format == nullptr) return;
    Formats().erase(id);
    delete[] format->elements;
    delete format;
}

SPendingGLVertexBuffer* Pending_VertexBuffer_NewGL()
{
    return new SPendingGLVertexBuffer{0, 0, 0, 0};
}

bool Pending_VertexBuffer_InitGL(SPendingGLVertexBuffer* buffer, int format, int vertexCount, int usageFlags)
{
    buffer->format = format;
    buffer->vertexCount = vertexCount;
    buffer->usageFlags = usageFlags;
    // The old GL buffer goes first, because generating a new name overwrites the only record of
    // it.
    Pending_VertexBuffer_DeleteGL(buffer);
    glGenBuffers(1, &buffer->name);
    return buffer->name != 0;
}

void Pending_VertexBuffer_UploadGL(SPendingGLVertexBuffer* buffer, const void* data, int bytes)
{
    if (buffer->name == 0) return;
    glBindBuffer(GL_ARRAY_BUFFER, buffer->name);
    glBufferData(GL_ARRAY_BUFFER, bytes, data, (buffer->usageFlags & 2) != 0 ? GL_STREAM_DRAW : GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

bool Pending_VertexBuffer_HasGL(const SPendingGLVertexBuffer* buffer)
{
    // OpenGL makes the buffer object at the first bind, so a name that was just generated does not
    // pass until the upload has bound it.
    return buffer != nullptr && buffer->name != 0 && glIsBuffer(buffer->name) == GL_TRUE;
}

void Pending_VertexBuffer_DeleteGL(SPendingGLVertexBuffer* buffer)
{
    if (buffer == nullptr || buffer->name == 0) return;
    glDeleteBuffers(1, &buffer->name);
    buffer->name = 0;
}

void Pending_VertexBuffer_FreeGL(SPendingGLVertexBuffer* buffer)
{
    Pending_VertexBuffer_DeleteGL(buffer);
    delete buffer;
}

void Pending_VertexBuffer_Submit(int kind, int vertexCount, int format, SGLTexture* texture,
                                 SPendingGLVertexBuffer* buffer)
{
    if (vertexCount <= 0 || buffer == nullptr || buffer->name == 0) return;
    GR_Batch_Flush();
    SetTexture(Shader_GetBaseStage(), texture);
    glBindBuffer(GL_ARRAY_BUFFER, buffer->name);
    // The buffer must stay bound through this call: with an array buffer bound, OpenGL takes
    // attribute pointers as offsets into it.
    GR_Batch_DrawArrays(kind, vertexCount, nullptr, format);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}
