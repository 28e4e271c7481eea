// Reference-chain linking of functions and variables, the old opcode remap and the fatal paths of unknown names.
#include "Runner/GameFileFixture.h"
#include "Files/Run/RunState.h"

#include "Files/Code/Builtins.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Variable/VariableNames.h"
#include "Files/Runner/Startup.h"

#include <gtest/gtest.h>

namespace
{
constexpr uint32_t kCall = 0xD9020000; // call with a 32-bit operand
constexpr uint32_t kPush = 0xC0050000; // push of a variable with a 32-bit operand
constexpr uint32_t kPopz = 0x9E000000; // no operand

int BuiltinId(const char* name)
{
    int id = -1;
    Builtin_FindByName(name, &id);
    if (id < 0)
    {
        Builtin_Register(name, nullptr, 0, false);
        Builtin_FindByName(name, &id);
    }
    return id;
}

// Three code entries referencing f, g and the variables a, b with uses spread across entries.
std::vector<SGDCode> SampleCodes()
{
    std::vector<SGDCode> codes(3);
    codes[0].name = "ovl_Script_one";
    codes[0].code.CallFunc(kCall, "f");
    codes[0].code.RefVar(kPush, "a", 0xA0000000);
    codes[0].code.Op(kPopz);
    codes[1].name = "ovl_Script_two";
    codes[1].code.RefVar(kPush, "b", 0x30000000);
    codes[1].code.CallFunc(kCall, "g");
    codes[1].code.RefVar(kPush, "a", 0xA0000000);
    codes[2].name = "ovl_Script_three";
    codes[2].code.CallFunc(kCall, "f");
    codes[2].code.RefVar(kPush, "arguments", 0x50000000);
    codes[2].code.RefVar(kPush, "hp", 0x20000000);
    return codes;
}

struct SLinked
{
    CGameDataWriter writer;
    SGDCodeRefs refs;
    std::unique_ptr<CTestImage> image;
};

// Every operand word of a name's chain, after linking.
std::vector<uint32_t> ChainOperands(const SLinked& linked, const SGDChain& chain, const std::vector<uint32_t>& before)
{
    std::vector<uint32_t> words;
    uint32_t pos = linked.writer.Resolve(chain.first);
    for (uint32_t i = 0; i < chain.count; ++i)
    {
        words.push_back(linked.image->U32(pos + 4));
        // Walk the original chain, which the linker replaced.
        pos += before[i];
    }
    return words;
}
} // namespace

class GameFileLink : public testing::Test
{
protected:
    // Names the tests register stay in the built-in table, where they would resolve what a later test expects to be
    // unknown; the header pass registers the table again.
    void SetUp() override
    {
        ResetLoaderState();
        Builtin_Free();
    }

    // Builds a header, the sample code and FUNC/VARI in the given format and returns the pre-link distances of each
    // chain, keyed by name.
    void Build(bool newFormat, uint32_t instances = 0, bool registerHp = true)
    {
        SGDHeader header;
        header.version = newFormat ? 15 : 14;
        GD_WriteHeader(linked.writer, header);
        linked.refs = GD_WriteCode(linked.writer, SampleCodes(), newFormat);
        GD_WriteFunc(linked.writer, GD_FuncEntries(linked.refs), newFormat, {{"ovl_Script_one", {{0, "i"}}}});
        std::vector<SGDVariEntry> vars = {GD_VariEntry(linked.refs, "a", -1, 4), GD_VariEntry(linked.refs, "b", -5, 1),
                                          GD_VariEntry(linked.refs, "arguments", -1, -6)};
        // An entry without references registers "hp", which the look-up entry after it finds.
        if (registerHp) vars.push_back({"hp", -1, 7, 0, SGDTarget::Null()});
        vars.insert(vars.end(), {GD_VariEntry(linked.refs, "hp", -1, -6)});
        GD_WriteVari(linked.writer, {2, instances, 3}, vars, newFormat);
        bytes = linked.writer.Build();
        linked.image = std::make_unique<CTestImage>(bytes);
    }

