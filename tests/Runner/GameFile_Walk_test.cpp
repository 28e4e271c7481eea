// The chunk walk and the chunk order of both passes.
#include "Runner/GameFileFixture.h"

#include "Files/Runner/Startup.h"
#include "Files/Runner/ChunkWalk.h"
#include "Files/Runner/TextureChunk.h"
#include "gamedata/GlobWriter.h"
#include "gamedata/TexturePageWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
bool CollectTags(const SChunkHeader& chunk, void* context)
{
    static_cast<std::string*>(context)->append(chunk.tag).append(std::to_string(chunk.size)).append(" ");
    return true;
}

std::vector<uint8_t> TwoChunks()
{
    CGameDataWriter writer;
    writer.AddChunk("AAAA").U32(1);
    writer.AddChunk("BBBB").U32(2);
    return writer.Build();
}
} // namespace

TEST(GameFileWalk, VisitsEveryChunkWhenTheSizeFieldMatches)
{
    CTestImage image(TwoChunks());
    std::string tags;
    EXPECT_EQ(ChunkWalk_Run(image.Data(), image.Size(), CollectTags, &tags), EChunkWalk::Done);
    EXPECT_EQ(tags, "AAAA4 BBBB4 ");
}

// The container size must equal the image size - 8 and the image must hold at least 9 bytes; a chunk running past
// the end stops the walk at that chunk, and one that ends with the file is the last visited.
TEST(GameFileWalk, SizeChecks)
{
    struct SCase
    {
        const char* name;
        void (*mutate)(std::vector<uint8_t>&);
        EChunkWalk expected;
        const char* visited;
    };
    const SCase cases[] = {
        {"size field too small", [](std::vector<uint8_t>& b) { Test_PutU32(b, 4, Test_U32(b, 4) - 1); },
         EChunkWalk::WrongSize, ""},
        {"size field too large", [](std::vector<uint8_t>& b) { Test_PutU32(b, 4, Test_U32(b, 4) + 4); },
         EChunkWalk::WrongSize, ""},
        {"file cut short", [](std::vector<uint8_t>& b) { b.resize(b.size() - 2); }, EChunkWalk::WrongSize, ""},
        {"only 8 bytes", [](std::vector<uint8_t>& b) { b.resize(8), Test_PutU32(b, 4, 0); }, EChunkWalk::WrongSize, ""},
        {"second chunk size past the end", [](std::vector<uint8_t>& b) { Test_PutU32(b, 24, 5); },
         EChunkWalk::Truncated, "AAAA4 "},
        {"huge first chunk size", [](std::vector<uint8_t>& b) { Test_PutU32(b, 12, 0xFFFFFFF0u); },
         EChunkWalk::Truncated, ""},
        {"trailing partial header",
         [](std::vector<uint8_t>& b) {
             b.insert(b.end(), {'C', 'C', 'C'}), Test_PutU32(b, 4, b.size() - 8);
         },
         EChunkWalk::Truncated, "AAAA4 BBBB4 "},
        {"empty last chunk, its header ending the file",
         [](std::vector<uint8_t>& b) {
             b.insert(b.end(), {'C', 'C', 'C', 'C', 0, 0, 0, 0}), Test_PutU32(b, 4, b.size() - 8);
         },
         EChunkWalk::Done, "AAAA4 BBBB4 CCCC0 "},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto bytes = TwoChunks();
        c.mutate(bytes);
        CTestImage image(bytes);
        std::string tags;
        EXPECT_EQ(ChunkWalk_Run(image.Data(), image.Size(), CollectTags, &tags), c.expected);
        EXPECT_EQ(tags, c.visited);
    }
}

TEST(GameFileWalk, ReversedContainerTagIsAccepted)
{
    ResetLoaderState();
    CGameDataWriter writer;
    writer.SetReversedFormTag(true);
    GD_WriteGlob(writer, {3});
    CTestImage image(writer.Build());
    EXPECT_TRUE(ChunkWalk_HasFormTag(image.Data(), image.Size()));
    EXPECT_TRUE(LoadBothPasses(image));
    EXPECT_EQ(g_GameFile.globCount, 1u);
}

// A chunk of size 0 is never handed to a reader, whatever its tag: an unknown tag does not fail the load, and an
// empty TXTR does not count as textures.
TEST(GameFileWalk, ZeroSizeChunksAreSkipped)
{
    ResetLoaderState();
    CGameDataWriter writer;
    writer.AddChunk("ZZZZ");
    writer.AddChunk("TXTR");
    writer.AddChunk("GEN8");
    GD_WriteGlob(writer, {7, 8});
    CTestImage image(writer.Build());
    EXPECT_TRUE(LoadBothPasses(image));
    EXPECT_EQ(g_GameFile.globCount, 2u);
    EXPECT_TRUE(Texture_IndexMap().empty());
    EXPECT_EQ(g_GameHeader.version, 0);
}

