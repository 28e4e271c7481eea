/*
 * Moves bytes between a growable buffer and typed fields, files, other streams and zlib. The typed
 * readers and writers go through Read and Write, which advance one shared position; Write grows
 * the buffer through MakeRoom. The size is both the buffer's capacity and its readable length, so
 * after growth it can exceed what was written, and the position marks the end of the written data.
 * A stream that has just been filled therefore has to be rewound before it is read. The external
 * flag marks borrowed bytes, which are not freed here.
 */
#include "Files/Base/Stream.h"

#include "Files/Base/CoreHooks.h"
#include "Files/Support/Console.h"
#include "Files/Support/MemoryManager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <zlib.h>

namespace
{
constexpr int kChunk = 16384;

void* ZAlloc(void*, unsigned items, unsigned size)
{
    // Widened before multiplying, so that on a 64-bit build the product is not cut to 32 bits.
    return TK_ALLOC_CLEAR(static_cast<size_t>(items) * size);
}

void ZFree(void*, void* block)
{
    TK_FREE(block);
}

template <typename T> T ReadLE(CStream* stream, bool* ok)
{
    uint8_t bytes[sizeof(T)] = {};
    *ok = stream->m_size - stream->m_position >= static_cast<int64_t>(sizeof(T));
    // A field is read whole or not at all: with 3 bytes left, a 4-byte read gives 0 and leaves the
    // position where it was.
    if (!*ok) return T{};
    stream->Read(bytes, sizeof(T));
    // The lowest byte comes first: 01 02 00 00 gives 1 + 2 * 256 = 513.
    uint64_t value = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        value |= uint64_t(bytes[i]) << (8 * i);
    T out;
    std::memcpy(&out, &value, sizeof(T));
    return out;
}

template <typename T> void WriteLE(CStream* stream, T value)
{
    uint64_t bits = 0;
    // Copying the bits rather than converting the value lets a double take the same path as the
    // integers.
    std::memcpy(&bits, &value, sizeof(T));
    uint8_t bytes[sizeof(T)];
    for (size_t i = 0; i < sizeof(T); ++i)
        bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
    stream->Write(bytes, sizeof(T));
}
} // namespace

// The capacity counts as content: CStream(16) starts with 16 readable zero bytes and position 0,
// and writes overwrite them.
CStream::CStream(int capacity)
{
    if (capacity > 0)
    {
        m_pData = static_cast<uint8_t*>(TK_ALLOC_CLEAR(capacity));
        m_size = capacity;
    }
}

CStream::~CStream()
{
    if (!m_external) TK_FREE(m_pData);
    m_pData = nullptr;
    m_size = 0;
}

void CStream::Delete(CStream* stream)
{
    delete stream;
}

void CStream::Attach(uint8_t* data, int64_t size)
{
    m_pData = data;
    m_size = size;
    m_position = 0;
}

int64_t CStream::Seek(int64_t offset, int origin)
{
    // The result is not clamped. Read and Write both refuse a negative position; past the end,
    // Read returns 0, while Write grows the buffer and leaves zeros in between.
    if (origin == 0)
        m_position = offset;
    else if (origin == 1)
        m_position += offset;
    else if (origin == 2)
        m_position = m_size + offset;
    return m_position;
}

// Grows the buffer to max(2 x size, position + n) when fewer than n bytes are left after the position.
bool CStream::MakeRoom(int64_t n)
{
    if (m_size - m_position >= n) return true;
    // A view cannot grow in place: it becomes an owned copy first.
    const int64_t size = std::max(2 * m_size, m_position + n);
    // With size 100, position 90 and n 50, only 10 bytes are left, so the new size is max(200,
    // 140) = 200. An empty stream given 5 bytes gets exactly 5.
    uint8_t* grown = nullptr;
    if (m_external)
    {
        grown = static_cast<uint8_t*>(TK_ALLOC_CLEAR(size));
        if (grown != nullptr && m_pData != nullptr) std::memcpy(grown, m_pData, m_size);
    }
    else
    {
        grown = static_cast<uint8_t*>(TK_REALLOC(m_pData, size));
        // The new tail is readable at once because it lies within the size, so it has to be
        // cleared.
        if (grown != nullptr) std::memset(grown + m_size, 0, size - m_size);
    }
    // The fields change only after this check, so a failed allocation leaves the stream describing
    // its old buffer.
    if (grown == nullptr) return false;
    m_pData = grown;
    m_size = size;
    m_external = 0;
    return true;
}

int64_t CStream::Write(const void* source, int64_t n)
{
    // All or nothing: the result is n or 0, never a part. Inflate and Deflate compare it with the
    // count they asked for to notice a buffer that cannot grow.
    if (source == nullptr || n <= 0 || m_position < 0 || !MakeRoom(n)) return 0;
    std::memcpy(m_pData + m_position, source, n);
    m_position += n;
    return n;
}

