// The frame loop on a writer-made game run through the in-process harness: the order of the stages and room
// sequences (checked through an event log), pacing on the test clock, room changes, game end and restart.
#include "tests/support/GameHarness.h"

#include "Files/Code/ErrorReport.h"
#include "Files/Code/Event.h"
#include "Files/Command/Command.h"
#include "Files/Graphics/Timing.h"
#include "Files/Instance/Instance.h"
#include "Files/Object/ObjectEventLists.h"
#include "Files/Object/ObjectTable.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/CollisionQueries.h"
#include "Files/Run/PendingLists.h"
#include "Files/Run/RoomSequence.h"
#include "Files/Run/RunState.h"
#include "Files/Variable/BuiltinVariables.h"
#include "gamedata/GameDataWriter.h"
#include "gamedata/HeaderWriter.h"
#include "gamedata/ObjectWriter.h"
#include "gamedata/RoomWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace
{
// What the game's code did, in order: "type.sub:object" for events, names for creation codes.
std::vector<std::string> g_Log;
// Per-test behaviour hooked into the units.
std::function<void(CInstance*)> g_OnBeginStep, g_OnStep, g_OnCreate;

void Log(const std::string& entry)
{
    g_Log.push_back(entry);
}

void UnitEvent(CInstance* self, CInstance*)
{
    Log(std::to_string(g_CurrentEventType) + "." + std::to_string(g_CurrentEventSubType) + ":" +
        std::to_string(self->m_objectIndex));
    if (g_CurrentEventType == EVENT_CREATE && g_OnCreate) g_OnCreate(self);
    if (g_CurrentEventType == EVENT_STEP && g_CurrentEventSubType == 1 && g_OnBeginStep) g_OnBeginStep(self);
    if (g_CurrentEventType == EVENT_STEP && g_CurrentEventSubType == 0 && g_OnStep) g_OnStep(self);
}
void UnitInstanceCode(CInstance* self, CInstance*)
{
    Log("instance code:" + std::to_string(self->m_objectIndex));
}
void UnitRoomCode(CInstance*, CInstance*)
{
    Log("room code:" + std::to_string(g_CurrentRoomIndex));
}

enum : int32_t
{
    kCodeEvent = 0,
    kCodeInstance = 1,
    kCodeRoom = 2
};
enum : int32_t
{
    kObjLogger = 0,
    kObjPersistent = 1,
    kObjSpawn = 2,
    kObjWanderer = 3
};

std::vector<SGDObjectEvent> Events(std::vector<std::pair<int, int>> list)
{
    std::vector<SGDObjectEvent> events;
    for (auto [type, sub] : list)
        events.push_back({type, sub, kCodeEvent});
    return events;
}

struct SGameOptions
{
    int32_t speed0 = 30;
    bool persistentRoom0 = false;
};

// Three rooms. Room 0: a logger (with creation code) and a persistent instance; rooms 1 and 2: one logger each.
std::vector<uint8_t> MakeGame(const SGameOptions& options = {})
{
    CGameDataWriter writer;
    SGDHeader header;
    header.roomOrder = {0, 1, 2};
    header.windowWidth = 64;
    header.windowHeight = 48;
    header.lastInstanceId = 100100;
    GD_WriteHeader(writer, header);

    SGDObject logger;
    logger.name = "obj_logger";
    logger.depth = 10;
    logger.events = Events({{0, 0}, {2, 0}, {3, 1}, {3, 0}, {3, 2}, {7, 2}, {7, 3}, {7, 4}, {7, 5}});
    SGDObject persistent;
    persistent.name = "obj_persistent";
    persistent.persistent = true;
    persistent.depth = 20;
    persistent.events = Events({{0, 0}, {7, 4}});
    SGDObject spawn;
    spawn.name = "obj_spawn";
    spawn.events = Events({{0, 0}, {1, 0}, {3, 0}, {12, 0}});
    SGDObject wanderer;
    wanderer.name = "obj_wanderer";
    wanderer.events = Events({{7, 0}});
    GD_WriteObjt(writer, {logger, persistent, spawn, wanderer}, header.version);

    SGDRoom room0;
    room0.name = "room_first";
    room0.speed = options.speed0;
    room0.persistent = options.persistentRoom0;
    room0.creationCode = kCodeRoom;
    SGDRoomInstance a;
    a.objectIndex = kObjLogger;
    a.id = 100001;
    a.x = 10;
    a.y = 10;
    a.creationCode = kCodeInstance;
    SGDRoomInstance p;
    p.objectIndex = kObjPersistent;
    p.id = 100002;
    room0.instances = {a, p};
    SGDRoom room1;
    room1.name = "room_second";
    SGDRoomInstance b;
    b.objectIndex = kObjLogger;
    b.id = 100003;
    room1.instances = {b};
    SGDRoom room2 = room1;
    room2.name = "room_third";
    room2.instances[0].id = 100004;
    GD_WriteRoom(writer, {room0, room1, room2});
    return writer.Build();
}

class FrameLoopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Log.clear();
        g_OnBeginStep = g_OnStep = g_OnCreate = nullptr;
    }
    void TearDown() override
    {
        m_game.Shutdown();
        g_OnBeginStep = g_OnStep = g_OnCreate = nullptr;
    }
    bool Boot(const SGameOptions& options = {})
    {
        return m_game.Boot(MakeGame(options),
                           {{"event", &UnitEvent}, {"instance_code", &UnitInstanceCode}, {"room_code", &UnitRoomCode}});
    }
    // The log from position `from` on.
    std::vector<std::string> LogFrom(size_t from) const
    {
        return std::vector<std::string>(g_Log.begin() + static_cast<long>(from), g_Log.end());
    }
    static int CountOf(int objectIndex)
    {
        int n = 0;
        for (CInstance* i = g_CurrentRoom->m_Active.m_pFirst; i != nullptr; i = i->m_pNext)
            if (i->m_objectIndex == objectIndex && !i->m_marked) ++n;
        return n;
    }

    CGameHarness m_game;
};
} // namespace

