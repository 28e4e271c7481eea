// The platform services in the running frame loop: a pause the platform reports lasts one frame, and
// asynchronous messages reach the game as dialog events one after another.
#include "tests/support/GameHarness.h"

#include "Files/Code/Event.h"
#include "Files/Debug/InputQuery.h"
#include "Files/Support/Support_DS.h"
#include "Files/IO/AsyncRequestList.h"
#include "Files/IO/PauseEvent.h"
#include "support/ConsoleCapture.h"
#include "Mac_Runner/MessageOverlay.h"
#include "support/BuiltinCall.h"
#include "support/SmallGame.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
constexpr int kAsyncDialogEvent = 63;

std::function<void()> g_OnStep;
std::vector<double> g_Paused;        // os_is_paused in each step
std::vector<double> g_DialogAnswers; // the "id" of each dialog event

void UnitEvent(CInstance*, CInstance*)
{
    if (g_CurrentEventType == EVENT_STEP && g_CurrentEventSubType == 0)
    {
        g_Paused.push_back(Test_CallBuiltin("os_is_paused"));
        if (g_OnStep) g_OnStep();
    }
    if (g_CurrentEventType == EVENT_OTHER && g_CurrentEventSubType == kAsyncDialogEvent)
    {
        const RValue* id = DS_MapFind(async_load, "id");
        g_DialogAnswers.push_back(id != nullptr ? id->val : -1);
    }
}

std::vector<uint8_t> MakeGame()
{
    return Test_LoneObjectGame(Test_SmallHeader(), Test_Object("obj_listener", {{3, 0, 0}, {7, kAsyncDialogEvent, 0}}),
                               "room_only");
}

class PlatformFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_OnStep = nullptr;
        g_Paused.clear();
        g_DialogAnswers.clear();
        PauseEvent_Reset();
        ASSERT_TRUE(m_game.Boot(MakeGame(), {{"event", &UnitEvent}}));
    }
    void TearDown() override
    {
        m_game.Shutdown();
        Mac_SetPanelAnswerHook({});
        InputQuery_Reset();
        g_OnStep = nullptr;
    }
    CGameHarness m_game;
};

// However the platform reports a pause (a lost focus, or a layer that pauses by itself), os_is_paused answers 1 for
// the next frame only; a pause taken back before that frame makes none.
TEST_F(PlatformFrameTest, APauseLastsOneFrame)
{
    const struct
    {
        const char* name;
        void (*report)();
        bool pauses;
    } cases[] = {
        {"focus lost", [] { PauseEvent_WindowKeyChanged(true); }, true},
        {"requested", [] { PauseEvent_Request(); }, true},
        {"set", [] { PauseEvent_Set(true); }, true},
        {"set and cleared",
         []
         {
             PauseEvent_Set(true);
             PauseEvent_Set(false);
         },
         false},
        {"focus lost and regained",
         []
         {
             PauseEvent_WindowKeyChanged(true);
             PauseEvent_WindowKeyChanged(false);
         },
         false},
    };
    m_game.RunFrames(2);
    EXPECT_EQ(g_Paused, (std::vector<double>{0, 0}));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_Paused.clear();
        CDebugConsoleCapture console;
        c.report();
        m_game.RunFrames(3);
        EXPECT_EQ(g_Paused, (std::vector<double>{c.pauses ? 1.0 : 0.0, 0, 0}));
        // The console says when the pause starts and when it ends, once each.
        const size_t said = c.pauses ? 1u : 0u;
        EXPECT_EQ(console.Count("Pause event has been registered for this frame\n"), said);
        EXPECT_EQ(console.Count("Pause event has been unregistered\n"), said);
        if (c.pauses)
        {
            EXPECT_LT(console.m_Text.find("registered for this frame"), console.m_Text.find("unregistered"));
        }
    }
}

TEST_F(PlatformFrameTest, AsyncMessagesArriveOneAfterAnother)
{
    Mac_SetPanelAnswerHook([](EPanelKind, const std::string&, std::string*, std::string*) { return 0; });
    std::vector<double> ids;
    g_OnStep = [&ids]
    {
        if (!ids.empty()) return;
        for (int i = 0; i < 3; ++i)
            ids.push_back(Test_CallBuiltin("show_message_async", {double(i)}));
    };
    // The harness presents no frame: the panels are shown here, as the view would after each frame.
    for (int frame = 0; frame < 6; ++frame)
    {
        m_game.RunFrames(1);
        Mac_ShowPendingPanels();
    }
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_LT(ids[0], ids[1]);
    EXPECT_LT(ids[1], ids[2]);
    EXPECT_EQ(g_DialogAnswers, ids);
}

} // namespace
