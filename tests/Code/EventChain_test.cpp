// Events found through the parent chain, collision events written for a parent of the other object, and the limit on
// nested performs, with objects loaded from an object chunk whose events run compiled units.
#include "Code/ValueFixture.h"
#include "tests/Object/ObjectFixture.h"

#include "Files/Code/CodeList.h"
#include "Files/Code/Event.h"
#include "Files/Runner/CompiledGameInfo.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct SRun
{
    CInstance* self;
    int eventObject, type, subType, depth;
};
std::vector<SRun> g_Runs;

void Unit_Record(CInstance* self, CInstance*)
{
    g_Runs.push_back({self, g_CurrentEventObject, g_CurrentEventType, g_CurrentEventSubType, g_EventRecord.depth});
}

// Performs its own event again, without end.
void Unit_Recurse(CInstance* self, CInstance* other)
{
    Unit_Record(self, other);
    PerformEvent(self, other, self->m_objectIndex, EVENT_STEP, 0);
}

class EventChainTest : public ObjectModelTest
{
protected:
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        g_Runs.clear();
        m_Codes[0] = {"ovl_Object_obj_grand_Step_0", reinterpret_cast<void (*)()>(&Unit_Record)};
        m_Codes[1] = {"ovl_Object_obj_loop_Step_0", reinterpret_cast<void (*)()>(&Unit_Recurse)};
        m_Codes[2] = {"ovl_Object_obj_hit_Collision_1", reinterpret_cast<void (*)()>(&Unit_Record)};
        m_Info.codes = m_Codes;
        m_Info.codeCount = 3;
        m_pSaved = g_GameFile.compiled;
        g_GameFile.compiled = &m_Info;
        // 0 grand (step), 1 parent of nothing of its own, 2 child of 1, 3 collides with 1, 4 recurses.
        m_Objects.reset(new CObjectImage(
            {MakeObject("obj_grand", -1, {{EVENT_STEP, 0, 0}}), MakeObject("obj_parent", 0), MakeObject("obj_child", 1),
             MakeObject("obj_hit", -1, {{EVENT_COLLISION, 1, 2}}), MakeObject("obj_loop", -1, {{EVENT_STEP, 0, 1}})}));
        ASSERT_TRUE(m_Objects->Load());
    }
    void TearDown() override
    {
        ObjectModelTest::TearDown();
        g_GameFile.compiled = m_pSaved;
        Code_FreeList();
    }

    SCodeEntry m_Codes[3] = {};
    SCompiledGameInfo m_Info = {};
    SCompiledGameInfo* m_pSaved = nullptr;
    std::unique_ptr<CObjectImage> m_Objects;
};
} // namespace

// The child has no step event: its grandparent's runs, with the grandparent as the current event object; the
// current event is restored afterwards.
TEST_F(EventChainTest, EventFoundThroughTwoParents)
{
    int defining = -1;
    ASSERT_NE(Event_Find(2, EVENT_STEP, 0, &defining), nullptr);
    EXPECT_EQ(defining, 0);
    EXPECT_EQ(Event_Find(2, EVENT_STEP, 1, &defining), nullptr);
    EXPECT_EQ(defining, 2);

    CInstance* child = Spawn(2, 100001);
    g_CurrentEventObject = 77;
    PerformEvent(child, child, 2, EVENT_STEP, 0);
    ASSERT_EQ(g_Runs.size(), 1u);
    EXPECT_EQ(g_Runs[0].self, child);
    EXPECT_EQ(g_Runs[0].eventObject, 0);
    EXPECT_EQ(g_Runs[0].type, EVENT_STEP);
    EXPECT_EQ(g_CurrentEventObject, 77);
    EXPECT_EQ(g_EventRecord.depth, 0);
    g_CurrentEventObject = -1;
}

// A collision handler written for object 1 answers a collision with 1's child, not with 1's parent.
TEST_F(EventChainTest, CollisionEventForAParentOfTheOtherObject)
{
    int defining = -1;
    CEvent* direct = Event_Find(3, EVENT_COLLISION, 1, &defining);
    ASSERT_NE(direct, nullptr);
    EXPECT_EQ(Event_Find(3, EVENT_COLLISION, 2, &defining), direct);
    EXPECT_EQ(defining, 3);
    EXPECT_EQ(Event_Find(3, EVENT_COLLISION, 0, &defining), nullptr);
    EXPECT_EQ(Event_Find(3, EVENT_COLLISION, 4, &defining), nullptr);

    CInstance* hitter = Spawn(3, 100001);
    CInstance* child = Spawn(2, 100002);
    PerformEvent(hitter, child, 3, EVENT_COLLISION, 2);
    ASSERT_EQ(g_Runs.size(), 1u);
    EXPECT_EQ(g_Runs[0].subType, 2);
}

