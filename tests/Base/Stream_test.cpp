#include "Files/Base/HexText.h"
#include "Files/Base/Scramble.h"
#include "Files/Base/Stream.h"
#include "Files/Support/MemoryManager.h"

#include "support/TempSaveArea.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace
{
std::string HexOf(CStream& stream)
{
    char* text = nullptr;
    stream.ToHexString(&text);
    std::string result = text != nullptr ? text : "<null>";
    TK_FREE(text);
    return result;
}

TEST(Stream, GrowthDoublesTheBuffer)
{
    CStream stream(0);
    const uint8_t byte = 7;
    stream.Write(&byte, 1);
    EXPECT_EQ(stream.GetSize(), 1);
    stream.Write(&byte, 1);
    EXPECT_EQ(stream.GetSize(), 2);
    stream.Write(&byte, 1);
    EXPECT_EQ(stream.GetSize(), 4);
    EXPECT_EQ(stream.GetMemory()[3], 0);
    EXPECT_EQ(stream.Write(nullptr, 3), 0);
    EXPECT_EQ(stream.Write(&byte, 0), 0);

    // The room a growth adds reads as zeros, also where the heap hands back bytes of an earlier use.
    CStream big(0);
    const std::vector<uint8_t> bytes(300, 0xAB);
    big.Write(bytes.data(), 300);
    big.Write(&byte, 1);
    ASSERT_EQ(big.GetSize(), 600);
    EXPECT_EQ(big.GetMemory()[299], 0xAB);
    EXPECT_EQ(big.GetMemory()[300], 7);
    for (int i = 301; i < 600; ++i)
        ASSERT_EQ(big.GetMemory()[i], 0) << i;

    // A stream handed a block of its own (Attach) grows inside the block's room when it can: that room reads as
    // zeros too, whatever the block held.
    auto* owned = static_cast<uint8_t*>(TK_ALLOC(400));
    std::memset(owned, 0xCD, 400);
    CStream attached(0);
    attached.Attach(owned, 100);
    attached.SetPosition(100);
    attached.Write(&byte, 1);
    ASSERT_EQ(attached.GetSize(), 200);
    EXPECT_EQ(attached.GetMemory(), owned) << "grown inside the block";
    EXPECT_EQ(attached.GetMemory()[99], 0xCD);
    for (int i = 101; i < 200; ++i)
        ASSERT_EQ(attached.GetMemory()[i], 0) << i;
}

TEST(Stream, TypedFieldsRoundTrip)
{
    CStream stream(0);
    stream.WriteInteger(-5);
    stream.WriteInteger64(0x1122334455667788ll);
    stream.WriteReal(2.5);
    stream.WriteBoolean(true);
    stream.WriteString("hello");
    stream.WriteString(nullptr);
    stream.SetPosition(0);
    EXPECT_EQ(stream.ReadInteger(), -5);
    EXPECT_EQ(stream.ReadInteger64(), 0x1122334455667788ll);
    EXPECT_EQ(stream.ReadReal(), 2.5);
    EXPECT_TRUE(stream.ReadBoolean());
    char* text = stream.ReadString();
    EXPECT_STREQ(text, "hello");
    TK_FREE(text);
    EXPECT_EQ(stream.ReadString(), nullptr); // length 0
    // Past the end (the buffer has grown beyond the written bytes, so seek to its size).
    stream.Seek(0, 2);
    text = stream.ReadString();
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "");
    TK_FREE(text);
}

TEST(Stream, ShortReadsReturnZeroAndKeepThePosition)
{
    CStream stream(3);
    EXPECT_EQ(stream.ReadInteger(), 0);
    EXPECT_EQ(stream.GetPosition(), 0);
    uint8_t out[8];
    EXPECT_EQ(stream.Read(out, 8), 3);
    EXPECT_EQ(stream.Read(out, 8), 0);
    EXPECT_EQ(stream.Seek(-4, 2), -1);
    CStream ten(10);
    EXPECT_EQ(ten.Seek(-4, 2), 6);
    EXPECT_EQ(ten.Seek(1, 1), 7);
    EXPECT_EQ(ten.Seek(100, 9), 7);
}

