#pragma once
// The runner's binary buffer: a block of bytes with one read and write position, a kind that decides what happens
// when a value does not fit before the end, and an alignment that typed values are placed on. Scripts reach buffers
// by id through the buffer table; native code (saved games, file handles, the debugger) holds them directly.
#include "Files/Base/RValue.h"

#include <cstdint>

// Buffer kinds.
constexpr int BUFFER_FIXED = 0;
constexpr int BUFFER_GROW = 1;
constexpr int BUFFER_WRAP = 2;
constexpr int BUFFER_FAST = 3;
constexpr int BUFFER_VBUFFER = 4;
constexpr int BUFFER_NETWORK = 5;

// Data types of the typed operations.
constexpr int BUFFER_U8 = 1;
constexpr int BUFFER_S8 = 2;
constexpr int BUFFER_U16 = 3;
constexpr int BUFFER_S16 = 4;
constexpr int BUFFER_U32 = 5;
constexpr int BUFFER_S32 = 6;
constexpr int BUFFER_F16 = 7;
constexpr int BUFFER_F32 = 8;
constexpr int BUFFER_F64 = 9;
constexpr int BUFFER_BOOL = 10;
constexpr int BUFFER_STRING = 11;
constexpr int BUFFER_U64 = 12;
constexpr int BUFFER_TEXT = 13;

// Status codes of Write and Read.
constexpr int BUFFER_OK = 0;
constexpr int BUFFER_UNSUPPORTED = -1;
constexpr int BUFFER_NO_ROOM = -2;
constexpr int BUFFER_FAST_TYPE = -4;
// The real a refused Read leaves in its result.
constexpr double BUFFER_READ_OUTSIDE = -3.0;

// Bytes of a data type (0 for the texts and for numbers outside the table).
int Buffer_SizeOf(int type);
// 1 or less -> 1, then the next power of two, up to 1024.
int Buffer_RoundAlignment(int alignment);

// Decompression stops and fails when its output would pass this many bytes.
constexpr int32_t BUFFER_INFLATE_LIMIT = 256 * 1024 * 1024;

// The check of a "BUFF" header (magic, version 1, three words) at the start of a file of the save area or the game
// folder, or of a base64 text: the first 20 bytes are copied to header when it is there.
bool Buffer_ReadHeader(const char* source, bool base64Text, uint8_t* header);

class IBuffer
{
public:
    // The empty buffer: no memory, size 0, grow kind, alignment 1.
    IBuffer();
    // A cleared block of size bytes of the kind, on the rounded alignment.
    IBuffer(int size, int kind, int alignment);
    // A buffer over the caller's memory (unaligned); the memory is freed with the buffer only when owns is set.
    IBuffer(void* memory, int size, int kind, int alignment, bool owns);
    virtual ~IBuffer();
    IBuffer(const IBuffer&) = delete;
    IBuffer& operator=(const IBuffer&) = delete;

    // The virtual operations, in their fixed order (other subsystems call them through the table).
    // The typed operations; value and result are script values converted like built-in arguments.
    virtual int32_t Write(int type, RValue* value);
    virtual int32_t Read(int type, RValue* result);
    virtual int32_t Seek(int base, int offset);
    virtual void Peek(int offset, int type, RValue* result);
    virtual void Poke(int offset, int type, RValue* value);
    // The clipped range into a file of the save area; false when it cannot be written.
    virtual bool Save(const char* name, int offset, int size);
    // A file of the save area, else of the game folder, copied in at the destination offset (growing a grow buffer or
    // one of size 0); false when no file can be read.
    virtual bool Load(const char* name, int sourceOffset, int size, int destinationOffset);
    // The result becomes the base64 text of the clipped range.
    virtual void Base64Encode(RValue* result, int offset, int size);
    // Decodes the text and copies the decoded block in at the offset; false only for a null text.
    virtual bool Base64Decode(const char* text, int destinationOffset, int size);
    // The result becomes the lowercase hex digest of the range (wrapped for a wrap buffer); untouched at size 0.
    virtual void MD5(RValue* result, int offset, int size);
    virtual void SHA1(RValue* result, int offset, int size);
    // A new block of the size with the old bytes kept and the rest zeroed. A negative size, and any size while other
    // objects play from the buffer's memory (reference count above 0), change nothing.
    virtual void Resize(int newSize);
    // Copies a range of this buffer into another (clipped, or wrapped for wrap buffers on either side).
    virtual void Copy(int sourceOffset, int size, IBuffer* destination, int destinationOffset);
    // Copies of a value on every alignment boundary (or every stride bytes) of the range; gaps zeroed when asked.
    virtual void Fill(int offset, int size, int type, RValue* value, int stride, bool zeroGaps);
    // Surface pixels as RGBA rows into the buffer, and back.
    virtual void GetSurface(int surface, int mode, int offset, int rowGap);
    virtual void SetSurface(int surface, int offset, int rowGap);
    // A new tracked block holding the zlib form of the clipped range, or null; its length in outLength.
    virtual uint8_t* Compress(int offset, int size, int* outLength);
    // A new tracked block holding the inflated used bytes, or null (not zlib data, or more than
    // BUFFER_INFLATE_LIMIT bytes of output).
    virtual uint8_t* Decompress(int* outLength);