int64_t CStream::Reserve(int64_t n)
{
    // Grows the buffer like a write of n bytes would, but does not move the position.
    return n > 0 && m_position >= 0 && MakeRoom(n) ? n : 0;
}

int64_t CStream::Read(void* destination, int64_t n)
{
    if (destination == nullptr || m_position < 0 || m_position >= m_size || n <= 0) return 0;
    const int64_t count = std::min(n, m_size - m_position);
    std::memcpy(destination, m_pData + m_position, count);
    m_position += count;
    return count;
}

int64_t CStream::CopyFrom(CStream* source, int64_t length, bool share)
{
    m_external = share ? 1 : 0;
    // Length 0 ignores the source's position, copies its whole buffer through Write and leaves the
    // source at its end.
    if (length == 0)
    {
        const int64_t taken = Write(source->m_pData, source->m_size);
        source->m_position = source->m_size;
        return taken;
    }
    const int64_t available = std::max<int64_t>(0, source->m_size - source->m_position);
    if (share)
    {
        // A view never reaches past the source's bytes.
        const int64_t count = std::min(length, available);
        m_pData = source->m_pData + source->m_position;
        // The view starts positioned at its end, as after a write, so a reader has to set the
        // position back to 0 first.
        m_size = m_position = count;
        source->m_position += length;
        return count;
    }
    const int64_t count = std::min(length, available);
    const int64_t taken = Write(source->m_pData + source->m_position, count);
    source->m_position += count;
    return taken;
}

int32_t CStream::ReadInteger()
{
    bool ok;
    return ReadLE<int32_t>(this, &ok);
}

int64_t CStream::ReadInteger64()
{
    bool ok;
    return ReadLE<int64_t>(this, &ok);
}

double CStream::ReadReal()
{
    bool ok;
    return ReadLE<double>(this, &ok);
}

bool CStream::ReadBoolean()
{
    bool ok;
    // A boolean takes four bytes in the stream, and any nonzero value counts as true.
    return ReadLE<uint32_t>(this, &ok) != 0;
}

char* CStream::ReadString()
{
    bool ok;
    const int32_t length = ReadLE<int32_t>(this, &ok);
    if (!ok)
    {
        // One to three stray bytes cannot form a length; moving to the end stops later reads from
        // taking them as data.
        m_position = std::max(m_position, m_size);
        char* empty = static_cast<char*>(TK_ALLOC_CLEAR(1));
        return empty;
    }
    if (length <= 0) return nullptr;
    // The extra cleared byte terminates the text. If the stream ends before length bytes, the rest
    // of the block stays zero and the text is simply shorter.
    char* text = static_cast<char*>(TK_ALLOC_CLEAR(static_cast<size_t>(length) + 1));
    Read(text, length);
    return text;
}

void CStream::ReadStringTo(char** out)
{
    *out = ReadString();
}

CStream* CStream::ReadStream()
{
    const int32_t length = ReadInteger();
    // The stored length is clamped to the bytes left: 100 with 40 left copies 40, and a negative
    // length gives an empty stream.
    const int64_t count = std::max<int64_t>(0, std::min<int64_t>(length, m_size - m_position));
    auto* stream = new CStream(0);
    if (count > 0) stream->Write(m_pData + m_position, count);
    m_position += count;
    stream->m_position = 0;
    return stream;
}

int64_t CStream::SkipBlock()
{
    const int32_t length = ReadInteger();
    m_position += length;
    return m_position;
}

void CStream::WriteInteger(int32_t value)
{
    WriteLE(this, value);
}

void CStream::WriteInteger64(int64_t value)
{
    WriteLE(this, value);
}

void CStream::WriteReal(double value)
{
    WriteLE(this, value);
}

void CStream::WriteBoolean(bool value)
{
    WriteLE<uint32_t>(this, value ? 1u : 0u);
}

void CStream::WriteString(const char* text)
{
    // Null and empty texts are both stored as length 0, so ReadString returns null for either. The
    // terminating NUL is not stored.
    const int32_t length = text != nullptr ? static_cast<int32_t>(std::strlen(text)) : 0;
    WriteInteger(length);
    if (length > 0) Write(text, length);
}

void CStream::ReadFile(const char* path, int skip)
{
    // The old content goes before the lookup, so a file that is not found leaves the stream empty.
    if (!m_external) TK_FREE(m_pData);
    m_pData = nullptr;
    m_size = 0;
    m_external = 0;
    int32_t length = 0;
    void* block = nullptr;
    // The save area is asked first, so a saved file hides a bundled one with the same path.
    if (CoreHooks().LoadSave_SaveFileExists(path))
        block = CoreHooks().LoadSave_ReadSaveFile(path, &length);
    else if (CoreHooks().LoadSave_BundleFileExists(path))
        block = CoreHooks().LoadSave_ReadBundleFile(path, &length);
    if (block == nullptr) return;
    if (skip < 0) skip = 0;
    // A 10-byte file with skip 4 keeps 6 bytes; with skip 12 nothing is kept.
    const int64_t size = std::max<int64_t>(0, int64_t(length) - skip);
    if (size > 0)
    {
        m_pData = static_cast<uint8_t*>(TK_ALLOC_CLEAR(size));
        std::memcpy(m_pData, static_cast<uint8_t*>(block) + skip, size);
        m_size = size;
    }
    TK_FREE(block);
}