TEST(Stream, CopyFromCopiesOrShares)
{
    CStream source(0);
    for (int i = 0; i < 8; ++i)
        source.WriteInteger(i);
    source.SetPosition(12);

    CStream whole(0);
    EXPECT_EQ(whole.CopyFrom(&source, 0, false), source.GetSize());
    EXPECT_EQ(source.GetPosition(), source.GetSize());

    source.SetPosition(4);
    CStream view(0);
    EXPECT_EQ(view.CopyFrom(&source, 8, true), 8);
    EXPECT_EQ(view.GetMemory(), source.GetMemory() + 4);
    EXPECT_EQ(source.GetPosition(), 12);
    view.SetPosition(0);
    EXPECT_EQ(view.ReadInteger(), 1);

    CStream copy(0);
    EXPECT_EQ(copy.CopyFrom(&source, 1000, false), source.GetSize() - 12);
    EXPECT_EQ(source.GetPosition(), source.GetSize());
}

TEST(Stream, SaveFileWritesTheBytesBeforeThePosition)
{
    CTempSaveArea area;
    CStream stream(100);
    stream.Write("abcde", 5);
    stream.SaveFile("stream.bin");
    EXPECT_EQ(CTempSaveArea::Read(area.InSave("stream.bin")), "abcde");

    CStream loaded(0);
    loaded.ReadFile("stream.bin", 2);
    ASSERT_EQ(loaded.GetSize(), 3);
    EXPECT_EQ(loaded.GetMemory()[0], 'c');
}

// A file the save area does not hold is read from the game's own folder; one found in neither leaves the stream
// empty, whatever it held.
TEST(Stream, AFileNotInTheSaveAreaIsReadFromTheGameFolder)
{
    CTempSaveArea area;
    CTempSaveArea::Write(area.InGame("bundled.bin"), "bundled bytes");
    CStream loaded(0);
    loaded.ReadFile("bundled.bin", 8);
    ASSERT_EQ(loaded.GetSize(), 5);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(loaded.GetMemory()), 5), "bytes");
    CTempSaveArea::Write(area.InSave("bundled.bin"), "saved");
    loaded.ReadFile("bundled.bin", 0);
    ASSERT_EQ(loaded.GetSize(), 5);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(loaded.GetMemory()), 5), "saved");
    loaded.ReadFile("nowhere.bin", 0);
    EXPECT_EQ(loaded.GetSize(), 0);
    EXPECT_EQ(loaded.GetMemory(), nullptr);
}

TEST(Stream, CompressedBlocksRoundTrip)
{
    // Larger than one 16 KiB chunk, so compression and expansion both take several rounds.
    CStream source(0);
    for (int i = 0; i < 20000; ++i)
        source.WriteInteger(i * 7 % 1000);
    const int written = source.GetPosition();

    CStream block(0);
    block.WriteInteger(99);
    block.WriteCompressed(&source);
    block.WriteInteger(-1);
    EXPECT_EQ(source.GetPosition(), written);

    block.SetPosition(0);
    EXPECT_EQ(block.ReadInteger(), 99);
    CStream* expanded = ZDecompressStream(&block);
    ASSERT_NE(expanded, nullptr);
    EXPECT_EQ(block.ReadInteger(), -1);
    EXPECT_EQ(expanded->GetPosition(), 0);
    ASSERT_GE(expanded->GetSize(), written);
    EXPECT_EQ(std::memcmp(expanded->GetMemory(), source.GetMemory(), written), 0);
    CStream::Delete(expanded);
}

TEST(Stream, DamagedCompressedBlockGivesNull)
{
    CStream block(0);
    block.WriteInteger(6);
    block.Write("notzip", 6);
    block.WriteInteger(42);
    block.SetPosition(0);
    EXPECT_EQ(ZDecompressStream(&block), nullptr);
    EXPECT_EQ(block.GetPosition(), 10);
    EXPECT_EQ(block.ReadInteger(), 42);

    // A block whose length claims more than the stream holds reads only what is there.
    CStream truncated(0);
    truncated.WriteInteger(1000);
    truncated.Write("xy", 2);
    truncated.SetPosition(0);
    EXPECT_EQ(ZDecompressStream(&truncated), nullptr);
}

