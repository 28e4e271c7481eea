// Range operations of IBuffer: the block copy with its clipped and wrapped ranges, buffer-to-buffer copies and fills.
// None of them moves the position.
#include "Files/Buffer/IBuffer.h"

#include "Files/Buffer/BufferEncoding.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Support/MemoryManager.h"

#include <algorithm>
#include <cstring>

namespace
{
// Brings any value into 0 to size - 1, for a size above 0. The remainder in C++ keeps the sign of
// the value, so a negative one is lifted by size: -3 with size 10 gives -3, then 7.
int64_t Modulo(int64_t value, int64_t size)
{
    value %= size;
    return value < 0 ? value + size : value;
}

// The source side of a block copy: the offset brought into the block (modulo its length when it wraps, else clamped)
// and, without wrapping, the count cut to what the block holds. True when the source part wraps.
bool PrepareSource(int length, int* offset, int* count, bool wrap)
{
    // A wrapping source keeps its full count, even beyond the block's length, and leaves the
    // splitting to Transfer.
    if (wrap)
    {
        *offset = static_cast<int>(Modulo(*offset, length));
        // Summed in 64 bits because offset plus count may pass the int range. With length 10,
        // offset -3 becomes 7, and a count of 5 ends at 12, so the part wraps.
        return static_cast<int64_t>(*offset) + *count > length;
    }
    *offset = std::min(std::max(*offset, 0), length - 1);
    *count = std::min(*count, length - *offset);
    // The clamped range ends inside the block. With length 10, offset 12 and count 5 become 9 and
    // 1: an offset past the end still yields the last byte.
    return false;
}

// The destination side without growth: false when nothing can be written. Sets wraps when the destination part
// wraps.
bool PrepareDestination(int size, int* offset, int* count, bool wrap, bool* wraps)
{
    // Besides refusing an empty destination, this keeps Modulo from dividing by zero.
    if (size <= 0) return false;
    if (wrap)
    {
        *offset = static_cast<int>(Modulo(*offset, size));
        *wraps = static_cast<int64_t>(*offset) + *count > size;
        return true;
    }
    *offset = std::max(0, *offset);
    // An offset past the end writes nothing, unlike the source side, which falls back to the last
    // byte. A negative offset has become 0 without shortening the count: offset -2 with count 5
    // writes five bytes from 0.
    if (*offset >= size) return false;
    *count = std::min(*count, size - *offset);
    return true;
}

// Moves the bytes, in runs that continue at 0 past either end when inRuns is set. The owner's used size (when there
// is an owner) covers every run. The destination offset after the last byte.
int32_t Transfer(IBuffer* owner, uint8_t* destination, int size, const uint8_t* source, int length, int sourceOffset,
                 int count, int destinationOffset, bool inRuns)
{
    // The used size is a high-water mark: it rises to the end of a run, does not fall, and is
    // capped at the buffer's size.
    auto noteUsed = [owner](int64_t end)
    {
        if (owner != nullptr)
            owner->m_UsedSize =
                static_cast<int32_t>(std::min<int64_t>(owner->m_Size, std::max<int64_t>(owner->m_UsedSize, end)));
    };
    if (!inRuns)
    {
        // memmove, because source and destination may overlap.
        if (count > 0) std::memmove(destination + destinationOffset, source + sourceOffset, static_cast<size_t>(count));
        noteUsed(static_cast<int64_t>(destinationOffset) + count);
        // Not wrapped: a copy that ends on the last byte returns the size itself, while the run
        // loop below would return 0.
        return destinationOffset + count;
    }
    int d = destinationOffset;
    int s = sourceOffset;
    int left = count;
    while (left > 0)
    {
        // A run stops at whichever comes first: the end of the count, of the destination or of the
        // source. With size 10, length 4, d 8, s 0 and five bytes left, the runs are 2, 2 and 1
        // bytes, and the result is 3. Both offsets must start inside their blocks, or a run could
        // be empty and the loop would not advance.
        const int run = std::min({left, size - d, length - s});
        std::memmove(destination + d, source + s, static_cast<size_t>(run));
        noteUsed(static_cast<int64_t>(d) + run);
        left -= run;
        d = (d + run) % size;
        s = (s + run) % length;
    }
    return d;
}
} // namespace

