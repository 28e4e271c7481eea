#include "Files/Buffer/BufferValues.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Support/MemoryManager.h"

#include "Code/ValueFixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
class IBufferTest : public testing::Test
{
protected:
    void SetUp() override { MemoryManager::Init(); }

    // Writes a value of the data type, returning the status.
    static int32_t Put(IBuffer& b, int type, RValue v)
    {
        const int32_t status = b.Write(type, &v);
        RValue_Release(&v);
        return status;
    }
    static RValue Get(IBuffer& b, int type)
    {
        RValue v;
        b.Read(type, &v);
        return v;
    }
};

TEST_F(IBufferTest, AlignmentRoundsUpToAPowerOfTwo)
{
    const int cases[][2] = {{0, 1},     {1, 1},      {2, 2},       {3, 4},      {5, 8},
                            {257, 512}, {600, 1024}, {1024, 1024}, {5000, 1024}};
    for (const auto& c : cases)
    {
        Buffer_Standard b(4, BUFFER_FIXED, c[0]);
        EXPECT_EQ(b.m_Alignment, c[1]) << c[0];
        EXPECT_EQ(reinterpret_cast<uintptr_t>(b.m_pData) % static_cast<uintptr_t>(c[1]), 0u) << c[0];
    }
}

// Each data type written and read back, with what the read gives.
TEST_F(IBufferTest, EachTypeRoundTripsToItsReadKind)
{
    struct Case
    {
        int type;
        RValue in;
        RValueKind kind;
        double expected;
        int bytes;
    };
    const Case cases[] = {
        {BUFFER_U8, MakeReal(300), KIND_INT32, 44, 1},
        {BUFFER_S8, MakeReal(-1), KIND_INT32, -1, 1},
        {BUFFER_U16, MakeReal(70000), KIND_INT32, 4464, 2},
        {BUFFER_S16, MakeReal(-2), KIND_INT32, -2, 2},
        {BUFFER_U32, MakeReal(-1), KIND_INT64, 4294967295.0, 4},
        {BUFFER_S32, MakeInt64(-70000), KIND_INT32, -70000, 4},
        {BUFFER_F32, MakeReal(1.5), KIND_REAL, 1.5, 4},
        {BUFFER_F64, MakeReal(0.1), KIND_REAL, 0.1, 8},
        {BUFFER_BOOL, MakeReal(0.7), KIND_INT32, 1, 1},
        {BUFFER_U64, MakeInt64(int64_t(1) << 40), KIND_INT64, 1099511627776.0, 8},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        Buffer_Standard b(16, BUFFER_FIXED, 1);
        ASSERT_EQ(Put(b, c.type, c.in), BUFFER_OK);
        EXPECT_EQ(b.m_Position, c.bytes);
        b.Seek(0, 0);
        RValue out;
        EXPECT_EQ(b.Read(c.type, &out), BUFFER_OK); // every number type reads as a success
        ASSERT_EQ(out.Kind(), c.kind);
        const double value = c.kind == KIND_REAL ? out.val : c.kind == KIND_INT32 ? out.v32 : double(out.v64);
        EXPECT_EQ(value, c.expected);
        EXPECT_EQ(b.m_Position, c.bytes);
    }
}

TEST_F(IBufferTest, StringsAndTexts)
{
    Buffer_Standard b(16, BUFFER_FIXED, 1);
    EXPECT_EQ(Put(b, BUFFER_STRING, MakeString("ab")), BUFFER_OK);
    EXPECT_EQ(b.m_Position, 3);
    EXPECT_EQ(Put(b, BUFFER_TEXT, MakeString("cd")), BUFFER_OK);
    EXPECT_EQ(b.m_Position, 5);
    // A number is written as its text.
    EXPECT_EQ(Put(b, BUFFER_STRING, MakeReal(7)), BUFFER_OK);
    b.Seek(0, 0);
    RValue first = Get(b, BUFFER_STRING);
    EXPECT_EQ(TextOf(first), "ab");
    RValue joined = Get(b, BUFFER_STRING); // "cd" has no terminator: the text runs on into "7"
    EXPECT_EQ(TextOf(joined), "cd7");
    RValue_Release(&first);
    RValue_Release(&joined);

    // Reading where no 0 byte follows stops at the used size.
    Buffer_Standard tail(8, BUFFER_GROW, 1);
    tail.m_UsedSize = 0;
    Put(tail, BUFFER_TEXT, MakeString("xyz"));
    EXPECT_EQ(tail.m_UsedSize, 3);
    tail.m_pData[3] = 'Q'; // beyond what was written
    tail.Seek(0, 0);
    RValue cut = Get(tail, BUFFER_STRING);
    EXPECT_EQ(TextOf(cut), "xyz");
    RValue_Release(&cut);

    // The native forms: a null text is the one-character text 0x04; ReadString hands out a copy.
    Buffer_Standard native(0, BUFFER_GROW, 1);
    native.WriteString("name");
    native.WriteString(nullptr);
    native.Seek(0, 0);
    char* name = native.ReadString();
    char* missing = native.ReadString();
    EXPECT_STREQ(name, "name");
    EXPECT_STREQ(missing, "\x04");
    MemoryManager::Free(name);
    MemoryManager::Free(missing);
    EXPECT_EQ(native.m_Scratch.Kind(), KIND_UNDEFINED);
}