// 32 nested performs run; the 33rd is refused with the recursion error and the depth returns to 0.
TEST_F(EventChainTest, RecursionStopsAtDepth32)
{
    ErrorCapture errors;
    CInstance* looping = Spawn(4, 100001);
    PerformEvent(looping, looping, 4, EVENT_STEP, 0);
    ASSERT_EQ(g_Runs.size(), 32u);
    EXPECT_EQ(g_Runs.front().depth, 1);
    EXPECT_EQ(g_Runs.back().depth, 32);
    EXPECT_TRUE(errors.Contains("PerformEvent recursion depth failure - check for infinite loops, check objects for "
                                "parenting"));
    EXPECT_EQ(g_EventRecord.depth, 0);
}

// Event_Find answers every event as the object model's own inherited look-up does, with the object that defines it:
// through parents, past slots that hold no code, across missing objects, a parent loop, sub-types beyond the slots,
// collisions through the other's parents and arguments the model refuses.
TEST_F(EventChainTest, FindAgreesWithTheObjectsInheritedLookUp)
{
    Object_Data(2)->GetOrCreateEvent(EVENT_STEP, 2); // slots 0-2 of the child, none with code
    Object_Data(4)->m_parentIndex = 4;
    struct SCase
    {
        int object, type, subType, defining;
    };
    const SCase cases[] = {
        {2, EVENT_STEP, 0, 0},         {1, EVENT_STEP, 0, 0},      {0, EVENT_STEP, 0, 0},
        {2, EVENT_STEP, 1, 2},         {2, EVENT_STEP, 2, 2},      {2, EVENT_STEP, 70000, 2},
        {3, EVENT_STEP, 0, 3},         {2, EVENT_CREATE, 0, 2},    {2, EV_PRE_CREATE, 0, 2},
        {4, EVENT_STEP, 0, 4},         {4, EVENT_STEP, 1, 4},      {9, EVENT_STEP, 0, 9},
        {-1, EVENT_STEP, 0, -1},       {3, EVENT_COLLISION, 1, 3}, {3, EVENT_COLLISION, 2, 3},
        {3, EVENT_COLLISION, 0, 3},    {2, EVENT_COLLISION, 1, 2}, {2, -1, 0, 2},
        {2, OBJECT_EVENT_TYPES, 0, 2}, {2, EVENT_STEP, -1, 2},
    };
    ErrorCapture errors;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.object << " " << c.type << " " << c.subType);
        const CObject* object = Object_Data(c.object);
        CEvent* expected = object != nullptr ? object->FindEvent(c.type, c.subType) : nullptr;
        int defining = -7;
        EXPECT_EQ(Event_Find(c.object, c.type, c.subType, &defining), expected);
        EXPECT_EQ(defining, c.defining);
        EXPECT_EQ(Event_Find(c.object, c.type, c.subType, nullptr), expected);
    }
}

// An event performed on every instance runs on each the handler its own chain finds, in the room's order, as
// performing it on each instance in turn does; an event no object defines (or only as a slot without code) runs
// nothing.
TEST_F(EventChainTest, PerformingOnAllRunsWhatEachInstanceFinds)
{
    Object_Data(1)->GetOrCreateEvent(EVENT_OTHER, 5);
    const std::vector<CInstance*> instances = {Spawn(2, 100001), Spawn(0, 100002), Spawn(3, 100003), Spawn(1, 100004)};
    const struct
    {
        int type, subType;
        size_t runs;
    } cases[] = {{EVENT_STEP, 0, 3},      {EVENT_STEP, 1, 0},   {EVENT_COLLISION, 1, 1}, {EVENT_COLLISION, 2, 1},
                 {EVENT_COLLISION, 0, 0}, {EVENT_CREATE, 0, 0}, {EVENT_OTHER, 5, 0},     {EVENT_OTHER, 300, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.subType);
        g_Runs.clear();
        for (CInstance* instance : instances)
            PerformEventOn(instance, instance, c.type, c.subType);
        const std::vector<SRun> oneByOne = g_Runs;
        g_Runs.clear();
        PerformEventAll(c.type, c.subType);
        ASSERT_EQ(g_Runs.size(), c.runs);
        ASSERT_EQ(oneByOne.size(), c.runs);
        for (size_t i = 0; i < c.runs; ++i)
        {
            EXPECT_EQ(g_Runs[i].self, oneByOne[i].self);
            EXPECT_EQ(g_Runs[i].eventObject, oneByOne[i].eventObject);
            EXPECT_EQ(g_Runs[i].subType, oneByOne[i].subType);
        }
    }
}
