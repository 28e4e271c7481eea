#include "Code/ValueFixture.h"
#include "Script/ScriptChunkFixture.h"

#include "Files/Base/Scramble.h"
#include "Files/Base/Stream.h"
#include "Files/Base/StringValue.h"
#include "Files/Code/VMFrame.h"
#include "Files/Runner/CompiledGameInfo.h"
#include "Files/Runner/GameFile.h"
#include "Files/Script/Script.h"
#include "Files/Support/MemoryManager.h"
#include "gamedata/ScriptWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> g_SeenArgs;
int g_SeenCallerCount = -1;

RValue& Script_Record(CInstance*, CInstance*, RValue& result, int argc, RValue** args)
{
    for (int i = 0; i < argc; ++i)
        g_SeenArgs.push_back(TextOf(*args[i]));
    g_SeenCallerCount = CurrentArgCount;
    result = MakeReal(argc);
    return result;
}

class ScriptTest : public CScriptChunkTest
{
protected:
    void SetUp() override
    {
        m_Codes[0] = {"ovl_Script_scr_a", nullptr};
        m_Codes[1] = {"ovl_Script_scr_record", reinterpret_cast<void (*)()>(&Script_Record)};
        UseCodes(m_Codes, 2);
    }

    SCodeEntry m_Codes[2] = {};
};

TEST_F(ScriptTest, ChunkRoundTripAndLookup)
{
    ASSERT_TRUE(Load({SGDScript{"scr_a", 0}, std::nullopt, SGDScript{"scr_b", 1}, SGDScript{"scr_a", 1}}));
    EXPECT_EQ(Script_GetCount(), 4);
    EXPECT_STREQ(Script_GetName(0), "scr_a");
    EXPECT_STREQ(Script_GetName(1), "<undefined>");
    EXPECT_STREQ(Script_GetName(9), "<undefined>");
    EXPECT_FALSE(Script_Exists(1));
    EXPECT_TRUE(Script_Exists(2));
    EXPECT_EQ(Script_Data(2)->m_codeIndex, 1);
    // The script added last wins among equal names.
    EXPECT_EQ(Script_Find("scr_a"), 3);
    EXPECT_EQ(Script_Find("scr_b"), 2);
    EXPECT_EQ(Script_Find("scr_c"), -1);
    char* text = Script_GetText(Script_Data(0));
    EXPECT_STREQ(text, "");
    TK_FREE(text);
}

TEST_F(ScriptTest, DamagedChunkIsRefused)
{
    std::vector<uint8_t> data = {10, 0, 0, 0, 4, 0, 0, 0};
    EXPECT_FALSE(Script_Load(data.data(), static_cast<uint32_t>(data.size()), data.data()));
    // An entry offset outside the image.
    g_GameFile.view = {data.data(), data.size()};
    std::vector<uint8_t> oneEntry = {1, 0, 0, 0, 0xF0, 0xFF, 0, 0};
    EXPECT_FALSE(Script_Load(oneEntry.data(), static_cast<uint32_t>(oneEntry.size()), data.data()));
}

