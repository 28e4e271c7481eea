// The game-control built-ins in a running game (the in-process harness): creation and destruction with their
// events, counting and finding, room and game requests that take effect only after the current stage, and path
// following.
#include "tests/support/GameHarness.h"

#include "Code/ValueFixture.h"
#include "Files/Base/RValue.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Code/Event.h"
#include "Files/Command/Command.h"
#include "Files/Function/Function_Instance.h"
#include "Files/Instance/Instance.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/CollisionQueries.h"
#include "Files/Run/RunState.h"
#include "gamedata/GameDataWriter.h"
#include "gamedata/HeaderWriter.h"
#include "gamedata/ObjectWriter.h"
#include "gamedata/PathWriter.h"
#include "gamedata/RoomWriter.h"
#include "support/BuiltinCall.h"
#include "support/ConsoleCapture.h"
#include "support/SmallGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace
{
// Boots a small two-room game from data built in memory, then drives it frame by frame while
// calling built-ins by name or through their typed entries. The objects' events run UnitEvent,
// which appends to g_Log and passes step events on to g_OnStep. A test puts checks that must
// happen inside a step into g_OnStep, runs a frame, and reads the log to see which events ran and
// in what order. Both globals outlive a test, so the fixture resets them around each boot.
std::vector<std::string> g_Log;
// Set by a test to run code in the middle of a step. More than one instance can reach it, so
// callbacks guard themselves with a flag or a check.
std::function<void(CInstance*)> g_OnStep;

void UnitEvent(CInstance* self, CInstance* other)
{
    // An entry reads type.subtype:object, so creating a kObjKid logs 14.0:1 and then 0.0:1.
    g_Log.push_back(std::to_string(g_CurrentEventType) + "." + std::to_string(g_CurrentEventSubType) + ":" +
                    std::to_string(self->m_objectIndex));
    // These events involve no second instance, so other has to be the instance itself.
    EXPECT_EQ(self, other);
    if (g_CurrentEventType == EVENT_STEP && g_OnStep) g_OnStep(self);
}

// The values are positions in the object list that MakeGame writes. That list has three entries,
// so kMissing lies past its end.
enum : int32_t
{
    kObjBase = 0,
    kObjKid = 1,
    kObjWalker = 2,
    kMissing = 9
};

std::vector<uint8_t> MakeGame()
{
    CGameDataWriter writer;
    SGDHeader header = Test_SmallHeader();
    header.roomOrder = {0, 1};
    GD_WriteHeader(writer, header);

    std::vector<SGDObjectEvent> lifeEvents;
    // In order: pre-create, create, destroy and clean-up, the events whose presence or absence the
    // tests read from the log.
    for (auto [type, sub] : std::vector<std::pair<int, int>>{{14, 0}, {0, 0}, {1, 0}, {12, 0}})
        lifeEvents.push_back({type, sub, 0});
    SGDObject base;
    base.name = "obj_base";
    base.events = lifeEvents;
    // The step event is what reaches g_OnStep. Each room holds a base instance, so a frame in
    // either room gives the callback a chance to run.
    base.events.push_back({3, 0, 0});
    SGDObject kid;
    kid.name = "obj_kid";
    kid.parent = kObjBase;
    kid.events = lifeEvents;
    // The walker has no events, so the path alone moves it.
    SGDObject walker;
    walker.name = "obj_walker";
    GD_WriteObjt(writer, {base, kid, walker}, header.version);

    SGDPath line;
    line.name = "pth_line";
    // At point speed 100 the walker keeps the speed given to path_start: 5 frames at 4 carry it 20
    // pixels.
    line.points = {{0, 0, 100}, {100, 0, 100}};
    GD_WritePaths(writer, {line});

    SGDRoom first, second;
    first.name = "room_first";
    second.name = "room_second";
    SGDRoomInstance a;
    a.objectIndex = kObjBase;
    a.id = 100001;
    first.instances = {a};
    // The same record is reused for the second room, with a new id so that the two rooms'
    // instances stay distinct.
    a.id = 100002;
    second.instances = {a};
    GD_WriteRoom(writer, {first, second});
    return writer.Build();
}

class GameControl : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Log.clear();
        g_OnStep = nullptr;
        ASSERT_TRUE(m_game.Boot(MakeGame(), {{"event", &UnitEvent}}));
        // Booting already starts the first room, whose instance logs its creation events. Dropping
        // them lets a test compare the whole log with its own actions.
        g_Log.clear();
    }
    void TearDown() override
    {
        // Callbacks capture the test's locals by reference, and those are gone by now. Clearing
        // comes before Shutdown so that no late event can call into them.
        g_OnStep = nullptr;
        m_game.Shutdown();
    }

    // Turns the id returned by the built-in back into an instance, so the tests also prove that
    // the id can be looked up.
    static CInstance* Create(int object, float x = 0, float y = 0)
    {
        return Instance_Find(static_cast<int>(Test_CallBuiltin("instance_create", {x, y, double(object)})));
    }

    CGameHarness m_game;
};
} // namespace

