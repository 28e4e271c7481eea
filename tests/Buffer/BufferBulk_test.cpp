#include "Buffer/BufferFixture.h"

#include "Files/Support/Console.h"

#include "support/ConsoleCapture.h"
#include "support/TempSaveArea.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>

namespace
{
using BufferBulkTest = BufferBuiltinTest;

std::string Seq(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s.push_back(static_cast<char>('a' + i));
    return s;
}

// Debug console lines of a test.
TEST_F(BufferBulkTest, ResizeRulesForSizesAndMemory)
{
    Buffer_Standard b(4, BUFFER_FIXED, 1);
    b.Resize(-5);
    EXPECT_EQ(b.m_Size, 4);
    // A buffer over memory it does not own takes a block of its own and leaves the caller's alone.
    uint8_t callers[4] = {1, 2, 3, 4};
    {
        Buffer_Standard over(callers, 4, BUFFER_FIXED, 1, false);
        over.Resize(6);
        EXPECT_NE(over.m_pData, callers);
        EXPECT_TRUE(over.m_OwnsMemory);
        EXPECT_EQ(std::memcmp(over.m_pData, "\1\2\3\4\0\0", 6), 0);
    }
    EXPECT_EQ(callers[3], 4);
    // Size 0: a grow buffer grows to fit its first value; a wrap buffer does nothing.
    RValue d = MakeReal(1.5);
    Buffer_Standard grow;
    grow.Seek(0, 3);
    EXPECT_EQ(grow.Write(BUFFER_F64, &d), BUFFER_OK);
    EXPECT_GE(grow.m_Size, 11);
    Buffer_Standard wrap(0, BUFFER_WRAP, 4);
    EXPECT_EQ(wrap.Write(BUFFER_U32, &d), BUFFER_NO_ROOM);
    wrap.Poke(3, BUFFER_U8, &d);
    wrap.Fill(0, -1, BUFFER_U8, &d, -1, true);
    uint8_t out[4];
    EXPECT_EQ(wrap.WriteData(out, 1, 4), 0);
    EXPECT_EQ(wrap.ReadData(out, 1, 4), 0);
    RValue peeked = MakeReal(7);
    wrap.Peek(1, BUFFER_U8, &peeked);
    EXPECT_EQ(peeked.val, 7);
    EXPECT_EQ(wrap.Seek(1, 9), 9);
}

TEST_F(BufferBulkTest, CopiesOverClippedAndWrappedRanges)
{
    struct SCase
    {
        const char* what;
        int sourceKind;
        int sourceOffset, size;
        int destinationKind, destinationSize, destinationOffset;
        std::string expected;
    };
    const std::string z(1, '\0');
    const SCase cases[] = {
        {"fixed source clips", BUFFER_FIXED, 8, 10, BUFFER_FIXED, 10, 0, "ijkl" + std::string(6, '\0')},
        {"wrap source continues at 0", BUFFER_WRAP, 8, 10, BUFFER_FIXED, 10, 0, "ijklabcdef"},
        {"grow destination fits exactly", BUFFER_FIXED, 0, 10, BUFFER_GROW, 4, 2, z + z + "abcdefghij"},
        {"fixed destination clips", BUFFER_FIXED, 0, 10, BUFFER_FIXED, 4, 1, z + "abc"},
        {"wrap destination wraps", BUFFER_FIXED, 0, 3, BUFFER_WRAP, 4, 2, "c" + z + "ab"},
        {"negative size takes all", BUFFER_FIXED, -4, -1, BUFFER_GROW, 0, 0, Seq(12)},
        {"zero size copies nothing", BUFFER_FIXED, 2, 0, BUFFER_FIXED, 4, 0, std::string(4, '\0')},
        {"zero size grows nothing", BUFFER_FIXED, 0, 0, BUFFER_GROW, 0, 0, ""},
    };
    for (const SCase& c : cases)
    {
        const int source = BufferWith(Seq(12), c.sourceKind);
        const int destination = Buffer_Create(c.destinationSize, c.destinationKind, 1);
        Real("buffer_copy", {source, c.sourceOffset, c.size, destination, c.destinationOffset});
        EXPECT_EQ(Bytes(destination), c.expected) << c.what;
        Buffer_Free(source);
        Buffer_Free(destination);
    }
    // A refused copy leaves the destination alone; the raw copy works the same between plain blocks.
    uint8_t block[4] = {9, 9, 9, 9};
    EXPECT_EQ(IBuffer::CopyMemoryRaw(block, 4, reinterpret_cast<const uint8_t*>("abcdef"), 6, 0, 3, 4, false, false),
              -1);
    EXPECT_EQ(IBuffer::CopyMemoryRaw(block, 4, reinterpret_cast<const uint8_t*>("abcdef"), 6, 4, 3, 3, true, true), 2);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block), 4), "fa\x09"
                                                              "e");
}