    // The chain's distances before linking; the operand's low bits carry them, sign-extended.
    std::vector<uint32_t> Distances(const SGDChain& chain, int distanceBits) const
    {
        std::vector<uint32_t> distances;
        uint32_t pos = linked.writer.Resolve(chain.first);
        for (uint32_t i = 0; i < chain.count; ++i)
        {
            const int shift = 32 - distanceBits;
            const int32_t d = int32_t(Test_U32(bytes, pos + 4) << shift) >> shift;
            distances.push_back(static_cast<uint32_t>(d));
            pos += d;
        }
        return distances;
    }

    SLinked linked;
    std::vector<uint8_t> bytes;
};

TEST_F(GameFileLink, NewFormatWritesIdsOverEveryChain)
{
    const int f = BuiltinId("f"), g = BuiltinId("g");
    Build(true);
    const auto fDist = Distances(linked.refs.funcs.at("f"), 32);
    const auto aDist = Distances(linked.refs.vars.at("a"), 28);
    ASSERT_TRUE(LoadBothPasses(*linked.image));

    EXPECT_EQ(ChainOperands(linked, linked.refs.funcs.at("f"), fDist),
              (std::vector<uint32_t>{uint32_t(f), uint32_t(f)}));
    EXPECT_EQ(linked.image->U32(linked.writer.Resolve(linked.refs.funcs.at("g").first) + 4), uint32_t(g));
    // Variables keep the operand's top 4 bits and take the id's low 28 bits.
    EXPECT_EQ(ChainOperands(linked, linked.refs.vars.at("a"), aDist),
              (std::vector<uint32_t>{0xA0000000u | 100004u, 0xA0000000u | 100004u}));
    EXPECT_EQ(linked.image->U32(linked.writer.Resolve(linked.refs.vars.at("b").first) + 4), 0x30000000u | 100001u);
    // Id -6: "arguments" is an instance variable at index 10000000, any other name is looked up.
    EXPECT_EQ(linked.image->U32(linked.writer.Resolve(linked.refs.vars.at("arguments").first) + 4),
              0x50000000u | ((100000u + 10000000u) & 0x0FFFFFFFu));
    EXPECT_EQ(linked.image->U32(linked.writer.Resolve(linked.refs.vars.at("hp").first) + 4), 0x20000000u | 100007u);
    // Instance count 0 in the head stands for 2.
    EXPECT_EQ(g_CodeVariables.globals, 2);
    EXPECT_EQ(g_CodeVariables.instances, 2);
    EXPECT_EQ(g_CodeVariables.locals, 3);
    // New-format bytecode is walked but not rewritten.
    const uint32_t firstCall = linked.writer.Resolve(linked.refs.funcs.at("f").first);
    EXPECT_EQ(linked.image->U32(firstCall), kCall | 0x40000000u);
}

TEST_F(GameFileLink, InstanceCountFromTheHeadIsKept)
{
    BuiltinId("f"), BuiltinId("g");
    Build(true, 4);
    ASSERT_TRUE(LoadBothPasses(*linked.image));
    EXPECT_EQ(g_CodeVariables.instances, 4);
}

