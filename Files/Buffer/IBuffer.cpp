/*
 * Moves typed values, texts and raw bytes between script values and a block of memory. A typed
 * Write aligns the position, encodes the value to little-endian bytes, then grows, wraps or
 * refuses by buffer kind before storing; Read aligns the same way and decodes. Peek and Poke use
 * the same coding at a given offset and leave the position alone, while WriteData and ReadData
 * skip both coding and alignment. All of them share the data block, its size and the used size
 * that bounds text reads. Resize replaces the block, so a pointer into it must be fetched again
 * afterwards.
 */
#include "Files/Buffer/IBuffer.h"

#include "Files/Buffer/BufferEncoding.h"

#include "Files/Base/StringValue.h"
#include "Files/Base/ValueString.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Support/MemoryManager.h"

#include <algorithm>
#include <cstring>

namespace
{
// Indexed by data type number: 5 (u32) gives 4 and 9 (f64) gives 8. The two texts, 11 and 13, have
// 0 because their length comes from the text itself.
constexpr int kSizes[14] = {0, 1, 1, 2, 2, 4, 4, 2, 4, 8, 1, 0, 8, 0};

// Shifting puts the low byte first whatever the byte order of the machine: 0x1234 with length 2
// gives 34 12. The bytes pointer refers to the struct's own array, so a plain copy of the struct
// would still point into the original.
void PutLE(SBufferEncoded* out, uint64_t bits, int length)
{
    for (int i = 0; i < length; ++i)
        out->number[i] = static_cast<uint8_t>(bits >> (8 * i));
    out->bytes = out->number;
    out->length = length;
}

// Each byte is widened to 64 bits before its shift, because shifting an int by 32 or more is
// undefined. Length 0 gives 0.
uint64_t GetLE(const uint8_t* bytes, int length)
{
    uint64_t bits = 0;
    for (int i = 0; i < length; ++i)
        bits |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    return bits;
}

void SetReal(RValue* v, double d)
{
    // The old content is let go before kind and payload are overwritten, so the target must
    // already be an initialised value.
    RValue_Release(v);
    v->kind = KIND_REAL;
    v->val = d;
}

void SetInt32(RValue* v, int32_t i)
{
    RValue_Release(v);
    v->kind = KIND_INT32;
    // Clears the full 64-bit payload so that nothing of the previous value remains beside the
    // 32-bit number.
    v->v64 = 0;
    v->v32 = i;
}

void SetInt64(RValue* v, int64_t i)
{
    RValue_Release(v);
    v->kind = KIND_INT64;
    v->v64 = i;
}

// The number a data type's bytes stand for; false for types that decode to nothing (f16, the texts, others).
bool Decode(int type, const uint8_t* bytes, RValue* result)
{
    const uint64_t bits = GetLE(bytes, Buffer_SizeOf(type));
    switch (type)
    {
        case BUFFER_U8:
        case BUFFER_BOOL:
            SetInt32(result, static_cast<int32_t>(bits & 0xFF));
            return true;
        case BUFFER_S8:
            // The narrowing cast brings the sign back: byte 0xFF becomes -1 here but 255 as u8.
            SetInt32(result, static_cast<int8_t>(bits));
            return true;
        case BUFFER_U16:
            SetInt32(result, static_cast<int32_t>(bits & 0xFFFF));
            return true;
        case BUFFER_S16:
            SetInt32(result, static_cast<int16_t>(bits));
            return true;
        case BUFFER_U32:
            // The upper half of the u32 range does not fit an int32, so the result is an int64: FF
            // FF FF FF reads as 4294967295.
            SetInt64(result, static_cast<int64_t>(bits & 0xFFFFFFFFu));
            return true;
        case BUFFER_S32:
            SetInt32(result, static_cast<int32_t>(bits));
            return true;
        case BUFFER_F32:
        {
            const uint32_t b = static_cast<uint32_t>(bits);
            float f;
            std::memcpy(&f, &b, 4);
            SetReal(result, f);
            return true;
        }
        case BUFFER_F64:
        {
            double d;
            std::memcpy(&d, &bits, 8);
            SetReal(result, d);
            return true;
        }
        case BUFFER_U64:
            // The bits are kept as they are, so stored numbers from 2^63 up come back negative.
            SetInt64(result, static_cast<int64_t>(bits));
            return true;
        default:
            return false;
    }
}

// A string value holding a copy of length bytes of text.
void SetText(RValue* result, const uint8_t* text, int length)
{
    // The extra byte takes the terminator, which the bytes in the buffer need not have within the
    // given length.
    auto* copy = static_cast<char*>(TK_ALLOC(static_cast<size_t>(length) + 1));
    if (length > 0) std::memcpy(copy, text, static_cast<size_t>(length));
    copy[length] = 0;
    RValue_SetString(result, copy);
    TK_FREE(copy);
}

// The mask works only for a power of two, which Buffer_RoundAlignment provides: 0x1003 with
// alignment 16 becomes 0x1010, and an aligned address stays put.
uint8_t* AlignUp(uint8_t* p, int alignment)
{
    const uintptr_t a = static_cast<uintptr_t>(alignment);
    return reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(p) + a - 1) & ~(a - 1));
}
} // namespace