// The stream's bytes before its position.
std::vector<uint8_t> Before(const CStream& stream)
{
    const uint8_t* data = stream.GetMemory();
    return data != nullptr ? std::vector<uint8_t>(data, data + stream.GetPosition()) : std::vector<uint8_t>();
}

CStream* StreamOf(const std::vector<uint8_t>& bytes)
{
    auto* stream = new CStream(0);
    if (!bytes.empty()) stream->Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    stream->SetPosition(0);
    return stream;
}

// Bytes that compress well but take several 16 KiB rounds either way.
std::vector<uint8_t> Pattern(size_t count)
{
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>((i * 7) % 251 ^ (i >> 9));
    return bytes;
}

TEST(Stream, DeflateAndInflateGiveTheirStatusAndBytes)
{
    const std::vector<uint8_t> plain = Pattern(50000);
    std::unique_ptr<CStream> source(StreamOf(plain));
    CStream packed(0);
    ASSERT_EQ(CStream::Deflate(source.get(), &packed, 9), Z_OK);
    EXPECT_EQ(source->GetPosition(), static_cast<int>(plain.size()));
    const std::vector<uint8_t> zlibBytes = Before(packed);
    ASSERT_GT(zlibBytes.size(), 6u);
    ASSERT_LT(zlibBytes.size(), plain.size());

    // Deflate reads from the source's position; an empty rest is still a whole (empty) zlib stream.
    std::unique_ptr<CStream> tail(StreamOf(plain));
    tail->SetPosition(49990);
    CStream packedTail(0);
    ASSERT_EQ(CStream::Deflate(tail.get(), &packedTail, Z_DEFAULT_COMPRESSION), Z_OK);
    std::unique_ptr<CStream> empty(StreamOf({}));
    CStream packedEmpty(0);
    ASSERT_EQ(CStream::Deflate(empty.get(), &packedEmpty, 0), Z_OK);
    EXPECT_GT(packedEmpty.GetPosition(), 0);

    std::vector<uint8_t> withTrailer = zlibBytes;
    withTrailer.insert(withTrailer.end(), {1, 2, 3});
    std::vector<uint8_t> truncated(zlibBytes.begin(), zlibBytes.begin() + zlibBytes.size() / 2);
    std::vector<uint8_t> damaged = zlibBytes;
    damaged[zlibBytes.size() / 2] ^= 0x55;
    damaged[zlibBytes.size() / 2 + 1] ^= 0xAA;
    // A zlib header that asks for a preset dictionary (FDICT), with its dictionary id.
    const std::vector<uint8_t> wantsDictionary = {0x78, 0x20, 0, 0, 0, 1};
    const struct
    {
        const char* what;
        std::vector<uint8_t> input;
        int64_t destinationPosition;
        int status;
        std::vector<uint8_t> output;
    } inflations[] = {
        {"a whole stream", zlibBytes, 0, Z_OK, plain},
        {"a stream with bytes after its end", withTrailer, 0, Z_OK, plain},
        {"the source's last ten bytes", Before(packedTail), 0, Z_OK, {plain.end() - 10, plain.end()}},
        {"an empty stream", Before(packedEmpty), 0, Z_OK, {}},
        {"a stream cut in half", truncated, 0, Z_DATA_ERROR, {}},
        {"damaged bytes", damaged, 0, Z_DATA_ERROR, {}},
        {"no bytes at all", {}, 0, Z_DATA_ERROR, {}},
        {"a stream that asks for a dictionary", wantsDictionary, 0, Z_DATA_ERROR, {}},
        {"a destination that cannot be written", zlibBytes, -1, -1, {}},
    };
    for (const auto& c : inflations)
    {
        std::unique_ptr<CStream> in(StreamOf(c.input));
        CStream out(0);
        out.SetPosition(c.destinationPosition);
        EXPECT_EQ(CStream::Inflate(in.get(), &out), c.status) << c.what;
        if (c.status == Z_OK)
        {
            EXPECT_EQ(Before(out), c.output) << c.what;
        }
        if (c.destinationPosition < 0)
        {
            EXPECT_EQ(out.GetSize(), 0) << c.what;
        }
    }

    // Deflate's own failures: a level zlib refuses, and a destination that cannot be written.
    const struct
    {
        int level;
        int64_t destinationPosition;
        int status;
    } deflations[] = {{10, 0, Z_STREAM_ERROR}, {-2, 0, Z_STREAM_ERROR}, {6, -1, -1}, {1, 0, Z_OK}};
    for (const auto& c : deflations)
    {
        source->SetPosition(0);
        CStream out(0);
        out.SetPosition(c.destinationPosition);
        EXPECT_EQ(CStream::Deflate(source.get(), &out, c.level), c.status) << c.level;
        if (c.status != Z_OK)
        {
            EXPECT_EQ(out.GetSize(), 0) << c.level;
        }
    }
}

