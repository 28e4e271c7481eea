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

    // The typed operations; value and result are script values converted like built-in arguments.
    virtual int32_t Write(int type, RValue* value);
    virtual int32_t Read(int type, RValue* result);
    virtual int32_t Seek(int base, int offset);
    virtual void Peek(int offset, int type, RValue* result);
    virtual void Poke(int offset, int type, RValue* value);
    virtual void Resize(int newSize);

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
    uint32_t m_RefCount = 0;
    RValue m_Scratch;
    bool m_OwnsMemory = true;

protected:
    void AlignPosition();
    // Stores bytes at the position, one at a time with the wrap kind's wrapping.
    void StoreWrapped(const uint8_t* bytes, int length, bool resetAtEnd);
    void FetchWrapped(uint8_t* bytes, int length);
    void NoteUsed(int64_t end);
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
