// The constant table: the standard set, last-wins searches, case rules, resources before constants, declarations.
#include "Files/Code/Constants.h"

#include "Files/Base/OwnerStack.h"
#include "Files/Base/StringValue.h"
#include "Files/Base/ValueString.h"
#include "Files/Option/Options.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Sprite/SpriteTable.h"
#include "Files/Support/MemoryManager.h"
#include "gamedata/SpriteWriter.h"
#include "support/TabTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace
{
// The constant table and the format flag are globals, so both are reset after each test. Tests
// that skip the initialisation therefore start from an empty table and can check exact counts and
// indices.
class ConstantsTest : public testing::Test
{
protected:
    void TearDown() override
    {
        Code_Constant_Free();
        g_bNewFormatData = false;
    }

    // The flag is set before the initialisation, which picks the constants by data format. Freeing
    // first lets one test switch formats without keeping names of the earlier set.
    static void InitWithRunnerVersion(bool newFormat)
    {
        Code_Constant_Free();
        g_bNewFormatData = newFormat;
        Code_Constant_Init();
    }

    // Counts entries in the raw arrays, because a name may be registered more than once and a find
    // shows only the last of them.
    static int Registrations(const char* name)
    {
        int n = 0;
        for (int i = 0; i < g_ConstantCount; ++i)
            n += std::strcmp(g_ConstantNames[i], name) == 0;
        return n;
    }
};

// A missing constant and one that is not a real both give -12345, a value no test expects, so a
// single comparison catches either case.
double Real(const char* name)
{
    const RValue* v = Code_Constant_Find(name);
    return v != nullptr && v->Kind() == KIND_REAL ? v->val : -12345.0;
}
} // namespace

TEST_F(ConstantsTest, StandardValues)
{
    InitWithRunnerVersion(false);
    const struct
    {
        const char* name;
        double value;
    } cases[] = {{"self", -1},
                 {"local", -7},
                 {"c_orange", 0x40A0FF},
                 {"bm_inv_dest_colour", 10},
                 {"vk_f11", 122},
                 {"vk_f12", 123},
                 {"vk_numpad9", 105},
                 {"vk_ralt", 165},
                 {"gp_face1", 32769},
                 {"gp_axisrv", 32788},
                 {"ev_clean_up", 12},
                 {"ev_joystick1_button8", 28},
                 {"ev_joystick2_button1", 36},
                 {"ev_global_middle_release", 58},
                 {"ev_user0", 10},
                 {"ev_user15", 25},
                 {"ev_step_end", 2},
                 {"ev_system_event", 75},
                 {"cr_size_all", -22},
                 {"pt_shape_snow", 13},
                 {"ef_snow", 11},
                 {"os_tvos", 20},
                 {"phy_joint_frequency", 18},
                 {"buffer_text", 13},
                 {"ugc_match_ControllerBindings", 11},
                 {"dll_stdcall", 1},
                 {"ev_no_more_health", 9}};
    for (const auto& c : cases)
        EXPECT_EQ(Real(c.name), c.value) << c.name;
    // pi is the single-precision value widened.
    EXPECT_EQ(Real("pi"), 3.1415927410125732);
    // The two differ from the seventh decimal on: 3.1415927 for the widened float against
    // 3.1415926 for the double.
    EXPECT_NE(Real("pi"), 3.14159265358979323846);
}

TEST_F(ConstantsTest, RunnerVersionFamilies)
{
    InitWithRunnerVersion(false);
    EXPECT_EQ(Code_Constant_Find("ev_gesture"), nullptr);
    EXPECT_EQ(Code_Constant_Find("ev_gesture_tap"), nullptr);
    EXPECT_EQ(Code_Constant_Find("tf_linear"), nullptr);
    EXPECT_EQ(Real("os_psp"), 2);

    // The same names are tried under the other format: the gesture events appear, while os_psp
    // must be gone and not left over from the first set.
    InitWithRunnerVersion(true);
    EXPECT_EQ(Real("ev_gesture"), 13);
    EXPECT_EQ(Real("ev_pre_create"), 14);
    EXPECT_EQ(Real("ev_gesture_rotate_end"), 12);
    EXPECT_EQ(Real("ev_global_gesture_tap"), 64);
    EXPECT_EQ(Real("mip_markedonly"), 2);
    EXPECT_EQ(Code_Constant_Find("os_psp"), nullptr);
}

