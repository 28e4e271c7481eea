// The vertex-buffer table, freezing into GL vertex buffers and drawing.
#include "Files/Buffer/Buffer_Vertex.h"

#include "Files/Code/ErrorReport.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"
#include "Files/Graphics/VertexFormat.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBufferGL.h"
#include "Files/Support/MemoryManager.h"

#include <algorithm>
#include <cstring>

namespace
{
// The table is indexed directly by the id a script holds, and a null entry is a free id.
SVertexBuffer** s_Table = nullptr;
int s_Capacity = 0;

// Vertices per primitive of the kinds that can be drawn in pieces; 0 for the others.
int VerticesPerPrimitive(int primitive)
{
    // Strips and fans fall to 0 because their neighbouring primitives share vertices, so cutting
    // one into separate batches would lose the primitives across the cut.
    switch (primitive)
    {
        case PR_POINTLIST:
            return 1;
        case PR_LINELIST:
            return 2;
        case PR_TRIANGLELIST:
            return 3;
        default:
            return 0;
    }
}

void CopyIntoBatch(int primitive, SGLTexture* texture, int format, const uint8_t* bytes, int count, int stride)
{
    void* out = GR_Batch_AllocVerts(primitive, texture, format, count);
    if (out != nullptr && count > 0) std::memcpy(out, bytes, static_cast<size_t>(count) * static_cast<size_t>(stride));
}

// Deletes the GL vertex buffer and its record.
void FreeGPU(SGLVertexBuffer* gpu)
{
    // The GL object goes first, since deleting it needs the record that the next line frees.
    VertexBuffer_DeleteGL(gpu);
    delete gpu;
}
} // namespace

// Hands out the lowest free id, so an id given up by VertexBuffer_Delete comes back for a later
// buffer. When no id is free the table starts at 32 entries and then doubles: 64, 128 and so on.
// Both formats start at -1, which means no vertex_begin is open and no vertex_end has finished any
// content yet.
int VertexBuffer_Create(uint32_t capacity)
{
    int id = 0;
    while (id < s_Capacity && s_Table[id] != nullptr)
        ++id;
    if (id == s_Capacity)
    {
        const int grown = s_Capacity == 0 ? 32 : s_Capacity * 2;
        s_Table =
            static_cast<SVertexBuffer**>(TK_REALLOC(s_Table, sizeof(SVertexBuffer*) * static_cast<size_t>(grown)));
        // The entries gained by growing hold no defined value until this fill, and both the search
        // for a free id and VertexBuffer_Get read them.
        std::fill(s_Table + s_Capacity, s_Table + grown, nullptr);
        s_Capacity = grown;
    }
    auto* buffer = static_cast<SVertexBuffer*>(TK_ALLOC_CLEAR(sizeof(SVertexBuffer)));
    buffer->m_pData = static_cast<uint8_t*>(TK_ALLOC_CLEAR(capacity));
    buffer->m_Capacity = buffer->m_pData != nullptr ? capacity : 0;
    buffer->m_BuildingFormat = -1;
    buffer->m_Format = -1;
    s_Table[id] = buffer;
    return id;
}

SVertexBuffer* VertexBuffer_Get(int id)
{
    return id >= 0 && id < s_Capacity ? s_Table[id] : nullptr;
}

bool VertexBuffer_Delete(int id)
{
    SVertexBuffer* buffer = VertexBuffer_Get(id);
    if (buffer == nullptr) return false;
    TK_FREE(buffer->m_pData);
    if (buffer->m_pGPU != nullptr) FreeGPU(buffer->m_pGPU);
    TK_FREE(buffer);
    s_Table[id] = nullptr;
    return true;
}

// Makes room for one more stride after the write offset, moving the bytes if it must, so pointers
// into m_pData do not outlast this call. With capacity 256, offset 240 and stride 24, 264 bytes
// are needed and the block grows to 256 + 128 + 24 = 408. On false the old block and capacity are
// unchanged.
bool VertexBuffer_Reserve(SVertexBuffer* buffer, int stride)
{
    // Summed in 64 bits, so an offset close to 4 GiB cannot wrap round and seem to fit.
    const uint64_t needed = static_cast<uint64_t>(buffer->m_WriteOffset) + static_cast<uint32_t>(stride);
    if (buffer->m_pData != nullptr && buffer->m_Capacity >= needed) return true;
    uint64_t capacity = buffer->m_pData != nullptr ? buffer->m_Capacity : 0;
    // Half as much again plus one vertex, until the vertex fits.
    while (capacity < needed)
        capacity += capacity / 2 + static_cast<uint32_t>(stride);
    if (capacity > UINT32_MAX) return false;
    auto* data = static_cast<uint8_t*>(TK_REALLOC(buffer->m_pData, static_cast<size_t>(capacity)));
    if (data == nullptr) return false;
    buffer->m_pData = data;
    buffer->m_Capacity = static_cast<uint32_t>(capacity);
    return true;
}

