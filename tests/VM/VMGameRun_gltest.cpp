// Bytecode run by the whole runner from a game file the data-file writer made: calls with many arguments, levels
// deeper than a fixed share of the stack, and the stack swap form of the store. The create event leaves its answers
// in the instance's variables.
#include "tests/support/GameHarness.h"

#include "Code/ValueFixture.h"
#include "VM/VMGame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// n values pushed as whole values, each made by the given instructions.
std::string Repeat(int n, const std::string& instructions)
{
    std::string text;
    for (int i = 0; i < n; ++i)
        text += instructions;
    return text;
}

std::string Numbers(int from, int to)
{
    std::string text;
    for (int i = to; i >= from; --i)
        text += "push.d " + std::to_string(i) + "\nconv.d.v\n";
    return text;
}

// Placeholders for the stack swap forms, which the assembler does not write: the word is replaced in the image.
constexpr uint32_t kSwapPlaceholderVar = (30u << 24) | (2u << 16) | 0x5A01;  // popz.i bits=0x5a01
constexpr uint32_t kSwapPlaceholderDrop = (30u << 24) | (2u << 16) | 0x5A02; // popz.i bits=0x5a02
// A whole value moves below one int; an int moves below a real, which is then dropped.
constexpr uint32_t kSwapVarBelowInt = (5u << 24) | (5u << 20) | (15u << 16) | 1u;
constexpr uint32_t kSwapIntBelowRealThenDrop = (5u << 24) | (2u << 20) | (15u << 16) | (2u << 8) | 2u;

// Replaces the one word from in the image by to; false unless it occurs exactly once.
bool PatchWord(std::vector<uint8_t>& image, uint32_t from, uint32_t to)
{
    int found = 0;
    for (size_t at = 0; at + 4 <= image.size(); at += 4)
    {
        uint32_t word;
        std::memcpy(&word, image.data() + at, 4);
        if (word != from) continue;
        std::memcpy(image.data() + at, &to, 4);
        ++found;
    }
    return found == 1;
}

std::string Program()
{
    // r_max = max(1, ..., 60); r_sum = scr_sum60(1, ..., 60); r_deep = scr_deep(40). Scripts are called by id (100000
    // + their index).
    std::string create = ".code ovl_Object_obj_main_Create_0\n" + Numbers(1, 60) + "call max 60\npop.v.v self.r_max\n" +
                         Numbers(1, 60) + "call 100000 60\npop.v.v self.r_sum\n" +
                         "push.d 40\nconv.d.v\ncall 100001 1\npop.v.v self.r_deep\n";
    // r_var = 2.5 and r_int = 7 after the value moved below the int; r_kept = 3 after the real was dropped.
    create += "push.i 7\npush.d 2.5\nconv.d.v\npopz.i bits=0x5a01\nconv.i.v\npop.v.v self.r_int\npop.v.v self.r_var\n";
    create += "push.d 9.5\npush.i 3\npopz.i bits=0x5a02\nconv.i.v\npop.v.v self.r_kept\nexit\n";
    std::string sum = ".code ovl_Script_scr_sum60 args=60\npush.v argument.0\n";
    for (int i = 1; i < 60; ++i)
        sum += "push.v argument." + std::to_string(i) + "\nadd.v.v\n";
    sum += "ret.v\n";
    // scr_deep(n) = max(199 times 1000 n, scr_deep(n - 1)) + 1, 0 at n = 0: each level holds its 199 values while
    // the levels below it run, so the stack grows by levels larger than a fixed share would allow.
    const std::string deep = R"(.code ovl_Script_scr_deep args=1
    push.v argument.0
    push.d 0
    cmp.d.v le
    bf more
    push.d 0
    conv.d.v
    ret.v
more:
)" + Repeat(199, "push.v argument.0\npush.d 1000\nmul.d.v\n") +
                             R"(push.v argument.0
    push.d 1
    sub.d.v
    call 100001 1
    call max 200
    push.d 1
    add.d.v
    ret.v
)";
    return create + sum + deep;
}

double Real(const char* name)
{
    const RValue* cell = VMGame_Member(name);
    if (cell == nullptr) return -12345;
    EXPECT_EQ(cell->Kind(), KIND_REAL) << name;
    return cell->val;
}
} // namespace

TEST(VMGameRun, ManyArgumentsDeepLevelsAndStackSwapsRun)
{
    std::string error;
    std::vector<uint8_t> image = VMGame_Build(Program(), {SGDScript{"scr_sum60", 1}, SGDScript{"scr_deep", 2}}, &error);
    ASSERT_FALSE(image.empty()) << error;
    ASSERT_TRUE(PatchWord(image, kSwapPlaceholderVar, kSwapVarBelowInt));
    ASSERT_TRUE(PatchWord(image, kSwapPlaceholderDrop, kSwapIntBelowRealThenDrop));
    ErrorCapture errors;
    CGameHarness game;
    ASSERT_TRUE(game.Boot(image, {})) << errors.Text();
    EXPECT_FALSE(errors.Contains("ERROR")) << errors.Text();
    EXPECT_EQ(Real("r_max"), 60);
    EXPECT_EQ(Real("r_sum"), 1830);
    EXPECT_EQ(Real("r_deep"), 40001);
    EXPECT_EQ(Real("r_int"), 7);
    EXPECT_EQ(Real("r_var"), 2.5);
    EXPECT_EQ(Real("r_kept"), 3);
}
