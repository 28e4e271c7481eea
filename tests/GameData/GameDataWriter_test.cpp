// Layout of images made by the data-file writer: container, string pool, labels and reference chains.
#include "gamedata/CodeWriter.h"
#include "gamedata/FuncWriter.h"
#include "gamedata/GlobWriter.h"
#include "gamedata/HeaderWriter.h"
#include "gamedata/VariWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace
{
// Copies the four bytes out with memcpy, since an offset in the image need not be aligned for a
// 32-bit read. Nothing is bounds-checked: pos + 4 must lie within the image.
uint32_t U32At(const std::vector<uint8_t>& image, size_t pos)
{
    uint32_t v = 0;
    std::memcpy(&v, image.data() + pos, 4);
    return v;
}

// Chunk tag -> {data offset, size}, walked independently of the runner.
std::map<std::string, std::pair<uint32_t, uint32_t>> Chunks(const std::vector<uint8_t>& image)
{
    std::map<std::string, std::pair<uint32_t, uint32_t>> chunks;
    // The walk starts at 8, behind the container's tag and length word, and stops when no full tag
    // and size fit any more. Each step skips 8 + size bytes, so it finds the next tag only if the
    // stored size counts the padding too. Of two chunks with one tag the later would win.
    for (size_t pos = 8; pos + 8 <= image.size();)
    {
        const uint32_t size = U32At(image, pos + 4);
        chunks[std::string(reinterpret_cast<const char*>(image.data() + pos), 4)] = {uint32_t(pos + 8), size};
        pos += 8 + size;
    }
    return chunks;
}

// The offset counts from the start of the image, not of a chunk, and the text must end with a zero
// byte there.
std::string TextAt(const std::vector<uint8_t>& image, uint32_t offset)
{
    return reinterpret_cast<const char*>(image.data() + offset);
}
} // namespace

TEST(GameDataWriter, ContainerSizesAndAlignment)
{
    CGameDataWriter writer;
    // One byte of data, so the writer has to pad; the empty chunk after it must still get its own
    // tag and a size of 0.
    writer.AddChunk("AAAA").U8(7);
    writer.AddChunk("BBBB");
    writer.AddChunk("CCCC").U32(0x11223344);
    const auto image = writer.Build();
    ASSERT_EQ(std::string(image.begin(), image.begin() + 4), "FORM");
    // The container's length leaves out its own 8 bytes, the tag and the length word.
    EXPECT_EQ(U32At(image, 4), image.size() - 8);
    const auto chunks = Chunks(image);
    EXPECT_EQ(chunks.at("AAAA").second, 4u); // padded to 4 bytes
    EXPECT_EQ(chunks.at("BBBB").second, 0u);
    EXPECT_EQ(U32At(image, chunks.at("CCCC").first), 0x11223344u);
    EXPECT_EQ(chunks.at("CCCC").first % 4, 0u);

    CGameDataWriter reversed;
    reversed.SetReversedFormTag(true);
    const auto image2 = reversed.Build();
    EXPECT_EQ(std::string(image2.begin(), image2.begin() + 4), "MROF");
    // With no chunks and no strings only the tag and the length word remain, so an empty string
    // pool adds no chunk of its own.
    EXPECT_EQ(image2.size(), 8u);
}

