// Damaged images fail to load cleanly: never a read or write outside the image (the sanitizer watches the exactly
// sized image block), and a damaged file ends the start-up with exit status 1.
#include "Runner/GameFileFixture.h"
#include "Files/Run/RunState.h"

#include "Files/Code/Builtins.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Runner/Startup.h"
#include "gamedata/GlobWriter.h"
#include "gamedata/TexturePageWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace
{
constexpr uint32_t kCall = 0xD9020000;
constexpr uint32_t kPush = 0xC0050000;

// A new-format game with every chunk this issue reads, and where its fields are.
struct SSample
{
    std::vector<uint8_t> bytes;
    // Each of these chunk offsets points at the chunk's data, just past its 8-byte tag and size,
    // so a chunk's size field lies at its offset - 4. All are byte offsets from the start of the
    // image.
    uint32_t header = 0, code = 0, func = 0, vari = 0, strg = 0, glob = 0, txtr = 0, tpag = 0;
    // Places inside the code: the first call and the first variable reference, each with its
    // operand word 4 bytes on, and the one code entry, whose length is at +4 and bytecode distance
    // at +12.
    uint32_t firstCall = 0, firstVar = 0, codeEntry = 0;
};

// Builds the image through the writer, then asks the same writer where things landed. The damage
// cases use fixed distances from these offsets, so adding a function, a variable or a code entry
// here shifts the fields they mean to hit.
SSample MakeSample()
{
    int id;
    // The registry outlives a single call, and MakeSample runs several times in the process, so
    // the built-in is registered only when it is not found.
    if (!Builtin_FindByName("instance_create", &id)) Builtin_Register("instance_create", nullptr, 3, false);
    CGameDataWriter writer;
    SGDHeader header;
    header.version = 15;
    header.majorVersion = 2;
    header.roomOrder = {0};
    GD_WriteHeader(writer, header);
    std::vector<SGDCode> codes(1);
    codes[0].name = "ovl_Script_a";
    // The same function is called twice so that its references form a chain of two: the operand of
    // the first call leads to the second. The chain cases damage that link at firstCall + 4. A
    // call also ends the bytecode, so taking 4 off the length cuts away its operand.
    codes[0].code.CallFunc(kCall, "instance_create");
    codes[0].code.RefVar(kPush, "x");
    codes[0].code.CallFunc(kCall, "instance_create");
    // The code goes first because the FUNC and VARI entries below are made from the references it
    // returns.
    const SGDCodeRefs refs = GD_WriteCode(writer, codes, true);
    // One function makes one 12-byte entry after the count (name, reference count, first
    // reference), so the locals table starts at 4 + 12 = 16, where its count is damaged.
    GD_WriteFunc(writer, GD_FuncEntries(refs), true, {{"ovl_Script_a", {{0, "tmp"}}}});
    // Three words stand before the entries, the first two being the global and instance counts.
    // The entry for x therefore starts at +12, with its index at +20, its reference count at +24
    // and its first reference at +28.
    GD_WriteVari(writer, {0, 1, 1}, {GD_VariEntry(refs, "x", -1, 0)}, true);
    GD_WriteGlob(writer, {0});
    // The page entries come before the textures so that the texture reader already knows them and
    // can renumber them.
    GD_WriteTpag(writer, {SGDPageEntry{.tex = 0}});
    GD_WriteTxtr(writer, {SGDTexturePage{0, 0, {0x89, 'P', 'N', 'G'}}}, true);
    writer.AddStringChunk();

    SSample s;
    s.bytes = writer.Build();
    s.header = writer.ChunkDataOffset("GEN8");
    s.code = writer.ChunkDataOffset("CODE");
    s.func = writer.ChunkDataOffset("FUNC");
    s.vari = writer.ChunkDataOffset("VARI");
    s.strg = writer.ChunkDataOffset("STRG");
    s.glob = writer.ChunkDataOffset("GLOB");
    s.txtr = writer.ChunkDataOffset("TXTR");
    s.tpag = writer.ChunkDataOffset("TPAG");
    // Resolve turns a reference noted while writing into a byte offset in the built image.
    s.firstCall = writer.Resolve(refs.funcs.at("instance_create").first);
    s.firstVar = writer.Resolve(refs.vars.at("x").first);
    // The CODE chunk starts with its count; the word after it is the file offset of the first
    // entry.
    s.codeEntry = Test_U32(s.bytes, s.code + 4);
    return s;
}

// Both passes with a chained game, so that a failure ends the game instead of the test process.
bool LoadChained(const std::vector<uint8_t>& bytes)
{
    ResetLoaderState();
    Runner_SetChainedGame(true);
    CTestImage image(bytes);
    testing::internal::CaptureStderr();
    // The main pass runs only if the pre-pass accepted the image, so false does not tell which of
    // the two refused it.
    const bool ok = ReadHeaderChunks(image.Data(), image.Size()) && ProcessChunks(image.Data(), image.Size());
    testing::internal::GetCapturedStderr();
    // The flag is global. Left on, it would keep the tests that expect the process to exit from
    // seeing that exit.
    Runner_SetChainedGame(false);
    return ok;
}
} // namespace