void CStream::SaveFile(const char* path)
{
    if (m_pData == nullptr) return;
    // Streams are written into the save area like every other file the runner writes.
    const int64_t count = std::max<int64_t>(0, std::min(m_position, m_size));
    // Only the bytes before the position are written, since the size may include unused growth.
    // The hook takes a 32-bit length, so a longer stream is not written at all.
    if (count <= INT32_MAX) CoreHooks().LoadSave_WriteSaveFile(path, m_pData, static_cast<int32_t>(count));
}

int CStream::Inflate(CStream* source, CStream* destination)
{
    z_stream z = {};
    z.zalloc = ZAlloc;
    z.zfree = ZFree;
    int status = inflateInit(&z);
    if (status != Z_OK) return status;
    uint8_t in[kChunk];
    uint8_t out[kChunk];
    do
    {
        z.avail_in = static_cast<uInt>(source->Read(in, kChunk));
        // The source ended before zlib's end marker; the status is then not Z_STREAM_END and the
        // final return turns it into Z_DATA_ERROR.
        if (z.avail_in == 0) break;
        z.next_in = in;
        do
        {
            // The same input is drained until an output chunk is left partly empty: 40000 expanded
            // bytes arrive as 16384, 16384 and 7232.
            z.avail_out = kChunk;
            z.next_out = out;
            status = inflate(&z, Z_NO_FLUSH);
            if (status == Z_NEED_DICT) status = Z_DATA_ERROR;
            // Z_BUF_ERROR is left out on purpose: zlib reports it when a call can make no
            // progress, as after output that exactly filled the chunk, and more input resolves it.
            if (status == Z_DATA_ERROR || status == Z_MEM_ERROR || status == Z_STREAM_ERROR)
            {
                inflateEnd(&z);
                return status;
            }
            const int64_t produced = kChunk - z.avail_out;
            if (produced > 0 && destination->Write(out, produced) != produced)
            {
                inflateEnd(&z);
                return -1;
            }
        } while (z.avail_out == 0);
    } while (status != Z_STREAM_END);
    inflateEnd(&z);
    return status == Z_STREAM_END ? Z_OK : Z_DATA_ERROR;
}

int CStream::Deflate(CStream* source, CStream* destination, int level)
{
    z_stream z = {};
    z.zalloc = ZAlloc;
    z.zfree = ZFree;
    const int status = deflateInit(&z, level);
    if (status != Z_OK) return status;
    uint8_t in[kChunk];
    uint8_t out[kChunk];
    int flush = Z_NO_FLUSH;
    do
    {
        z.avail_in = static_cast<uInt>(source->Read(in, kChunk));
        // Decided after the read, so the last chunk itself carries Z_FINISH. An empty source
        // finishes in the first round and still yields a valid zlib stream.
        flush = source->m_position >= source->m_size ? Z_FINISH : Z_NO_FLUSH;
        z.next_in = in;
        do
        {
            z.avail_out = kChunk;
            z.next_out = out;
            deflate(&z, flush);
            const int64_t produced = kChunk - z.avail_out;
            if (produced > 0 && destination->Write(out, produced) != produced)
            {
                deflateEnd(&z);
                return -1;
            }
        } while (z.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&z);
    return Z_OK;
}

void CStream::WriteCompressed(CStream* source)
{
    const int64_t saved = source->m_position;
    source->m_position = 0;
    CStream compressed(0);
    Deflate(source, &compressed, Z_DEFAULT_COMPRESSION);
    source->m_position = saved;
    // The block's length is the temporary stream's buffer size; bytes past the compressed data are zero.
    WriteInteger(static_cast<int32_t>(compressed.m_size));
    // The trailing zeros do not disturb reading back, because Inflate stops at zlib's end marker.
    Write(compressed.m_pData, compressed.m_size);
}

CStream* ZDecompressStream(CStream* stream)
{
    const int32_t length = stream->ReadInteger();
    CStream view(0);
    // The view borrows the block's bytes, so inflating cannot read into the data after it, and the
    // outer stream already stands behind the block.
    view.CopyFrom(stream, length, true);
    DebugConsole->Output("ZDecompressStream %d\n", length);
    view.m_position = 0;
    auto* result = new CStream(0);
    const int status = CStream::Inflate(&view, result);
    if (status != 0)
    {
        delete result;
        return nullptr;
    }
    DebugConsole->Output("Done ZDecompressStream\n");
    result->m_position = 0;
    return result;
}