// Moves the vertices into a GL buffer and gives up the copy in memory. The new GL buffer is
// complete before the old one is freed, and if it cannot be made, a buffer not yet frozen keeps
// its bytes and can still be drawn through the batch.
void VertexBuffer_Freeze(SVertexBuffer* buffer)
{
    SGLVertexBuffer* gpu = new SGLVertexBuffer{};
    if (!VertexBuffer_InitGL(gpu, buffer->m_Format, buffer->m_VertexCount, 0))
    {
        FreeGPU(gpu);
        if (buffer->m_Frozen != 0)
        {
            // The vertex bytes went with the lost GL buffer: what is left is an empty buffer that draws nothing.
            buffer->m_Frozen = 0;
            buffer->m_WriteOffset = 0;
            buffer->m_VertexCount = 0;
            buffer->m_Capacity = 0;
        }
        return;
    }
    // A buffer frozen before has no bytes left to upload: its GL buffer is made again without its content.
    VertexBuffer_UploadGL(gpu, buffer->m_pData, static_cast<int>(buffer->m_WriteOffset));
    if (buffer->m_pGPU != nullptr) FreeGPU(buffer->m_pGPU);
    buffer->m_pGPU = gpu;
    buffer->m_Frozen = 1;
    TK_FREE(buffer->m_pData);
    buffer->m_pData = nullptr;
    buffer->m_Capacity = 0;
}

// A frozen buffer is drawn from its GL buffer; any other is copied into the shared batch, in
// pieces when it is too big for one.
void VertexBuffer_SubmitData(int primitive, int id, SGLTexture* texture)
{
    SVertexBuffer* buffer = VertexBuffer_Get(id);
    if (buffer == nullptr) return;
    if (buffer->m_Frozen != 0)
    {
        if (buffer->m_pGPU == nullptr || !VertexBuffer_HasGL(buffer->m_pGPU))
        {
            if (buffer->m_pGPU != nullptr) FreeGPU(buffer->m_pGPU);
            buffer->m_pGPU = nullptr;
            VertexBuffer_Freeze(buffer);
            // m_Frozen was still 1 when Freeze was called, so 0 here means the GL buffer could not
            // be made again.
            if (buffer->m_Frozen == 0) return;
        }
        VertexBuffer_Submit(primitive, buffer->m_VertexCount, buffer->m_Format, texture, buffer->m_pGPU);
        return;
    }
    const SVertexFormat* format = VertexFormat_Get(buffer->m_Format);
    if (format == nullptr)
    {
        Error_ReportWithContext("vertex_submit: vertex format invalid", true);
        return;
    }
    if (format->byteSize <= 0 || buffer->m_pData == nullptr) return;
    const int stride = format->byteSize;
    // Only whole vertices are drawn (a release-mode build may end inside one).
    const int count = std::min<int64_t>(buffer->m_VertexCount, buffer->m_WriteOffset / static_cast<uint32_t>(stride));
    const int maxVerts = GR_Batch_MaxVerts();
    const int maxBytes = GR_Batch_MaxBytes();
    if (count < maxVerts && static_cast<int64_t>(count) * stride < maxBytes)
    {
        CopyIntoBatch(primitive, texture, buffer->m_Format, buffer->m_pData, count, stride);
        return;
    }
    const int per = VerticesPerPrimitive(primitive);
    if (per == 0) return; // larger strips and fans are not drawn
    // Rounded down to whole primitives so that none is split between two batches. With 20000 bytes
    // and a stride of 24, 833 vertices fit, and a triangle list takes 831 of them at a time.
    const int chunk = std::min(maxVerts, maxBytes / stride) / per * per;
    if (chunk <= 0) return;
    for (int first = 0; first < count; first += chunk)
    {
        const int n = std::min(chunk, count - first);
        CopyIntoBatch(primitive, texture, buffer->m_Format, buffer->m_pData + static_cast<size_t>(first) * stride, n,
                      stride);
    }
}

// The buffers stay marked as frozen, which is what makes the next VertexBuffer_SubmitData create a
// GL buffer for them again.
void VertexBuffer_ReleaseAllGL()
{
    for (int id = 0; id < s_Capacity; ++id)
        if (s_Table[id] != nullptr && s_Table[id]->m_pGPU != nullptr)
        {
            FreeGPU(s_Table[id]->m_pGPU);
            s_Table[id]->m_pGPU = nullptr;
        }
}