// The control for the damage cases: their refusals mean something only while the undamaged sample
// loads.
TEST(GameFileMalformed, TheSampleLoads)
{
    const SSample s = MakeSample();
    // Cleared first because the code is global and an earlier failed load may have left a request
    // in it.
    RoomChangeCode = ROOM_CHANGE_NONE;
    EXPECT_TRUE(LoadChained(s.bytes));
    EXPECT_EQ(RoomChangeCode, ROOM_CHANGE_NONE);
}

TEST(GameFileMalformed, DamagedImagesFailCleanly)
{
    // Positive even as a signed number, yet too large to multiply: 0x7FFFFFFF * 4 is 0x1FFFFFFFC,
    // which 32 bits cut to 0xFFFFFFFC. A bounds check has to hold without trusting such a product.
    const uint32_t huge = 0x7FFFFFFF;
    struct SCase
    {
        const char* name;
        std::function<void(const SSample&, std::vector<uint8_t>&)> damage;
    };
    // Most cases change one field. Distances are signed and the bytecode distance counts from its
    // own field: header - codeEntry - 12 lands on the header's data, and -codeEntry - 64 lands 52
    // bytes before the file. The last string offset is at strg + 4 * count, since the offsets
    // start at +4: with 3 strings, at +12. The unterminated name points at the file's last byte,
    // which is overwritten with 'x' so that no zero follows.
    const std::vector<SCase> cases = {
        {"truncated chunk", [](const SSample& s, auto& b) { Test_PutU32(b, s.glob - 4, 4096); }},
        {"header too short for its version", [](const SSample& s, auto& b) { Test_PutU32(b, s.header + 128, huge); }},
        {"header name offset past the end",
         [](const SSample& s, auto& b) { Test_PutU32(b, s.header + 40, b.size() + 16); }},
        {"header display name not terminated",
         [](const SSample& s, auto& b) { Test_PutU32(b, s.header + 100, b.size() - 1), b.back() = 'x'; }},
        {"code count huge", [huge](const SSample& s, auto& b) { Test_PutU32(b, s.code, huge); }},
        {"code entry offset past the end", [](const SSample& s, auto& b) { Test_PutU32(b, s.code + 4, b.size()); }},
        {"bytecode length past the end", [](const SSample& s, auto& b) { Test_PutU32(b, s.codeEntry + 4, b.size()); }},
        {"bytecode distance before the file",
         [](const SSample& s, auto& b) { Test_PutU32(b, s.codeEntry + 12, uint32_t(-int32_t(s.codeEntry) - 64)); }},
        {"operand runs past the bytecode",
         [](const SSample& s, auto& b) { Test_PutU32(b, s.codeEntry + 4, Test_U32(b, s.codeEntry + 4) - 4); }},
        {"function count huge", [huge](const SSample& s, auto& b) { Test_PutU32(b, s.func, huge); }},
        {"function name past the end", [](const SSample& s, auto& b) { Test_PutU32(b, s.func + 4, 0xFFFFFF00u); }},
        {"function reference count huge", [huge](const SSample& s, auto& b) { Test_PutU32(b, s.func + 8, huge); }},
        {"function first reference past the end",
         [](const SSample& s, auto& b) { Test_PutU32(b, s.func + 12, b.size() - 4); }},
        {"function first reference outside the code chunk",
         [](const SSample& s, auto& b) { Test_PutU32(b, s.func + 12, s.header); }},
        {"variable first reference outside the code chunk",
         [](const SSample& s, auto& b) { Test_PutU32(b, s.vari + 12 + 16, s.glob); }},
        {"bytecode outside the code chunk",
         [](const SSample& s, auto& b) { Test_PutU32(b, s.codeEntry + 12, s.header - s.codeEntry - 12); }},
        {"function chain jumps past the end",
         [](const SSample& s, auto& b) { Test_PutU32(b, s.firstCall + 4, 0x40000000u); }},
        {"function chain jumps before the file",
         [](const SSample& s, auto& b) { Test_PutU32(b, s.firstCall + 4, uint32_t(-int32_t(s.firstCall) - 8)); }},
        {"locals table count huge", [huge](const SSample& s, auto& b) { Test_PutU32(b, s.func + 16, huge); }},
        {"variable first reference past the end",
         [](const SSample& s, auto& b) { Test_PutU32(b, s.vari + 12 + 16, b.size()); }},
        {"variable reference count huge",
         [huge](const SSample& s, auto& b) { Test_PutU32(b, s.vari + 12 + 12, huge); }},
        {"variable global count huge", [huge](const SSample& s, auto& b) { Test_PutU32(b, s.vari, huge); }},
        {"variable instance count huge", [huge](const SSample& s, auto& b) { Test_PutU32(b, s.vari + 4, huge); }},
        {"variable index too large", [](const SSample& s, auto& b) { Test_PutU32(b, s.vari + 12 + 8, 0x7FFFFFFA); }},
        {"variable index negative", [](const SSample& s, auto& b) { Test_PutU32(b, s.vari + 12 + 8, uint32_t(-2)); }},
        {"variable name past the end", [](const SSample& s, auto& b) { Test_PutU32(b, s.vari + 12, b.size() + 100); }},
        {"string count huge", [huge](const SSample& s, auto& b) { Test_PutU32(b, s.strg, huge); }},
        {"string offset past the end", [](const SSample& s, auto& b) { Test_PutU32(b, s.strg + 4, b.size() - 2); }},
        {"last string offset past the end",
         [](const SSample& s, auto& b) { Test_PutU32(b, s.strg + 4 * Test_U32(b, s.strg), b.size() - 2); }},
        {"global code count huge", [huge](const SSample& s, auto& b) { Test_PutU32(b, s.glob, huge); }},
        {"texture count huge", [huge](const SSample& s, auto& b) { Test_PutU32(b, s.txtr, huge); }},
        {"texture entry past the end", [](const SSample& s, auto& b) { Test_PutU32(b, s.txtr + 4, b.size() - 4); }},
        {"texture data past the end", [](const SSample& s, auto& b) { Test_PutU32(b, s.txtr + 16, b.size()); }},
        {"texture page entry past the end",
         [](const SSample& s, auto& b) { Test_PutU32(b, s.tpag + 4, b.size() - 8); }},
        {"texture page count huge", [huge](const SSample& s, auto& b) { Test_PutU32(b, s.tpag, huge); }},
    };
    const SSample sample = MakeSample();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so damage does not add up; the offsets still come from the
        // untouched sample.
        std::vector<uint8_t> bytes = sample.bytes;
        c.damage(sample, bytes);
        EXPECT_FALSE(LoadChained(bytes));
    }
}

