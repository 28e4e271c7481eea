// The message and high-score built-ins: the message window gets the text and the three button labels, the
// message's background and button sprite go to the shell (a missing sprite is not passed on), showing a table
// leaves no key held, the action's table is drawn in a 200 by 200 box at the room's centre, and the action's clear
// empties the table.
#include "Collision/GameBuiltinsFixture.h"

#include "Files/Function/Function_Action.h"
#include "Files/Function/Function_Dialogs.h"
#include "Files/IO/InputState.h"
#include "Files/Room/RoomTable.h"
#include "Files/Run/HighScore.h"
#include "Files/Shell/Shell.h"
#include "support/BuiltinSpy.h"
#include "support/TempSaveArea.h"

#include <memory>
#include <string>
#include <unistd.h>

namespace
{
// Checks what the dialog and high-score built-ins hand on, without opening a window. The fixture
// copies the installed table of shell services, replaces three entries in the copy and installs
// it, so that a call from a built-in ends in these globals, which the tests then compare. The
// replacements capture nothing and so can reach only globals, which SetUp clears for each test.
// The box test watches draw_highscore in place of the shell, and the clearing test works on the
// real table in a temporary folder.
std::string g_DialogShown;
const void* g_DialogBackground = nullptr;
const void* g_DialogButton = nullptr;
int g_DialogBackgroundCalls = 0;
int g_DialogButtonCalls = 0;

class DialogCalls : public GameBuiltinsTest
{
protected:
    void SetUp() override
    {
        GameBuiltinsTest::SetUp();
        int id = -1;
        // The built-ins are registered only when the lookup fails, so a second test does not
        // register them again.
        if (!Builtin_FindByName("show_message_ext", &id)) InitDialogFunctions();
        if (!Builtin_FindByName("action_highscore_show", &id)) InitActionFunctions();
        m_installed = &Shell();
        // Starting from a copy keeps the services that are not replaced below working as before.
        m_shell = *m_installed;
        m_shell.Mac_ShowMessageExt = [](RValue*, const char* m, const char* a, const char* b, const char* c)
        { g_DialogShown = std::string(m) + "|" + a + "|" + b + "|" + c; };
        m_shell.Message_SetBackground = [](CBackground* background)
        {
            g_DialogBackground = background;
            ++g_DialogBackgroundCalls;
        };
        m_shell.Message_SetButtonSprite = [](CSprite* sprite)
        {
            g_DialogButton = sprite;
            ++g_DialogButtonCalls;
        };
        Shell_Install(&m_shell);
        g_DialogShown.clear();
        g_DialogBackgroundCalls = g_DialogButtonCalls = 0;
        g_DialogBackground = g_DialogButton = nullptr;
    }
    void TearDown() override
    {
        // The earlier services go back in before m_shell is destroyed together with the fixture.
        Shell_Install(m_installed);
        GameBuiltinsTest::TearDown();
    }

    static double CallTexts(const char* name, const std::vector<TTestArg>& args)
    {
        RValue result = Test_CallBuiltinValue(name, args);
        // The number is read before the result is released, and -999 stands for a result that is
        // not a real.
        const double real = result.Kind() == KIND_REAL ? result.val : -999;
        RValue_Release(&result);
        return real;
    }

    const SShellServices* m_installed = nullptr;
    SShellServices m_shell = {};
};
} // namespace

TEST_F(DialogCalls, TheMessageWindowGetsItsTextsAndSprites)
{
    // The key is pressed by hand, so finding it up after the call shows that the built-in released
    // it.
    g_IOFrame.keysDown['A'] = 1;
    CallTexts("show_message_ext", {std::string("Go on?"), std::string("Yes"), std::string("No"), std::string("Later")});
    EXPECT_EQ(g_DialogShown, "Go on?|Yes|No|Later");
    EXPECT_FALSE(IO_KeyDown('A'));

    Call("message_button", nullptr, {static_cast<double>(m_sprite)});
    EXPECT_EQ(g_DialogButtonCalls, 1);
    EXPECT_EQ(g_DialogButton, Sprite_Data(m_sprite));
    Call("message_button", nullptr, {4321});
    EXPECT_EQ(g_DialogButtonCalls, 1) << "a missing sprite is not passed on";

    Call("message_background", nullptr, {4321});
    // A missing background is passed on as null, unlike a missing sprite. The pointer was null
    // before the call too, so it is the count that proves the call was made.
    EXPECT_EQ(g_DialogBackgroundCalls, 1);
    EXPECT_EQ(g_DialogBackground, nullptr);

    g_IOFrame.keysDown['A'] = 1;
    Call("highscore_show", nullptr, {0, 0, 0, 0, 0});
    EXPECT_FALSE(IO_KeyDown('A'));
}

TEST_F(DialogCalls, TheActionsTableIsABoxAtTheRoomsCentre)
{
    int width = 0, height = 0;
    Room_CurrentSize(&width, &height);
    // A wider room keeps the left edge of the box from going below 0: at width 201 it is 201 / 2 -
    // 100 = 0.
    ASSERT_GT(width, 200);
    CBuiltinSpy spy({"draw_highscore"}, CBuiltinSpy::EMode::StandIn);
    Call("action_highscore_show", nullptr, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    ASSERT_EQ(spy.Calls().size(), 1u);
    const SSpiedCall& call = spy.Calls()[0];
    // The numbers are left, top, right and bottom. A room of 640 by 480 would give 220, 140, 420
    // and 340.
    EXPECT_EQ(call.numbers,
              (std::vector<double>{static_cast<double>(width / 2 - 100), static_cast<double>(height / 2 - 100),
                                   static_cast<double>(width / 2 + 100), static_cast<double>(height / 2 + 100)}));
}

TEST_F(DialogCalls, TheActionsClearEmptiesTheTable)
{
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    auto area = std::make_unique<CTempSaveArea>();
    // The test works from inside the temporary folder, so files named by a relative path land
    // there and not in the folder the tests were started from.
    ASSERT_EQ(chdir(area->SaveFolder().c_str()), 0);
    HighScore_Init();
    HighScore_Add("ann", 500);
    HighScore_Add("bo", 300);
    EXPECT_EQ(HighScore_Value(1), 500);
    Call("action_highscore_clear", nullptr);
    EXPECT_EQ(HighScore_Value(1), 0);
    // The second row is checked as well, since removing only the best score would move 300 up or
    // leave it in place.
    EXPECT_EQ(HighScore_Value(2), 0);
    HighScore_Load();
    HighScore_Free();
    // The working directory is changed back while the temporary area still exists, as it is
    // destroyed only at the end of the test.
    EXPECT_EQ(chdir(previous), 0);
}
