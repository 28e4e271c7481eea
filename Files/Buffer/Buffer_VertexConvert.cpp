// Conversions between byte buffers and vertex buffers: vertex bytes are copied as they are (this platform needs no
// byte reversal).
#include "Files/Buffer/Buffer_Builtins.h"
#include "Files/Code/Builtins.h"
#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/Buffer_Vertex.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Buffer/VertexBuilder.h"

#include "Files/Code/ArgReaders.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Graphics/VertexFormat.h"

#include <algorithm>
#include <string>

namespace
{
// Least number of bytes given to a vertex buffer made from a whole byte buffer, even an empty one.
constexpr int kSmallestCapacity = 256;

void Report(const char* prefix, const char* message, bool fatal)
{
    // The prefix is the script name of the built-in. In this code the built-ins that make vertex
    // buffers report as fatal, and those that read from vertex buffers do not.
    Error_ReportWithContext((std::string(prefix) + ": " + message).c_str(), fatal);
}

// The checks shared by the two built-ins that make vertex buffers; the buffer and the format's stride, or null.
IBuffer* SourceAndFormat(const char* name, int argc, int expected, RValue* args, int* stride)
{
    // Checked before any argument is read, as the indices used below and in the callers rely on
    // the count.
    if (argc != expected)
    {
        Report(name, "Illegal argument count", true);
        return nullptr;
    }
    IBuffer* buffer = Buffer_Get(TKGI32(args, 0));
    if (buffer == nullptr)
    {
        Report(name, "specified buffer doesn't exists", true);
        return nullptr;
    }
    const SVertexFormat* format = VertexFormat_Get(TKGI32(args, 1));
    if (format == nullptr)
    {
        Report(name, "specified vertex format doesn't exist", true);
        return nullptr;
    }
    *stride = format->byteSize;
    return buffer;
}

// A new vertex buffer of the capacity holding finished content of the format; null after the report when none can
// be had.
SVertexBuffer* NewContent(const char* name, int64_t capacity, int format, int* id)
{
    *id = capacity >= 0 && capacity <= INT32_MAX ? VertexBuffer_Create(static_cast<uint32_t>(capacity)) : -1;
    // A capacity outside 0 to INT32_MAX creates nothing and leaves the id at -1, so it ends in the
    // same failure path as a failed creation.
    SVertexBuffer* buffer = VertexBuffer_Get(*id);
    // A record without data is a failure only if bytes were asked for; capacity 0 may give a
    // valid, empty vertex buffer.
    if (buffer == nullptr || (capacity > 0 && buffer->m_pData == nullptr))
    {
        // The record exists but its data could not be had, so its slot is freed again before the
        // report.
        if (buffer != nullptr) VertexBuffer_Delete(*id);
        *id = -1;
        Report(name, "could not create vertex buffer", true);
        return nullptr;
    }
    // Marks the content as finished, as if vertex_end had run: it has a format and no build is
    // open. The caller still has to set the write offset and the vertex count.
    buffer->m_Format = format;
    buffer->m_BuildingFormat = -1;
    return buffer;
}

// The vertex buffer and its stride for the built-ins that read vertices into byte buffers; null after the report.
// The texts differ only in the noun of the operation ("create buffer from" or "copy from").
SVertexBuffer* ReadableVertices(const char* name, const char* missing, const char* verb, int id, int* stride)
{
    SVertexBuffer* vertices = VertexBuffer_Get(id);
    if (vertices == nullptr)
    {
        Report(name, missing, false);
        return nullptr;
    }
    // Freezing moves the bytes to the GL buffer and frees them, so there is nothing left to read
    // here. It is tested before the empty case to give the more exact message.
    if (vertices->m_Frozen != 0)
    {
        Report(name, (std::string("Can't ") + verb + " frozen vertex buffer.").c_str(), false);
        return nullptr;
    }
    if (vertices->m_VertexCount <= 0 || vertices->m_Format == -1 || vertices->m_pData == nullptr)
    {
        Report(name, (std::string("Can't ") + verb + " empty vertex buffer.").c_str(), false);
        return nullptr;
    }
    // The format may no longer be found even though the vertices are there. That is passed on as
    // stride -1, which each caller has to reject before it computes with it.
    const SVertexFormat* format = VertexFormat_Get(vertices->m_Format);
    *stride = format != nullptr ? format->byteSize : -1;
    return vertices;
}

// The vertex range [start, start + count) of the vertices, checked; false after the report.
bool CheckRange(const char* name, const SVertexBuffer* vertices, int start, int count, int stride)
{
    // Only the start has to lie inside: with 10 vertices, start 9 passes and start 10 is refused.
    // A count that runs past the end is accepted, and the callers cut it down.
    if (count <= 0)
        Report(name, "Specified number of verts invalid.", false);
    else if (start < 0 || start >= vertices->m_VertexCount)
        Report(name, "Specified start vertex out of range.", false);
    else if (stride < 0)
        Report(name, "vertex format is invalid.", false);
    else
        return true;
    return false;
}

// A new buffer holding count vertices from start; the new id, or -1 after the report.
int BufferFromVertices(const SVertexBuffer* vertices, int stride, int start, int count, int kind, int alignment)
{
    // Multiplied in 64 bits: 100000000 vertices of 24 bytes are 2400000000 bytes, which no int
    // holds. Such a size skips the creation and is reported below.
    const int64_t bytes = static_cast<int64_t>(count) * stride;
    const int id = bytes <= INT32_MAX ? Buffer_Create(static_cast<int>(bytes), kind, alignment) : -1;
    IBuffer* buffer = Buffer_Get(id);
    // Also reached when Buffer_Create refuses the kind, which has then raised its own error
    // already.
    if (buffer == nullptr)
    {
        Report("buffer_create_from_vertex_buffer", "Error occurred created buffer", false);
        return -1;
    }
    // The source pointer is moved to the first wanted vertex, so the copy itself starts at offset
    // 0. With a stride of 12 and start 3 it begins 36 bytes into the data.
    IBuffer::CopyMemory(buffer, vertices->m_pData + static_cast<size_t>(start) * stride, static_cast<int>(bytes), 0, -1,
                        0, false, false, false);
    return id;
}
} // namespace