// Room start runs each instance's creation events, then game start, the room's creation code and room start; every
// step runs begin step, alarms, step and end step in that order; the game's end runs room end, then game end.
TEST_F(FrameLoopTest, StartStepsAndEndInOrder)
{
    g_OnCreate = [](CInstance* self)
    {
        if (self->m_objectIndex == kObjLogger) self->m_alarm[0] = 1;
    };
    ASSERT_TRUE(Boot());
    EXPECT_EQ(g_Log, (std::vector<std::string>{"0.0:0", "instance code:0", "0.0:1", "7.2:0", "room code:0", "7.4:0",
                                               "7.4:1"}));
    const size_t started = g_Log.size();
    EXPECT_EQ(m_game.RunFrames(2), 2);
    // The alarm set to 1 fires at the first alarm stage and never again.
    EXPECT_EQ(LogFrom(started),
              (std::vector<std::string>{"3.1:0", "2.0:0", "3.0:0", "3.2:0", "3.1:0", "3.0:0", "3.2:0"}));
    EXPECT_EQ(g_StepCounter, 2);
    const size_t stepped = g_Log.size();
    m_game.Shutdown();
    EXPECT_EQ(LogFrom(stepped), (std::vector<std::string>{"7.5:0", "7.3:0"}));
}

TEST_F(FrameLoopTest, AnAlarmAtZeroNeverFires)
{
    g_OnCreate = [](CInstance* self) { self->m_alarm[0] = 0; };
    ASSERT_TRUE(Boot());
    m_game.RunFrames(3);
    EXPECT_EQ(std::count(g_Log.begin(), g_Log.end(), "2.0:0"), 0);
    EXPECT_EQ(Instance_Find(100001)->m_alarm[0], -1);
}

// A room_goto in the begin step ends the step at once: no later stage runs, and the switch follows in the same frame.
TEST_F(FrameLoopTest, RoomGotoInBeginStepSkipsTheRestOfTheStep)
{
    ASSERT_TRUE(Boot());
    g_OnBeginStep = [](CInstance*)
    {
        if (g_CurrentRoomIndex == 0) Command_RoomGoto(2);
    };
    const size_t started = g_Log.size();
    m_game.RunFrames(1);
    EXPECT_EQ(g_CurrentRoomIndex, 2);
    EXPECT_EQ(RoomChangeCode, ROOM_CHANGE_NONE);
    EXPECT_EQ(g_StepCounter, 0);
    EXPECT_EQ(LogFrom(started), (std::vector<std::string>{"3.1:0", "7.5:0", "0.0:0", "7.4:0", "7.4:1"}));
}

