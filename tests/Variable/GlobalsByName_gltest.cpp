// Globals reached by name at run time in a game the runner loaded: a name the game file does not declare gets a
// variable of its own.
#include "tests/support/GameHarness.h"

#include "Code/ValueFixture.h"
#include "VM/VMGame.h"

#include <gtest/gtest.h>

namespace
{
// Four declared globals and two instance variables, so the new names' slots lie past the declared ones.
std::string Program()
{
    std::string code = ".code ovl_Object_obj_main_Create_0\n";
    for (const char* name : {"g_a", "g_b", "g_c", "g_d"})
        code += std::string("push.d 1\nconv.d.v\npop.v.v global.") + name + "\n";
    // variable_global_set("zz", 7); variable_global_set("yy", 8)
    code += "push.d 7\nconv.d.v\npush.s \"zz\"\nconv.s.v\ncall variable_global_set 2\npopz.v\n";
    code += "push.d 8\nconv.d.v\npush.s \"yy\"\nconv.s.v\ncall variable_global_set 2\npopz.v\n";
    // r_sum = variable_global_get("zz") + variable_global_get("yy"); r_exists = variable_global_exists("zz")
    code += "push.s \"zz\"\nconv.s.v\ncall variable_global_get 1\npush.s \"yy\"\nconv.s.v\n"
            "call variable_global_get 1\nadd.v.v\npop.v.v self.r_sum\n";
    code += "push.s \"zz\"\nconv.s.v\ncall variable_global_exists 1\npop.v.v self.r_exists\nexit\n";
    return code;
}
} // namespace

TEST(GlobalsByName, ANameTheGameDoesNotDeclareIsSetAndRead)
{
    std::string error;
    std::vector<uint8_t> image = VMGame_Build(Program(), {}, &error);
    ASSERT_FALSE(image.empty()) << error;
    ErrorCapture errors;
    CGameHarness game;
    ASSERT_TRUE(game.Boot(image, {})) << errors.Text();
    EXPECT_FALSE(errors.Contains("ERROR")) << errors.Text();
    const RValue* sum = VMGame_Member("r_sum");
    ASSERT_NE(sum, nullptr);
    EXPECT_EQ(sum->Kind(), KIND_REAL);
    EXPECT_EQ(sum->val, 15);
    const RValue* exists = VMGame_Member("r_exists");
    ASSERT_NE(exists, nullptr);
    EXPECT_EQ(exists->val, 1);
}
