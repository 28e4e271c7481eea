// The texts the action built-ins show: '#' becomes a line break (a backslash keeps it), the panel sees the whole
// text, and each call gives back the working copy it made of its argument.
#include "Action/ActionCall.h"

#include "Files/Code/Builtins.h"
#include "Files/Function/Function_Action.h"
#include "Files/Shell/Shell.h"
#include "support/AllocationWatch.h"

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