// The source is prepared first because growth needs the clipped count, and growth comes before the
// destination is clipped so that nothing is cut that a larger buffer could hold. Returns the
// destination offset after the last byte, or -1 when the copy is refused.
int32_t IBuffer::CopyMemory(IBuffer* destination, const uint8_t* source, int sourceLength, int sourceOffset, int count,
                            int destinationOffset, bool grow, bool wrapDestination, bool wrapSource)
{
    if (destination == nullptr || source == nullptr || sourceLength <= 0) return -1;
    // A negative count asks for the whole source; without wrapping it is then cut to what follows
    // the offset.
    if (count < 0) count = sourceLength;
    const bool sourceWraps = PrepareSource(sourceLength, &sourceOffset, &count, wrapSource);
    bool destinationWraps = false;
    bool grown = false;
    if (grow)
    {
        destinationOffset = std::max(0, destinationOffset);
        const int64_t end = static_cast<int64_t>(destinationOffset) + count;
        // An end beyond the int range is not attempted. It then exceeds m_Size as well, so the
        // copy goes on as one without growth.
        if (end > destination->m_Size && end <= INT32_MAX) destination->Resize(static_cast<int>(end));
        // A buffer whose memory is in use keeps its size: the copy is then clipped like any other.
        grown = end <= destination->m_Size;
    }
    // A range that fits after growth needs no clipping. With size 8, offset 6 and count 5 the end
    // is 11; if Resize leaves the size at 8, the count is cut to 2, or the copy wraps when
    // wrapDestination is set.
    if (!grown &&
        !PrepareDestination(destination->m_Size, &destinationOffset, &count, wrapDestination, &destinationWraps))
        return -1;
    // A range that fits in a wrapping destination still goes through the runs, so that an end on
    // the last byte returns offset 0.
    const bool inRuns = sourceWraps || destinationWraps || (grown && wrapDestination);
    return Transfer(destination, destination->m_pData, destination->m_Size, source, sourceLength, sourceOffset, count,
                    destinationOffset, inRuns);
}

// The same copy for plain memory: there is no owner whose used size could rise and no growth, so
// destinationLength is the hard bound for writing.
int32_t IBuffer::CopyMemoryRaw(uint8_t* destination, int destinationLength, const uint8_t* source, int sourceLength,
                               int sourceOffset, int count, int destinationOffset, bool wrapDestination,
                               bool wrapSource)
{
    if (destination == nullptr || source == nullptr || sourceLength <= 0) return -1;
    if (count < 0) count = sourceLength;
    const bool sourceWraps = PrepareSource(sourceLength, &sourceOffset, &count, wrapSource);
    bool destinationWraps = false;
    if (!PrepareDestination(destinationLength, &destinationOffset, &count, wrapDestination, &destinationWraps))
        return -1;
    return Transfer(nullptr, destination, destinationLength, source, sourceLength, sourceOffset, count,
                    destinationOffset, sourceWraps || destinationWraps);
}

void IBuffer::Copy(int sourceOffset, int size, IBuffer* destination, int destinationOffset)
{
    if (destination == nullptr) return;
    // A buffer of size 0 grows whatever its type, as it has no room to clip or wrap into.
    const bool grow = destination->m_Type == BUFFER_GROW || destination->m_Size == 0;
    const bool wrapDestination = destination->m_Type == BUFFER_WRAP;
    if (destination != this)
    {
        CopyMemory(destination, m_pData, m_Size, sourceOffset, size, destinationOffset, grow, wrapDestination,
                   m_Type == BUFFER_WRAP);
        return;
    }
    // A copy within one buffer reads from a snapshot: growing would free the bytes being read.
    if (m_Size <= 0) return;
    // The whole buffer is copied, not just the range, so that offsets and wrapping mean the same
    // in the snapshot.
    auto* snapshot = static_cast<uint8_t*>(TK_ALLOC(static_cast<size_t>(m_Size)));
    if (snapshot == nullptr) return;
    std::memcpy(snapshot, m_pData, static_cast<size_t>(m_Size));
    // m_Size is passed by value, so the source length stays the snapshot's even when the call
    // resizes this buffer.
    CopyMemory(this, snapshot, m_Size, sourceOffset, size, destinationOffset, grow, wrapDestination,
               m_Type == BUFFER_WRAP);
    TK_FREE(snapshot);
}

// The result tells whether a block was given, not how many bytes arrived; the offset from
// CopyMemory is dropped. The block is read without wrapping and stays the caller's.
bool IBuffer::LoadFromMemory(const void* block, int length, int sourceOffset, int size, int destinationOffset)
{
    if (block == nullptr) return false;
    CopyMemory(this, static_cast<const uint8_t*>(block), length, sourceOffset, size, destinationOffset,
               m_Type == BUFFER_GROW || m_Size == 0, m_Type == BUFFER_WRAP, false);
    return true;
}

// Hands out a copy that the caller releases with TK_FREE. A range of no bytes succeeds with a null
// block and length 0, so callers must not take null for failure.
bool IBuffer::CopyRangeOut(uint8_t** out, int* outLength, int offset, int size, bool wrap)
{
    *out = nullptr;
    *outLength = 0;
    if (m_Size <= 0) return false;
    if (wrap)
    {
        // A wrapped range may be longer than the buffer: size 4, offset 2 and six bytes give bytes
        // 2, 3, 0, 1, 2, 3.
        offset = static_cast<int>(Modulo(offset, m_Size));
        if (size < 0) size = m_Size;
    }
    else if (!ClipRange(&offset, &size))
        return false;
    if (size == 0) return true;
    auto* block = static_cast<uint8_t*>(TK_ALLOC(static_cast<size_t>(size)));
    if (block == nullptr) return false;
    CopyMemoryRaw(block, size, m_pData, m_Size, offset, size, 0, false, wrap);
    *out = block;
    *outLength = size;
    return true;
}