// Numbers are converted like script arguments and copied into out; texts are only pointed at.
// False means that the type has no encoding (f16 among them) or that there is no text, and out
// must then not be used.
bool Buffer_EncodeValue(int type, RValue* value, SBufferEncoded* out)
{
    switch (type)
    {
        case BUFFER_U8:
        case BUFFER_S8:
            // Just the low byte survives: 300 is stored as 44 and -1 as 0xFF.
            PutLE(out, static_cast<uint32_t>(TKGI32(value, 0)), 1);
            return true;
        case BUFFER_U16:
            PutLE(out, TKGU32(value, 0), 2);
            return true;
        case BUFFER_S16:
            PutLE(out, static_cast<uint32_t>(TKGI32(value, 0)), 2);
            return true;
        case BUFFER_U32:
            PutLE(out, TKGU32(value, 0), 4);
            return true;
        case BUFFER_S32:
            PutLE(out, static_cast<uint32_t>(TKGI32(value, 0)), 4);
            return true;
        case BUFFER_F32:
        {
            const float f = TKGF(value, 0);
            uint32_t bits;
            std::memcpy(&bits, &f, 4);
            PutLE(out, bits, 4);
            return true;
        }
        case BUFFER_F64:
        {
            const double d = TKGR(value, 0);
            uint64_t bits;
            std::memcpy(&bits, &d, 8);
            PutLE(out, bits, 8);
            return true;
        }
        case BUFFER_BOOL:
            PutLE(out, TKGB(value, 0) ? 1 : 0, 1);
            return true;
        case BUFFER_U64:
            PutLE(out, static_cast<uint64_t>(TKGI64(value, 0)), 8);
            return true;
        case BUFFER_STRING:
        case BUFFER_TEXT:
        {
            const char* text = TKGS(value, 0);
            if (text == nullptr) return false;
            // No copy is made, so the bytes are valid only until the caller releases the argument
            // texts. Write and Poke therefore store them before calling ArgReaders_ReleaseTexts.
            out->bytes = reinterpret_cast<const uint8_t*>(text);
            // The string type counts its terminator and the text type does not: "abc" takes 4
            // bytes as a string and 3 as text.
            out->length = static_cast<int>(std::strlen(text)) + (type == BUFFER_STRING ? 1 : 0);
            return true;
        }
        default:
            return false;
    }
}

int Buffer_SizeOf(int type)
{
    return type >= 0 && type < 14 ? kSizes[type] : 0;
}

int Buffer_RoundAlignment(int alignment)
{
    int rounded = 1;
    // Doubling yields a power of two, which the masks in AlignUp and AlignPosition depend on: 3
    // becomes 4, 0 stays at 1 and 5000 stops at 1024.
    while (rounded < alignment && rounded < 1024)
        rounded <<= 1;
    return rounded;
}

IBuffer::IBuffer()
{
    m_Scratch.kind = KIND_REAL;
    m_Scratch.val = 0.0;
}

IBuffer::IBuffer(int size, int kind, int alignment)
{
    if (size < 0) size = 0;
    m_Alignment = Buffer_RoundAlignment(alignment);
    // Aligning the start moves it by at most alignment - 1 bytes, so this surplus leaves size
    // usable bytes after the move.
    m_RawSize = static_cast<uint32_t>(size) + static_cast<uint32_t>(m_Alignment);
    m_pRawBlock = static_cast<uint8_t*>(TK_ALLOC_CLEAR(m_RawSize));
    m_pData = AlignUp(m_pRawBlock, m_Alignment);
    m_Size = size;
    m_Type = kind;
    // The whole block counts as used from the start, so texts can be read up to its end before
    // anything is written.
    m_UsedSize = size;
    m_Scratch.kind = KIND_REAL;
    m_Scratch.val = 0.0;
}

