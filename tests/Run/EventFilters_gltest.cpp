// The events a running game holds back: while a room change is pending only persistent instances, or every instance
// of a persistent room, get their create, pre-create, destroy, alarm and other events (a step never runs then); and
// once a code run has stopped on an error, the clean-up events of the game's end are not performed.
#include "tests/support/GameHarness.h"

#include "Files/Base/RValue.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Code/Event.h"
#include "Files/Instance/Instance.h"
#include "Files/Room/RoomTable.h"
#include "Files/Run/RunState.h"
#include "Files/Runner/Startup.h"
#include "gamedata/Assembler.h"
#include "support/BuiltinCall.h"
#include "support/ConsoleCapture.h"
#include "support/SmallGame.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <string>
#include <vector>

namespace
{
enum : int32_t
{
    kFilterCtrl = 0,  // its step drives the test
    kFilterPlain = 1, // an ordinary object
    kFilterKept = 2   // a persistent object
};
constexpr int32_t kFilterPlainId = 100002, kFilterKeptId = 100003;

// What each of the two logging objects got, in order: "plain:<event type>" or "kept:<event type>".
std::vector<std::string> g_FilterLog;
int g_FilterFrame = 0;

void FilterLog(CInstance* self, CInstance*)
{
    g_FilterLog.push_back(std::string(self->m_objectIndex == kFilterKept ? "kept:" : "plain:") +
                          std::to_string(g_CurrentEventType));
}

// Frame 1 only counts; frame 2 asks for room 1 and then, with the change pending, performs user event 0 and alarm 0
// on both placed instances and creates and destroys one instance of each logging object.
void FilterCtrlStep(CInstance* self, CInstance*)
{
    if (++g_FilterFrame != 2) return;
    Test_CallBuiltinAs("room_goto", self, self, {1});
    ASSERT_NE(RoomChangeCode, ROOM_CHANGE_NONE);
    for (int32_t id : {kFilterPlainId, kFilterKeptId})
    {
        CInstance* placed = Instance_Find(id);
        ASSERT_NE(placed, nullptr);
        Test_CallBuiltinAs("event_user", placed, placed, {0});
        Test_CallBuiltinAs("event_perform", placed, placed, {EVENT_ALARM, 0});
    }
    for (int32_t object : {kFilterPlain, kFilterKept})
    {
        RValue reference =
            Test_CallBuiltinValue("instance_create_depth", {8.0, 8.0, 0.0, static_cast<double>(object)}, self, self);
        RValue_Release(&reference);
        CInstance* made = Instance_Find(g_LastInstanceId); // the newest instance
        ASSERT_NE(made, nullptr);
        Test_CallBuiltinAs("instance_destroy", made, made);
    }
}

// Every event the logging objects know: create, destroy, alarm 0, step, user event 0, clean-up and pre-create.
const std::vector<SGDObjectEvent> kFilterLogged = {{0, 0, 1},  {1, 0, 1},  {2, 0, 1}, {3, 0, 1},
                                                   {7, 10, 1}, {12, 0, 1}, {14, 0, 1}};

// The header of the test games: rooms 0 and 1, the newer data layouts (a room's end cleans its instances up).
void FilterHeader(CGameDataWriter& writer, uint8_t version)
{
    SGDHeader header = Test_SmallHeader();
    header.version = version;
    header.majorVersion = 2;
    header.roomOrder = {0, 1};
    GD_WriteHeader(writer, header);
}

// The objects and rooms after the header (and the code): the controller and one instance of each logging object in
// room 0, room 1 empty.
std::vector<uint8_t> FilterGame(CGameDataWriter& writer, uint8_t version, bool persistentRoom,
                                const std::vector<SGDObjectEvent>& logged)
{
    const std::vector<SGDObjectEvent> ctrl = {{3, 0, 0}};
    SGDObject kept = Test_Object("obj_kept", logged);
    kept.persistent = true;
    GD_WriteObjt(writer, {Test_Object("obj_ctrl", ctrl), Test_Object("obj_plain", logged), kept}, version);
    SGDRoom first;
    first.name = "rm_first";
    first.persistent = persistentRoom;
    first.instances = {Test_InstanceAt(100001, kFilterCtrl, 0, 0), Test_InstanceAt(kFilterPlainId, kFilterPlain, 0, 0),
                       Test_InstanceAt(kFilterKeptId, kFilterKept, 0, 0)};
    SGDRoom second;
    second.name = "rm_second";
    GD_WriteRoom(writer, {first, second});
    return writer.Build();
}

class RoomChangeFilter : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        g_FilterLog.clear();
        g_FilterFrame = 0;
    }
    void TearDown() override { m_game.Shutdown(); }

    CGameHarness m_game;
};
} // namespace

TEST_P(RoomChangeFilter, OnlyPersistentInstancesOrRoomsGetTheirLifeEventsAndNoStepRuns)
{
    const bool persistentRoom = GetParam();
    CGameDataWriter writer;
    FilterHeader(writer, 14);
    ASSERT_TRUE(m_game.Boot(FilterGame(writer, 14, persistentRoom, kFilterLogged),
                            {{"ctrl_step", &FilterCtrlStep}, {"log", &FilterLog}}));
    g_FilterLog.clear(); // the placed instances' create events

    // Without a room change both step.
    ASSERT_EQ(m_game.RunFrames(1), 1);
    EXPECT_EQ(g_FilterLog, (std::vector<std::string>{"plain:3", "kept:3"}));

    // The controller steps first; the others' steps in the same stage come after its room_goto. Clean-up is not
    // held back by a room change. Leaving a plain room, the placed ordinary instance is cleaned up as the room goes.
    g_FilterLog.clear();
    ASSERT_EQ(m_game.RunFrames(1), 1);
    if (persistentRoom)
        EXPECT_EQ(g_FilterLog,
                  (std::vector<std::string>{"plain:7", "plain:2", "kept:7", "kept:2", "plain:14", "plain:0", "plain:1",
                                            "plain:12", "kept:14", "kept:0", "kept:1", "kept:12"}));
    else
        EXPECT_EQ(g_FilterLog, (std::vector<std::string>{"kept:7", "kept:2", "plain:12", "kept:14", "kept:0", "kept:1",
                                                         "kept:12", "plain:12"}));
    EXPECT_EQ(g_CurrentRoomIndex, 1);
}

