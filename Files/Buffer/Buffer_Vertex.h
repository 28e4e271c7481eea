#pragma once
// Vertex buffers: vertices in a custom vertex format, built one element at a time by the vertex builder, drawn through
// the vertex batch or, once frozen, from their own GL vertex buffer. Ids are slot indices of their own table.
#include <cstdint>

struct SGLTexture;
struct SGLVertexBuffer;
struct SVertexFormat;

struct SVertexBuffer
{
    uint8_t* m_pData;    // the vertex bytes (tracked block); null once frozen
    uint32_t m_Capacity; // bytes allocated for the data
    uint32_t m_WriteOffset;
    int32_t m_ElementIndex;      // release-mode builder: elements written of the current vertex
    int32_t m_ElementsPerVertex; // element count of the format being built
    uint32_t m_ElementMask;      // validating builder: bits of the elements written of the current vertex
    int32_t m_VertexCount;       // complete vertices
    uint8_t m_Frozen;
    int32_t m_BuildingFormat; // format id between vertex_begin and vertex_end, else -1
    int32_t m_Format;         // format of the finished content, -1 before the first vertex_end
    SVertexFormat* m_pFormatRecord;
    SGLVertexBuffer* m_pGPU; // GL vertex buffer of a frozen buffer
    // Vertex size of the format being built, so that appends never look the format up again.
    int32_t m_BuildingStride;
};

// A new empty buffer of capacity bytes (cleared) and its id: the lowest free slot (32 slots, then doubling).
int VertexBuffer_Create(uint32_t capacity);
SVertexBuffer* VertexBuffer_Get(int id);
// Frees the data, the GL buffer and the record and clears the slot; false when the id names no buffer.
bool VertexBuffer_Delete(int id);
// Moves the vertex bytes into a new GL vertex buffer and frees them; the buffer stays unfrozen when none can be made.
void VertexBuffer_Freeze(SVertexBuffer* buffer);
// Draws the buffer's vertices: frozen ones from their GL buffer, others through the vertex batch (lists in chunks).
void VertexBuffer_SubmitData(int primitive, int id, SGLTexture* texture);
// Deletes the GL buffers of every vertex buffer (graphics shutdown and device loss).
void VertexBuffer_ReleaseAllGL();
// Makes room for one more vertex of stride bytes after the write offset; false when memory cannot be had.
bool VertexBuffer_Reserve(SVertexBuffer* buffer, int stride);

// Points the element writers, vertex_submit and vertex_freeze at the validating forms (true) or at the release-mode
// forms that trust the script.
void VertexBuilder_SetMode(bool validating);
// Registers the vertex-buffer built-ins (validating forms).
void VertexBuffer_InitBuiltins();

// Typed entry points for compiled code: begin and end check as the built-ins do; the writers behave as the
// release-mode writers and ignore an id outside the table.
void F_VertexBegin_Direct(int id, int format);
void F_VertexEnd_Direct(int id);
void F_VertexPosition_Direct(int id, float x, float y);
void F_VertexPosition3D_Direct(int id, float x, float y, float z);
void F_VertexColour_Direct(int id, uint32_t colour, float alpha);
void F_VertexArgb_Direct(int id, uint32_t argb);
void F_VertexTexcoord_Direct(int id, float u, float v);
void F_VertexNormal_Direct(int id, float x, float y, float z);
void F_VertexFloat1_Direct(int id, float a);
void F_VertexFloat2_Direct(int id, float a, float b);
void F_VertexFloat3_Direct(int id, float a, float b, float c);
void F_VertexFloat4_Direct(int id, float a, float b, float c, float d);
void F_VertexUbyte4_Direct(int id, uint32_t a, uint32_t b, uint32_t c, uint32_t d);