IBuffer::IBuffer(void* memory, int size, int kind, int alignment, bool owns)
{
    if (size < 0) size = 0;
    m_Alignment = Buffer_RoundAlignment(alignment);
    m_RawSize = static_cast<uint32_t>(size) + static_cast<uint32_t>(m_Alignment);
    // The start is not moved, so typed items in such a buffer are aligned by their offset from the
    // start and not by their address.
    m_pRawBlock = m_pData = static_cast<uint8_t*>(memory);
    m_Size = size;
    m_Type = kind;
    m_UsedSize = size;
    m_OwnsMemory = owns;
    m_Scratch.kind = KIND_REAL;
    m_Scratch.val = 0.0;
}

IBuffer::~IBuffer()
{
    // Frees the raw pointer, since m_pData may lie some bytes into the allocation.
    if (m_OwnsMemory) MemoryManager::Free(m_pRawBlock);
    m_pRawBlock = nullptr;
    m_pData = nullptr;
    RValue_Release(&m_Scratch);
}

// Adds nothing of its own; the memory is released by the base destructor.
Buffer_Standard::~Buffer_Standard() = default;

// Rounds the position up in terms of the endless stream a wrap buffer stands for. m_WrapOffset
// holds the stream offset of byte 0 modulo the alignment, which matters when the size is not a
// multiple of it. With size 10 and alignment 4, one lap leaves 2, so position 0 moves to 2, which
// is stream offset 12.
void IBuffer::AlignPosition()
{
    const int a = m_Alignment;
    m_Position = ((m_Position + m_WrapOffset + a - 1) & ~(a - 1)) - m_WrapOffset;
    if (m_Type == BUFFER_WRAP && m_Size > 0)
        while (m_Position >= m_Size)
        {
            m_WrapOffset = (m_WrapOffset + m_Size) % a;
            m_Position -= m_Size;
        }
}

// Raises the used size to end but not beyond the block; a smaller end changes nothing. The 64-bit
// parameter lets callers pass offset plus length without overflow.
void IBuffer::NoteUsed(int64_t end)
{
    m_UsedSize = static_cast<int32_t>(std::min<int64_t>(m_Size, std::max<int64_t>(m_UsedSize, end)));
}

// Needs a size above 0, which Write checks first. With resetAtEnd a write that fills the last byte
// leaves the position at 0; without it the position stays at m_Size until the next access folds
// it. In a buffer of size 4, one byte stored at 3 ends at 0 or at 4 accordingly.
void IBuffer::StoreWrapped(const uint8_t* bytes, int length, bool resetAtEnd)
{
    for (int i = 0; i < length; ++i)
    {
        if (m_Position >= m_Size)
        {
            m_Position = 0;
            m_WrapOffset = (m_WrapOffset + m_Size) % m_Alignment;
        }
        m_pData[m_Position++] = bytes[i];
        if (resetAtEnd && m_Position >= m_Size)
        {
            m_Position = 0;
            m_WrapOffset = (m_WrapOffset + m_Size) % m_Alignment;
        }
    }
}

// Read comes here when an item crosses the end. The position is folded after the last byte too, so
// it ends below m_Size.
void IBuffer::FetchWrapped(uint8_t* bytes, int length)
{
    for (int i = 0; i < length; ++i)
    {
        if (m_Position >= m_Size)
        {
            m_Position = 0;
            m_WrapOffset = (m_WrapOffset + m_Size) % m_Alignment;
        }
        bytes[i] = m_pData[m_Position++];
        if (m_Position >= m_Size)
        {
            m_Position = 0;
            m_WrapOffset = (m_WrapOffset + m_Size) % m_Alignment;
        }
    }
}

