#pragma once

#include <cstdint>

// The model recorder: a 3D model drawn with a texture for the first time is replayed into a recorder node, which keeps
// its geometry as plain triangle, line and point lists. Later draws upload the triangles once into static vertex
// buffers (at most 999,999 vertices each) and draw them moved to the requested place.

struct SGLTexture;
struct SVertexPNCT;

constexpr int RECORDER_CHUNK_VERTS = 999999;

struct SRecorderChunk
{
    uint32_t buffer; // GL buffer name
    int32_t count;
};

struct SRecorderBufferSet
{
    int32_t chunkCount;
    SRecorderChunk* chunks;
};

struct SRecorderList
{
    SVertexPNCT* verts;
    int32_t count;
    int32_t capacity;
};

struct SRecorderNode
{
    SRecorderNode* next;
    SRecorderNode* prev;
    uint32_t colour;        // the draw colour (bit 0 clear) that the colour-following vertices carry
    int64_t textureKey;     // the texture argument the node was recorded for
    SGLTexture* texture;    // its GL texture, or none
    uint64_t textureSerial; // that texture's serial (0 for none): its address alone can be a later texture's
    SRecorderList triangles;
    SRecorderBufferSet* buffers; // the triangles' vertex buffers once uploaded
    SRecorderList lines;
    SRecorderList points;
};

// Appends a run of vertices of a primitive kind: strips and fans unrolled into triangles, line strips into segments.
void Recorder_AddPrimitive(SRecorderNode* node, int kind, int count, const SVertexPNCT* vertices);
// Gives the colour-following vertices a new draw colour (bit 0 cleared) and drops the uploaded buffers.
void Recorder_SetColour(SRecorderNode* node, uint32_t colour);
// Draws the node moved by (x, y, z).
void Recorder_Draw(SRecorderNode* node, float x, float y, float z);
void Recorder_FreeVertexBuffers(SRecorderNode* node);
SRecorderBufferSet* Recorder_BuildVertexBuffers(const SVertexPNCT* vertices, int count);
// Room for n more vertices at the old count (count grows by n); n = -1 shrinks the array to its count.
SVertexPNCT* Recorder_Reserve(SVertexPNCT* array, int32_t* capacity, int32_t* count, int n);
// Frees a node: its vertex buffers and its three lists.
void GR_Model_FreeVertexData(SRecorderNode* node);
