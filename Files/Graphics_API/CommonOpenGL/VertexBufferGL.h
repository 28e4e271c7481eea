#pragma once
// The GL side of frozen vertex buffers: a vertex buffer object holding a script-built vertex buffer's bytes, and
// drawing it. The script vertex buffer (Files/Buffer) owns one SGLVertexBuffer and calls these operations.
#include <cstdint>

constexpr int VERTEX_BUFFER_STREAMED = 0x2; // usage flag: the data changes often

struct SGLVertexBuffer
{
    int32_t usage;      // VERTEX_BUFFER_STREAMED or 0
    uint32_t* glBuffer; // holder of the GL buffer name, or null
    int32_t format;     // built-in stride or custom format id
    int32_t stride;     // resolved byte stride
    int32_t vertexCount;
};

// Stores the format, its stride (a custom format's byte size; 1 with a console line for an unknown id), the count
// and the usage; makes a fresh GL buffer when vertex buffer objects are available (true), else false and the caller
// keeps the data in memory.
bool VertexBuffer_InitGL(SGLVertexBuffer* buffer, int format, int vertexCount, int usage);
void VertexBuffer_UploadGL(SGLVertexBuffer* buffer, const void* data, int bytes);
bool VertexBuffer_HasGL(const SGLVertexBuffer* buffer);
void VertexBuffer_DeleteGL(SGLVertexBuffer* buffer);
// Draws count vertices of the buffer as a primitive kind with a texture (null for none): nothing for a count below
// 1 or a buffer without a GL buffer.
void VertexBuffer_Submit(int kind, int count, int format, struct SGLTexture* texture, SGLVertexBuffer* buffer);