int32_t IBuffer::Write(int type, RValue* value)
{
    AlignPosition();
    // After alignment a wrap buffer is past its end only when its size is 0, so this also keeps
    // StoreWrapped away from an empty block.
    if (m_Position >= m_Size && m_Type != BUFFER_GROW) return BUFFER_NO_ROOM;
    // Encoding may create temporary texts. Each return below this mark has to release them, and
    // only after the bytes have been used.
    const int mark = ArgReaders_TextMark();
    SBufferEncoded encoded;
    if (!Buffer_EncodeValue(type, value, &encoded))
    {
        ArgReaders_ReleaseTexts(mark);
        return BUFFER_UNSUPPORTED;
    }
    const int64_t end = static_cast<int64_t>(m_Position) + encoded.length;
    if (end > m_Size && m_Type == BUFFER_GROW)
    {
        // Doubling keeps repeated small writes from reallocating each time: size 16 with an end of
        // 40 goes to 64. The count is 64-bit so that it can pass INT32_MAX before it is clamped.
        int64_t newSize = m_Size > 0 ? m_Size : 1;
        while (newSize < end)
            newSize *= 2;
        Resize(static_cast<int>(std::min<int64_t>(newSize, INT32_MAX)));
        // Resize returns no status and leaves the size as it was when the memory is in use
        // elsewhere or the allocation fails, so the size is checked again.
        if (end > m_Size)
        {
            ArgReaders_ReleaseTexts(mark);
            return BUFFER_NO_ROOM;
        }
    }
    else if (end > m_Size && m_Type != BUFFER_WRAP)
    {
        ArgReaders_ReleaseTexts(mark);
        return BUFFER_NO_ROOM;
    }
    if (m_Type == BUFFER_WRAP)
        StoreWrapped(encoded.bytes, encoded.length, type != BUFFER_U8 && type != BUFFER_S8);
    else
    {
        // An empty text has length 0 and may meet a buffer without memory; memcpy must not be
        // given a null pointer even for 0 bytes.
        if (encoded.length > 0) std::memcpy(m_pData + m_Position, encoded.bytes, static_cast<size_t>(encoded.length));
        m_Position += encoded.length;
    }
    ArgReaders_ReleaseTexts(mark);
    NoteUsed(m_Position);
    return BUFFER_OK;
}

int32_t IBuffer::Read(int type, RValue* result)
{
    // Gives the result a defined value for all refusals below and makes it a real, so those paths
    // need to set val alone.
    SetReal(result, 0.0);
    AlignPosition();
    if (m_Position >= m_Size)
    {
        result->val = BUFFER_READ_OUTSIDE;
        return BUFFER_UNSUPPORTED;
    }
    if (type == BUFFER_STRING || type == BUFFER_TEXT)
    {
        // Texts are bounded by the used size, not the block size, so one without a terminator
        // stops there.
        const int available = m_UsedSize - m_Position;
        const int length =
            available > 0 ? String_LengthWithin(reinterpret_cast<const char*>(m_pData + m_Position), available) : 0;
        SetText(result, m_pData + m_Position, length);
        // Steps over the terminator for both text types: "abc" read at 0 leaves the position at 4.
        m_Position += length + 1;
        return BUFFER_OK;
    }
    const int n = Buffer_SizeOf(type);
    uint8_t bytes[8] = {};
    if (static_cast<int64_t>(m_Position) + n > m_Size)
    {
        if (m_Type != BUFFER_WRAP)
        {
            result->val = BUFFER_READ_OUTSIDE;
            return BUFFER_UNSUPPORTED;
        }
        FetchWrapped(bytes, n);
    }
    else
    {
        if (n > 0) std::memcpy(bytes, m_pData + m_Position, static_cast<size_t>(n));
        m_Position += n;
    }
    // The position has already moved by the item's size, even for a type that does not decode: f16
    // skips 2 bytes, leaves 0.0 and reports unsupported.
    return Decode(type, bytes, result) ? BUFFER_OK : BUFFER_UNSUPPORTED;
}