// Old format: variable ids come from the plain name list, the chain distance has 29 bits and every instruction word
// is renumbered.
TEST_F(GameFileLink, OldFormatLinksAndRemapsOpcodes)
{
    const int f = BuiltinId("f");
    BuiltinId("g");
    Build(false);
    const auto aDist = Distances(linked.refs.vars.at("a"), 29);
    const auto fDist = Distances(linked.refs.funcs.at("f"), 32);
    ASSERT_TRUE(LoadBothPasses(*linked.image));
    EXPECT_EQ(g_CodeVariables.instances, 0);
    const int aId = Code_Variable_FindOrAdd("a");
    for (uint32_t word : ChainOperands(linked, linked.refs.vars.at("a"), aDist))
        EXPECT_EQ(word, 0xA0000000u | uint32_t(aId));
    for (uint32_t word : ChainOperands(linked, linked.refs.funcs.at("f"), fDist))
        EXPECT_EQ(word, uint32_t(f));
    // The call's old opcode 0x19 & 0x1F = 25 becomes 0x19 with the flag bits kept; the operand is left alone.
    const uint32_t firstCall = linked.writer.Resolve(linked.refs.funcs.at("f").first);
    EXPECT_EQ(linked.image->U32(firstCall), Code_RemapOldInstruction(kCall | 0x40000000u));
    EXPECT_EQ(linked.image->U32(firstCall) >> 24, 0xC0u | g_OldOpcodeRemap[0xD9 & 0x1F]);
}

TEST(GameFileOldOpcodes, RemapTable)
{
    const uint8_t expected[32] = {0x00, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E,
                                  0x0F, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x15, 0x15, 0x15, 0x15,
                                  0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1F};
    for (uint32_t old = 0; old < 32; ++old)
    {
        SCOPED_TRACE(old);
        const uint32_t word = (0xA0u | old) << 24 | 0x00123456;
        const uint32_t remapped = Code_RemapOldInstruction(word);
        EXPECT_EQ((remapped >> 24) & 0x1F, expected[old]);
        EXPECT_EQ(remapped & 0xE0000000u, 0xA0000000u);
        EXPECT_EQ(remapped & 0x00FF00FFu, 0x00120056u);
        // The comparisons keep which one they were in bits 8 to 15: the old top byte minus 16.
        const uint32_t middle = expected[old] == 0x15 ? ((0xA0u | old) - 16) & 0xFF : 0x34;
        EXPECT_EQ((remapped >> 8) & 0xFF, middle);
    }
    // Old opcode 19 with top byte 0x13 becomes opcode 0x15 with 3 in bits 8 to 15.
    EXPECT_EQ(Code_RemapOldInstruction(0x13000000), 0x15000300u);
}

TEST_F(GameFileLink, UnresolvableFunctionIsFatal)
{
    BuiltinId("g");
    Build(true);
    EXPECT_EXIT(LoadBothPasses(*linked.image), testing::ExitedWithCode(1), "Unable to find function f");
}

TEST_F(GameFileLink, UnresolvableFunctionEndsAChainedGame)
{
    BuiltinId("g");
    Build(true);
    Runner_SetChainedGame(true);
    RoomChangeCode = ROOM_CHANGE_NONE;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(LoadBothPasses(*linked.image));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Unable to find function f"), std::string::npos);
    EXPECT_EQ(RoomChangeCode, ROOM_CHANGE_END_GAME);
    RoomChangeCode = ROOM_CHANGE_NONE;
    Runner_SetChainedGame(false);
    // The fatal error set the abort flag that keeps every later error quiet; the next game's start clears it.
    g_bErrorAbort = false;
}

TEST_F(GameFileLink, UnresolvableVariableEndsAChainedGame)
{
    BuiltinId("f"), BuiltinId("g");
    Build(true, 0, false);
    Runner_SetChainedGame(true);
    RoomChangeCode = ROOM_CHANGE_NONE;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ReadHeaderChunks(linked.image->Data(), linked.image->Size()));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Unable to find variable hp"), std::string::npos);
    EXPECT_EQ(RoomChangeCode, ROOM_CHANGE_END_GAME);
    RoomChangeCode = ROOM_CHANGE_NONE;
    Runner_SetChainedGame(false);
    g_bErrorAbort = false;
}

TEST_F(GameFileLink, UnresolvableVariableIsFatal)
{
    BuiltinId("f"), BuiltinId("g");
    Build(true, 0, false); // "hp" is looked up (id -6) and nothing registered it
    EXPECT_EXIT(ReadHeaderChunks(linked.image->Data(), linked.image->Size()), testing::ExitedWithCode(1),
                "Unable to find variable hp");
}