TK_BUILTIN(F_VertexCreateBufferFromBuffer)
{
    Buffer_SetReal(result, -1);
    const char* name = "vertex_create_buffer_from_buffer";
    int stride = 0;
    IBuffer* source = SourceAndFormat(name, argc, 2, args, &stride);
    if (source == nullptr) return;
    // Only the used part of the source counts, not its full size, and a negative value is taken as
    // nothing used.
    const int used = std::max(0, source->m_UsedSize);
    int id = -1;
    SVertexBuffer* vertices = NewContent(name, std::max(kSmallestCapacity, used), TKGI32(args, 1), &id);
    if (vertices == nullptr) return;
    // The capacity is at least the used size, so the copy fits without growing the destination.
    IBuffer::CopyMemoryRaw(vertices->m_pData, static_cast<int>(vertices->m_Capacity), source->m_pData, used, 0, used, 0,
                           false, false);
    vertices->m_WriteOffset = static_cast<uint32_t>(used);
    // Rounds down to complete vertices: 100 used bytes with a stride of 12 give 8 vertices, while
    // the write offset stays at 100. The test for a positive stride avoids a division by zero.
    vertices->m_VertexCount = stride > 0 ? used / stride : 0;
    Buffer_SetReal(result, id);
}

TK_BUILTIN(F_VertexCreateBufferFromBufferExt)
{
    Buffer_SetReal(result, -1);
    const char* name = "vertex_create_buffer_from_buffer_ext";
    int stride = 0;
    IBuffer* source = SourceAndFormat(name, argc, 4, args, &stride);
    if (source == nullptr) return;
    // A negative count is treated as 0 and gives an empty vertex buffer, not an error.
    const int count = std::max(0, TKGI32(args, 3));
    // Kept in 64 bits so that NewContent can refuse a product beyond the int range; the casts to
    // int further down are exact because of that check.
    const int64_t bytes = static_cast<int64_t>(stride) * count;
    int id = -1;
    SVertexBuffer* vertices = NewContent(name, bytes, TKGI32(args, 1), &id);
    if (vertices == nullptr) return;
    // Argument 2 is the byte offset in the source. The last flag is set for a wrap buffer only,
    // and here the full size of the source is given, not its used part.
    IBuffer::CopyMemoryRaw(vertices->m_pData, static_cast<int>(bytes), source->m_pData, source->m_Size, TKGI32(args, 2),
                           static_cast<int>(bytes), 0, false, source->m_Type == BUFFER_WRAP);
    vertices->m_WriteOffset = static_cast<uint32_t>(bytes);
    vertices->m_VertexCount = count;
    Buffer_SetReal(result, id);
}