// Base 0 counts from the start, 1 from the position and 2 backwards from the end; another base
// changes nothing. The new position is returned.
int32_t IBuffer::Seek(int base, int offset)
{
    switch (base)
    {
        case 0:
            // There is no upper limit: a later typed access folds the position in a wrap buffer, a
            // grow buffer fills the gap with zeros on writing, and other kinds refuse.
            m_Position = std::max(0, offset);
            m_WrapOffset = 0;
            break;
        case 1:
        {
            int64_t p = static_cast<int64_t>(m_Position) + offset;
            if (m_Type == BUFFER_WRAP && m_Size > 0)
            {
                while (p < 0)
                {
                    // Going back over the start undoes one lap of the wrap offset. With size 10,
                    // alignment 4, position 2 and wrap offset 2, a step of -5 gives position 7 and
                    // wrap offset 0, that is stream offset 12 to 7.
                    m_WrapOffset = (m_Alignment + m_WrapOffset - m_Size % m_Alignment) % m_Alignment;
                    p += m_Size;
                }
                while (p >= m_Size)
                {
                    m_WrapOffset = (m_Size + m_WrapOffset) % m_Alignment;
                    p -= m_Size;
                }
            }
            else if (p < 0)
                p = 0;
            m_Position = static_cast<int32_t>(std::min<int64_t>(p, INT32_MAX));
            break;
        }
        case 2:
            // The offset is a distance back from the end, held between 0 and the size: 3 in a
            // buffer of 10 gives 7.
            m_Position = m_Size - std::min(m_Size, std::max(0, offset));
            m_WrapOffset = 0;
            break;
        default:
            break;
    }
    return m_Position;
}

// Takes the offset as it is, without alignment. A refused offset leaves the result untouched,
// while a type that does not decode, such as a text, sets it to 0.0.
void IBuffer::Peek(int offset, int type, RValue* result)
{
    const int n = Buffer_SizeOf(type);
    if (offset < 0) return;
    if (m_Type == BUFFER_WRAP)
    {
        if (m_Size <= 0) return;
        // Folding first keeps offset + i in the loop below from overflowing near INT32_MAX.
        offset %= m_Size;
    }
    else if (offset > m_Size - n)
        return;
    SetReal(result, 0.0);
    uint8_t bytes[8] = {};
    for (int i = 0; i < n; ++i)
        bytes[i] = m_pData[m_Type == BUFFER_WRAP ? (offset + i) % m_Size : offset + i];
    Decode(type, bytes, result);
}

// Stores at the exact offset without alignment or growth. A value that does not fit is dropped
// whole, except in a wrap buffer, where it continues at 0.
void IBuffer::Poke(int offset, int type, RValue* value)
{
    if (offset < 0) return;
    const int mark = ArgReaders_TextMark();
    SBufferEncoded encoded;
    if (Buffer_EncodeValue(type, value, &encoded))
    {
        bool fits = true;
        if (m_Type == BUFFER_WRAP)
        {
            fits = m_Size > 0;
            if (fits) offset %= m_Size;
        }
        else
            fits = static_cast<int64_t>(offset) <= static_cast<int64_t>(m_Size) - encoded.length;
        if (fits)
        {
            NoteUsed(static_cast<int64_t>(offset) + encoded.length);
            for (int i = 0; i < encoded.length; ++i)
                m_pData[m_Type == BUFFER_WRAP ? (offset + i) % m_Size : offset + i] = encoded.bytes[i];
        }
    }
    ArgReaders_ReleaseTexts(mark);
}

// Builds the new block completely before the old one is let go, so a failed allocation leaves the
// buffer as it was.
void IBuffer::Resize(int newSize)
{
    // Memory in use elsewhere must stay where it is.
    if (newSize < 0 || m_RefCount > 0) return;
    // Unsigned arithmetic has room for the largest int size plus the largest alignment, 1024.
    const uint32_t rawSize = static_cast<uint32_t>(newSize) + static_cast<uint32_t>(m_Alignment);
    auto* raw = static_cast<uint8_t*>(TK_ALLOC(rawSize));
    if (raw == nullptr) return;
    uint8_t* data = AlignUp(raw, m_Alignment);
    const int keep = std::min(m_Size, newSize);
    if (keep > 0) std::memcpy(data, m_pData, static_cast<size_t>(keep));
    // The block comes uncleared from TK_ALLOC, so the added bytes are zeroed here.
    if (newSize > keep) std::memset(data + keep, 0, static_cast<size_t>(newSize - keep));
    // Memory of a caller is never freed here; the new block belongs to the buffer from now on.
    if (m_OwnsMemory) MemoryManager::Free(m_pRawBlock);
    m_OwnsMemory = true;
    m_pRawBlock = raw;
    m_RawSize = rawSize;
    m_pData = data;
    m_Size = newSize;
    // A position that no longer lies inside the block restarts at 0, and the wrap offset belongs
    // to the old lap, so it goes too.
    if (m_Position >= newSize)
    {
        m_Position = 0;
        m_WrapOffset = 0;
    }
    // Growing alone does not count the added bytes as used: 10 used bytes stay 10 when the size
    // goes to 20, unless the position is already further on.
    m_UsedSize = std::min(newSize, std::max(m_UsedSize, m_Position));
}