TEST_F(ConstantsTest, CaseAndLastWins)
{
    InitWithRunnerVersion(false);
    // Both registrations stay in the table; the resolve below must give the later one's value, 2.
    EXPECT_EQ(Registrations("audio_3d"), 2);
    RValue out;
    ASSERT_TRUE(Code_Constant_Resolve("audio_3d", &out));
    EXPECT_EQ(out.val, 2);

    EXPECT_EQ(Real("VK_LEFT"), 37);                       // Find ignores case
    EXPECT_FALSE(Code_Constant_Resolve("VK_LEFT", &out)); // Resolve does not
    // A failed resolve still writes its output: a real -1 replaces the 2 left from the call
    // before.
    EXPECT_EQ(out.Kind(), KIND_REAL);
    EXPECT_EQ(out.val, -1);

    // Adding an existing name does not fail. The new entry hides the standard 37 from both kinds
    // of search.
    Code_Constant_AddReal("vk_left", 99);
    EXPECT_EQ(Real("vk_left"), 99);
    ASSERT_TRUE(Code_Constant_Resolve("vk_left", &out));
    EXPECT_EQ(out.val, 99);
}

TEST_F(ConstantsTest, StringConstantsAreCountedCopies)
{
    Code_Constant_AddString("greeting", "hello");
    RValue out;
    // The output starts out holding a string of its own, so the resolve has to replace a counted
    // value and not just fill an empty one.
    RValue_SetString(&out, "old text");
    // With the object model on, the copy's owner is pushed and popped: the caller's owner stays on the stack.
    const bool model = g_GameHeader.ecmaScript;
    g_GameHeader.ecmaScript = true;
    // With one owner already on the stack, a resolve that pops more or less than it pushes shows
    // up as a changed depth.
    VM_PushOwner(nullptr);
    const int owners = VM_OwnerStackDepth();
    ASSERT_TRUE(Code_Constant_Resolve("greeting", &out));
    EXPECT_EQ(VM_OwnerStackDepth(), owners);
    VM_PopOwner();
    g_GameHeader.ecmaScript = model;
    ASSERT_EQ(out.Kind(), KIND_STRING);
    EXPECT_STREQ(out.pString->m_pText, "hello");
    // The text is shared, not duplicated: the output points at the table's own string object,
    // whose count of 2 stands for the table and the output. The release below gives back the
    // output's share.
    EXPECT_EQ(out.pString, g_ConstantValues[g_ConstantCount - 1].pString);
    EXPECT_EQ(out.pString->m_Refs, 2);
    RValue_Release(&out);
}

// A resource name wins over a constant of the same name.
TEST_F(ConstantsTest, ResourcesFirst)
{
    // The standard constants must be in place first, so that c_red exists both as a constant and
    // as the sprite at index 1. Resolving it to 1 shows that the sprite was found first.
    InitWithRunnerVersion(false);
    std::vector<std::optional<SGDSprite>> sprites(2);
    sprites[0] = SGDSprite{};
    sprites[0]->name = "spr_player";
    sprites[1] = SGDSprite{};
    sprites[1]->name = "c_red";
    CGameDataWriter writer;
    GD_WriteSprt(writer, sprites, false);
    std::vector<uint8_t> image = writer.Build();
    const uint32_t offset = writer.ChunkDataOffset("SPRT");
    uint32_t size;
    // The chunk's length is stored in the four bytes just before its data; memcpy reads it
    // whatever its alignment.
    std::memcpy(&size, image.data() + offset - 4, 4);
    Sprite_Init();
    ASSERT_TRUE(Sprite_LoadChunk(image.data() + offset, size, image.data(), image.size()));

    RValue out;
    ASSERT_TRUE(Code_Constant_Resolve("c_red", &out));
    EXPECT_EQ(out.val, 1);
    ASSERT_TRUE(Code_Constant_Resolve("spr_player", &out));
    EXPECT_EQ(out.val, 0);
    EXPECT_FALSE(Code_Constant_Resolve("spr_missing", &out));
    EXPECT_EQ(out.val, -1);
    // The fixture clears only the constants, so the sprite table is emptied here; otherwise its
    // c_red would go on hiding the constant in later tests.
    Sprite_Free();
}

