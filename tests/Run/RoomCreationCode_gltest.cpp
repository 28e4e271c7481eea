// A room's creation code runs once, on the first visit, after the instances' create events and the game start event
// and before the room start event. Its self is the global object in a game of the script mode, a dummy instance made
// for the call (and gone after it) otherwise.
#include "tests/support/GameHarness.h"

#include "Files/Code/Event.h"
#include "Files/Run/EventStages.h"
#include "Files/Instance/Instance.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/RoomSequence.h"
#include "Files/Run/RunState.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Variable/GlobalObject.h"
#include "support/SmallGame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string> g_RoomCodeCalls;
CInstance* g_RoomCodeSelf = nullptr;
bool g_RoomCodeDummyWasSelf = false;

void RoomCodeUnit(CInstance* self, CInstance*)
{
    g_RoomCodeCalls.push_back("room code");
    g_RoomCodeSelf = self;
    g_RoomCodeDummyWasSelf = self != nullptr && self == g_pDummyInstance;
}

void RoomCodeCreateUnit(CInstance*, CInstance*)
{
    g_RoomCodeCalls.push_back("create");
}

void RoomCodeOtherUnit(CInstance*, CInstance*)
{
    if (g_CurrentEventSubType == EVENT_OTHER_GAME_START) g_RoomCodeCalls.push_back("game start");
    if (g_CurrentEventSubType == EVENT_OTHER_ROOM_START) g_RoomCodeCalls.push_back("room start");
}

// Two rooms, 0 with the creation code (unit 0) and one instance of an object that logs its events.
std::vector<uint8_t> RoomCodeGame(bool scriptMode)
{
    CGameDataWriter writer;
    SGDHeader header = Test_SmallHeader();
    header.roomOrder = {0, 1};
    if (scriptMode) header.flags |= kHeaderFlagECMAScript;
    GD_WriteHeader(writer, header);
    GD_WriteObjt(writer,
                 {Test_Object("obj_log", {{EVENT_CREATE, 0, 1},
                                          {EVENT_OTHER, EVENT_OTHER_GAME_START, 2},
                                          {EVENT_OTHER, EVENT_OTHER_ROOM_START, 2}})},
                 header.version);
    SGDRoom first = Test_LoneInstanceRoom("rm_first");
    first.persistent = true;
    first.creationCode = 0;
    SGDRoom second;
    second.name = "rm_second";
    GD_WriteRoom(writer, {first, second});
    return writer.Build();
}

class RoomCreationCode : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        g_RoomCodeCalls.clear();
        g_RoomCodeSelf = nullptr;
        g_RoomCodeDummyWasSelf = false;
    }
    void TearDown() override { m_game.Shutdown(); }

    CGameHarness m_game;
};
} // namespace

TEST_P(RoomCreationCode, RunsOnceOnTheFirstVisitWithItsSelf)
{
    const bool scriptMode = GetParam();
    ASSERT_TRUE(
        m_game.Boot(RoomCodeGame(scriptMode),
                    {{"room_code", &RoomCodeUnit}, {"create", &RoomCodeCreateUnit}, {"other", &RoomCodeOtherUnit}}));
    EXPECT_EQ(g_RoomCodeCalls, (std::vector<std::string>{"create", "game start", "room code", "room start"}));
    ASSERT_NE(g_RoomCodeSelf, nullptr);
    if (scriptMode)
    {
        ASSERT_NE(g_pGlobalObject, nullptr);
        EXPECT_EQ(g_RoomCodeSelf, reinterpret_cast<CInstance*>(g_pGlobalObject));
        EXPECT_FALSE(g_RoomCodeDummyWasSelf);
    }
    else
    {
        EXPECT_TRUE(g_RoomCodeDummyWasSelf);
        EXPECT_NE(g_RoomCodeSelf, reinterpret_cast<CInstance*>(g_pGlobalObject));
    }
    EXPECT_EQ(g_pDummyInstance, nullptr);

    // Back in the kept room: the room start event again, neither the create events nor the creation code.
    g_RoomCodeCalls.clear();
    RoomChangeCode = 1;
    ASSERT_EQ(m_game.RunFrames(1), 1);
    ASSERT_EQ(g_CurrentRoomIndex, 1);
    RoomChangeCode = 0;
    ASSERT_EQ(m_game.RunFrames(1), 1);
    ASSERT_EQ(g_CurrentRoomIndex, 0);
    EXPECT_EQ(g_RoomCodeCalls, (std::vector<std::string>{"room start"}));
}

INSTANTIATE_TEST_SUITE_P(PlainAndScriptMode, RoomCreationCode, ::testing::Bool());
