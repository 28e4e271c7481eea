// Pads and gestures in a running game: connection events reach the game's Other 75 handler (and are announced again
// when the game restarts), and device-0 presses reach gesture handlers with their event_data map.
#include "tests/support/GameHarness.h"
#include "support/SmallGame.h"
#include "tests/support/VirtualGamepad.h"

#include "Files/Base/RValue.h"
#include "Files/Base/ValueString.h"
#include "Files/Code/Event.h"
#include "Files/Command/Command.h"
#include "Files/IO/AsyncRequestList.h"
#include "Files/IO/EventData.h"
#include "Files/IO/InputState.h"
#include "Files/IO/WindowRecord.h"
#include "Files/Support/Support_DS.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// UnitEvent is a plain function without access to the fixture, so the record is a global that
// SetUp clears before each test.
std::vector<std::string> g_Seen;

double MapReal(int32_t map, const char* key)
{
    // A missing key reads as -1, which is how a gesture without a tapcount shows in the expected
    // texts.
    const RValue* value = DS_MapFind(map, key);
    return value != nullptr ? value->val : -1;
}

void UnitEvent(CInstance*, CInstance*)
{
    if (g_CurrentEventType == 7 && g_CurrentEventSubType == 75)
    {
        const RValue* type = DS_MapFind(async_load, "event_type");
        g_Seen.push_back(std::string(type != nullptr ? type->pString->m_pText : "?") + "@" +
                         std::to_string(static_cast<int>(MapReal(async_load, "pad_index"))));
    }
    if (g_CurrentEventType == 13)
        g_Seen.push_back("gesture " + std::to_string(g_CurrentEventSubType) + " tapcount " +
                         std::to_string(static_cast<int>(MapReal(EventDataMap, "tapcount"))));
}

std::vector<uint8_t> MakeGame(int32_t majorVersion)
{
    SGDHeader header = Test_SmallHeader();
    // The two tests boot the same object and handlers; the major version decides whether the
    // gesture events arrive (2) or stay away (1).
    header.majorVersion = majorVersion;
    return Test_LoneObjectGame(header, Test_Object("obj_watcher", {{7, 75, 0}, {13, 64, 0}, {13, 65, 0}}), "room_pads");
}

class GamepadGameTest : public ::testing::Test
{
protected:
    void SetUp() override { g_Seen.clear(); }
    void TearDown() override { m_game.Shutdown(); }

    CGameHarness m_game;
};

TEST_F(GamepadGameTest, ConnectionEventsReachTheGameAndRestartAnnouncesPadsOnce)
{
    ASSERT_TRUE(m_game.Boot(MakeGame(1), {{"event", &UnitEvent}}));
    // The pads are created after the boot and destroyed at the end of the body, before TearDown
    // shuts the game down.
    CVirtualGamepad first, second;
    m_game.RunFrames(2);
    EXPECT_EQ(g_Seen, (std::vector<std::string>{"gamepad discovered@0", "gamepad discovered@1"}));
    first.Unplug();
    m_game.RunFrames(1);
    // Drops what the unplugging posted, so only events after the restart are compared: pad 0 is
    // gone and pad 1 must be announced once in three frames.
    g_Seen.clear();
    Command_GameRestart();
    m_game.RunFrames(3);
    EXPECT_EQ(g_Seen, (std::vector<std::string>{"gamepad discovered@1"}));
}

TEST_F(GamepadGameTest, ClicksReachGlobalGestureHandlersWithNewFormatDataOnly)
{
    for (int32_t major : {2, 1})
    {
        SCOPED_TRACE(major);
        g_Seen.clear();
        ASSERT_TRUE(m_game.Boot(MakeGame(major), {{"event", &UnitEvent}}));
        g_WindowRecord.visible = 1;
        g_IORaw.mouseX = 20;
        g_IORaw.mouseY = 20;
        // A click is one frame down and one frame up. With major version 2 the two clicks give
        // sub-type 64 with tapcount 1, then 2, and the idle frames after them bring a single 65.
        for (int click = 0; click < 2; ++click)
        {
            g_IORaw.mouseButtons = 1;
            m_game.RunFrames(1);
            g_IORaw.mouseButtons = 0;
            m_game.RunFrames(1);
        }
        m_game.RunFrames(10);
        if (major == 2)
            EXPECT_EQ(g_Seen, (std::vector<std::string>{"gesture 64 tapcount 1", "gesture 64 tapcount 2",
                                                        "gesture 65 tapcount -1"}));
        else
            EXPECT_TRUE(g_Seen.empty());
        // No event data map may stay current once the handlers have run.
        EXPECT_EQ(EventDataMap, -1);
        m_game.Shutdown();
    }
}

} // namespace
