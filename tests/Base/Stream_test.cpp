#include "Files/Base/HexText.h"
#include "Files/Base/Scramble.h"
#include "Files/Base/Stream.h"
#include "Files/Support/MemoryManager.h"

#include "support/TempSaveArea.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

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
} // namespace
