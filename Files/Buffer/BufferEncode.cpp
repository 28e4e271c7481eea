// IBuffer's encodings: base64 text in and out, MD5 and SHA-1 hex digests, zlib compression and inflation.
#include "Files/Buffer/IBuffer.h"

#include "Files/Base/StringValue.h"
#include "Files/Support/Base64.h"
#include "Files/Support/Console.h"
#include "Files/Support/Md5.h"
#include "Files/Support/MemoryManager.h"
#include "Files/Support/Sha1.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
// The digest range: wrapped for a wrap buffer (offset brought into the buffer, size not cut), else clipped. Feeds
// the bytes in runs to the digest. False for an empty buffer.
template <typename Feed> bool FeedRange(const IBuffer& b, int offset, int size, Feed feed)
{
    if (b.m_Size <= 0) return false;
    if (b.m_Type == BUFFER_WRAP)
    {
        // The remainder may be negative, so offset -2 in a buffer of 8 becomes 6. The size check
        // above keeps the division valid.
        offset %= b.m_Size;
        if (offset < 0) offset += b.m_Size;
        if (size < 0) size = b.m_Size;
    }
    else
    {
        offset = std::min(std::max(offset, 0), b.m_Size - 1);
        if (size < 0) size = b.m_Size;
        size = std::min(size, b.m_Size - offset);
    }
    // A clipped range is one run. In a wrap buffer of 8, offset 6 with size 4 feeds two bytes from
    // 6 and two from 0; the digests take input piecewise, so the split does not affect them.
    while (size > 0)
    {
        const int run = std::min(size, b.m_Size - offset);
        feed(b.m_pData + offset, run);
        size -= run;
        offset = (offset + run) % b.m_Size;
    }
    return true;
}
} // namespace

void IBuffer::Base64Encode(RValue* result, int offset, int size)
{
    if (result == nullptr) return;
    // An empty buffer still sets the result, to an empty text.
    if (!ClipRange(&offset, &size)) size = 0;
    // Four characters for each full group of three bytes, with 8 more for a last partial group and
    // the terminator: 10 bytes get 20, of which 17 are needed.
    const size_t capacity = static_cast<size_t>(size) / 3 * 4 + 8;
    auto* text = static_cast<char*>(TK_ALLOC_CLEAR(capacity));
    if (text == nullptr) return;
    // The leading colons select the library function; without them the name would find this
    // method.
    if (size > 0) ::Base64Encode(m_pData + offset, size, text);
    RValue_SetString(result, text);
    TK_FREE(text);
}

bool IBuffer::Base64Decode(const char* text, int destinationOffset, int size)
{
    if (text == nullptr) return false;
    // An upper bound for the decoded bytes: 8 characters hold at most 6 bytes and get a block of
    // 10.
    const size_t length = std::strlen(text) * 3 / 4 + 4;
    // The length is passed on as a 32-bit int below, so a larger one is refused before the casts.
    if (length > static_cast<size_t>(INT32_MAX)) return false;
    auto* block = static_cast<uint8_t*>(TK_ALLOC_CLEAR(length));
    if (block == nullptr) return false;
    ::Base64Decode(text, static_cast<int32_t>(length), block, false);
    // The whole block is copied: the decoded bytes are followed by its remaining zeros.
    LoadFromMemory(block, static_cast<int>(length), 0, size, destinationOffset);
    TK_FREE(block);
    return true;
}

// The result is left untouched when the buffer is empty. A range of size 0 in a buffer with bytes
// gives the digest of no input.
void IBuffer::MD5(RValue* result, int offset, int size)
{
    if (result == nullptr) return;
    SMD5Context context;
    MD5Context_Init(&context);
    if (!FeedRange(*this, offset, size,
                   [&context](const uint8_t* bytes, int n)
                   { MD5Context_Update(&context, bytes, static_cast<uint32_t>(n)); }))
        return;
    MD5Context_Final(&context);
    char hex[33];
    // Each step's terminator is overwritten by the next two digits; the last one lands in hex[32].
    for (int i = 0; i < 16; ++i)
        std::snprintf(hex + 2 * i, 3, "%02x", context.digest[i]);
    RValue_SetString(result, hex);
}

