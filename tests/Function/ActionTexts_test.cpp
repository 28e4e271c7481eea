// The action built-ins of the panels, the saved game and the pause: the panels see the text with '#' made a line
// break (a backslash keeps it) and leave no key held, each call gives back the working copy it made of its argument,
// the save and load actions are the game's built-ins, and the sleep waits.
#include "Action/ActionCall.h"

#include "Files/Code/Builtins.h"
#include "Files/Function/Function_Action.h"
#include "Files/Function/Function_SaveGame.h"
#include "Files/IO/InputState.h"
#include "Files/Shell/Shell.h"
#include "Files/Support/Time.h"
#include "support/AllocationWatch.h"
#include "support/BuiltinSpy.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
std::string g_Asked;
std::string g_Shown;

class ActionTexts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        int id = -1;
        if (!Builtin_FindByName("action_if_question", &id)) InitActionFunctions();
        m_installed = &Shell();
        m_shell = *m_installed;
        m_shell.Mac_AskQuestion = [](void*, const char* text)
        {
            g_Asked = text;
            return 1;
        };
        m_shell.Mac_ShowMessageExt = [](RValue*, const char* message, const char*, const char*, const char*)
        { g_Shown = message; };
        Shell_Install(&m_shell);
        g_Asked.clear();
        g_Shown.clear();
    }
    void TearDown() override { Shell_Install(m_installed); }

    const SShellServices* m_installed = nullptr;
    SShellServices m_shell = {};
};
} // namespace

TEST_F(ActionTexts, PanelsSeeTheTextWithItsLineBreaks)
{
    const struct
    {
        const char* given;
        const char* shown;
    } cases[] = {
        {"plain", "plain"}, {"two#lines", "two\rlines"}, {"kept \\# sign", "kept # sign"}, {"#", "\r"}, {"", ""},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Action_Call("action_if_question", nullptr, {c.given}), 1.0) << c.given;
        EXPECT_EQ(g_Asked, c.shown);
        Action_Call("action_message", nullptr, {c.given});
        EXPECT_EQ(g_Shown, c.shown);
    }
    // A number is shown as its text.
    Action_Call("action_message", nullptr, {12});
    EXPECT_EQ(g_Shown, "12");
}

// Many questions in a row take no memory: every working copy goes back (its pool would keep a lost one reachable, so
// only the bytes in use tell).
TEST_F(ActionTexts, EachCallGivesItsWorkingCopyBack)
{
    if (!AllocationWatch_Available()) GTEST_SKIP() << "needs the sanitizer's allocation counts";
    Action_Call("action_if_question", nullptr, {"warm#up"});
    const size_t before = AllocationWatch_InUse();
    for (int i = 0; i < 12000; ++i)
        Action_Call("action_if_question", nullptr, {"a#b"});
    const size_t after = AllocationWatch_InUse();
    EXPECT_LT(after, before + 512 * 1024)
        << "grew by " << static_cast<long long>(after) - static_cast<long long>(before) << " bytes";
    EXPECT_EQ(g_Asked, "a\rb");
}

// The save and load actions are the game_save and game_load built-ins under their action names.
TEST_F(ActionTexts, SaveAndLoadActionsCallTheGameBuiltins)
{
    int id = -1;
    if (!Builtin_FindByName("game_save", &id)) InitSaveGameFunctions();
    CBuiltinSpy spy({"game_save", "game_load"}, CBuiltinSpy::EMode::StandIn);
    Action_Call("action_save_game", nullptr, {"slot_one"});
    Action_Call("action_load_game", nullptr, {"slot_two"});
    ASSERT_EQ(spy.Calls().size(), 2u);
    EXPECT_EQ(spy.Calls()[0].name, "game_save");
    EXPECT_EQ(spy.Calls()[0].Text(0), "slot_one");
    EXPECT_EQ(spy.Calls()[1].name, "game_load");
    EXPECT_EQ(spy.Calls()[1].Text(0), "slot_two");
}

// The panel actions and the information action leave no key held; the sleep action waits its milliseconds.
TEST_F(ActionTexts, PanelsClearTheInputAndSleepWaits)
{
    for (const char* name : {"action_message", "action_if_question", "action_show_info"})
    {
        g_IOFrame.keysDown['A'] = 1;
        ASSERT_TRUE(IO_KeyDown('A'));
        Action_Call(name, nullptr, {"x"});
        EXPECT_FALSE(IO_KeyDown('A')) << name;
    }
    const int64_t start = Time_GetMicroseconds();
    Action_Call("action_sleep", nullptr, {15, 0});
    EXPECT_GE(Time_GetMicroseconds() - start, 15000);
}
