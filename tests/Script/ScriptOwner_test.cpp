// Scripts found by their code: by code index, and the script that owns a function declared inside it (the script at
// the top of the same bytecode), which is where the function's local names are kept.
#include "Script/ScriptChunkFixture.h"

#include "Files/Code/Builtins.h"
#include "Files/Code/Code.h"
#include "Files/Code/VMFormat.h"
#include "Files/Runner/CompiledGameInfo.h"
#include "Files/Runner/GameFile.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Script/Script.h"
#include "Files/Variable/VariableNames.h"
#include "gamedata/ScriptWriter.h"
#include "support/LittleEndian.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace
{
class ScriptOwnerTest : public CScriptChunkTest
{
protected:
    // A compiled-code table (without entries) makes the chunk keep each script's code index.
    void SetUp() override { UseCodes(&m_Entry, 0); }
    void Load(const std::vector<std::optional<SGDScript>>& scripts) { ASSERT_TRUE(CScriptChunkTest::Load(scripts)); }
    // Gives script index a code object of its code index over words (none: no instructions), entered at entry.
    void GiveCode(int index, uint8_t* words, uint32_t entry)
    {
        CScript* script = Script_Data(index);
        ASSERT_NE(script, nullptr);
        script->m_pCode = new CCode(script->m_codeIndex, 1);
        if (words != nullptr) script->m_pCode->m_pVMInstructions = new VMBuffer(words, 16, 0, 0);
        script->m_pCode->m_entryOffset = entry;
    }

    SCodeEntry m_Entry = {};
    uint8_t m_File[16] = {};
    uint8_t m_Other[16] = {};
};

// A function's owner is the script entered at the top of the same bytecode; a code name may carry the script code
// prefix. A script of other bytecode, or one without code or instructions, owns nothing.
TEST_F(ScriptOwnerTest, TheOwnerIsTheScriptAtTheTopOfTheSameBytecode)
{
    Load({SGDScript{"scr_file", 10}, SGDScript{"inner_fn", 11}, std::nullopt, SGDScript{"scr_other", 12},
          SGDScript{"no_code", 13}, SGDScript{"no_words", 14}, SGDScript{"other_fn", 15}});
    GiveCode(0, m_File, 0);
    GiveCode(1, m_File, 40);
    GiveCode(3, m_Other, 0);
    GiveCode(5, nullptr, 0);
    GiveCode(6, m_Other, 24);
    const struct
    {
        const char* codeName;
        const char* owner; // null: none
    } cases[] = {
        {"ovl_Script_inner_fn", "scr_file"},
        {"inner_fn", "scr_file"},
        {"scr_file", "scr_file"},
        {"ovl_Script_other_fn", "scr_other"},
        {"scr_other", "scr_other"},
        {"ovl_Script_no_code", nullptr},
        {"no_words", nullptr},
        {"ovl_Script_missing", nullptr},
        {"ovl_Script_", nullptr},
        // Only the whole prefix is taken off.
        {"ovl_Scrip_inner_fn", nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.codeName);
        const char* owner = Script_FindOwnerName(c.codeName);
        if (c.owner == nullptr)
            EXPECT_EQ(owner, nullptr);
        else
            EXPECT_STREQ(owner, c.owner);
    }
    EXPECT_EQ(Script_FindOwnerName(nullptr), nullptr);
    EXPECT_EQ(Script_FindOwner("inner_fn"), Script_Data(0));
    EXPECT_EQ(Script_FindOwner("other_fn"), Script_Data(3));
    EXPECT_EQ(Script_FindOwner("no_code"), nullptr);
}

// Of two scripts at the top of the same bytecode the later one owns its functions.
TEST_F(ScriptOwnerTest, TheLaterOfTwoScriptsAtTheTopOwnsTheFunction)
{
    Load({SGDScript{"inner_fn", 1}, SGDScript{"scr_first", 2}, SGDScript{"scr_second", 3}, SGDScript{"scr_x", 4}});
    GiveCode(0, m_File, 8);
    GiveCode(1, m_File, 0);
    GiveCode(2, m_File, 0);
    GiveCode(3, m_Other, 0);
    EXPECT_STREQ(Script_FindOwnerName("ovl_Script_inner_fn"), "scr_second");
    EXPECT_EQ(Script_FindOwner("scr_first"), Script_Data(2));
}

// A script is found by the index of its code object; slots without a script or a code object are passed over.
TEST_F(ScriptOwnerTest, AScriptIsFoundByItsCodeIndex)
{
    Load({std::nullopt, SGDScript{"scr_a", 7}, SGDScript{"scr_none", 8}, SGDScript{"scr_b", 0}, SGDScript{"scr_c", 9}});
    GiveCode(1, m_File, 0);
    GiveCode(3, m_Other, 0);
    GiveCode(4, nullptr, 0);
    EXPECT_EQ(Script_FindByCodeIndex(7), Script_Data(1));
    EXPECT_EQ(Script_FindByCodeIndex(0), Script_Data(3));
    EXPECT_EQ(Script_FindByCodeIndex(9), Script_Data(4));
    EXPECT_EQ(Script_FindByCodeIndex(8), nullptr);
    EXPECT_EQ(Script_FindByCodeIndex(-1), nullptr);
    EXPECT_EQ(Script_FindByCodeIndex(5), nullptr);
}

// In an ECMAScript game a function declared inside a script has no locals of its own code name: its local names are
// the owning script's.
TEST_F(ScriptOwnerTest, AFunctionInsideAScriptNamesItsLocalsFromTheOwnersTable)
{
    Load({SGDScript{"scr_file", 1}, SGDScript{"inner_fn", 2}, SGDScript{"lone_fn", 3}});
    GiveCode(0, m_File, 0);
    GiveCode(1, m_File, 32);
    GiveCode(2, m_Other, 16);
    // {count 1; {2 locals, code name; {0, "i"}, {1, "j"}}}, names as offsets into the same block.
    std::vector<uint8_t> image(256, 0);
    std::strcpy(reinterpret_cast<char*>(&image[100]), "ovl_Script_scr_file");
    std::strcpy(reinterpret_cast<char*>(&image[140]), "i");
    std::strcpy(reinterpret_cast<char*>(&image[150]), "j");
    const uint32_t words[] = {1, 2, 100, 0, 140, 1, 150};
    for (size_t i = 0; i < sizeof(words) / sizeof(words[0]); ++i)
        Test_PutU32(image, 4 * i, words[i]);
    Code_Variable_LoadLocals(image.data(), image.data());
    const bool savedFormat = g_GameHeader.newCodeFormat, savedScript = g_GameHeader.ecmaScript;
    g_GameHeader.newCodeFormat = true;
    g_GameHeader.ecmaScript = true;
    EXPECT_STREQ(Code_Variable_GetNameByKind("ovl_Script_inner_fn", VARIABLE_KIND_LOCAL, 100001), "j");
    EXPECT_STREQ(Code_Variable_GetNameByKind("ovl_Script_inner_fn", VARIABLE_KIND_FUNCTION_LOCALS, 100000), "i");
    EXPECT_STREQ(Code_Variable_GetNameByKind("ovl_Script_inner_fn", VARIABLE_KIND_LOCAL, 100002),
                 VARIABLE_UNKNOWN_NAME);
    // A function whose script has no locals table, and one of no script, name no local.
    EXPECT_STREQ(Code_Variable_GetNameByKind("ovl_Script_lone_fn", VARIABLE_KIND_LOCAL, 100000), VARIABLE_UNKNOWN_NAME);
    EXPECT_STREQ(Code_Variable_GetNameByKind("ovl_Script_nobody", VARIABLE_KIND_LOCAL, 100000), VARIABLE_UNKNOWN_NAME);
    // Outside ECMAScript a code name without locals of its own names none.
    g_GameHeader.ecmaScript = false;
    EXPECT_STREQ(Code_Variable_GetNameByKind("ovl_Script_inner_fn", VARIABLE_KIND_LOCAL, 100001),
                 VARIABLE_UNKNOWN_NAME);
    g_GameHeader.newCodeFormat = savedFormat;
    g_GameHeader.ecmaScript = savedScript;
    const std::vector<uint8_t> none(4, 0);
    Code_Variable_LoadLocals(none.data(), none.data());
}
// A script's name finds it as a callable: its index past the script base, the newest of a name; an empty or missing
// name finds nothing.
TEST_F(ScriptOwnerTest, AScriptsNameFindsItAsACallable)
{
    Load({SGDScript{"scr_a", 1}, std::nullopt, SGDScript{"scr_b", 2}, SGDScript{"scr_a", 3}});
    int id = 0;
    EXPECT_TRUE(Builtin_FindByName("scr_b", &id));
    EXPECT_EQ(id, CALLABLE_SCRIPT_BASE + 2);
    EXPECT_TRUE(Builtin_FindByName("scr_a", &id));
    EXPECT_EQ(id, CALLABLE_SCRIPT_BASE + 3);
    EXPECT_FALSE(Builtin_FindByName("", &id));
    EXPECT_EQ(id, CALLABLE_NONE);
    id = 0;
    EXPECT_FALSE(Builtin_FindByName(nullptr, &id));
    EXPECT_EQ(id, CALLABLE_NONE);
    id = 0;
    EXPECT_FALSE(Builtin_FindByName("scr_none_of_these", &id));
    EXPECT_EQ(id, CALLABLE_NONE);
}
} // namespace