TEST(GameDataWriter, StringsArePooledOnceAndOffsetsPointAtTheText)
{
    CGameDataWriter writer;
    CGDChunk& chunk = writer.AddChunk("TEST");
    // Each Ptr call takes one 4-byte slot, so the five land at data + 0, 4, 8, 12 and 16. The
    // offsets can be read only from the built image.
    chunk.Ptr(writer.String("alpha"));
    chunk.Ptr(writer.String("beta"));
    chunk.Ptr(writer.String("alpha"));
    chunk.Ptr(SGDTarget::Null());
    chunk.Ptr(SGDTarget::RawValue(0xDEAD));
    const auto image = writer.Build();
    const auto chunks = Chunks(image);
    const uint32_t data = chunks.at("TEST").first;
    EXPECT_EQ(TextAt(image, U32At(image, data)), "alpha");
    EXPECT_EQ(TextAt(image, U32At(image, data + 4)), "beta");
    // Slots 0 and 2 both asked for "alpha" and must hold the same offset, which shows that the
    // text was stored once.
    EXPECT_EQ(U32At(image, data), U32At(image, data + 8));
    EXPECT_EQ(U32At(image, data + 12), 0u);
    // A raw value goes into the slot unchanged, without being turned into an offset, while the
    // null target above gives 0.
    EXPECT_EQ(U32At(image, data + 16), 0xDEADu);

    // The STRG table: two strings, each offset at a length word followed by the text.
    const uint32_t strg = chunks.at("STRG").first;
    ASSERT_EQ(U32At(image, strg), 2u);
    // The count is at strg + 0, the offset of string 0 at + 4 and that of string 1 at + 8. Table
    // offsets point at the length word, 4 bytes before the text, whereas the Ptr slots above point
    // at the text itself.
    const uint32_t second = U32At(image, strg + 8);
    // The length is that of "beta" without the ending zero byte.
    EXPECT_EQ(U32At(image, second), 4u);
    EXPECT_EQ(TextAt(image, second + 4), "beta");
    EXPECT_EQ(writer.StringIndex("beta"), 1u);
}

TEST(GameDataWriter, LabelsResolveAcrossChunksAndForward)
{
    CGameDataWriter writer;
    CGDChunk& first = writer.AddChunk("ONE ");
    // The label is referred to before it has a place, so both slots of the first chunk can be
    // filled in only once Bind has fixed the position.
    const SGDTarget later = writer.NewLabel();
    first.Ptr(later);
    first.Ptr(later.Plus(4));
    CGDChunk& second = writer.AddChunk("TWO ");
    second.U32(1);
    // Binds to the current write position of the second chunk, behind the word 1. The label
    // therefore means data + 4, where 2 is written, and Plus(4) means data + 8, where 3 is
    // written.
    second.Bind(later);
    second.U32(2);
    second.U32(3);
    const auto image = writer.Build();
    const auto chunks = Chunks(image);
    const uint32_t target = U32At(image, chunks.at("ONE ").first);
    EXPECT_EQ(target, chunks.at("TWO ").first + 4);
    EXPECT_EQ(U32At(image, target), 2u);
    EXPECT_EQ(U32At(image, U32At(image, chunks.at("ONE ").first + 4)), 3u);
    EXPECT_EQ(writer.ChunkDataOffset("TWO "), chunks.at("TWO ").first);
}

// Every header version puts the room order where the reader looks for it.
TEST(GameDataWriter, HeaderRoomOrderFollowsTheVersion)
{
    // Version to the byte offset of the room order within the chunk's data. The offset grows as
    // versions add fields ahead of the list, but not at every step: 8 and 9 share 100, and 14 and
    // 15 share 128.
    const std::map<int, uint32_t> expected = {{7, 44},   {8, 100},  {9, 100},  {10, 104}, {11, 112},
                                              {12, 120}, {13, 124}, {14, 128}, {15, 128}};
    for (const auto& [version, offset] : expected)
    {
        CGameDataWriter writer;
        SGDHeader header;
        header.version = static_cast<uint8_t>(version);
        header.roomOrder = {4, 2};
        header.majorVersion = 2;
        header.gameSpeed = 30.0f;
        GD_WriteHeader(writer, header);
        const auto image = writer.Build();
        const uint32_t data = Chunks(image).at("GEN8").first;
        SCOPED_TRACE(version);
        EXPECT_EQ(GD_HeaderRoomOrderOffset(header.version), offset);
        EXPECT_EQ(image[data + 1], version);
        EXPECT_EQ(U32At(image, data + offset), 2u);
        // The list is a count followed by the rooms: 2 at offset, 4 at offset + 4 and 2 at offset
        // + 8. The last slot is checked because it shows that both rooms were written in order.
        EXPECT_EQ(U32At(image, data + offset + 8), 2u);
        if (version >= 14)
        {
            // From version 14 on more data follows the list. The two-room list takes 12 bytes, and
            // the speed lies 40 bytes behind it, at data + 128 + 12 + 40 = data + 180.
            float speed;
            std::memcpy(&speed, image.data() + data + offset + 12 + 40, 4);
            EXPECT_EQ(speed, 30.0f);
        }
    }
}