TEST_F(ConstantsTest, DeclareTrimsAndValidates)
{
    // The valid column is the outcome of declaring, which trims first. The name check does not
    // trim, so the padded MAX_LIVES fails it and yet can be declared; the loop below allows for
    // that by looking for a leading space.
    const struct
    {
        const char* name;
        bool valid;
    } cases[] = {{"  MAX_LIVES\t", true}, {"_x9", true},          {"9lives", false}, {"   ", false},
                 {"has space", false},    {"caf\xC3\xA9", false}, {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(Code_Constant_IsValidName(c.name), c.valid && c.name[0] != ' ') << c.name;
    // Each refused name is reported on stderr, so the output is captured, both to keep the log
    // quiet and to check the wording.
    testing::internal::CaptureStderr();
    for (const auto& c : cases)
        EXPECT_EQ(Code_Constant_Declare(c.name), c.valid) << c.name;
    const std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_NE(shown.find("Constant name 9lives  is not valid."), std::string::npos) << shown;
    // Of the seven cases only MAX_LIVES and _x9 are stored, in that order. A declared constant
    // starts as the real 0, under its trimmed name.
    ASSERT_EQ(g_ConstantCount, 2);
    EXPECT_STREQ(g_ConstantNames[0], "MAX_LIVES");
    EXPECT_EQ(g_ConstantValues[0].Kind(), KIND_REAL);
    EXPECT_EQ(g_ConstantValues[0].val, 0);
}

// The option constants are declared in order; the first invalid name stops the rest.
TEST_F(ConstantsTest, PrepareDeclaresOptionConstants)
{
    char* names[] = {String_Dup("Alpha"), String_Dup("1bad"), String_Dup("Gamma")};
    g_OptionConstantNames = names;
    g_OptionConstantCount = 3;
    testing::internal::CaptureStderr();
    // Alpha is declared, 1bad is refused and ends the pass with false, so Gamma is not reached.
    EXPECT_FALSE(Code_Constant_Prepare());
    testing::internal::GetCapturedStderr();
    EXPECT_NE(Code_Constant_Find("alpha"), nullptr);
    EXPECT_EQ(Code_Constant_Find("Gamma"), nullptr);
    // The option globals point at a local array, so they are cleared before it goes out of scope
    // and before its strings are freed.
    g_OptionConstantNames = nullptr;
    g_OptionConstantCount = 0;
    for (char* n : names)
        TK_FREE(n);
}

namespace
{
// The expected value of one constant and the condition under which it exists.
struct SStandardRow
{
    double value = 0;
    std::string when;
};

// standard_constants.tsv: name, value, when (any / old / new / nosteam).
std::map<std::string, SStandardRow> ReadStandardTable(std::string* problems)
{
    std::map<std::string, SStandardRow> rows;
    for (const STabRow& r : TabTable_Read("tests/Variable/standard_constants.tsv", problems))
    {
        // A bad row is noted and skipped, so the rest of the table is still read. When a name is
        // repeated, the first row counts.
        if (r.fields.size() != 3 || !TabTable_IsWhen(r.fields[2]) || rows.count(r.fields[0]) != 0)
        {
            *problems += "line " + std::to_string(r.line) + " is malformed or repeats a name: " + r.text + "\n";
            continue;
        }
        // stod throws on a field that does not start with a number, which fails the test at once
        // instead of being added to the problems.
        rows[r.fields[0]] = {std::stod(r.fields[1]), r.fields[2]};
    }
    return rows;
}
} // namespace

// The standard set holds exactly the constants of standard_constants.tsv, each with its value, for game data of both
// formats and with and without Steam support; the full set the program builds (Code_Constant_Init) finds each of them
// with that value.
TEST_F(ConstantsTest, EveryStandardConstantForEachFormatAndSteam)
{
    // Mismatches from all four variants are gathered in one string, so a single run lists them
    // all; the test passes only if it is still empty at the end.
    std::string problems;
    const std::map<std::string, SStandardRow> table = ReadStandardTable(&problems);
    // Guards against a table that could not be read or is nearly empty, with which the forward
    // checks would have little to compare.
    EXPECT_GT(table.size(), 400u);
    for (bool newFormat : {false, true})
        for (bool steam : {false, true})
        {
            const std::string variant =
                std::string(newFormat ? "new" : "old") + " format" + (steam ? ", Steam" : "") + ": ";
            // Set before the table is built, since which constants exist depends on it as well as
            // on the format.
            g_bSteam = steam;
            InitWithRunnerVersion(newFormat);
            for (const auto& [name, row] : table)
            {
                const RValue* v = Code_Constant_Find(name.c_str());
                // Only presence is checked in this pass. A name whose condition does not hold is
                // passed over here; the standard set alone is tested for it below.
                if (!TabTable_WhenHolds(row.when, newFormat, steam)) continue;
                if (v == nullptr)
                    problems += variant + name + " is missing\n";
                else if (v->Kind() != KIND_REAL || v->val != row.value)
                    problems += variant + name + " is " +
                                (v->Kind() == KIND_REAL ? std::to_string(v->val) : std::string("not a real")) +
                                ", not " + std::to_string(row.value) + "\n";
            }
            // The table is rebuilt from the standard set alone, under the same two flags, so that
            // names added by other sets do not count as unexpected.
            Code_Constant_Free();
            Code_Constant_AddStandard();
            // Collecting the names in a set reports a name registered twice only once.
            std::set<std::string> registered;
            for (int i = 0; i < g_ConstantCount; ++i)
                registered.insert(g_ConstantNames[i]);
            for (const std::string& name : registered)
            {
                auto row = table.find(name);
                if (row == table.end())
                    problems += variant + name + " is registered but not in the table\n";
                else if (!TabTable_WhenHolds(row->second.when, newFormat, steam))
                    problems += variant + name + " is registered but exists only for " + row->second.when + "\n";
            }
            // The standard set's own values, also of the names a later set registers again.
            for (int i = 0; i < g_ConstantCount; ++i)
            {
                // Walking the arrays checks every registration, including an earlier duplicate
                // that a find would hide behind the last one. Names without a row were already
                // reported above.
                auto row = table.find(g_ConstantNames[i]);
                const RValue& v = g_ConstantValues[i];
                if (row != table.end() && (v.Kind() != KIND_REAL || v.val != row->second.value))
                    problems += variant + "the standard set gives " + g_ConstantNames[i] + " another value\n";
            }
            // The opposite direction: a row that applies to this variant must have been registered
            // by the standard set itself, not merely by some other set in the full build.
            for (const auto& [name, row] : table)
                if (TabTable_WhenHolds(row.when, newFormat, steam) && registered.count(name) == 0)
                    problems += variant + name + " is not in the standard set\n";
        }
    // The fixture resets the format flag but not this one, so it is cleared here for the tests
    // that follow.
    g_bSteam = false;
    EXPECT_EQ(problems, "");
}