// Pre-create, then create, on the new instance; a missing object gives -1, or -4 for the layer form.
TEST_F(GameControl, CreationOrderAndMissingObjects)
{
    CInstance* kid = Create(kObjKid, 3, 4);
    ASSERT_NE(kid, nullptr);
    EXPECT_EQ(g_Log, (std::vector<std::string>{"14.0:1", "0.0:1"}));
    EXPECT_TRUE(kid->m_createDone);
    EXPECT_FLOAT_EQ(kid->m_x, 3.0f);

    EXPECT_EQ(Test_CallBuiltin("instance_create", {0, 0, kMissing}), -1.0);
    EXPECT_EQ(Test_CallBuiltin("instance_create_depth", {0, 0, 5, kMissing}), -1.0);
    EXPECT_EQ(Test_CallBuiltin("instance_create_layer", {0, 0, 0, kMissing}), -4.0);
    EXPECT_EQ(F_InstanceCreate_Direct(0, 0, kMissing), -1);
    const int direct = F_InstanceCreate_Direct(7, 8, kObjBase);
    ASSERT_NE(Instance_Find(direct), nullptr);
    EXPECT_FLOAT_EQ(Instance_Find(direct)->m_y, 8.0f);
    // The depth stands before the object in the arguments, so -7 must end up in m_depth.
    CInstance* deep = Instance_Find(static_cast<int>(Test_CallBuiltin("instance_create_depth", {1, 2, -7, kObjKid})));
    ASSERT_NE(deep, nullptr);
    EXPECT_FLOAT_EQ(deep->m_depth, -7.0f);
}

// The argument decides whether the copy runs its creation events. With 0 it takes over position
// and speed but logs nothing and leaves m_createDone false; with 1 it runs pre-create and create.
// Both copies count as instances, so the original and two copies make 3.
TEST_F(GameControl, CopyKeepsItsOwnIdAndRunsCreationOnlyWhenAsked)
{
    CInstance* kid = Create(kObjKid, 30, 40);
    kid->SetSpeed(3);
    g_Log.clear();
    CInstance* quiet = Instance_Find(static_cast<int>(Test_CallBuiltinAs("instance_copy", kid, nullptr, {0})));
    ASSERT_NE(quiet, nullptr);
    EXPECT_NE(quiet, kid);
    EXPECT_NE(quiet->m_id, kid->m_id);
    EXPECT_EQ(Instance_Find(quiet->m_id), quiet);
    EXPECT_FLOAT_EQ(quiet->m_x, 30.0f);
    EXPECT_FLOAT_EQ(quiet->m_speed, 3.0f);
    EXPECT_FALSE(quiet->m_createDone);
    EXPECT_TRUE(g_Log.empty());
    CInstance* loud = Instance_Find(static_cast<int>(Test_CallBuiltinAs("instance_copy", kid, nullptr, {1})));
    ASSERT_NE(loud, nullptr);
    EXPECT_TRUE(loud->m_createDone);
    EXPECT_EQ(g_Log, (std::vector<std::string>{"14.0:1", "0.0:1"}));
    EXPECT_EQ(Test_CallBuiltin("instance_number", {kObjKid}), 3.0);
}

