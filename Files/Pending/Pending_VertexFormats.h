#pragma once
// Stand-in for the graphics core's custom vertex formats and the GL side of frozen vertex buffers, which the graphics
// periphery work is building. The vertex buffers call only what is declared here; the work that lands the real format
// table and GL vertex buffers replaces these calls (Pending_VertexFormat_Get by VertexFormat_Get, the
// Pending_VertexBuffer_* calls by the VertexBuffer_*GL operations, SPendingGLVertexBuffer by the graphics core's GL
// vertex buffer record) and deletes this file.
#include <cstdint>

struct SGLTexture;
struct SPendingGLVertexBuffer;

struct SPendingVertexElement
{
    int32_t offset;
    int32_t type;  // 1-4 float1-float4, 5 colour, 6 ubyte4
    int32_t usage; // 1 position, 2 colour, 3 normal, 4 texture coordinate, 5-14 custom
    uint32_t bit;
};

struct SPendingVertexFormat
{
    int32_t id;
    int32_t elementCount;
    SPendingVertexElement* elements;
    uint32_t bits;
    int32_t byteSize;
};

// The format of an id, or null.
SPendingVertexFormat* Pending_VertexFormat_Get(int id);
// Makes a format of count elements laid out one after another (ids count up from 0x1000000), as the vertex_format_*
// built-ins will; tests make their formats through it until those built-ins exist.
int Pending_VertexFormat_Define(const int* types, const int* usages, int count);
void Pending_VertexFormat_Delete(int id);

// GL vertex buffer objects: a new empty record; the GL buffer made for a format and vertex count (false when none
// can be made); the upload of the vertex bytes; whether the GL buffer still exists; the GL buffer deleted; the record
// deleted with its GL buffer; the draw of count vertices from the GL buffer.
SPendingGLVertexBuffer* Pending_VertexBuffer_NewGL();
bool Pending_VertexBuffer_InitGL(SPendingGLVertexBuffer* buffer, int format, int vertexCount, int usageFlags);
void Pending_VertexBuffer_UploadGL(SPendingGLVertexBuffer* buffer, const void* data, int bytes);
bool Pending_VertexBuffer_HasGL(const SPendingGLVertexBuffer* buffer);
void Pending_VertexBuffer_DeleteGL(SPendingGLVertexBuffer* buffer);
void Pending_VertexBuffer_FreeGL(SPendingGLVertexBuffer* buffer);
void Pending_VertexBuffer_Submit(int kind, int vertexCount, int format, SGLTexture* texture,
                                 SPendingGLVertexBuffer* buffer);