// References of one name are chained by distance; FUNC and VARI entries point at the first one.
TEST(GameDataWriter, ReferenceChainsLinkEveryUseOfAName)
{
    for (bool newFormat : {true, false})
    {
        SCOPED_TRACE(newFormat);
        CGameDataWriter writer;
        std::vector<SGDCode> codes(2);
        codes[0].name = "a";
        codes[0].code.CallFunc(0xD9020000, "f");
        codes[0].code.RefVar(0xC0050000, "v", 0xA0000000);
        codes[1].name = "b";
        // The extra instruction puts the second code's uses at other positions than in the first
        // code, so a chain must carry real distances.
        codes[1].code.Op(0x9D000000);
        codes[1].code.CallFunc(0xD9020000, "f");
        codes[1].code.RefVar(0xC0050000, "v", 0xA0000000);
        // The code has to be written first: it returns where each name is used, and the FUNC and
        // VARI entries are made from that.
        const SGDCodeRefs refs = GD_WriteCode(writer, codes, newFormat);
        GD_WriteFunc(writer, GD_FuncEntries(refs), newFormat);
        GD_WriteVari(writer, {1, 1, 0}, {GD_VariEntry(refs, "v", -1, 0)}, newFormat);
        const auto image = writer.Build();
        const auto chunks = Chunks(image);

        // The new format has one word before the first FUNC entry, the old one starts with the
        // entry. In both, an entry is the name, the number of uses and the address of the first
        // use.
        const uint32_t func = chunks.at("FUNC").first + (newFormat ? 4 : 0);
        EXPECT_EQ(TextAt(image, U32At(image, func)), "f");
        ASSERT_EQ(U32At(image, func + 4), 2u);
        const uint32_t firstCall = U32At(image, func + 8);
        // The word behind the call instruction holds the distance in bytes from this instruction
        // to the next use, so adding it to firstCall must land on another call.
        const uint32_t distance = U32At(image, firstCall + 4);
        EXPECT_EQ(U32At(image, firstCall + distance) & 0xFF000000, 0xD9000000u);

        const uint32_t vari = chunks.at("VARI").first + (newFormat ? 12 : 0);
        // The new format puts three words before the entries, and two more words between an
        // entry's name and its use count; in the old one the count follows the name directly.
        const uint32_t refsAt = vari + (newFormat ? 12 : 4);
        ASSERT_EQ(U32At(image, refsAt), 2u);
        const uint32_t firstVar = U32At(image, refsAt + 4);
        const uint32_t operand = U32At(image, firstVar + 4);
        EXPECT_EQ(operand & 0xE0000000, 0xA0000000u);
        // A variable's operand shares its word with the kind of reference in the top bits, so the
        // distance must be masked out before it is added.
        EXPECT_EQ(U32At(image, firstVar + (operand & 0x0FFFFFFF)) & 0xFF000000, 0xC0000000u);
    }
}

TEST(GameDataWriter, GlobListsCodeIndices)
{
    CGameDataWriter writer;
    GD_WriteGlob(writer, {5, 9});
    const auto image = writer.Build();
    const uint32_t data = Chunks(image).at("GLOB").first;
    EXPECT_EQ(U32At(image, data), 2u);
    // The count is at data, 5 at data + 4 and 9 at data + 8.
    EXPECT_EQ(U32At(image, data + 8), 9u);
}