// Leaving a persistent room keeps it; the persistent instance travels along. Coming back runs no creation events
// and no creation code but room start again, and the carried instance is there once.
TEST_F(FrameLoopTest, PersistentRoomAndInstanceSurviveARoomSwitch)
{
    SGameOptions options;
    options.persistentRoom0 = true;
    ASSERT_TRUE(Boot(options));
    Instance_Find(100002)->m_x = 33.0f;
    Instance_Find(100001)->m_x = 44.0f;

    Command_RoomGoto(1);
    m_game.RunFrames(1);
    ASSERT_EQ(g_CurrentRoomIndex, 1);
    ASSERT_NE(Run_RoomState(0), nullptr);
    EXPECT_EQ(Instance_Find(100001), nullptr); // asleep in the kept room, off every lookup
    ASSERT_NE(Instance_Find(100002), nullptr);
    EXPECT_EQ(Instance_Find(100002)->m_x, 33.0f);
    EXPECT_EQ(CountOf(kObjPersistent), 1);
    // The kept room's instances leave their objects' lists too: only this room's logger counts.
    EXPECT_EQ(Command_InstanceNumber(kObjLogger), 1);

    const size_t back = g_Log.size();
    Command_RoomGoto(0);
    m_game.RunFrames(1);
    ASSERT_EQ(g_CurrentRoomIndex, 0);
    EXPECT_EQ(Run_RoomState(1), nullptr);
    ASSERT_NE(Instance_Find(100001), nullptr);
    EXPECT_EQ(Instance_Find(100001)->m_x, 44.0f);
    EXPECT_EQ(CountOf(kObjPersistent), 1);
    EXPECT_EQ(CountOf(kObjLogger), 1);
    EXPECT_EQ(Command_InstanceNumber(kObjLogger), 1);
    const std::vector<std::string> log = LogFrom(back);
    EXPECT_EQ(std::count(log.begin(), log.end(), "0.0:0"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "room code:0"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "7.4:0"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "7.4:1"), 1);
}

TEST_F(FrameLoopTest, GameEndStopsTheRunAndRestartStartsAgain)
{
    ASSERT_TRUE(Boot());
    m_game.RunFrames(2);
    ASSERT_EQ(g_StepCounter, 2);
    Command_GameRestart();
    const size_t restart = g_Log.size();
    EXPECT_EQ(m_game.RunFrames(1), 1);
    EXPECT_TRUE(g_bRunning);
    EXPECT_EQ(g_StepCounter, 0);
    EXPECT_EQ(g_CurrentRoomIndex, 0);
    const std::vector<std::string> log = LogFrom(restart);
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(log.end() - 5, log.end()),
              (std::vector<std::string>{"0.0:1", "7.2:0", "room code:0", "7.4:0", "7.4:1"}));
    EXPECT_NE(std::find(log.begin(), log.end(), "7.3:0"), log.end());

    g_OnStep = [](CInstance*) { Command_GameEnd(); };
    EXPECT_EQ(m_game.RunFrames(5), 1);
    EXPECT_FALSE(g_bRunning);
}

// An instance made by a step event is not stepped in that stage, though its object comes later in the event's list.
TEST_F(FrameLoopTest, AnInstanceCreatedInAStepIsSteppedFromTheNextStage)
{
    ASSERT_TRUE(Boot());
    g_OnStep = [](CInstance* self)
    {
        if (self->m_objectIndex == kObjLogger && g_StepCounter == 0)
        {
            ASSERT_NE(Command_InstanceCreate(kObjSpawn, 1.0f, 1.0f), nullptr);
        }
    };
    const size_t started = g_Log.size();
    m_game.RunFrames(2);
    EXPECT_EQ(LogFrom(started),
              (std::vector<std::string>{"3.1:0", "3.0:0", "0.0:2", "3.2:0", "3.1:0", "3.0:0", "3.0:2", "3.2:0"}));
}

TEST_F(FrameLoopTest, OutsideRoomRunsOncePerExit)
{
    ASSERT_TRUE(Boot());
    CInstance* w = Command_InstanceCreate(kObjWanderer, 10.0f, 10.0f);
    ASSERT_NE(w, nullptr);
    const int id = w->m_id;
    const float path[] = {-5.0f, -6.0f, 10.0f, 700.0f, 710.0f};
    for (float x : path)
    {
        Instance_Find(id)->m_x = x;
        m_game.RunFrames(1);
    }
    EXPECT_EQ(std::count(g_Log.begin(), g_Log.end(), "7.0:3"), 2);
}