INSTANTIATE_TEST_SUITE_P(RoomPersistence, RoomChangeFilter, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info)
                         { return info.param ? "PersistentRoom" : "PlainRoom"; });

// A chained game's code stops on a division by zero in the interpreter: the game ends, and neither the clean-up of
// the persistent instance (at the game's end) nor that of the ordinary one (as its room goes) runs. The same game
// without the error runs both.
TEST(CleanUpFilter, NoCleanUpAfterACodeRunStoppedOnAnError)
{
    for (const bool fails : {false, true})
    {
        SCOPED_TRACE(fails ? "the step fails" : "the step succeeds");
        CGameDataWriter writer;
        std::string text = ".code ovl_Object_obj_ctrl_Step_0\n";
        text += fails ? "    push.i 1\n    push.i 0\n    div.i.i\n    popz.i\n" : "    call game_end 0\n    popz.v\n";
        text += "    exit\n"
                ".code ovl_Object_obj_logged_CleanUp_0\n"
                "    push.s \"cleaned up\"\n"
                "    conv.s.v\n"
                "    call show_debug_message 1\n"
                "    popz.v\n"
                "    exit\n";
        SGDAssembly assembly;
        std::string error;
        FilterHeader(writer, 15);
        ASSERT_TRUE(GD_Assemble(writer, text, &assembly, &error)) << error;
        GD_WriteAssembly(writer, assembly);
        const std::vector<uint8_t> image = FilterGame(writer, 15, false, {{12, 0, 1}});

        CDebugConsoleCapture console(ErrorConsole); // where show_debug_message writes
        CGameHarness game;
        ASSERT_TRUE(game.Boot(image, {}));
        Runner_SetChainedGame(true);
        game.RunFrames(2);
        EXPECT_FALSE(g_bRunning);
        EXPECT_EQ(g_bVMErrorFlag, fails);
        Runner_SetChainedGame(false);
        game.Shutdown();
        EXPECT_EQ(console.Count("cleaned up"), fails ? 0u : 2u) << console.m_Text;
    }
}

// A persistent instance back in the plain room that places it takes the place of the room's own instance of that id:
// it keeps the state it carried and is not created again, while the room's ordinary instance is.
TEST_F(RoomChangeFilter, APersistentInstanceBackInTheRoomThatPlacesItIsNotCreatedAgain)
{
    CGameDataWriter writer;
    FilterHeader(writer, 14);
    ASSERT_TRUE(m_game.Boot(FilterGame(writer, 14, false, kFilterLogged),
                            {{"ctrl_step", [](CInstance*, CInstance*) {}}, {"log", &FilterLog}}));
    CInstance* kept = Instance_Find(kFilterKeptId);
    ASSERT_NE(kept, nullptr);
    kept->m_x = 40.0f;
    Test_CallBuiltinAs("room_goto", kept, kept, {1});
    ASSERT_EQ(m_game.RunFrames(1), 1);
    ASSERT_EQ(g_CurrentRoomIndex, 1);
    kept = Instance_Find(kFilterKeptId);
    ASSERT_NE(kept, nullptr);
    g_FilterLog.clear();
    Test_CallBuiltinAs("room_goto", kept, kept, {0});
    ASSERT_EQ(m_game.RunFrames(1), 1);
    ASSERT_EQ(g_CurrentRoomIndex, 0);
    EXPECT_EQ(g_FilterLog, (std::vector<std::string>{"plain:14", "plain:0"}));
    kept = Instance_Find(kFilterKeptId);
    ASSERT_NE(kept, nullptr);
    EXPECT_FLOAT_EQ(kept->m_x, 40.0f);
}

// A fresh run has no error pending: an instance destroyed before any code ran gets its clean-up event. Checked in a
// process of its own, where no earlier code run has set or cleared the error state.
namespace
{
int CleanUpsOfAFreshRun()
{
    g_FilterLog.clear();
    CGameDataWriter writer;
    FilterHeader(writer, 14);
    CGameHarness game;
    if (!game.Boot(FilterGame(writer, 14, false, {{12, 0, 1}}),
                   {{"ctrl_step", [](CInstance*, CInstance*) {}}, {"log", &FilterLog}}))
        return 64;
    CInstance* plain = Instance_Find(kFilterPlainId);
    if (plain == nullptr) return 65;
    Test_CallBuiltinAs("instance_destroy", plain, plain);
    const bool cleaned = g_FilterLog == std::vector<std::string>{"plain:12"};
    game.Shutdown();
    return cleaned ? 0 : 1;
}
} // namespace

TEST(CleanUpFilterDeathTest, AFreshRunCleansUpBeforeAnyCodeRan)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(CleanUpsOfAFreshRun()), ::testing::ExitedWithCode(0), "");
}