TEST(Stream, ViewsGrowIntoCopiesOfTheirOwn)
{
    CStream source(0);
    source.Write("abcdefgh", 8);
    source.SetPosition(2);
    CStream view(0);
    ASSERT_EQ(view.CopyFrom(&source, 4, true), 4);
    EXPECT_EQ(view.m_external, 1);
    EXPECT_EQ(view.GetPosition(), 4);
    // A write past the view's bytes copies them into a buffer of the view's own first.
    EXPECT_EQ(view.Write("XY", 2), 2);
    EXPECT_EQ(view.m_external, 0);
    EXPECT_NE(view.GetMemory(), source.GetMemory() + 2);
    EXPECT_EQ(view.GetSize(), 8);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(view.GetMemory()), 6), "cdefXY");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(source.GetMemory()), 8), "abcdefgh");

    // A view that asks for more than the source holds sees only what is there.
    source.SetPosition(6);
    CStream shortView(0);
    EXPECT_EQ(shortView.CopyFrom(&source, 10, true), 2);
    EXPECT_EQ(shortView.GetSize(), 2);
    EXPECT_EQ(source.GetPosition(), 16);

    // Attached bytes are used in place from position 0; Reserve makes room without moving the position.
    uint8_t bytes[4] = {1, 2, 3, 4};
    CStream attached(0);
    attached.SetPosition(3);
    attached.Attach(bytes, 4);
    EXPECT_EQ(attached.GetPosition(), 0);
    EXPECT_EQ(attached.ReadInteger(), 0x04030201);
    attached.m_external = 1;
    EXPECT_EQ(attached.Reserve(6), 6);
    EXPECT_EQ(attached.GetPosition(), 4);
    EXPECT_EQ(attached.GetSize(), 10);
    EXPECT_EQ(attached.m_external, 0);
    EXPECT_EQ(attached.GetMemory()[3], 4);
    EXPECT_EQ(attached.Reserve(0), 0);
    EXPECT_EQ(attached.Reserve(6), 6);
    EXPECT_EQ(attached.GetSize(), 10);
    attached.SetPosition(-1);
    EXPECT_EQ(attached.Reserve(1), 0);
    EXPECT_EQ(attached.Write("z", 1), 0);
    uint8_t out[2];
    EXPECT_EQ(attached.Read(out, 2), 0);
}