// Depth changes queued during a stage are applied once, at the final depth; an equal depth goes after the others.
TEST_F(FrameLoopTest, DepthChangedTwiceIsResortedOnce)
{
    ASSERT_TRUE(Boot());
    CInstance* a = Command_InstanceCreateDepth(kObjSpawn, 5, 0.0f, 0.0f);
    CInstance* b = Command_InstanceCreateDepth(kObjSpawn, 20, 0.0f, 0.0f);
    CInstance* c = Command_InstanceCreateDepth(kObjSpawn, 30, 0.0f, 0.0f);
    a->m_depth = 25.0f;
    Run_AddToDepthList(a);
    a->m_depth = 20.0f;
    Run_AddToDepthList(a);
    EXPECT_EQ(Run_DepthListCount(), 1);
    UpdateActiveLists();
    EXPECT_EQ(Run_DepthListCount(), 0);
    std::vector<CInstance*> order;
    for (CInstance* i = g_CurrentRoom->m_Active.m_pFirst; i != nullptr; i = i->m_pNext)
        if (i == a || i == b || i == c) order.push_back(i);
    EXPECT_EQ(order, (std::vector<CInstance*>{b, a, c}));
    EXPECT_EQ(a->m_sortDepth, 20.0f);
}

// Pacing on the test clock: a room speed the display divides sleeps nothing, another one sleeps its period; a speed
// of 0 counts as 1; the clock going back does not make a long wait; fps counts the frames of the last second, also
// while paused.
TEST_F(FrameLoopTest, PacingOnTheTestClock)
{
    ASSERT_TRUE(Boot());
    STimeTestClock& clock = m_game.Clock();
    DisplayRefreshRate = 60.0f;
    g_VSyncFlag = 1;
    m_game.RunFrames(1);
    clock.slept = 0;
    m_game.RunFrames(10); // speed 30
    EXPECT_EQ(clock.slept, 0);
    EXPECT_EQ(SwapInterval, 2);

    g_CurrentRoom->m_speed = 25;
    m_game.RunFrames(1);
    clock.slept = 0;
    const int64_t before = clock.now;
    m_game.RunFrames(50);
    EXPECT_NEAR(static_cast<double>(clock.now - before), 50 * 40000.0, 50 * 200.0);
    EXPECT_GT(clock.slept, 0);
    EXPECT_EQ(SwapInterval, 1);
    EXPECT_NEAR(g_Fps, 25, 1);

    const int steps = g_StepCounter;
    g_bPaused = true;
    g_Fps = 0;
    m_game.RunFrames(60);
    g_bPaused = false;
    EXPECT_EQ(g_StepCounter, steps);
    EXPECT_NEAR(g_Fps, 25, 1);

    clock.now -= 5000000; // the clock goes back five seconds
    const int64_t back = clock.now;
    m_game.RunFrames(1);
    EXPECT_LE(clock.now - back, 40000 + 200);

    g_CurrentRoom->m_speed = 0;
    const int64_t slow = clock.now;
    m_game.RunFrames(2);
    EXPECT_EQ(g_CurrentRoom->m_speed, 1);
    EXPECT_GE(clock.now - slow, 1000000);
    EXPECT_LE(clock.now - slow, 2 * 1000000 + 1000);
}

// The frame clock starts when the main loop is entered: however long the start of the game took, the first frame
// waits its whole period.
TEST_F(FrameLoopTest, FirstFrameIsPacedFromTheStartOfTheMainLoop)
{
    STimeTestClock* clock = &m_game.Clock();
    g_OnCreate = [clock](CInstance*) { clock->now += 20000LL * 1000000LL; }; // a slow room start
    SGameOptions options;
    options.speed0 = 25; // a rate the display does not divide: the loop sleeps
    ASSERT_TRUE(Boot(options));
    DisplayRefreshRate = 60.0f;
    g_VSyncFlag = 1;
    const int64_t before = clock->now;
    clock->slept = 0;
    EXPECT_EQ(m_game.RunFrames(1), 1);
    EXPECT_GT(clock->slept, 30000);
    EXPECT_NEAR(static_cast<double>(clock->now - before), 40000.0, 2000.0);
}

TEST_F(FrameLoopTest, RoomCommandsRefuseMissingRooms)
{
    ASSERT_TRUE(Boot());
    Command_RoomGotoPrevious();
    EXPECT_EQ(RoomChangeCode, ROOM_CHANGE_QUIT);
    RoomChangeCode = ROOM_CHANGE_NONE;
    g_bErrorAbort = false;
    Command_RoomGoto(7);
    EXPECT_EQ(RoomChangeCode, ROOM_CHANGE_QUIT);
    RoomChangeCode = ROOM_CHANGE_NONE;
    g_bErrorAbort = false;
    Command_RoomGotoNext();
    EXPECT_EQ(RoomChangeCode, 1);
    Command_RoomRestart();
    EXPECT_EQ(RoomChangeCode, 0);
    EXPECT_EQ(m_game.RunFrames(1), 1);
    EXPECT_EQ(g_CurrentRoomIndex, 0);
}