// Clamps the offset to an existing byte and cuts the size to what follows it. With a buffer of 10,
// offset 4 and size -1 become 4 and 6, and offset 20 with size 5 becomes 9 and 1. Neither value is
// changed when the buffer is empty.
bool IBuffer::ClipRange(int* offset, int* size) const
{
    if (m_Size <= 0) return false;
    *offset = std::min(std::max(*offset, 0), m_Size - 1);
    if (*size < 0) *size = m_Size;
    *size = std::min(*size, m_Size - *offset);
    return true;
}

// Writes length bytes at an offset that may lie outside a wrap buffer; null bytes mean zeros.
void IBuffer::StoreAt(int64_t at, const uint8_t* bytes, int length)
{
    if (m_Size <= 0 || length <= 0) return;
    if (m_Type != BUFFER_WRAP)
    {
        // Without wrapping it is all or nothing: a value that would cross the end is not written
        // in part.
        if (at < 0 || at + length > m_Size) return;
        if (bytes != nullptr)
            std::memcpy(m_pData + at, bytes, static_cast<size_t>(length));
        else
            std::memset(m_pData + at, 0, static_cast<size_t>(length));
        NoteUsed(at + length);
        return;
    }
    int p = static_cast<int>(Modulo(at, m_Size));
    int done = 0;
    while (done < length)
    {
        // With size 8, four bytes at 6 go as two at 6 and two at 0.
        const int run = std::min(length - done, m_Size - p);
        if (bytes != nullptr)
            std::memcpy(m_pData + p, bytes + done, static_cast<size_t>(run));
        else
            std::memset(m_pData + p, 0, static_cast<size_t>(run));
        NoteUsed(static_cast<int64_t>(p) + run);
        done += run;
        p = (p + run) % m_Size;
    }
}

// Encodes the value once, then alternates value and gap until size bytes are covered. t is where
// the next bytes go, slot where the next value starts and m how much is covered. Values start
// stride bytes apart, or at multiples of the alignment when stride is not positive.
void IBuffer::Fill(int offset, int size, int type, RValue* value, int stride, bool zeroGaps)
{
    if (m_Size == 0) return;
    // Taken before encoding, since an encoded text lives among the argument texts; the exits after
    // this point release back to it.
    const int mark = ArgReaders_TextMark();
    SBufferEncoded encoded;
    if (!Buffer_EncodeValue(type, value, &encoded) || encoded.length <= 0)
    {
        ArgReaders_ReleaseTexts(mark);
        return;
    }
    if (size < 0) size = m_Size;
    if (m_Type == BUFFER_WRAP)
        offset = static_cast<int>(Modulo(offset, m_Size));
    else if (offset < 0 || offset >= m_Size)
    {
        ArgReaders_ReleaseTexts(mark);
        return;
    }
    else
        size = std::min(size, m_Size - offset);

    // A value longer than the stride is cut so that it cannot run into the next slot: four bytes
    // with stride 2 store the first two each time.
    const int n = stride > 0 ? std::min(encoded.length, stride) : encoded.length;
    const int64_t end = static_cast<int64_t>(offset) + size;
    // Without a stride an unaligned start opens with a gap: offset 2 with alignment 4 puts the
    // first value at 4.
    bool writeNext = n <= size && (stride > 0 || offset % m_Alignment == 0);
    int64_t t = offset;
    int64_t slot = offset;
    int64_t m = 0;
    const uint8_t* gapBytes = nullptr; // zeros
    // Covers bytes between values: they are zeroed, or left as they are with just the used size
    // raised over them.
    auto gap = [&](int64_t length)
    {
        if (length <= 0) return;
        if (zeroGaps)
            StoreAt(t, gapBytes, static_cast<int>(length));
        else if (m_Type != BUFFER_WRAP)
            NoteUsed(t + length);
        else
            NoteUsed(std::min<int64_t>(m_Size, Modulo(t, m_Size) + length));
    };
    while (m < size)
    {
        if (writeNext)
        {
            StoreAt(t, encoded.bytes, n);
            t += n;
            m += n;
            if (m >= size) break;
        }
        // For one-byte values from 0 with size 10 and alignment 4, the slots are 0, 4 and 8; the
        // next, 12, is cut to the end at 10, leaving a gap of one byte.
        if (stride > 0)
            slot += stride;
        else
            slot = (t + m_Alignment - 1) / m_Alignment * m_Alignment;
        slot = std::min(slot, end);
        const int64_t length = slot - t;
        gap(length);
        m += length;
        t = slot;
        writeNext = m + n <= size;
        // Without this exit an aligned t would yield the same slot again and the loop would not
        // end. With four-byte values packed into size 10, two fit and the last two bytes become
        // the gap.
        if (!writeNext && length == 0)
        {
            // The rest is shorter than one value: it is the last gap.
            gap(size - m);
            break;
        }
    }
    ArgReaders_ReleaseTexts(mark);
}