TEST_F(IBufferTest, FixedBufferAlignsAndRefusesWhenFull)
{
    Buffer_Standard b(8, BUFFER_FIXED, 4);
    EXPECT_EQ(Put(b, BUFFER_U8, MakeReal(1)), BUFFER_OK);
    EXPECT_EQ(Put(b, BUFFER_U32, MakeReal(0x01020304)), BUFFER_OK);
    EXPECT_EQ(b.m_Position, 8);
    EXPECT_EQ(b.m_pData[4], 0x04);
    EXPECT_EQ(b.m_pData[7], 0x01);
    EXPECT_EQ(Put(b, BUFFER_U8, MakeReal(9)), BUFFER_NO_ROOM);

    // A value that does not fit stores nothing and leaves the position aligned.
    Buffer_Standard small(6, BUFFER_FIXED, 1);
    small.Seek(0, 4);
    EXPECT_EQ(Put(small, BUFFER_U32, MakeReal(-1)), BUFFER_NO_ROOM);
    EXPECT_EQ(small.m_Position, 4);
    EXPECT_EQ(small.m_pData[4], 0);

    // A read at the end gives -1 with the real -3.
    RValue out = Get(b, BUFFER_U8);
    EXPECT_EQ(out.Kind(), KIND_REAL);
    EXPECT_EQ(out.val, -3.0);
    EXPECT_EQ(b.Read(BUFFER_U8, &out), BUFFER_UNSUPPORTED);
    // f16 and unknown types are refused.
    EXPECT_EQ(Put(small, BUFFER_F16, MakeReal(1)), BUFFER_UNSUPPORTED);
    EXPECT_EQ(Put(small, 99, MakeReal(1)), BUFFER_UNSUPPORTED);
}

TEST_F(IBufferTest, GrowBufferDoublesAndKeepsItsBytes)
{
    Buffer_Standard b(4, BUFFER_GROW, 1);
    Put(b, BUFFER_F64, MakeReal(2.5));
    EXPECT_EQ(b.m_Size, 8);
    Put(b, BUFFER_F64, MakeReal(-4.0));
    EXPECT_EQ(b.m_Size, 16);
    b.Seek(0, 0);
    RValue first = Get(b, BUFFER_F64);
    EXPECT_EQ(first.val, 2.5);

    // The empty buffer grows on its first write.
    Buffer_Standard empty;
    EXPECT_EQ(Put(empty, BUFFER_S32, MakeReal(5)), BUFFER_OK);
    EXPECT_GE(empty.m_Size, 4);
    EXPECT_EQ(empty.m_UsedSize, 4);
}

TEST_F(IBufferTest, WrapBufferKeepsValuesOnTheStreamsAlignment)
{
    Buffer_Standard b(6, BUFFER_WRAP, 4);
    Put(b, BUFFER_U32, MakeReal(0x11111111));
    EXPECT_EQ(b.m_Position, 4);
    Put(b, BUFFER_U32, MakeReal(0x22222222));
    EXPECT_EQ(b.m_WrapOffset, 2);
    EXPECT_EQ(b.m_Position, 2);
    Put(b, BUFFER_U32, MakeReal(0x33333333));
    EXPECT_EQ(b.m_WrapOffset, 0);
    EXPECT_EQ(b.m_Position, 0);
    const uint8_t expected[6] = {0x22, 0x22, 0x33, 0x33, 0x33, 0x33};
    EXPECT_EQ(std::memcmp(b.m_pData, expected, 6), 0);

    // Raw bytes continue at 0 past the end.
    Buffer_Standard raw(4, BUFFER_WRAP, 1);
    raw.Seek(0, 3);
    const uint8_t bytes[3] = {1, 2, 3};
    EXPECT_EQ(raw.WriteData(bytes, 1, 3), 3);
    EXPECT_EQ(raw.m_Position, 2);
    EXPECT_EQ(raw.m_pData[3], 1);
    EXPECT_EQ(raw.m_pData[1], 3);
    uint8_t back[3] = {};
    raw.Seek(0, 3);
    EXPECT_EQ(raw.ReadData(back, 1, 3), 3);
    EXPECT_EQ(std::memcmp(back, bytes, 3), 0);
}