TEST(Stream, BlocksAreReadOrSkippedByTheirLength)
{
    CStream stream(0);
    stream.WriteInteger(3);
    stream.Write("xyz", 3);
    stream.WriteInteger(2);
    stream.Write("pq", 2);
    stream.WriteInteger(100); // claims more than is left
    stream.Write("rest", 4);
    const int end = stream.GetPosition();
    stream.SetPosition(0);
    EXPECT_EQ(stream.SkipBlock(), 7);
    std::unique_ptr<CStream> block(stream.ReadStream());
    EXPECT_EQ(block->GetPosition(), 0);
    EXPECT_EQ(block->GetSize(), 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block->GetMemory()), 2), "pq");
    EXPECT_EQ(stream.GetPosition(), 13);
    std::unique_ptr<CStream> rest(stream.ReadStream());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(rest->GetMemory()), 4), "rest");
    EXPECT_EQ(stream.GetPosition(), stream.GetSize());
    EXPECT_GE(stream.GetSize(), end);

    // A negative length is an empty block.
    CStream odd(0);
    odd.WriteInteger(-5);
    odd.Write("ab", 2);
    odd.SetPosition(0);
    std::unique_ptr<CStream> below(odd.ReadStream());
    EXPECT_EQ(below->GetSize(), 0);
    EXPECT_EQ(odd.GetPosition(), 4);

    char* text = nullptr;
    CStream strings(0);
    strings.WriteString("ab");
    strings.WriteInteger(5);
    strings.Write("cd", 2);
    strings.SetPosition(0);
    strings.ReadStringTo(&text);
    EXPECT_STREQ(text, "ab");
    TK_FREE(text);
    // A length past the end gives what is left.
    text = strings.ReadString();
    EXPECT_STREQ(text, "cd");
    TK_FREE(text);
    // A negative length, like 0, gives no text.
    CStream negative(0);
    negative.WriteInteger(-3);
    negative.SetPosition(0);
    EXPECT_EQ(negative.ReadString(), nullptr);

    // Booleans: any non-zero byte of the four reads as true; a short read as false.
    CStream flags(0);
    const uint8_t words[] = {0, 0, 0, 0x80, 1, 0, 0, 0, 0, 0, 0, 0, 9, 9};
    flags.Write(words, sizeof words);
    flags.SetPosition(0);
    EXPECT_TRUE(flags.ReadBoolean());
    EXPECT_TRUE(flags.ReadBoolean());
    EXPECT_FALSE(flags.ReadBoolean());
    EXPECT_FALSE(flags.ReadBoolean());
    EXPECT_EQ(flags.GetPosition(), 12);
    EXPECT_EQ(flags.ReadInteger64(), 0);
    EXPECT_EQ(flags.ReadReal(), 0.0);
}

TEST(HexText, BothDirections)
{
    CStream stream(0);
    const uint8_t bytes[] = {0x00, 0xAB, 0x10};
    EXPECT_EQ(HexOf(stream), "<null>");
    stream.Write(bytes, 3);
    EXPECT_EQ(HexOf(stream), "00AB10");

    CStream read(0);
    read.FromHexString("00ab10");
    EXPECT_EQ(read.GetSize(), 3);
    EXPECT_EQ(read.GetPosition(), 0);
    EXPECT_EQ(read.GetMemory()[1], 0xAB);
    read.FromHexString("ABC");
    ASSERT_EQ(read.GetSize(), 1);
    EXPECT_EQ(read.GetMemory()[0], 0xAB);
    read.FromHexString("");
    EXPECT_EQ(read.GetSize(), 1);

    EXPECT_EQ(Hex_Value('f'), 15);
    EXPECT_EQ(Hex_Value('F'), 15);
    EXPECT_EQ(Hex_Value('7'), 7);
    EXPECT_FALSE(Hex_IsDigit('g'));
}

// Only the bytes before the position are written out; only pairs of two digits count, yet the first pairs of the
// text are the ones decoded; a view decodes into bytes of its own, leaving the bytes it looked at alone.
TEST(HexText, PositionPairsAndViews)
{
    CStream stream(0);
    stream.Write("\x12\x34\x56", 3);
    stream.SetPosition(2);
    EXPECT_EQ(HexOf(stream), "1234");
    stream.SetPosition(0);
    EXPECT_EQ(HexOf(stream), "<null>");

    for (char c : std::string("09AFaf"))
        EXPECT_TRUE(Hex_IsDigit(c)) << c;
    for (char c : std::string("/:@G`g "))
        EXPECT_FALSE(Hex_IsDigit(c)) << static_cast<int>(c);
    EXPECT_EQ(Hex_Value('0'), 0);
    EXPECT_EQ(Hex_Value('A'), 10);
    EXPECT_EQ(Hex_Value('a'), 10);
    EXPECT_EQ(Hex_Value('9'), 9);

    CStream read(0);
    read.FromHexString("zz01"); // one valid pair: one byte, decoded from the first pair
    ASSERT_EQ(read.GetSize(), 1);
    EXPECT_EQ(read.GetMemory()[0], (Hex_Value('z') * 16 + Hex_Value('z')) & 0xFF);
    read.FromHexString("0g");
    EXPECT_EQ(read.GetSize(), 0);

    uint8_t held[2] = {0xEE, 0xEE};
    CStream view(0);
    view.Attach(held, 2);
    view.m_external = 1;
    view.FromHexString("C3d4");
    EXPECT_EQ(view.m_external, 0);
    ASSERT_EQ(view.GetSize(), 2);
    EXPECT_NE(view.GetMemory(), held);
    EXPECT_EQ(view.GetMemory()[0], 0xC3);
    EXPECT_EQ(view.GetMemory()[1], 0xD4);
    EXPECT_EQ(held[0], 0xEE);
    EXPECT_EQ(held[1], 0xEE);
}