TEST_F(FrameLoopTest, DestroyRunsItsEventsOnceAndChangeToTheSameObjectNothing)
{
    ASSERT_TRUE(Boot());
    CInstance* spawn = Command_InstanceCreate(kObjSpawn, 0.0f, 0.0f);
    const size_t before = g_Log.size();
    Command_InstanceChange(spawn, kObjSpawn, true);
    EXPECT_EQ(g_Log.size(), before);
    Command_InstanceChange(spawn, kObjLogger, true);
    EXPECT_EQ(LogFrom(before), (std::vector<std::string>{"1.0:2", "12.0:2", "0.0:0"}));
    UpdateActiveLists();
    EXPECT_EQ(spawn->m_objectIndex, kObjLogger);

    CInstance* other = Command_InstanceCreate(kObjSpawn, 0.0f, 0.0f);
    const size_t destroyed = g_Log.size();
    Command_InstanceDestroy(other);
    Command_InstanceDestroy(other);
    EXPECT_EQ(LogFrom(destroyed), (std::vector<std::string>{"1.0:2", "12.0:2"}));
    EXPECT_TRUE(other->m_marked);
    EXPECT_EQ(MarkedInstanceCount, 1);
    // Destroyed in this step, then changed with events: only the new object's creation events run.
    const size_t changed = g_Log.size();
    Command_InstanceChange(other, kObjLogger, true);
    EXPECT_EQ(LogFrom(changed), (std::vector<std::string>{"0.0:0"}));
    EXPECT_EQ(Command_InstanceCreate(99, 0.0f, 0.0f), nullptr);
}

// The frame timing of the overlay runs in every frame: fps_real reads its real frame rate.
TEST_F(FrameLoopTest, FpsRealIsMeasuredEveryFrame)
{
    ASSERT_TRUE(Boot());
    const int32_t frames = Timing_FrameCounter();
    EXPECT_EQ(m_game.RunFrames(3), 3);
    EXPECT_EQ(Timing_FrameCounter(), frames + 3);
    const int variable = Variable_BuiltIn_Find("fps_real");
    ASSERT_GE(variable, 0);
    RValue fps;
    Variable_BuiltIn_Get(variable, &fps);
    EXPECT_GT(fps.val, 0.0);
    EXPECT_FLOAT_EQ(static_cast<float>(fps.val), Timing_RealFrameRate());
}

// Every step opens the overlay's stage samples in order, each in its colour and closed by the end of the frame; the
// pacing wait opens its own, which a paused frame (no step and no scene of its own) keeps in the table.
TEST_F(FrameLoopTest, StepStagesAndThePacingWaitAreTimedForTheOverlay)
{
    ASSERT_TRUE(Boot());
    DisplayRefreshRate = 60.0f;
    g_CurrentRoom->m_speed = 25; // a rate the display does not divide: the loop sleeps
    EXPECT_EQ(m_game.RunFrames(1), 1);
    const std::vector<std::pair<std::string, uint32_t>> stages = {{"Garbage Collector", TIMING_COLLECTOR},
                                                                  {"IO&Tamrik", TIMING_INPUT},
                                                                  {"Update", TIMING_UPDATE},
                                                                  {"Draw", TIMING_DRAW},
                                                                  {"Scroll", TIMING_SCROLL}};
    const auto timed = []
    {
        std::vector<std::pair<std::string, uint32_t>> found;
        for (int i = 0; i < Timing_SampleCount(); ++i)
        {
            const STimingSample& s = Timing_Samples()[i];
            EXPECT_GE(s.end, s.start) << s.label;
            found.emplace_back(s.label, s.colour);
        }
        return found;
    };
    std::vector<std::pair<std::string, uint32_t>> step;
    for (const auto& sample : timed())
        if (std::any_of(stages.begin(), stages.end(), [&](const auto& s) { return s.first == sample.first; }))
            step.push_back(sample);
    EXPECT_EQ(step, stages);

    g_bPaused = true;
    m_game.RunFrames(1);
    g_bPaused = false;
    const auto paused = timed();
    ASSERT_EQ(paused.size(), 2u);
    EXPECT_EQ(paused[1], (std::pair<std::string, uint32_t>{"TimingWait", TIMING_WAIT}));
}