// Without a chained game a damaged file ends the process with status 1 and says so.
TEST(GameFileMalformed, DamagedFileEndsTheStartUp)
{
    SSample s = MakeSample();
    Test_PutU32(s.bytes, s.code, 0x7FFFFFFF);
    CTestImage image(s.bytes);
    // The statement runs in a child process, so the exit does not end the tests. The text is
    // matched against the child's stderr.
    EXPECT_EXIT(ReadHeaderChunks(image.Data(), image.Size()), testing::ExitedWithCode(1), "Unable to load game!!");
}

TEST(GameFileMalformed, DamagedChunkInTheMainPassFailsTheLoad)
{
    SSample s = MakeSample();
    Test_PutU32(s.bytes, s.glob, 0x7FFFFFFF);
    ResetLoaderState();
    CTestImage image(s.bytes);
    // No game is chained, so a refusal here would end the process. Getting past this line shows
    // that the damaged GLOB count is left for the main pass to find.
    ReadHeaderChunks(image.Data(), image.Size());
    testing::internal::CaptureStdout();
    EXPECT_FALSE(ProcessChunks(image.Data(), image.Size()));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("chunk GLOB"), std::string::npos);
}

// The console says what is damaged: the chunk a reader refused, or the chunk list when it runs past the file's end.
TEST(GameFileMalformed, DamageIsReportedWithWhatHoldsIt)
{
    struct SCase
    {
        const char* what;
        // A pointer to member picks which chunk offset of the sample the case damages.
        uint32_t SSample::*chunk;
        // Added to an unsigned offset, -4 wraps round to the intended place: 200 + (-4) gives 196,
        // the chunk's size field.
        int at;
        uint32_t value;
        const char* report;
    };
    // In the first case the chunk itself fits and its reader refuses the count, so the report
    // names CODE. In the second the walk fails before any reader gets GLOB, so the report names
    // the list.
    const SCase cases[] = {
        {"code count huge", &SSample::code, 0, 0x7FFFFFFF, "Game file damaged: chunk CODE does not fit the file\n"},
        {"chunk list truncated", &SSample::glob, -4, 4096, "Game file damaged: chunk list does not fit the file\n"},
    };
    for (const SCase& c : cases)
    {
        SSample s = MakeSample();
        Test_PutU32(s.bytes, s.*c.chunk + c.at, c.value);
        ResetLoaderState();
        Runner_SetChainedGame(true);
        CTestImage image(s.bytes);
        testing::internal::CaptureStdout();
        // Captured only to keep the failure text out of the test log; the report is looked for in
        // stdout.
        testing::internal::CaptureStderr();
        const bool ok = ReadHeaderChunks(image.Data(), image.Size());
        const std::string out = testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        Runner_SetChainedGame(false);
        EXPECT_FALSE(ok) << c.what;
        EXPECT_NE(out.find(c.report), std::string::npos) << c.what << ": " << out;
    }
}