// Takes its range as MD5 does, and likewise leaves the result alone for an empty buffer.
void IBuffer::SHA1(RValue* result, int offset, int size)
{
    if (result == nullptr) return;
    SSHA1Context context;
    SHA1Context_Reset(&context);
    if (!FeedRange(*this, offset, size,
                   [&context](const uint8_t* bytes, int n) { SHA1Context_Input(&context, bytes, n); }))
        return;
    SHA1Context_Result(&context);
    char hex[41];
    // The digest is five 32-bit words, printed as numbers with leading zeros: 5 times 8 digits and
    // one terminator fill the 41 characters.
    for (int i = 0; i < 5; ++i)
        std::snprintf(hex + 8 * i, 9, "%08x", context.digest[i]);
    RValue_SetString(result, hex);
}

// Returns a block that the caller releases with TK_FREE, or null when there is nothing to compress
// or zlib reports an error.
uint8_t* IBuffer::Compress(int offset, int size, int* outLength)
{
    if (outLength != nullptr) *outLength = 0;
    // An empty buffer gives no output.
    if (!ClipRange(&offset, &size) || size <= 0) return nullptr;
    // Leaves room for data that does not shrink: 1000 bytes get 1000 + 10 + 12 = 1022. compress
    // reads this as the capacity and replaces it with the length it wrote.
    uLongf length = static_cast<uLongf>(size) + static_cast<uLongf>(size) / 100 + 12;
    auto* block = static_cast<uint8_t*>(TK_ALLOC(length));
    if (block == nullptr) return nullptr;
    if (compress(block, &length, m_pData + offset, static_cast<uLong>(size)) != Z_OK)
    {
        TK_FREE(block);
        return nullptr;
    }
    if (outLength != nullptr) *outLength = static_cast<int>(length);
    return block;
}

// Inflates everything up to the used size, regardless of the position. The caller owns the
// returned block; a stream that does not reach its end gives null.
uint8_t* IBuffer::Decompress(int* outLength)
{
    if (outLength != nullptr) *outLength = 0;
    if (m_pData == nullptr || m_UsedSize <= 0) return nullptr;
    // Zeroed because inflateInit reads the allocator fields, where null selects zlib's own
    // allocator.
    z_stream stream{};
    stream.next_in = m_pData;
    stream.avail_in = static_cast<uInt>(m_UsedSize);
    if (inflateInit(&stream) != Z_OK)
    {
        DebugConsole->Output("inflateInit failed with error:{0}\n");
        return nullptr;
    }
    // Used both as first capacity and least growth: 100 used bytes give 8192, 10000 give 20000.
    const int64_t step = std::max<int64_t>(8192, 2 * static_cast<int64_t>(m_UsedSize));
    int64_t capacity = std::min<int64_t>(step, BUFFER_INFLATE_LIMIT);
    auto* block = static_cast<uint8_t*>(TK_ALLOC(static_cast<size_t>(capacity)));
    // A failed allocation skips the loop and takes the common failure exit, which also ends the
    // stream.
    int result = block != nullptr ? Z_OK : Z_MEM_ERROR;
    stream.next_out = block;
    stream.avail_out = static_cast<uInt>(capacity);
    while (result == Z_OK)
    {
        result = inflate(&stream, Z_NO_FLUSH);
        // Output space left over without the end of the stream means that the input ran out or was
        // bad. The result is then not Z_STREAM_END, so truncated data counts as a failure.
        if (result == Z_STREAM_END || stream.avail_out > 0) break;
        if (result == Z_BUF_ERROR) result = Z_OK; // no output space was left: grow and go on
        if (result != Z_OK) break;
        // Output is bounded: hostile input cannot demand more than the limit.
        if (capacity >= BUFFER_INFLATE_LIMIT)
        {
            result = Z_MEM_ERROR;
            break;
        }
        // Growing by at least the block's own size keeps the copying linear in the output.
        const int64_t grown = std::min<int64_t>(capacity + std::max(step, capacity), BUFFER_INFLATE_LIMIT);
        // Kept in a second pointer so that the failure exit can still release the old block. The
        // new block may lie elsewhere, which is why next_out is set again from the capacity
        // already filled.
        auto* bigger = static_cast<uint8_t*>(TK_REALLOC(block, static_cast<size_t>(grown)));
        if (bigger == nullptr)
        {
            result = Z_MEM_ERROR;
            break;
        }
        block = bigger;
        stream.next_out = block + capacity;
        stream.avail_out = static_cast<uInt>(grown - capacity);
        capacity = grown;
    }
    if (result != Z_STREAM_END)
    {
        DebugConsole->Output("inflate failed with error:{0}\n");
        inflateEnd(&stream);
        TK_FREE(block);
        return nullptr;
    }
    inflateEnd(&stream);
    if (outLength != nullptr) *outLength = static_cast<int>(stream.total_out);
    return block;
}