// The chunks the main pass has nothing to do with are known ones: whatever they hold, they do not fail the load, and
// the chunks after them are read.
TEST(GameFileWalk, ChunksTheMainPassSkipsAreKnown)
{
    for (const char* tag : {"HELP", "STAT", "RASP", "DAFL", "PSPS", "STRG", "VARI"})
    {
        SCOPED_TRACE(tag);
        ResetLoaderState();
        CGameDataWriter writer;
        writer.AddChunk(tag).U32(0);
        GD_WriteGlob(writer, {4, 5});
        CTestImage image(writer.Build());
        testing::internal::CaptureStdout();
        EXPECT_TRUE(LoadBothPasses(image));
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(log.find("unknown Chunk"), std::string::npos) << log;
        EXPECT_EQ(g_GameFile.globCount, 2u);
    }
}

// An unknown tag fails the pass, but every chunk after it is still read.
TEST(GameFileWalk, UnknownTagFailsTheLoadButTheRestIsRead)
{
    ResetLoaderState();
    CGameDataWriter writer;
    writer.AddChunk("WHAT").U32(0);
    GD_WriteGlob(writer, {4});
    CTestImage image(writer.Build());
    testing::internal::CaptureStdout();
    EXPECT_FALSE(LoadBothPasses(image));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("unknown Chunk WHAT:1413564503"), std::string::npos) << log;
    EXPECT_EQ(g_GameFile.globCount, 1u);
}

// TPAG before TXTR: the page entries' texture numbers become the created textures' indices; numbers outside the
// texture list are left alone.
TEST(GameFileWalk, TexturePagesAreRenumberedByTheTextureReader)
{
    ResetLoaderState();
    CGameDataWriter writer;
    const auto pages = GD_WriteTpag(writer, {SGDPageEntry{.tex = 1}, SGDPageEntry{.tex = 5}});
    GD_WriteTxtr(writer, {SGDTexturePage{0, 0, {0x89, 'P', 'N', 'G'}}, SGDTexturePage{1, 0, {1, 2, 3, 4}}}, false);
    auto bytes = writer.Build();
    const uint32_t secondPage = writer.Resolve(pages[1]);
    CTestImage image(bytes);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(LoadBothPasses(image));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("what!!!!"), std::string::npos);
    const auto& map = Texture_IndexMap();
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(image.U32(writer.Resolve(pages[0]) + 20) & 0xFFFF, static_cast<uint32_t>(map[1]));
    EXPECT_EQ(image.U32(secondPage + 20) & 0xFFFF, 5u);
}

// TXTR before TPAG: the page entries are not known yet when the textures are made, so they keep the numbers they
// were written with, and the log says that nothing was renumbered.
TEST(GameFileWalk, TexturePagesAfterTheTexturesKeepTheirNumbers)
{
    ResetLoaderState();
    CGameDataWriter writer;
    GD_WriteTxtr(writer, {SGDTexturePage{0, 0, {0x89, 'P', 'N', 'G'}}, SGDTexturePage{1, 0, {1, 2, 3, 4}}}, false);
    const auto pages = GD_WriteTpag(writer, {SGDPageEntry{.tex = 1}});
    auto bytes = writer.Build();
    CTestImage image(bytes);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(LoadBothPasses(image));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("TXTR: no texture page entries to renumber\n"), std::string::npos) << log;
    const auto& map = Texture_IndexMap();
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(image.U32(writer.Resolve(pages[0]) + 20) & 0xFFFF, 1u);
}

// The pre-pass finds the header, CODE, STRG and VARI wherever they stand; the header is read first, so chunks in
// front of it are still read in its code format.
TEST(GameFileWalk, PrePassFindsItsChunksInAnyOrder)
{
    ResetLoaderState();
    CGameDataWriter writer;
    std::vector<SGDCode> codes(1);
    codes[0].name = "ovl_Script_a";
    codes[0].code.RefVar(0xC0050000, "speed", 0x10000000);
    const SGDCodeRefs refs = GD_WriteCode(writer, codes, true);
    GD_WriteVari(writer, {0, 1, 0}, {GD_VariEntry(refs, "speed", -1, 0)}, true);
    writer.AddStringChunk();
    SGDHeader header;
    header.version = 15;
    GD_WriteHeader(writer, header);
    CTestImage image(writer.Build());
    EXPECT_TRUE(LoadBothPasses(image));
    EXPECT_TRUE(g_GameHeader.newCodeFormat);
    EXPECT_EQ(g_CodeChunk.count, 1);
    EXPECT_EQ(g_CodeVariables.instances, 1);
    EXPECT_EQ(image.U32(writer.Resolve(refs.vars.at("speed").first) + 4), 0x10000000u | 100000u);
}

// A second image read in the same process (a chained game, a restart) without textures of its own keeps none of the
// first image's texture indices.
TEST(GameFileWalk, ASecondImageWithoutTexturesForgetsTheFirstImagesTextures)
{
    ResetLoaderState();
    CGameDataWriter first;
    GD_WriteTxtr(first, {SGDTexturePage{0, 0, {0x89, 'P', 'N', 'G'}}}, false);
    CTestImage firstImage(first.Build());
    EXPECT_TRUE(LoadBothPasses(firstImage));
    ASSERT_EQ(Texture_IndexMap().size(), 1u);

    ResetLoaderState();
    CGameDataWriter second;
    GD_WriteGlob(second, {7});
    CTestImage secondImage(second.Build());
    EXPECT_TRUE(LoadBothPasses(secondImage));
    EXPECT_TRUE(Texture_IndexMap().empty());
}