// A read that runs past the end of a wrap buffer takes the rest of its bytes from the start, and the stream's
// alignment goes on from where the wrapped stream is.
TEST_F(IBufferTest, WrapBufferReadsContinueAtTheStart)
{
    Buffer_Standard b(6, BUFFER_WRAP, 4);
    const uint8_t bytes[6] = {0x33, 0x44, 0x55, 0x66, 0x11, 0x22};
    std::memcpy(b.m_pData, bytes, 6);
    b.m_UsedSize = 6;
    b.Seek(0, 4);
    RValue word = Get(b, BUFFER_U32);
    EXPECT_EQ(word.Kind(), KIND_INT64);
    EXPECT_EQ(word.v64, 0x44332211);
    EXPECT_EQ(b.m_Position, 2);
    EXPECT_EQ(b.m_WrapOffset, 2);
    // Stream offset 8 is the next boundary: it is byte 2 of the block.
    RValue half = Get(b, BUFFER_U16);
    EXPECT_EQ(half.v32, 0x6655);
    EXPECT_EQ(b.m_Position, 4);
    EXPECT_EQ(b.m_WrapOffset, 2);

    // After a value that ends exactly at the end, the next one is read from the start.
    Buffer_Standard exact(6, BUFFER_WRAP, 2);
    std::memcpy(exact.m_pData, bytes, 6);
    exact.Seek(0, 4);
    EXPECT_EQ(Get(exact, BUFFER_U16).v32, 0x2211);
    EXPECT_EQ(exact.m_Position, 6);
    EXPECT_EQ(Get(exact, BUFFER_U16).v32, 0x4433);
    EXPECT_EQ(exact.m_Position, 2);
    EXPECT_EQ(exact.m_WrapOffset, 0);

    // A position whose next boundary lies past the end goes round to the boundary's place in the block.
    Buffer_Standard round(6, BUFFER_WRAP, 4);
    std::memcpy(round.m_pData, bytes, 6);
    round.Seek(0, 5);
    EXPECT_EQ(Get(round, BUFFER_U16).v32, 0x6655);
    EXPECT_EQ(round.m_Position, 4);
    EXPECT_EQ(round.m_WrapOffset, 2);
}