TEST(Scramble, DecodeRestoresBytesScrambledWithTheSameSeed)
{
    for (int32_t seed : {SCRAMBLE_SCRIPT_SEED, 0, -1000, 123456})
    {
        Scramble_BuildTables(seed);
        std::vector<uint8_t> original(300);
        for (size_t i = 0; i < original.size(); ++i)
            original[i] = static_cast<uint8_t>(i * 31);
        CStream stream(0);
        for (uint8_t b : original)
        {
            const uint8_t scrambled = g_ScrambleForward[b];
            stream.Write(&scrambled, 1);
        }
        Scramble_Decode(&stream, seed, 0, 0);
        EXPECT_EQ(std::memcmp(stream.GetMemory(), original.data(), original.size()), 0) << seed;
    }
    // The permutation moves bytes at all.
    Scramble_BuildTables(SCRAMBLE_SCRIPT_SEED);
    int moved = 0;
    for (int i = 0; i < 256; ++i)
        moved += g_ScrambleForward[i] != i;
    EXPECT_GT(moved, 100);

    CStream small(4);
    Scramble_Decode(&small, SCRAMBLE_SCRIPT_SEED, 4, 0);
    EXPECT_EQ(small.GetMemory()[0], 0);
}
// The tables come from swaps of neighbouring entries from entry 1 up to the last: entry 0 always keeps byte 0, the
// script seed's table reaches the last entry, and each inverse table undoes its forward table entry by entry.
TEST(Scramble, TablesAreNeighbourSwapsFromEntryOne)
{
    for (int32_t seed : {SCRAMBLE_SCRIPT_SEED, 0, -1000, -250, -251, 123456, 77})
    {
        SCOPED_TRACE(seed);
        Scramble_BuildTables(seed);
        EXPECT_EQ(g_ScrambleForward[0], 0);
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ(g_ScrambleInverse[g_ScrambleForward[i]], i);
    }
    Scramble_BuildTables(SCRAMBLE_SCRIPT_SEED);
    EXPECT_NE(g_ScrambleForward[255], 255);
}

TEST(Scramble, PositionalDecodeTakesTheIndexOffEachByte)
{
    // Scrambled bytes of "abcdef" under the positional rule: byte i holds forward[(plain + i) mod 256].
    const std::string plain = "abcdef";
    Scramble_BuildTables(77);
    std::vector<uint8_t> stored(plain.size());
    for (size_t i = 0; i < plain.size(); ++i)
        stored[i] = g_ScrambleForward[static_cast<uint8_t>(plain[i] + i)];
    const struct
    {
        int64_t first;
        int64_t count;
        size_t from; // the decoded range [from, to)
        size_t to;
    } ranges[] = {{0, 0, 0, 6}, {0, -5, 0, 6}, {2, 2, 2, 4}, {4, 100, 4, 6}, {6, 0, 6, 6}, {-1, 3, 0, 0}};
    for (const auto& r : ranges)
    {
        std::unique_ptr<CStream> stream(StreamOf(stored));
        Scramble_DecodePositional(stream.get(), 77, r.first, r.count);
        for (size_t i = 0; i < stored.size(); ++i)
        {
            const uint8_t expected = i >= r.from && i < r.to ? static_cast<uint8_t>(plain[i]) : stored[i];
            EXPECT_EQ(stream->GetMemory()[i], expected) << r.first << "," << r.count << " at " << i;
        }
    }
    // The plain decode over a part of the stream leaves the rest as it is.
    std::unique_ptr<CStream> stream(StreamOf({g_ScrambleForward[10], g_ScrambleForward[20], g_ScrambleForward[30]}));
    Scramble_Decode(stream.get(), 77, 1, 1);
    EXPECT_EQ(Before(*stream).size(), 0u);
    EXPECT_EQ(stream->GetMemory()[0], g_ScrambleForward[10]);
    EXPECT_EQ(stream->GetMemory()[1], 20);
    EXPECT_EQ(stream->GetMemory()[2], g_ScrambleForward[30]);
}

