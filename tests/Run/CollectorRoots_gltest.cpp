// The collector's roots in a running game: with the object model on, the per-frame collection keeps every instance
// of the room (active and deactivated) and what they hold, and frees what nothing reaches; room creation code of a
// game without the object model runs on the dummy instance, which exists only while it runs.
#include "tests/support/GameHarness.h"

#include "Files/Base/GarbageCollector.h"
#include "Files/Base/ObjectBase.h"
#include "Files/Base/RValue.h"
#include "Files/Code/Event.h"
#include "Files/Instance/Instance.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/CollectorRoots.h"
#include "Files/Run/PendingLists.h"
#include "Files/Run/RunState.h"
#include "gamedata/GameDataWriter.h"
#include "gamedata/HeaderWriter.h"
#include "gamedata/ObjectWriter.h"
#include "gamedata/RoomWriter.h"
#include "support/SmallGame.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// These values are positions in the object list that MakeGame hands to GD_WriteObjt, keeper first
// and sleeper second, so both must be reordered together.
enum : int32_t
{
    kObjKeeper = 0,
    kObjSleeper = 1
};

// The create event appends to g_Instances and g_Held together, so index i in one belongs to index
// i in the other. SetUp empties them, as globals outlive a single test.
std::vector<CInstance*> g_Instances;
std::vector<TKObjectBase*> g_Held;
TKObjectBase* g_pLoose = nullptr;
CInstance* g_pRoomCodeSelf = nullptr;
TKObjectBase* g_pDummyDuringRoomCode = nullptr;

TKObjectBase* NewObject()
{
    return TKObjectBase::Allocate(0, KIND_UNSET, false);
}

void UnitEvent(CInstance* self, CInstance*)
{
    if (g_CurrentEventType == EVENT_CREATE)
    {
        g_Instances.push_back(self);
        TKObjectBase* held = NewObject();
        g_Held.push_back(held);
        self->AddObject("held", held, RVALUE_FLAGS_ALL);
        if (self->m_objectIndex == kObjSleeper)
        {
            Run_AddToActivationList(self);
            self->SetDeactivated(true);
        }
    }
    else if (g_CurrentEventType == EVENT_STEP && g_pLoose == nullptr)
    {
        // Only this C++ global points at the object, and that does not count as a root. The
        // pointer stays non-null after the object is collected, so later steps make no second one.
        g_pLoose = NewObject();
    }
}

void UnitRoomCode(CInstance* self, CInstance*)
{
    g_pRoomCodeSelf = self;
    // Captured while the code runs, because the getter gives null again by the time the test can
    // look.
    g_pDummyDuringRoomCode = GCRoots_DummyInstance();
}

std::vector<uint8_t> MakeGame(bool objectModel)
{
    CGameDataWriter writer;
    SGDHeader header = Test_SmallHeader();
    if (objectModel) header.flags |= 0x8000;
    GD_WriteHeader(writer, header);

    SGDObject keeper;
    keeper.name = "obj_keeper";
    keeper.events = {{0, 0, 0}, {3, 0, 0}};
    SGDObject sleeper;
    sleeper.name = "obj_sleeper";
    sleeper.events = {{0, 0, 0}};
    GD_WriteObjt(writer, {keeper, sleeper}, header.version);

    SGDRoom room;
    room.name = "room_only";
    // Index 1 picks the second unit in the list Boot passes, room_code; the events above use index
    // 0, event.
    if (!objectModel) room.creationCode = 1;
    // Ids 100001 and 100003 become keepers and 100002 the sleeper, which gives the two active and
    // one deactivated instances the test counts.
    for (int i = 0; i < 3; ++i)
    {
        SGDRoomInstance instance;
        instance.objectIndex = i == 1 ? kObjSleeper : kObjKeeper;
        instance.id = 100001 + i;
        room.instances.push_back(instance);
    }
    GD_WriteRoom(writer, {room});
    return writer.Build();
}

bool IsLive(TKObjectBase* object)
{
    // An object counts as live while it holds a slot in the object table; a negative index means
    // it has been collected.
    return object->m_objectTableIndex >= 0;
}

class CollectorRootsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Instances.clear();
        g_Held.clear();
        g_pLoose = nullptr;
        g_pRoomCodeSelf = nullptr;
        g_pDummyDuringRoomCode = nullptr;
    }
    void TearDown() override { m_game.Shutdown(); }
    bool Boot(bool objectModel)
    {
        return m_game.Boot(MakeGame(objectModel), {{"event", &UnitEvent}, {"room_code", &UnitRoomCode}});
    }
    CGameHarness m_game;
};
} // namespace

TEST_F(CollectorRootsTest, FrameCollectionKeepsActiveAndDeactivatedInstances)
{
    ASSERT_TRUE(Boot(true));
    ASSERT_TRUE(GC_IsObjectModelOn());
    // The first step makes the loose object, which leaves later frames to collect it.
    EXPECT_EQ(m_game.RunFrames(4), 4);
    ASSERT_EQ(g_Instances.size(), 3u);
    EXPECT_EQ(g_CurrentRoom->m_Active.m_count, 2);
    EXPECT_EQ(g_CurrentRoom->m_Deactivated.m_count, 1);
    for (size_t i = 0; i < g_Instances.size(); ++i)
    {
        EXPECT_TRUE(IsLive(g_Instances[i])) << "instance " << i;
        EXPECT_TRUE(IsLive(g_Held[i])) << "held object " << i;
        // A matching stamp shows that the latest collection reached the held object, not merely
        // that it has yet to be freed.
        EXPECT_EQ(g_Held[i]->m_markStamp, g_GCMarkStamp) << "held object " << i;
    }
    // The frame's collection did run: the object nothing holds is gone.
    ASSERT_NE(g_pLoose, nullptr);
    EXPECT_FALSE(IsLive(g_pLoose));
    // Outside a room there are no room roots: the same instances are not reached.
    CRoom* room = g_CurrentRoom;
    // GC_Collect answers true for an object the roots do not reach. Index 0 is an active instance
    // and index 1 the deactivated one. The room is put back before the last check, whose false
    // answer ties the earlier results to the missing room.
    g_CurrentRoom = nullptr;
    EXPECT_TRUE(GC_Collect(g_Instances[0]));
    EXPECT_TRUE(GC_Collect(g_Instances[1]));
    g_CurrentRoom = room;
    EXPECT_FALSE(GC_Collect(g_Instances[1]));
}

TEST_F(CollectorRootsTest, RoomCodeRunsOnTheDummyInstanceOnlyWhileItRuns)
{
    ASSERT_TRUE(Boot(false));
    // No frame is run here: booting alone enters the first room and runs its creation code.
    ASSERT_NE(g_pRoomCodeSelf, nullptr);
    EXPECT_EQ(g_pDummyDuringRoomCode, g_pRoomCodeSelf);
    EXPECT_EQ(GCRoots_DummyInstance(), nullptr);
}
