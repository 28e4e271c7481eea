// A game with the ECMAScript bit set, booted by the harness, whose bytecode uses the realm through the global scope
// chain (the global object, then ov) and the support built-ins: Math, String, JSON, a runner built-in and a global
// built-in variable reached through ov, and a resource name.
#include "tests/support/GameHarness.h"

#include "Files/Base/ObjectBase.h"
#include "Files/Instance/Instance.h"
#include "Files/Javascript/JS_Object.h"
#include "tests/EndToEnd/ECMAScriptGame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr const char* kCode = R"(
.code ovl_Object_obj_js_Create_0
    push.v -11.Math
    push.v -9.PI
    pop.v.v self.r_pi
    push.v -11.resource
    push.v -9.rm_js
    pop.v.v self.r_room
    push.v -11.room_speed
    pop.v.v self.r_speed
    push.v -11.string_upper
    call @@typeof@@ 1
    pop.v.v self.r_type
    push.s "abc"
    conv.s.v
    push.v -11.String
    call @@new@@ 2
    push.v -9.length
    pop.v.v self.r_length
    push.v -11.JSON
    push.v -9.stringify
    call @@typeof@@ 1
    pop.v.v self.r_json_type
    exit
)";

std::vector<uint8_t> RealmGame(std::string* error)
{
    return ECMAScriptGame_Build({kCode, {}}, error);
}

double RealOf(CInstance* instance, const char* name)
{
    RValue* cell = instance->FindVar(name);
    EXPECT_NE(cell, nullptr) << name;
    if (cell == nullptr) return -12345;
    EXPECT_EQ(cell->Kind(), KIND_REAL) << name;
    return cell->val;
}

std::string TextOf(CInstance* instance, const char* name)
{
    RValue* cell = instance->FindVar(name);
    EXPECT_NE(cell, nullptr) << name;
    if (cell == nullptr || cell->Kind() != KIND_STRING) return "<not a string>";
    return JS_StringText(cell);
}

// Boots the game, runs its first frame and checks what the creation code read through the realm.
void BootAndCheck(const std::vector<uint8_t>& image)
{
    CGameHarness game;
    ASSERT_TRUE(game.Boot(image, {}));
    game.RunFrames(1);
    CInstance* instance = Instance_Find(100001);
    ASSERT_NE(instance, nullptr);
    EXPECT_DOUBLE_EQ(RealOf(instance, "r_pi"), 3.141592653589793);
    EXPECT_EQ(RealOf(instance, "r_room"), 0);
    EXPECT_EQ(RealOf(instance, "r_speed"), 30); // a global built-in variable read through its accessor on ov
    EXPECT_EQ(TextOf(instance, "r_type"), "function");
    EXPECT_EQ(RealOf(instance, "r_length"), 3);
    EXPECT_EQ(TextOf(instance, "r_json_type"), "function");
    game.Shutdown();
}

TEST(ECMAScriptRealmGame, BytecodeReachesTheRealmThroughTheGlobalScope)
{
    std::string error;
    std::vector<uint8_t> image = RealmGame(&error);
    ASSERT_FALSE(image.empty()) << error;
    BootAndCheck(image);
}

// A second game booted in the same process (as a restart or a chained game does) builds its realm afresh.
TEST(ECMAScriptRealmGame, SecondBootInOneProcessFindsTheRealmAgain)
{
    std::string error;
    std::vector<uint8_t> image = RealmGame(&error);
    ASSERT_FALSE(image.empty()) << error;
    for (int boot = 1; boot <= 2; boot++)
    {
        SCOPED_TRACE("boot " + std::to_string(boot));
        BootAndCheck(image);
    }
}
} // namespace