// The script's copy refuses one buffer on both sides; a buffer's own copy into itself reads the bytes as they were
// before it, also when the copy grows the buffer, and a copy to a fixed buffer starting past its end changes nothing.
TEST_F(BufferBulkTest, CopiesWithinOneBufferReadTheBytesAsTheyWere)
{
    {
        ErrorCapture errors;
        const int id = BufferWith(Seq(8));
        Real("buffer_copy", {id, 0, 4, id, 2});
        EXPECT_TRUE(errors.Contains("Source and Destination buffers can't be the same")) << errors.Text();
        EXPECT_EQ(Bytes(id), Seq(8));
        Buffer_Free(id);
    }
    const struct
    {
        const char* what;
        int kind, size, sourceOffset, count, destinationOffset;
        std::string expected;
    } cases[] = {
        {"forward overlap", BUFFER_FIXED, 8, 0, 4, 2, "ababcdgh"},
        {"backward overlap", BUFFER_FIXED, 8, 2, 4, 0, "cdefefgh"},
        {"grows past its end", BUFFER_GROW, 4, 0, 4, 2, "ababcd"},
        {"wraps past its end", BUFFER_WRAP, 4, 0, 3, 2, "cbab"},
        {"starts past a fixed end", BUFFER_FIXED, 4, 0, 2, 6, "abcd"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const int id = BufferWith(Seq(c.size), c.kind);
        IBuffer* buffer = Buffer_Get(id);
        buffer->Copy(c.sourceOffset, c.count, buffer, c.destinationOffset);
        EXPECT_EQ(Bytes(id), c.expected);
        Buffer_Free(id);
    }
    // An empty buffer copied into itself stays empty.
    Buffer_Standard empty(0, BUFFER_FIXED, 1);
    empty.Copy(0, 4, &empty, 0);
    EXPECT_EQ(empty.m_Size, 0);
}

TEST_F(BufferBulkTest, FillsPlaceValuesOnTheAlignmentAndZeroTheGaps)
{
    struct SCase
    {
        const char* what;
        int size, alignment, offset, type, value, fill;
        std::string expected;
    };
    const std::string z(1, '\0');
    const SCase cases[] = {
        {"u32, alignment 1", 10, 1, 0, BUFFER_U32, 7, -1, "\7" + z + z + z + "\7" + z + z + z + z + z},
        {"u32, alignment 8", 10, 8, 0, BUFFER_U32, 7, -1, "\7" + std::string(9, '\0')},
        {"u8 from 1, alignment 4", 8, 4, 1, BUFFER_U8, 255, 6, "x" + z + z + z + "\xff" + z + z + "x"},
    };
    for (const SCase& c : cases)
    {
        const int id = BufferWith(std::string(static_cast<size_t>(c.size), 'x'), BUFFER_FIXED, c.alignment);
        Real("buffer_fill", {id, c.offset, c.type, c.value, c.fill});
        EXPECT_EQ(Bytes(id), c.expected) << c.what;
        Buffer_Free(id);
    }
    // On a wrap buffer the offset and the zeroed gaps go round the end.
    const SCase wrapped[] = {
        {"u8 from 6, alignment 4", 8, 4, 6, BUFFER_U8, 255, 6, "\xff" + z + z + z + "xx" + z + z},
        {"u16 from 12, alignment 2", 8, 2, 12, BUFFER_U16, 0x4142, 6, "BAxxBABA"},
    };
    for (const SCase& c : wrapped)
    {
        const int id = BufferWith(std::string(static_cast<size_t>(c.size), 'x'), BUFFER_WRAP, c.alignment);
        Real("buffer_fill", {id, c.offset, c.type, c.value, c.fill});
        EXPECT_EQ(Bytes(id), c.expected) << c.what;
        Buffer_Free(id);
    }
    // With a stride the copies go every stride bytes; an empty text leaves the buffer alone.
    Buffer_Standard b(8, BUFFER_FIXED, 1);
    RValue v = MakeReal(1);
    b.Fill(0, -1, BUFFER_U8, &v, 3, false);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(b.m_pData), 8), std::string("\1\0\0\1\0\0\1\0", 8));
    RValue empty = MakeString("");
    b.Fill(0, -1, BUFFER_TEXT, &empty, -1, true);
    EXPECT_EQ(b.m_pData[0], 1);
    RValue_Release(&empty);
}