// Raw writes and reads move what fits: a fixed buffer clips at its end, a grow buffer grows to hold the bytes, a wrap
// buffer goes on from the start; nothing at all for no bytes, no block or a position past a fixed end.
TEST_F(IBufferTest, RawWritesAndReadsMoveWhatFits)
{
    const uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
    const struct
    {
        const char* what;
        int kind, size, position, elementSize, count;
        int moved, positionAfter, sizeAfter;
        const char* contents; // the block after the write, as digits
    } cases[] = {
        {"fixed, all fits", BUFFER_FIXED, 8, 1, 2, 3, 6, 7, 8, "01234560"},
        {"fixed, clipped at the end", BUFFER_FIXED, 4, 2, 1, 6, 2, 4, 4, "0012"},
        {"fixed, from its end", BUFFER_FIXED, 4, 4, 1, 2, 0, 4, 4, "0000"},
        {"fixed, past its end", BUFFER_FIXED, 4, 9, 1, 2, 0, 9, 4, "0000"},
        {"grow, grows", BUFFER_GROW, 2, 1, 3, 2, 6, 7, 7, "0123456"},
        {"wrap, goes on at the start", BUFFER_WRAP, 4, 3, 1, 3, 3, 2, 4, "2301"},
        {"no bytes", BUFFER_FIXED, 4, 0, 1, 0, 0, 0, 4, "0000"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Buffer_Standard b(c.size, c.kind, 1);
        b.m_Position = c.position;
        EXPECT_EQ(b.WriteData(bytes, c.elementSize, c.count), c.moved);
        EXPECT_EQ(b.m_Position, c.positionAfter);
        ASSERT_EQ(b.m_Size, c.sizeAfter);
        std::string digits;
        for (int i = 0; i < b.m_Size; ++i)
            digits += static_cast<char>('0' + b.m_pData[i]);
        EXPECT_EQ(digits, c.contents);

        // Reading back from where the write began gives what it wrote.
        b.m_Position = c.position;
        uint8_t back[8] = {};
        EXPECT_EQ(b.ReadData(back, c.elementSize, c.count), c.moved);
        EXPECT_EQ(std::memcmp(back, bytes, static_cast<size_t>(c.moved)), 0);
    }
    Buffer_Standard b(4, BUFFER_FIXED, 1);
    EXPECT_EQ(b.WriteData(nullptr, 1, 2), 0);
    uint8_t back[4] = {};
    EXPECT_EQ(b.ReadData(nullptr, 1, 2), 0);
    EXPECT_EQ(b.ReadData(back, -1, 2), 0);
    Buffer_Standard empty(0, BUFFER_WRAP, 1);
    EXPECT_EQ(empty.ReadData(back, 1, 2), 0);
    RValue untouched = MakeReal(7);
    empty.Peek(0, BUFFER_U8, &untouched);
    EXPECT_EQ(untouched.val, 7) << "a wrap buffer of no bytes has nothing to peek";
}

TEST_F(IBufferTest, ReadsOfUnsignedAndSignedWords)
{
    Buffer_Standard b(4, BUFFER_FIXED, 1);
    std::memset(b.m_pData, 0xFF, 4);
    RValue u = Get(b, BUFFER_U32);
    EXPECT_EQ(u.Kind(), KIND_INT64);
    EXPECT_EQ(u.v64, 4294967295LL);
    b.Seek(0, 0);
    RValue s = Get(b, BUFFER_S32);
    EXPECT_EQ(s.Kind(), KIND_INT32);
    EXPECT_EQ(s.v32, -1);
}

TEST_F(IBufferTest, SeekFromEachBase)
{
    Buffer_Standard b(10, BUFFER_FIXED, 1);
    EXPECT_EQ(b.Seek(2, 2), 8);
    EXPECT_EQ(b.Seek(2, 20), 0);
    EXPECT_EQ(b.Seek(1, -5), 0);
    EXPECT_EQ(b.Seek(0, 50), 50);
    EXPECT_EQ(Put(b, BUFFER_U8, MakeReal(1)), BUFFER_NO_ROOM);
    EXPECT_EQ(b.Seek(7, 3), 50);

    Buffer_Standard wrap(6, BUFFER_WRAP, 4);
    EXPECT_EQ(wrap.Seek(1, 8), 2);
    EXPECT_EQ(wrap.m_WrapOffset, 2);
    EXPECT_EQ(wrap.Seek(1, -8), 0);
    EXPECT_EQ(wrap.m_WrapOffset, 0);
    // A seek from the start or from the end begins the stream's alignment again.
    for (int base : {0, 2})
    {
        SCOPED_TRACE(base);
        EXPECT_EQ(wrap.Seek(1, 8), 2);
        ASSERT_EQ(wrap.m_WrapOffset, 2);
        EXPECT_EQ(wrap.Seek(base, 1), base == 0 ? 1 : 5);
        EXPECT_EQ(wrap.m_WrapOffset, 0);
        wrap.Seek(0, 0);
    }
}

// The bytes left after the position, which the saved-state readers cut their counts to: none at the end or past it.
TEST_F(IBufferTest, BytesLeftAfterThePosition)
{
    Buffer_Standard b(10, BUFFER_FIXED, 1);
    const struct
    {
        int position, left;
        bool atEnd;
    } cases[] = {{0, 10, false}, {3, 7, false}, {9, 1, false}, {10, 0, true}, {50, 0, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.position);
        b.Seek(0, c.position);
        EXPECT_EQ(Buffer_Remaining(&b), c.left);
        EXPECT_EQ(Buffer_AtEnd(&b), c.atEnd);
    }
}

TEST_F(IBufferTest, PeekAndPokeLeaveThePositionAlone)
{
    Buffer_Standard b(16, BUFFER_FIXED, 8);
    RValue value = MakeReal(1.5);
    b.Poke(0, BUFFER_F64, &value);
    RValue big = MakeInt64(int64_t(1) << 50);
    b.Poke(8, BUFFER_U64, &big);
    EXPECT_EQ(b.m_Position, 0);
    RValue out = MakeReal(0);
    b.Peek(0, BUFFER_F64, &out);
    EXPECT_EQ(out.val, 1.5);
    b.Peek(8, BUFFER_U64, &out);
    EXPECT_EQ(out.Kind(), KIND_INT64);
    EXPECT_EQ(out.v64, int64_t(1) << 50);

    // Beyond the end (or before the start) the result is left as it was; a poke there stores nothing.
    RValue untouched = MakeReal(42);
    b.Peek(12, BUFFER_F64, &untouched);
    b.Peek(-1, BUFFER_U8, &untouched);
    EXPECT_EQ(untouched.val, 42);
    b.Poke(15, BUFFER_U32, &value);
    EXPECT_EQ(b.m_pData[15], 0);
    // Texts peek as 0.
    b.Peek(0, BUFFER_STRING, &untouched);
    EXPECT_EQ(untouched.Kind(), KIND_REAL);
    EXPECT_EQ(untouched.val, 0);
}

TEST_F(IBufferTest, ResizeKeepsBytesAndPutsAPositionPastTheEndBack)
{
    Buffer_Standard b(8, BUFFER_FIXED, 1);
    Put(b, BUFFER_S32, MakeReal(77));
    Put(b, BUFFER_S32, MakeReal(88));
    b.Resize(16);
    EXPECT_EQ(b.m_Position, 8);
    for (int i = 8; i < 16; ++i)
        EXPECT_EQ(b.m_pData[i], 0);
    b.Resize(6);
    EXPECT_EQ(b.m_Position, 0);
    RValue first = Get(b, BUFFER_S32);
    EXPECT_EQ(first.v32, 77);
    EXPECT_LE(b.m_UsedSize, 6);

    // A buffer over memory it does not own takes the new block as its own and leaves the caller's alone.
    uint8_t caller[4] = {9, 9, 9, 9};
    Buffer_Standard view(caller, 4, BUFFER_FIXED, 1, false);
    view.Resize(8);
    EXPECT_NE(view.m_pData, caller);
    EXPECT_EQ(view.m_pData[3], 9);
    EXPECT_TRUE(view.m_OwnsMemory);
}

TEST_F(IBufferTest, FastBufferTakesBytesOnly)
{
    Buffer_Fast b(2, BUFFER_FAST, 16);
    EXPECT_EQ(Put(b, BUFFER_S32, MakeReal(1)), BUFFER_FAST_TYPE);
    EXPECT_EQ(Put(b, BUFFER_U8, MakeReal(200)), BUFFER_OK);
    EXPECT_EQ(Put(b, BUFFER_U8, MakeReal(201)), BUFFER_OK);
    EXPECT_EQ(Put(b, BUFFER_U8, MakeReal(202)), BUFFER_NO_ROOM);
    b.Seek(0, 0);
    RValue out = Get(b, BUFFER_U8);
    EXPECT_EQ(out.Kind(), KIND_REAL);
    EXPECT_EQ(out.val, 200);
    EXPECT_EQ(b.Read(BUFFER_U16, &out), BUFFER_FAST_TYPE);
}

TEST_F(IBufferTest, NativeTypedValues)
{
    Buffer_Standard b(0, BUFFER_GROW, 1);
    Buffer_WriteS32(&b, -5);
    Buffer_WriteU32(&b, 0xFFFFFFF0u);
    Buffer_WriteF32(&b, 0.25f);
    Buffer_WriteF64(&b, 1e300);
    Buffer_WriteU64(&b, 0xFEDCBA9876543210ull);
    Buffer_WriteBool(&b, true);
    b.Seek(0, 0);
    EXPECT_EQ(Buffer_ReadS32(&b), -5);
    EXPECT_EQ(Buffer_ReadU32(&b), 0xFFFFFFF0u);
    EXPECT_EQ(Buffer_ReadF32(&b), 0.25f);
    EXPECT_EQ(Buffer_ReadF64(&b), 1e300);
    EXPECT_EQ(Buffer_ReadU64(&b), 0xFEDCBA9876543210ull);
    EXPECT_TRUE(Buffer_ReadBool(&b));
}
// A wrap buffer's peeks and pokes take the offset round the size and run on across the end.
TEST_F(IBufferTest, WrapPeeksAndPokesGoRoundTheEnd)
{
    Buffer_Standard b(6, BUFFER_WRAP, 1);
    RValue value = MakeReal(0x04030201);
    b.Poke(10, BUFFER_U32, &value);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(b.m_pData), 6), std::string("\3\4\0\0\1\2", 6));
    EXPECT_EQ(b.m_Position, 0);
    for (int offset : {4, 10, 16})
    {
        SCOPED_TRACE(offset);
        RValue out = MakeReal(0);
        b.Peek(offset, BUFFER_U32, &out);
        EXPECT_EQ(out.Kind(), KIND_INT64);
        EXPECT_EQ(out.v64, 0x04030201);
    }
    RValue out = MakeReal(0);
    b.Peek(7, BUFFER_U8, &out);
    EXPECT_EQ(out.v32, 4);
    b.Peek(5, BUFFER_U16, &out);
    EXPECT_EQ(out.v32, 0x0302);
    // The largest offset is taken round the size before the bytes after it are counted: 2147483647 is 1 past a
    // multiple of 6.
    b.Peek(INT32_MAX, BUFFER_U32, &out);
    EXPECT_EQ(out.v64, 0x01000004);
    RValue word = MakeReal(0x0A0B0C0D);
    b.Poke(INT32_MAX, BUFFER_U32, &word);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(b.m_pData), 6), std::string("\3\x0D\x0C\x0B\x0A\2", 6));
}