// The main pass makes the same check of the chunk list itself: a list that runs past the file's end fails it.
TEST(GameFileMalformed, TheMainPassRefusesAChunkListRunningPastTheEnd)
{
    SSample s = MakeSample();
    ResetLoaderState();
    CTestImage image(s.bytes);
    // The image must still be whole here: this pass would refuse the damaged list too and, with no
    // chained game, end the process. The size is therefore damaged only afterwards.
    ASSERT_TRUE(ReadHeaderChunks(image.Data(), image.Size()));
    const uint32_t size = 4096;
    std::memcpy(image.Data() + s.glob - 4, &size, 4);
    testing::internal::CaptureStdout();
    const bool ok = ProcessChunks(image.Data(), image.Size());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(ok);
    EXPECT_NE(out.find("Game file damaged: a chunk runs past the end of the file\n"), std::string::npos) << out;
}

// Nothing is read from a container whose size field is wrong; the main pass still succeeds (the load fails later
// for lack of resources).
TEST(GameFileMalformed, WrongContainerSizeReadsNoChunk)
{
    SSample s = MakeSample();
    // The container size at offset 4 must equal the image size - 8; one more is enough for the
    // walk to stop before the first chunk.
    Test_PutU32(s.bytes, 4, Test_U32(s.bytes, 4) + 1);
    ResetLoaderState();
    CTestImage image(s.bytes);
    EXPECT_TRUE(LoadBothPasses(image));
    // The sample's header says 15, so 0 shows that the header chunk was not read.
    EXPECT_EQ(g_GameHeader.version, 0);
    EXPECT_FALSE(g_CodeChunk.present);
}

TEST(GameFileMalformed, NoImageFailsTheMainPass)
{
    ResetLoaderState();
    // Unlike an image with a wrong container size, which passes with nothing read, a null image is
    // a failure.
    EXPECT_FALSE(ProcessChunks(nullptr, 0));
}

namespace
{
// A game of a header and an embedded-images chunk of the given words.
std::vector<uint8_t> GameWithEmbeddedImages(const std::vector<uint32_t>& words)
{
    CGameDataWriter writer;
    SGDHeader header;
    header.version = 15;
    header.majorVersion = 2;
    header.roomOrder = {0};
    GD_WriteHeader(writer, header);
    // With no words the chunk has size 0, and the walk passes over it without calling a reader.
    CGDChunk& chunk = writer.AddChunk("EMBI");
    for (uint32_t w : words)
        chunk.U32(w);
    return writer.Build();
}
} // namespace

// An embedded-images chunk of another version is passed over; one of version 1 must lie inside the file.
TEST(GameFileMalformed, EmbeddedImagesOfOtherVersionsArePassedOver)
{
    // The words are the version, the image count, then a name and a page for each image. The
    // version is judged first, so {2, 5} loads although its five images are absent, and {2} needs
    // no count, while {1} fails for lack of one. A count of 3 needs 24 bytes of pairs where {1, 3,
    // 0, 0} holds 8. Zero as a name or page stands for none and is not refused as a place.
    const struct
    {
        const char* what;
        std::vector<uint8_t> bytes;
        bool loads;
    } cases[] = {
        {"version 2", GameWithEmbeddedImages({2, 5}), true},
        {"version 1 without images", GameWithEmbeddedImages({1, 0}), true},
        {"version 1 with an image of no name or page", GameWithEmbeddedImages({1, 1, 0, 0}), true},
        {"version 1 naming a place outside the file", GameWithEmbeddedImages({1, 1, 0x7FFFFFF0u, 0}), false},
        {"version 1 counting more images than it holds", GameWithEmbeddedImages({1, 3, 0, 0}), false},
        {"version 2 alone", GameWithEmbeddedImages({2}), true},
        {"version 1 alone", GameWithEmbeddedImages({1}), false},
        {"empty, as every empty chunk is", GameWithEmbeddedImages({}), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LoadChained(c.bytes), c.loads) << c.what;
}