    // The block copy the bulk operations are built on: count bytes of the source block of length sourceLength from
    // sourceOffset into the destination at destinationOffset. Grow resizes the destination to fit; the wrap flags
    // continue at 0 past the end of their side. The destination offset after the last byte, or -1 when refused.
    static int32_t CopyMemory(IBuffer* destination, const uint8_t* source, int sourceLength, int sourceOffset,
                              int count, int destinationOffset, bool grow, bool wrapDestination, bool wrapSource);
    // The same between two plain blocks (no growth, no used size).
    static int32_t CopyMemoryRaw(uint8_t* destination, int destinationLength, const uint8_t* source, int sourceLength,
                                 int sourceOffset, int count, int destinationOffset, bool wrapDestination,
                                 bool wrapSource);
    // The load's copy from a caller's block; false only for a null block.
    bool LoadFromMemory(const void* block, int length, int sourceOffset, int size, int destinationOffset);
    // A new block (the caller frees it) with the clipped range, or the wrapped range when wrap is set.
    bool CopyRangeOut(uint8_t** out, int* outLength, int offset, int size, bool wrap);

    // The text and its terminating 0 (a null text is the one-character text 0x04); the write status.
    int32_t WriteString(const char* text);
    // A tracked copy (String_Dup) of the string item at the position, or null; the caller frees it.
    char* ReadString();
    // Raw bytes at the position, fwrite- and fread-style; the number of bytes moved.
    int WriteData(const void* source, int elementSize, int count);
    int ReadData(void* destination, int elementSize, int count);

    uint8_t* m_pRawBlock = nullptr;
    uint32_t m_RawSize = 0;
    uint8_t* m_pData = nullptr;
    int32_t m_Size = 0;
    int32_t m_Alignment = 1;
    int32_t m_Type = BUFFER_GROW;
    int32_t m_Position = 0;
    int32_t m_UsedSize = 0;
    int32_t m_WrapOffset = 0;
    // Objects that use the buffer's memory in place (buffer sounds): the buffer can then be neither deleted nor
    // moved.
    uint32_t m_RefCount = 0;
    RValue m_Scratch;
    bool m_OwnsMemory = true;

protected:
    void AlignPosition();
    // Stores bytes at the position, one at a time with the wrap kind's wrapping.
    void StoreWrapped(const uint8_t* bytes, int length, bool resetAtEnd);
    void FetchWrapped(uint8_t* bytes, int length);
    void NoteUsed(int64_t end);
    // Stores length bytes (zeros when bytes is null) at the stream offset, continuing at 0 past the end of a wrap
    // buffer; the used size covers them. Nothing for a non-wrap range that does not fit.
    void StoreAt(int64_t at, const uint8_t* bytes, int length);
    // The clipped range of the buffer: false for an empty buffer.
    bool ClipRange(int* offset, int* size) const;
};

// Every buffer but the fast kind.
class Buffer_Standard : public IBuffer
{
public:
    using IBuffer::IBuffer;
    ~Buffer_Standard() override;
};

// Kind 3: bytes only (buffer_u8), no alignment, growth or wrapping.
class Buffer_Fast : public IBuffer
{
public:
    using IBuffer::IBuffer;
    ~Buffer_Fast() override;

    int32_t Write(int type, RValue* value) override;
    int32_t Read(int type, RValue* result) override;
    void Peek(int offset, int type, RValue* result) override;
    void Poke(int offset, int type, RValue* value) override;
};