// A range copied out of a wrap buffer starts at the offset taken round the size and runs on across the end; a
// negative size takes the whole buffer.
TEST_F(IBufferTest, WrappedRangesCopiedOut)
{
    Buffer_Standard b(6, BUFFER_WRAP, 1);
    std::memcpy(b.m_pData, "abcdef", 6);
    const struct
    {
        int offset, size;
        const char* expected;
    } cases[] = {{10, 4, "efab"}, {4, -1, "efabcd"}, {-1, 3, "fab"}, {2, 2, "cd"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.offset);
        uint8_t* out = nullptr;
        int length = -1;
        ASSERT_TRUE(b.CopyRangeOut(&out, &length, c.offset, c.size, true));
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out), static_cast<size_t>(length)), c.expected);
        TK_FREE(out);
    }
    Buffer_Standard none(0, BUFFER_WRAP, 1);
    uint8_t* out = reinterpret_cast<uint8_t*>(&none);
    int length = 5;
    EXPECT_FALSE(none.CopyRangeOut(&out, &length, 0, 4, true));
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(length, 0);
}

// A number stored as text is turned into a text that the store gives back, whether it stored it or not.
TEST_F(IBufferTest, ANumberStoredAsTextLeavesNoTextBehind)
{
    const int mark = ArgReaders_TextMark();
    // Its text is "12.50".
    RValue number = MakeReal(12.5);
    struct SCase
    {
        const char* what;
        int size, kind;
        void (*store)(IBuffer&, RValue*);
        int used;
    };
    const SCase cases[] = {
        {"write", 16, BUFFER_FIXED, [](IBuffer& b, RValue* v) { b.Write(BUFFER_STRING, v); }, 6},
        {"write with no room", 3, BUFFER_FIXED, [](IBuffer& b, RValue* v) { b.Write(BUFFER_STRING, v); }, 0},
        {"write that cannot grow", 2, BUFFER_GROW,
         [](IBuffer& b, RValue* v)
         {
             b.m_RefCount = 1;
             b.Write(BUFFER_STRING, v);
             b.m_RefCount = 0;
         },
         0},
        {"write round the end", 3, BUFFER_WRAP, [](IBuffer& b, RValue* v) { b.Write(BUFFER_TEXT, v); }, 2},
        {"poke", 8, BUFFER_FIXED, [](IBuffer& b, RValue* v) { b.Poke(1, BUFFER_STRING, v); }, 7},
        {"poke past the end", 4, BUFFER_FIXED, [](IBuffer& b, RValue* v) { b.Poke(1, BUFFER_STRING, v); }, 0},
        {"fill", 8, BUFFER_FIXED, [](IBuffer& b, RValue* v) { b.Fill(0, -1, BUFFER_TEXT, v, -1, true); }, 8},
        {"fill past the end", 8, BUFFER_FIXED, [](IBuffer& b, RValue* v) { b.Fill(8, -1, BUFFER_TEXT, v, -1, true); },
         0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        Buffer_Standard b(c.size, c.kind, 1);
        b.m_UsedSize = 0;
        c.store(b, &number);
        EXPECT_EQ(ArgReaders_TextMark(), mark);
        EXPECT_EQ(b.m_UsedSize, c.used);
        ArgReaders_ReleaseTexts(mark);
    }
}
} // namespace