// Destroyed twice in one step: the events run once. Without the destroy event only clean-up runs. Destroyed
// instances stay in the room's lists until the step ends but no longer count, except for instance_id_get.
TEST_F(GameControl, DestroyInOneStep)
{
    bool ran = false;
    g_OnStep = [&](CInstance* self)
    {
        // The callback must run once only, and for the base instance: it creates kids and ends by
        // destroying self.
        if (ran || self->m_objectIndex != kObjBase) return;
        ran = true;
        CInstance* a = Create(kObjKid);
        CInstance* b = Create(kObjKid);
        const double aId = a->m_id, bId = b->m_id;
        // Three at this point: the room's own instance and the two kids.
        const int active = g_CurrentRoom->m_Active.m_count;
        g_Log.clear();
        Test_CallBuiltinAs("instance_destroy", self, nullptr, {aId});
        // The first call has already marked a, so this one adds nothing to the log.
        Test_CallBuiltinAs("instance_destroy", self, nullptr, {aId});
        EXPECT_EQ(g_Log, (std::vector<std::string>{"1.0:1", "12.0:1"}));
        g_Log.clear();
        // The 0 turns the destroy event off. The following call without it does not make up for
        // the event, because b is already marked.
        Test_CallBuiltinAs("instance_destroy", self, nullptr, {bId, 0});
        Test_CallBuiltinAs("instance_destroy", self, nullptr, {bId});
        EXPECT_EQ(g_Log, (std::vector<std::string>{"12.0:1"}));
        EXPECT_TRUE(a->m_marked && b->m_marked);

        EXPECT_EQ(Test_CallBuiltin("instance_number", {kObjKid}), 0.0);
        EXPECT_EQ(Test_CallBuiltin("instance_exists", {aId}), 0.0);
        EXPECT_FALSE(F_InstanceExists_Direct(self, nullptr, kObjKid));
        EXPECT_EQ(Test_CallBuiltin("instance_find", {kObjKid, 0}), TARGET_NOONE);
        EXPECT_EQ(g_CurrentRoom->m_Active.m_count, active);
        int marked = 0;
        // instance_id_get indexes the active list as it stands, marked entries included, and
        // Instance_Find still resolves them. That is how a and b are both counted.
        for (int n = 0; n < active; ++n)
            marked += Instance_Find(static_cast<int>(Test_CallBuiltin("instance_id_get", {double(n)})))->m_marked;
        EXPECT_EQ(marked, 2);
        // The last valid index is one below the count, so the count itself is already out of
        // range, as is -1.
        EXPECT_EQ(Test_CallBuiltin("instance_id_get", {double(active)}), TARGET_NOONE);
        EXPECT_EQ(Test_CallBuiltin("instance_id_get", {-1}), TARGET_NOONE);

        // The typed entry with no argument destroys self.
        g_Log.clear();
        F_InstanceDestroy_Direct(self, nullptr, 0, nullptr);
        EXPECT_EQ(g_Log, (std::vector<std::string>{"1.0:0", "12.0:0"}));
    };
    EXPECT_EQ(m_game.RunFrames(1), 1);
    EXPECT_TRUE(ran);
    // With the frame over, a, b and self have all left the list.
    EXPECT_EQ(g_CurrentRoom->m_Active.m_count, 0);
}