int32_t IBuffer::WriteString(const char* text)
{
    // A null text thus reads back as this one character and stays distinct from an empty text.
    static const char kMissingText[2] = {0x04, 0};
    RValue_SetString(&m_Scratch, text != nullptr ? text : kMissingText);
    // Goes through the virtual Write, so alignment, growth and refusal are those of the buffer's
    // class.
    const int32_t status = Write(BUFFER_STRING, &m_Scratch);
    RValue_Release(&m_Scratch);
    return status;
}

// Shares m_Scratch with WriteString; it is filled and released within each call, and the caller
// gets its own copy.
char* IBuffer::ReadString()
{
    Read(BUFFER_STRING, &m_Scratch);
    char* copy = nullptr;
    // A Read refused for its position leaves a real in the scratch value, so the kind check turns
    // that into null.
    if (m_Scratch.Kind() == KIND_STRING && m_Scratch.pString != nullptr && m_Scratch.pString->m_pText != nullptr)
        copy = String_Dup(m_Scratch.pString->m_pText);
    RValue_Release(&m_Scratch);
    return copy;
}

// Returns bytes, not elements. Fixed kinds store what fits, a grow buffer all or nothing, and a
// wrap buffer everything.
int IBuffer::WriteData(const void* source, int elementSize, int count)
{
    // The product is formed in 64 bits so that large element sizes and counts are refused and not
    // wrapped round.
    const int64_t total = static_cast<int64_t>(elementSize) * count;
    if (source == nullptr || total <= 0 || total > INT32_MAX) return 0;
    int n = static_cast<int>(total);
    const auto* bytes = static_cast<const uint8_t*>(source);
    int start = std::max(0, m_Position);
    if (m_Type == BUFFER_GROW)
    {
        if (static_cast<int64_t>(start) + n > m_Size) Resize(start + n);
        // Resize may have refused, and then nothing is written.
        if (static_cast<int64_t>(start) + n > m_Size) return 0;
    }
    else
    {
        if (m_Size < 1) return 0;
        if (m_Type == BUFFER_WRAP)
        {
            start %= m_Size;
            int written = 0;
            int at = start;
            while (written < n)
            {
                // Each run ends at the end of the block at the latest: 10 bytes at 6 in a buffer
                // of 8 go in as runs of 2 and 8, the second overwriting the first.
                const int run = std::min(n - written, m_Size - at);
                std::memcpy(m_pData + at, bytes + written, static_cast<size_t>(run));
                NoteUsed(static_cast<int64_t>(at) + run);
                written += run;
                at = (at + run) % m_Size;
            }
            m_Position = at;
            return n;
        }
        if (start >= m_Size) return 0;
        // The write is cut at the end: 5 bytes at 8 in a buffer of 10 store 2.
        n = std::min(n, m_Size - start);
    }
    std::memcpy(m_pData + start, bytes, static_cast<size_t>(n));
    m_Position = start + n;
    NoteUsed(m_Position);
    return n;
}

int IBuffer::ReadData(void* destination, int elementSize, int count)
{
    const int64_t total = static_cast<int64_t>(elementSize) * count;
    if (destination == nullptr || total <= 0 || total > INT32_MAX || m_Size < 1) return 0;
    int n = static_cast<int>(total);
    auto* bytes = static_cast<uint8_t*>(destination);
    if (m_Type == BUFFER_WRAP)
    {
        // The second modulo is needed because % keeps the sign: -3 in a buffer of 10 becomes 7.
        int at = ((m_Position % m_Size) + m_Size) % m_Size;
        int done = 0;
        // A request longer than the buffer goes round and repeats its bytes.
        while (done < n)
        {
            const int run = std::min(n - done, m_Size - at);
            std::memcpy(bytes + done, m_pData + at, static_cast<size_t>(run));
            done += run;
            at = (at + run) % m_Size;
        }
        m_Position = at;
        return n;
    }
    const int start = std::max(0, m_Position);
    if (start >= m_Size) return 0;
    // A short count tells the caller that the end was reached; the limit is the block size, not
    // the used size.
    n = std::min(n, m_Size - start);
    std::memcpy(bytes, m_pData + start, static_cast<size_t>(n));
    m_Position = start + n;
    return n;
}