TK_BUILTIN(F_BUFFER_Create_From_Vertex_Buffer)
{
    Buffer_SetReal(result, -1);
    const char* name = "buffer_create_from_vertex_buffer";
    int stride = 0;
    const SVertexBuffer* vertices = ReadableVertices(name, "Specified vertex buffer doesn't exist.",
                                                     "create buffer from", TKGI32(args, 0), &stride);
    if (vertices == nullptr) return;
    // The alignment is checked here because Buffer_Create does not check it; the limits are those
    // of buffer_create.
    const int alignment = TKGI32(args, 2);
    if (alignment < 1 || alignment > 1024)
        Report(name, "Illegal alignment size", false);
    else if (stride < 0)
        Report(name, "vertex format is invalid.", false);
    else
        Buffer_SetReal(result,
                       BufferFromVertices(vertices, stride, 0, vertices->m_VertexCount, TKGI32(args, 1), alignment));
}

TK_BUILTIN(F_BUFFER_Create_From_Vertex_Buffer_Ext)
{
    Buffer_SetReal(result, -1);
    const char* name = "buffer_create_from_vertex_buffer_ext";
    int stride = 0;
    const SVertexBuffer* vertices = ReadableVertices(name, "Specified vertex buffer doesn't exist.",
                                                     "create buffer from", TKGI32(args, 0), &stride);
    if (vertices == nullptr) return;
    const int alignment = TKGI32(args, 2);
    const int start = TKGI32(args, 3);
    const int count = TKGI32(args, 4);
    if (alignment < 1 || alignment > 1024)
    {
        Report(name, "Illegal alignment size", false);
        return;
    }
    // Also rejects the stride of -1 left by a missing format, so the size computed afterwards
    // cannot be negative on that account.
    if (!CheckRange(name, vertices, start, count, stride)) return;
    // Cuts the count at the last vertex: 10 vertices with start 8 and count 5 give 2. CheckRange
    // has made sure that at least one remains.
    const int n = std::min(count, vertices->m_VertexCount - start);
    Buffer_SetReal(result, BufferFromVertices(vertices, stride, start, n, TKGI32(args, 1), alignment));
}

TK_BUILTIN(F_BUFFER_Copy_From_Vertex_Buffer)
{
    const char* name = "buffer_copy_from_vertex_buffer";
    int stride = 0;
    const SVertexBuffer* vertices =
        ReadableVertices(name, "Illegal Vertex Buffer Index", "copy from", TKGI32(args, 0), &stride);
    if (vertices == nullptr) return;
    const int start = TKGI32(args, 1);
    const int count = TKGI32(args, 2);
    if (!CheckRange(name, vertices, start, count, stride)) return;
    // The destination is looked up after the vertex checks, so a bad range is reported before a
    // bad destination.
    IBuffer* destination = Buffer_Get(TKGI32(args, 3));
    if (destination == nullptr)
    {
        Report(name, "Illegal Destination Buffer Index", false);
        return;
    }
    const int64_t total = static_cast<int64_t>(vertices->m_VertexCount) * stride;
    const int64_t bytes = static_cast<int64_t>(std::min(count, vertices->m_VertexCount - start)) * stride;
    // A total that fits an int also covers the products below, since start is less than the vertex
    // count and the byte count is at most the total. A stride of 0 ends here too, without a
    // report.
    if (total > INT32_MAX || total <= 0) return;
    // The whole vertex data is given as the source, with the range as offset and length within it.
    // The first flag is set for a grow buffer and for a destination of size 0 of whatever kind,
    // the second for a wrap buffer.
    IBuffer::CopyMemory(destination, vertices->m_pData, static_cast<int>(total), start * stride,
                        static_cast<int>(bytes), TKGI32(args, 4),
                        destination->m_Type == BUFFER_GROW || destination->m_Size == 0,
                        destination->m_Type == BUFFER_WRAP, false);
}