// An object target covers its descendants, so kObjBase also matches kids, while kObjKid matches
// kids alone.
TEST_F(GameControl, FindNearestAndNumber)
{
    CInstance* first = g_CurrentRoom->m_Active.m_pFirst; // the room's own base instance
    CInstance* kid = Create(kObjKid, 100, 0);
    CInstance* base = Create(kObjBase, 50, 0);
    // Placed 2 pixels from the probe point at x 12 used below, so a search that failed to skip it
    // would pick it as nearest.
    CInstance* gone = Create(kObjKid, 10, 0);
    Command_InstanceDestroy(gone);
    EXPECT_EQ(Test_CallBuiltin("instance_number", {kObjBase}), 3.0);
    EXPECT_EQ(Test_CallBuiltin("instance_number", {kObjKid}), 1.0);
    EXPECT_EQ(Test_CallBuiltin("instance_number", {kMissing}), 0.0);

    // The walk of the object's instances with its descendants', in creation order; destroyed ones do not count.
    std::vector<double> found;
    // Runs from one below the first index to one past the last: three hits with a TARGET_NOONE at
    // each end.
    for (int n = -1; n <= 3; ++n)
        found.push_back(Test_CallBuiltin("instance_find", {kObjBase, double(n)}));
    ASSERT_EQ(found.size(), 5u);
    EXPECT_EQ(found[0], TARGET_NOONE);
    EXPECT_EQ(std::vector<double>(found.begin() + 1, found.end() - 1),
              (std::vector<double>{double(first->m_id), double(kid->m_id), double(base->m_id)}));
    EXPECT_EQ(found[4], TARGET_NOONE);
    EXPECT_EQ(Test_CallBuiltin("instance_find", {TARGET_ALL, 0}), first->m_id);
    EXPECT_EQ(Test_CallBuiltin("instance_find", {kObjWalker, 0}), TARGET_NOONE);

    EXPECT_EQ(Test_CallBuiltin("instance_nearest", {12, 0, kObjBase}), first->m_id); // gone is skipped
    // The kid is 88 pixels away and the other created base 38, so the answer is a descendant of
    // the requested object.
    EXPECT_EQ(Test_CallBuiltin("instance_furthest", {12, 0, kObjBase}), kid->m_id);
    // The id belongs to a live instance, yet this search does not accept an id as its target.
    EXPECT_EQ(Test_CallBuiltin("instance_nearest", {12, 0, double(kid->m_id)}), TARGET_NOONE);
}

// A request made in a step takes effect after the stage; the code after it still runs.
TEST_F(GameControl, RoomRequestsWaitForTheStage)
{
    std::vector<int> roomsSeen;
    g_OnStep = [&](CInstance*)
    {
        // roomsSeen doubles as the one-shot flag: it is empty until the request has been made.
        if (g_CurrentRoomIndex != 0 || !roomsSeen.empty()) return;
        Test_CallBuiltin("room_goto_next");
        roomsSeen.push_back(g_CurrentRoomIndex);
        // Right after the request the current room is still 0, and RoomChangeCode holds 1, the
        // index of the room to enter.
        roomsSeen.push_back(RoomChangeCode);
    };
    EXPECT_EQ(m_game.RunFrames(1), 1);
    EXPECT_EQ(roomsSeen, (std::vector<int>{0, 1}));
    EXPECT_EQ(g_CurrentRoomIndex, 1);

    // Neighbours follow the room order {0, 1}. Either end, or a room that is not in it, gives -1.
    EXPECT_EQ(Test_CallBuiltin("room_next", {0}), 1.0);
    EXPECT_EQ(Test_CallBuiltin("room_next", {1}), -1.0);
    EXPECT_EQ(Test_CallBuiltin("room_previous", {1}), 0.0);
    EXPECT_EQ(Test_CallBuiltin("room_previous", {0}), -1.0);
    EXPECT_EQ(Test_CallBuiltin("room_next", {7}), -1.0);

    // room_restart: the room starts again (its instance is created anew) after the step.
    bool restarted = false;
    g_OnStep = [&](CInstance*)
    {
        // The restarted room gets a new base instance that can step too, so without the flag it
        // could ask for a restart again.
        if (restarted) return;
        restarted = true;
        Test_CallBuiltin("room_restart");
        // A restart is a request for the current room's own index.
        EXPECT_EQ(RoomChangeCode, 1);
        // Cleared after the request, so a 0.0:0 found later must come from the instance the
        // restart creates.
        g_Log.clear();
    };
    EXPECT_EQ(m_game.RunFrames(1), 1);
    EXPECT_EQ(g_CurrentRoomIndex, 1);
    EXPECT_NE(std::find(g_Log.begin(), g_Log.end(), "0.0:0"), g_Log.end());

    // The typed entry of game_restart: back to the first room after the step.
    bool asked = false;
    g_OnStep = [&](CInstance*)
    {
        if (asked) return;
        asked = true;
        F_GameRestart_Direct();
        EXPECT_EQ(g_CurrentRoomIndex, 1);
    };
    EXPECT_EQ(m_game.RunFrames(1), 1);
    EXPECT_EQ(g_CurrentRoomIndex, 0);
    // Carrying out the request also resets the code, so the next frame does not switch again.
    EXPECT_EQ(RoomChangeCode, ROOM_CHANGE_NONE);
}