// The chunk is its count and an entry offset per script: four bytes with a count of 0 are a whole (empty) table, and
// each script needs its four bytes; an offset of 0 leaves its slot without a script.
TEST_F(ScriptTest, TheChunkHoldsItsCountAndAnOffsetPerScript)
{
    std::vector<uint8_t> none = {0, 0, 0, 0};
    EXPECT_FALSE(Script_Load(none.data(), 3, none.data()));
    EXPECT_TRUE(Script_Load(none.data(), 4, none.data()));
    std::vector<uint8_t> one = {1, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_FALSE(Script_Load(one.data(), 7, one.data()));
    ASSERT_TRUE(Script_Load(one.data(), 8, one.data()));
    EXPECT_EQ(Script_Data(0), nullptr);
}

// A chunk refused at its second entry keeps the first one it put in place, and names find what the table holds.
TEST_F(ScriptTest, ARefusedChunkLeavesTheScriptsItReplacedFindable)
{
    ASSERT_TRUE(Load({SGDScript{"scr_a", 0}, SGDScript{"scr_b", 1}}));
    CGameDataWriter writer;
    GD_WriteScripts(writer, {SGDScript{"scr_c", 0}, SGDScript{"scr_d", 1}});
    std::vector<uint8_t> image = writer.Build();
    const uint32_t offset = writer.ChunkDataOffset("SCPT");
    const uint32_t outside = 0xFFFFFFF0u;
    std::memcpy(image.data() + offset + 8, &outside, 4);
    g_GameFile.view = {image.data(), image.size()};
    EXPECT_FALSE(Script_Load(image.data() + offset, static_cast<uint32_t>(image.size()) - offset, image.data()));
    EXPECT_EQ(Script_Find("scr_c"), 0);
    EXPECT_EQ(Script_Find("scr_a"), -1);
    EXPECT_EQ(Script_Find("scr_b"), 1);
    EXPECT_EQ(Script_Find("scr_d"), -1);
}

TEST_F(ScriptTest, ArgumentsAreCurrentDuringTheCallAndReleasedAfter)
{
    ASSERT_TRUE(Load({SGDScript{"scr_record", 1}}));
    ASSERT_TRUE(Script_Prepare());
    RValue callerArgs[1] = {MakeReal(1)};
    CurrentArgs = callerArgs;
    CurrentArgCount = 1;

    RValue values[3] = {MakeString("x"), MakeString("y"), MakeString("z")};
    SScriptArgs args{3, values};
    RValue result;
    g_SeenArgs.clear();
    EXPECT_TRUE(Script_Execute(0, nullptr, nullptr, 3, &result, &args));
    EXPECT_EQ(g_SeenArgs, (std::vector<std::string>{"x", "y", "z"}));
    EXPECT_EQ(g_SeenCallerCount, 3);
    EXPECT_EQ(result.val, 3);
    EXPECT_EQ(CurrentArgs, callerArgs);
    EXPECT_EQ(CurrentArgCount, 1);
    for (const RValue& value : values)
        EXPECT_EQ(value.Kind(), KIND_UNDEFINED);
    CurrentArgs = nullptr;
    CurrentArgCount = 0;

    EXPECT_FALSE(Script_Execute(5, nullptr, nullptr, 0, &result, nullptr));
}

// Compiled code's call by index runs the script's compiled function with the caller's argument pointers, which stay
// the caller's; a script without a compiled function, a missing one and one out of range give real 0.
TEST_F(ScriptTest, CallByIndexRunsTheCompiledFunction)
{
    ASSERT_TRUE(Load({SGDScript{"scr_record", 1}, SGDScript{"scr_a", 0}, std::nullopt}));
    ASSERT_TRUE(Script_Prepare());
    RValue a = MakeString("p"), b = MakeString("q");
    RValue* pointers[2] = {&a, &b};
    RValue result = MakeString("old");
    g_SeenArgs.clear();
    EXPECT_EQ(&Script_CallByIndex(nullptr, nullptr, result, 2, 0, pointers), &result);
    EXPECT_EQ(g_SeenArgs, (std::vector<std::string>{"p", "q"}));
    EXPECT_EQ(result.Kind(), KIND_REAL);
    EXPECT_EQ(result.val, 2);
    EXPECT_EQ(TextOf(a), "p");
    for (int index : {1, 2, -1, 7})
    {
        result = "old";
        Script_CallByIndex(nullptr, nullptr, result, 2, index, pointers);
        EXPECT_EQ(result.Kind(), KIND_REAL) << index;
        EXPECT_EQ(result.val, 0) << index;
    }
    EXPECT_EQ(g_SeenArgs.size(), 2u);
    RValue_Release(&a);
    RValue_Release(&b);
}
} // namespace

// A script that keeps its text as a scrambled stream gives back the whole text, unscrambled, each time it is asked,
// and leaves the stream as it was.
TEST_F(ScriptTest, ScrambledTextIsGivenBackWhole)
{
    CScript script;
    script.m_pStream = new CStream(0);
    script.m_pStream->WriteString("show_message(\"hi\");");
    Scramble_BuildTables(SCRAMBLE_SCRIPT_SEED);
    uint8_t* bytes = script.m_pStream->GetMemory();
    for (int64_t i = 0; i < script.m_pStream->GetSize(); ++i)
        bytes[i] = g_ScrambleForward[bytes[i]];
    const std::vector<uint8_t> stored(bytes, bytes + script.m_pStream->GetSize());
    for (int pass = 0; pass < 2; ++pass)
    {
        char* text = Script_GetText(&script);
        EXPECT_STREQ(text, "show_message(\"hi\");") << "pass " << pass;
        TK_FREE(text);
    }
    EXPECT_EQ(std::vector<uint8_t>(script.m_pStream->GetMemory(),
                                   script.m_pStream->GetMemory() + script.m_pStream->GetSize()),
              stored);
}
