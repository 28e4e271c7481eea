#pragma once

#include <cstdint>

// The vertex batch: every vertex the runner draws goes through it. Consecutive requests with the same kind,
// texture and format are appended and drawn by one glDrawArrays when something forces a flush.

struct SGLTexture;

constexpr int BATCH_STORE_BYTES = 0x90000;
constexpr int BATCH_MAX_VERTS = 0x4000;
constexpr int BATCH_APPEND_LIMIT = 16381;
constexpr int CUSTOM_FORMAT_BIT = 0x1000000;

enum EPrimitiveKind
{
    PR_POINTLIST = 1,
    PR_LINELIST = 2,
    PR_LINESTRIP = 3,
    PR_TRIANGLELIST = 4,
    PR_TRIANGLESTRIP = 5,
    PR_TRIANGLEFAN = 6,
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
    alignas(16) uint8_t store[BATCH_STORE_BYTES];
};

extern SVertexBatch g_VertexBatch;

// Room for n vertices; null when the request can never fit the store (more than 16,384 vertices or more bytes
// than the store holds), so a caller never writes past it.
void* GR_Batch_AllocVerts(int kind, SGLTexture* texture, int format, int n);
void GR_Batch_Flush();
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
