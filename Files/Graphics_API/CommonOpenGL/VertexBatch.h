#pragma once

#include <cstdint>

// The vertex batch: every vertex the runner draws goes through it. Consecutive requests with the same kind,
// texture and format are appended and drawn by one draw call when something forces a flush. Quads are triangle-list
// requests of four vertices each, drawn through indices: a batch of nothing but quads in round order uses one index
// buffer shared by every batch; any other mix of quads and triangles in a batch lists its triangles in an index
// store streamed with the vertices.

struct SGLTexture;

constexpr int BATCH_STORE_BYTES = 0x90000;
constexpr int BATCH_MAX_VERTS = 0x4000;
constexpr int BATCH_APPEND_LIMIT = 16381;
constexpr int CUSTOM_FORMAT_BIT = 0x1000000;
constexpr int BATCH_MAX_QUADS = BATCH_MAX_VERTS / 4;
constexpr int BATCH_MAX_INDICES = BATCH_MAX_QUADS * 6;

enum EPrimitiveKind
{
    PR_POINTLIST = 1,
    PR_LINELIST = 2,
    PR_LINESTRIP = 3,
    PR_TRIANGLELIST = 4,
    PR_TRIANGLESTRIP = 5,
    PR_TRIANGLEFAN = 6,
};

// The two triangles of a quad's four vertices v0..v3.
enum EQuadOrder
{
    QUAD_ROUND,  // corners in turn round the quad: (v0, v1, v2) and (v2, v3, v0)
    QUAD_ZIGZAG, // corners in rows: (v0, v1, v2) and (v1, v3, v2)
    QUAD_STRIP,  // corners in rows, as a triangle strip takes them: (v0, v1, v2) and (v2, v1, v3)
};

// How a triangle-list batch is drawn.
enum EBatchIndexing
{
    BATCH_ARRAYS,       // the vertices in order, three to a triangle
    BATCH_SHARED_QUADS, // round-order quads only, through the shared index buffer
    BATCH_INDEXED,      // the triangles listed in the index store
};

struct SVertexPC
{
    float x, y, z;
    uint32_t colour;
};

struct SVertexPCT
{
    float x, y, z;
    uint32_t colour;
    float u, v;
};

struct SVertexPNCT
{
    float x, y, z;
    float nx, ny, nz;
    uint32_t colour;
    float u, v;
};

struct SVertexBatch
{
    int32_t kind;
    SGLTexture* texture;
    int32_t format;
    int32_t stride;
    int32_t count;
    int32_t stripAnchor;
    int32_t indexing;   // EBatchIndexing, for a triangle list
    int32_t indexCount; // indices in the index store (BATCH_INDEXED)
    alignas(16) uint8_t store[BATCH_STORE_BYTES];
    uint16_t indices[BATCH_MAX_INDICES];
};

extern SVertexBatch g_VertexBatch;

// Room for n vertices; null when the request can never fit the store (more than 16,384 vertices or more bytes
// than the store holds), so a caller never writes past it.
void* GR_Batch_AllocVerts(int kind, SGLTexture* texture, int format, int n);
// Room for n quads of four vertices each, drawn as two triangles in the given order; a triangle-list request, so
// quads join the pending triangles of the same texture and format. Null when n quads can never fit the store.
void* GR_Batch_AllocQuads(SGLTexture* texture, int format, int n, EQuadOrder order = QUAD_ROUND);
void GR_Batch_Flush();
// Gives back the last n vertices allocated (whole quads when they were quads).
void GR_Batch_ReturnVerts(int n);
int GR_Batch_MaxVerts();
int GR_Batch_MaxBytes();
bool GR_Batch_VBOSupported();
void GR_Batch_DrawArrays(int kind, int n, const void* data, int format);
void GR_Batch_DisableAttribs();
void GR_Batch_Reset();
// Forgets the batch texture when that texture is freed.
void GR_Batch_ForgetTexture(SGLTexture* texture);
// Number of flushes that drew a batch (read by the performance overlay).
uint32_t GR_Batch_FlushCount();