// room_goto_next in the last room is refused as a fatal error and quits instead of switching.
TEST_F(GameControl, NextRoomPastTheLastQuits)
{
    // Called between frames, the request waits for the next one, which is why a frame runs before
    // the room is checked.
    Command_RoomGoto(1);
    EXPECT_EQ(m_game.RunFrames(1), 1);
    ASSERT_EQ(g_CurrentRoomIndex, 1);
    F_RoomGotoNext_Direct();
    EXPECT_EQ(RoomChangeCode, ROOM_CHANGE_QUIT);
    // The quit request and the error flag are globals. Both are put back so that they do not carry
    // over into the shutdown or a later test.
    RoomChangeCode = ROOM_CHANGE_NONE;
    g_bErrorAbort = false;
}

TEST_F(GameControl, PathStartFollowsThePath)
{
    CInstance* walker = Create(kObjWalker, 50, 60);
    ASSERT_NE(walker, nullptr);
    Test_CallBuiltinAs("path_start", walker, nullptr, {0, 4, 0, 0}); // relative to where it stands
    EXPECT_EQ(m_game.RunFrames(5), 5);
    // 50 + 5 * 4 = 70. The path is horizontal, so y keeps its starting value of 60.
    EXPECT_NEAR(walker->m_x, 70.0f, 0.01f);
    EXPECT_NEAR(walker->m_y, 60.0f, 0.01f);
    Test_CallBuiltinAs("path_end", walker, nullptr);
    // Three more frames would have reached x 82 had the path still been active.
    EXPECT_EQ(m_game.RunFrames(3), 3);
    EXPECT_NEAR(walker->m_x, 70.0f, 0.01f);
    EXPECT_EQ(walker->m_pathIndex, -1);
}

// The room definition's new size is used when the room next starts.
TEST_F(GameControl, RoomSizeSettersChangeTheNextStart)
{
    Test_CallBuiltin("room_set_width", {1, 800});
    Test_CallBuiltin("room_set_height", {1, 600});
    Test_CallBuiltin("room_set_width", {7, 800}); // no such room: nothing
    // Room 0 is running and only room 1's definition was changed, so the current size stays as it
    // was.
    EXPECT_EQ(g_CurrentRoom->m_width, 640);
    Test_CallBuiltin("room_goto", {1});
    EXPECT_EQ(m_game.RunFrames(1), 1);
    ASSERT_EQ(g_CurrentRoomIndex, 1);
    EXPECT_EQ(g_CurrentRoom->m_width, 800);
    EXPECT_EQ(g_CurrentRoom->m_height, 600);
}