// A block that carries its own table: counts a and b, a words, the 256-byte table, b words, the length and the bytes
// scrambled so that the reader's two backward passes give plain.
std::vector<uint8_t> ScrambledBlock(const std::vector<uint8_t>& plain, const uint8_t (&table)[256], uint32_t a,
                                    uint32_t b)
{
    std::vector<uint8_t> swapped = plain;
    for (size_t k = 0; k < swapped.size(); ++k)
        std::swap(swapped[k], swapped[k >= table[k % 256] ? k - table[k % 256] : 0]);
    std::vector<uint8_t> stored(swapped.size());
    for (size_t k = 0; k < stored.size(); ++k)
        stored[k] = k == 0 ? swapped[0] : table[static_cast<uint8_t>(swapped[k] + k + stored[k - 1])];
    CStream block(0);
    block.WriteInteger(static_cast<int32_t>(a));
    block.WriteInteger(static_cast<int32_t>(b));
    for (uint32_t i = 0; i < a; ++i)
        block.WriteInteger(-1);
    block.Write(table, 256);
    for (uint32_t i = 0; i < b; ++i)
        block.WriteInteger(-2);
    block.WriteInteger(static_cast<int32_t>(stored.size()));
    if (!stored.empty()) block.Write(stored.data(), static_cast<int64_t>(stored.size()));
    return Before(block);
}

TEST(Scramble, ABlockWithItsOwnTableReadsBackItsBytes)
{
    uint8_t table[256];
    Scramble_BuildTables(-4321);
    std::memcpy(table, g_ScrambleForward, sizeof table);
    const std::vector<uint8_t> plain = Pattern(700); // past 256, so the table index wraps
    const struct
    {
        std::vector<uint8_t> bytes;
        uint32_t a;
        uint32_t b;
    } cases[] = {{plain, 0, 0}, {plain, 3, 1}, {{42}, 1, 5}, {{1, 2}, 0, 0}, {{}, 2, 2}};
    for (const auto& c : cases)
    {
        std::vector<uint8_t> bytes = ScrambledBlock(c.bytes, table, c.a, c.b);
        bytes.insert(bytes.end(), {7, 7});
        std::unique_ptr<CStream> stream(StreamOf(bytes));
        std::unique_ptr<CStream> read(stream->ReadScrambledBlock());
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->GetPosition(), 0);
        EXPECT_EQ(std::vector<uint8_t>(read->GetMemory(), read->GetMemory() + c.bytes.size()), c.bytes)
            << c.bytes.size() << " bytes, " << c.a << " and " << c.b << " words";
        EXPECT_EQ(stream->GetPosition(), static_cast<int>(bytes.size()) - 2);
        if (c.bytes.empty())
        {
            EXPECT_EQ(read->GetSize(), 0);
        }
    }
    // A length past the end reads what is left.
    std::vector<uint8_t> bytes = ScrambledBlock({5, 6, 7}, table, 0, 0);
    bytes[bytes.size() - 7] = 50; // the length's low byte
    std::unique_ptr<CStream> stream(StreamOf(bytes));
    std::unique_ptr<CStream> read(stream->ReadScrambledBlock());
    EXPECT_EQ(read->GetPosition(), 0);
    EXPECT_EQ(std::vector<uint8_t>(read->GetMemory(), read->GetMemory() + 3), (std::vector<uint8_t>{5, 6, 7}));
}
} // namespace