TEST_F(BufferBulkTest, AFillWithoutZeroedGapsKeepsTheGapBytesButCountsThemUsed)
{
    struct SCase
    {
        const char* what;
        int type, offset, size, stride;
        std::string expected;
        int used;
    };
    const SCase cases[] = {
        // Copies at 0, 3 and 6; the last gap (byte 7) ends the range.
        {"fixed, whole range", BUFFER_FIXED, 0, -1, 3, "\1xx\1xx\1x", 8},
        // Copies at 1 and 4; the range ends inside the gap after the second.
        {"fixed, five bytes", BUFFER_FIXED, 1, 5, 3, "x\1xx\1xxx", 6},
        // Copies at 6 and 1 (around the end); the gap after the first covers the buffer's end.
        {"wrap, around the end", BUFFER_WRAP, 6, 6, 3, "x\1xxxx\1x", 8},
    };
    for (const SCase& c : cases)
    {
        // Grown from one byte: only that byte counts as used before the fill.
        Buffer_Standard b(1, c.type, 1);
        b.Resize(8);
        ASSERT_EQ(b.m_UsedSize, 1);
        std::memset(b.m_pData, 'x', 8);
        RValue v = MakeReal(1);
        b.Fill(c.offset, c.size, BUFFER_U8, &v, c.stride, false);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(b.m_pData), 8), c.expected) << c.what;
        EXPECT_EQ(b.m_UsedSize, c.used) << c.what;
    }
}

TEST_F(BufferBulkTest, Base64AndDigests)
{
    const int decoded = static_cast<int>(Real("buffer_base64_decode", {"QUJD"}));
    EXPECT_EQ(Bytes(decoded), std::string("ABC\0\0\0\0", 7));
    const int abc = BufferWith("abc");
    EXPECT_EQ(Text("buffer_base64_encode", {abc, 0, -1}), "YWJj");
    EXPECT_EQ(Text("buffer_md5", {abc, 0, -1}), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Text("buffer_sha1", {abc, 0, -1}), "a9993e364706816aba3e25717850c26c9cd0d89d");
    // A wrap buffer digests its range around the end: "cab" read from offset 2.
    const int wrapped = BufferWith("abc", BUFFER_WRAP);
    const int plain = BufferWith("cab");
    EXPECT_EQ(Text("buffer_md5", {wrapped, 2, 3}), Text("buffer_md5", {plain, 0, 3}));
    // Decoding into an existing buffer at an offset grows nothing of a fixed buffer.
    const int target = BufferWith("......");
    Real("buffer_base64_decode_ext", {target, "QUJD", 4});
    EXPECT_EQ(Bytes(target), "....AB");
    // An empty buffer encodes as the empty text and leaves digests untouched.
    Buffer_Standard none;
    RValue r = MakeReal(5);
    none.MD5(&r, 0, -1);
    EXPECT_EQ(r.val, 5);
    none.Base64Encode(&r, 0, -1);
    EXPECT_EQ(TextOf(r), "");
    RValue_Release(&r);
}

TEST_F(BufferBulkTest, CompressionRoundTripsAndRefusesWhatIsNotZlib)
{
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "kestrova ";
    const int source = BufferWith(text);
    const int packed = static_cast<int>(Real("buffer_compress", {source, 0, -1}));
    ASSERT_GE(packed, 0);
    EXPECT_LT(Buffer_Get(packed)->m_Size, 100);
    const int unpacked = static_cast<int>(Real("buffer_decompress", {packed}));
    EXPECT_EQ(Bytes(unpacked), text);

    CDebugConsoleCapture console;
    EXPECT_EQ(Real("buffer_decompress", {source}), -1);
    EXPECT_NE(console.m_Text.find("inflate failed with error:{0}\n"), std::string::npos);
    ErrorCapture errors;
    EXPECT_EQ(Real("buffer_compress", {77, 0, -1}), -1);
    EXPECT_EQ(Real("buffer_decompress", {77}), -1);
    EXPECT_TRUE(errors.Contains("Error in buffer_compress(): Illegal Buffer Index"));
    EXPECT_FALSE(g_bErrorAbort);
    // An empty buffer has nothing to compress.
    Buffer_Standard none;
    int length = 5;
    EXPECT_EQ(none.Compress(0, -1, &length), nullptr);
    EXPECT_EQ(length, 0);
}