// instance_create_layer finds the layer by id for a number and by name for a text: the instance joins that layer at
// its depth and runs its creation events. A layer that is not in the room creates nothing: a missing id is reported
// on the debug console, a missing name as an error naming it.
TEST_F(GameControl, CreateOnALayerByIdOrName)
{
    const double layer = Test_CallBuiltin("layer_create", {-40});
    RValue named = Test_CallBuiltinValue("layer_create", {25.0, std::string("lay_top")});
    ASSERT_EQ(named.Kind(), KIND_REAL);
    const int namedId = static_cast<int>(named.val);
    RValue_Release(&named);
    ASSERT_GE(layer, 0.0);
    // The ids must differ, or the m_layerId checks below could not tell which layer was chosen.
    ASSERT_NE(namedId, static_cast<int>(layer));
    // Gives null for a result that is not a number, so a wrong kind fails the test's null check
    // instead of being read as an id.
    const auto created = [](const RValue& id)
    {
        const CInstance* found = id.Kind() == KIND_REAL ? Instance_Find(static_cast<int>(id.val)) : nullptr;
        return found;
    };

    RValue byId = Test_CallBuiltinValue("instance_create_layer", {5.0, 6.0, layer, double(kObjKid)});
    const CInstance* first = created(byId);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_layerId, static_cast<int>(layer));
    EXPECT_FLOAT_EQ(first->m_depth, -40.0f);
    EXPECT_FLOAT_EQ(first->m_x, 5.0f);
    EXPECT_FLOAT_EQ(first->m_y, 6.0f);
    EXPECT_EQ(first->m_objectIndex, kObjKid);
    EXPECT_TRUE(first->m_createDone);
    // No clear is needed before this: creating the layers ran no object events.
    EXPECT_EQ(g_Log, (std::vector<std::string>{"14.0:1", "0.0:1"}));
    RValue_Release(&byId);

    g_Log.clear();
    RValue byName =
        Test_CallBuiltinValue("instance_create_layer", {7.0, 8.0, std::string("lay_top"), double(kObjBase)});
    const CInstance* second = created(byName);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->m_layerId, namedId);
    EXPECT_FLOAT_EQ(second->m_depth, 25.0f);
    EXPECT_FLOAT_EQ(second->m_x, 7.0f);
    EXPECT_FLOAT_EQ(second->m_y, 8.0f);
    EXPECT_EQ(second->m_objectIndex, kObjBase);
    EXPECT_TRUE(second->m_createDone);
    EXPECT_EQ(g_Log, (std::vector<std::string>{"14.0:0", "0.0:0"}));
    RValue_Release(&byName);

    g_Log.clear();
    // Kids count under their parent, so this one number would reveal an instance left behind by
    // either failed call below.
    const double count = Test_CallBuiltin("instance_number", {kObjBase});
    {
        CDebugConsoleCapture console;
        EXPECT_EQ(Test_CallBuiltin("instance_create_layer", {0, 0, 987654, kObjKid}), TARGET_NOONE);
        EXPECT_TRUE(console.Contains("Specified layer does not exist")) << console.m_Text;
    }
    {
        // A separate scope from the console capture, since a missing name is reported by another
        // route than a missing id.
        ErrorCapture errors;
        RValue missing =
            Test_CallBuiltinValue("instance_create_layer", {0.0, 0.0, std::string("lay_none"), double(kObjKid)});
        EXPECT_EQ(missing.Kind(), KIND_REAL);
        EXPECT_EQ(missing.val, TARGET_NOONE);
        RValue_Release(&missing);
        EXPECT_TRUE(errors.Contains("instance_create_layer :: specified layer \"lay_none\" does not exist"))
            << errors.Text();
    }
    EXPECT_TRUE(g_Log.empty());
    EXPECT_EQ(Test_CallBuiltin("instance_number", {kObjBase}), count);
}