TEST_F(BufferBulkTest, InflationStopsAtItsLimit)
{
    // About 300 KiB of zlib data that would inflate to 257 MiB of zeros.
    std::vector<uint8_t> zeros(1 << 20, 0);
    std::vector<uint8_t> packed(1 << 20);
    z_stream s{};
    ASSERT_EQ(deflateInit(&s, Z_BEST_COMPRESSION), Z_OK);
    s.next_out = packed.data();
    s.avail_out = static_cast<uInt>(packed.size());
    for (int i = 0; i < 257; ++i)
    {
        s.next_in = zeros.data();
        s.avail_in = static_cast<uInt>(zeros.size());
        ASSERT_EQ(deflate(&s, i == 256 ? Z_FINISH : Z_NO_FLUSH), i == 256 ? Z_STREAM_END : Z_OK);
    }
    const int size = static_cast<int>(s.total_out);
    deflateEnd(&s);
    Buffer_Standard bomb(packed.data(), size, BUFFER_FIXED, 1, false);
    CDebugConsoleCapture console;
    int length = -1;
    EXPECT_EQ(bomb.Decompress(&length), nullptr);
    EXPECT_EQ(length, 0);
    EXPECT_NE(console.m_Text.find("inflate failed"), std::string::npos);
}

TEST_F(BufferBulkTest, SaveAndLoadThroughTheSaveAreaThenTheGameFolder)
{
    CTempSaveArea area;
    const int ten = BufferWith("0123456789");
    Real("buffer_save_ext", {ten, "last.bin", 100, 5});
    EXPECT_EQ(CTempSaveArea::Read(area.InSave("last.bin")), "9");
    EXPECT_EQ(Real("buffer_save", {ten, "all.bin"}), 0);
    EXPECT_EQ(CTempSaveArea::Read(area.InSave("all.bin")), "0123456789");
    Buffer_Standard none;
    EXPECT_TRUE(none.Save("empty.bin", 0, -1));
    EXPECT_EQ(CTempSaveArea::Read(area.InSave("empty.bin")), "");

    // The save area wins over the game folder; the game folder serves what the save area lacks.
    CTempSaveArea::Write(area.InGame("both.bin"), "bundle");
    CTempSaveArea::Write(area.InSave("both.bin"), "saved");
    CTempSaveArea::Write(area.InGame("only.bin"), "bundled");
    EXPECT_EQ(Bytes(static_cast<int>(Real("buffer_load", {"both.bin"}))), "saved");
    const int only = static_cast<int>(Real("buffer_load", {"only.bin"}));
    EXPECT_EQ(Bytes(only), "bundled");
    EXPECT_EQ(Buffer_Get(only)->m_Type, BUFFER_GROW);
    EXPECT_EQ(Buffer_Get(static_cast<int>(Real("buffer_load", {"empty.bin"})))->m_Size, 0);
    Real("buffer_load_partial", {ten, "only.bin", 1, 3, 8});
    EXPECT_EQ(Bytes(ten), "01234567un");
    Real("buffer_load_ext", {ten, "missing.bin", 0});
    EXPECT_EQ(Bytes(ten), "01234567un");
    EXPECT_FALSE(Buffer_Get(ten)->Load("https://example.invalid/x", 0, -1, 0));

    ErrorCapture errors;
    EXPECT_EQ(Real("buffer_load", {"missing.bin"}), -1);
    EXPECT_TRUE(errors.Contains("Cannot load buffer file missing.bin"));
    // A climbing name never reaches outside the save area.
    Real("buffer_save", {ten, "../../escape.bin"});
    EXPECT_EQ(CTempSaveArea::Read(area.Root() + "/escape.bin"), "<missing>");
}

TEST_F(BufferBulkTest, TheBuffHeaderCheck)
{
    CTempSaveArea area;
    const std::string header = std::string("BUFF\1\0\0\0", 8) + "twelve bytes" + "data";
    CTempSaveArea::Write(area.InSave("h.bin"), header);
    CTempSaveArea::Write(area.InSave("v2.bin"), std::string("BUFF\2\0\0\0", 8) + "twelve bytes");
    uint8_t out[20] = {};
    EXPECT_TRUE(Buffer_ReadHeader("h.bin", false, out));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 20), header.substr(0, 20));
    EXPECT_FALSE(Buffer_ReadHeader("v2.bin", false, out));
    EXPECT_FALSE(Buffer_ReadHeader("missing.bin", false, out));
    EXPECT_TRUE(Buffer_ReadHeader("QlVGRgEAAAB0d2VsdmUgYnl0ZXM=", true, out));
}
} // namespace
