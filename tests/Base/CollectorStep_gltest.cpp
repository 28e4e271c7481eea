// The frame's collection step in a running game with the object model on: a young generation is collected from the
// root list its step gathers (the objects the ds containers hold, and every older object), the oldest by the
// incremental pass over the containers' shallow walk, after which the survivors move up a generation and the table
// is compacted; garbage of an older generation waits for that generation's turn.
#include "tests/support/GameHarness.h"

#include "Files/Base/GCGenerations.h"
#include "Files/Base/GarbageCollector.h"
#include "Files/Base/ObjectBase.h"
#include "Files/Base/ObjectTable.h"
#include "Files/Base/RValue.h"
#include "Files/Instance/Instance.h"
#include "Files/Support/Support_DS.h"
#include "Files/Support/Support_DSList.h"
#include "Files/Support/Support_DSMap.h"
#include "support/ConsoleCapture.h"
#include "support/SmallGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
constexpr int kChainLength = 20; // deeper than the incremental pass's rounds

struct SMade
{
    CInstance* self = nullptr;
    TKObjectBase* listed = nullptr;   // only a ds_list holds it
    TKObjectBase* loose = nullptr;    // nothing holds it
    std::vector<TKObjectBase*> chain; // each holds the one before; only a ds_map value holds the last
    int32_t list = -1;
    int32_t map = -1;
};
SMade g_Made;

TKObjectBase* NewObject()
{
    return TKObjectBase::Allocate(0, KIND_UNSET, false);
}

RValue ObjectValue(TKObjectBase* object)
{
    RValue value;
    value.kind = KIND_OBJECT;
    value.pObj = object;
    return value;
}

void Create(CInstance* self, CInstance*)
{
    g_Made = SMade{};
    g_Made.self = self;
    g_Made.listed = NewObject();
    g_Made.list = DS_ListCreate();
    RValue value = ObjectValue(g_Made.listed);
    DS_ListPool().Get(g_Made.list)->Add(&value);
    g_Made.loose = NewObject();
    // Each link holds the one made before it, at a lower table position: a round over the table in position order
    // marks one link.
    for (int i = 0; i < kChainLength; ++i)
    {
        g_Made.chain.push_back(NewObject());
        if (i > 0) g_Made.chain.back()->AddObject("next", g_Made.chain[static_cast<size_t>(i - 1)], RVALUE_FLAGS_ALL);
    }
    g_Made.map = DS_MapCreate();
    RValue key;
    key.kind = KIND_REAL;
    key.val = 1;
    value = ObjectValue(g_Made.chain.back());
    DS_GetMap(g_Made.map)->Add(&key, &value);
}

bool IsLive(const TKObjectBase* object)
{
    return object->m_objectTableIndex >= 0;
}

std::vector<TKObjectBase*> Roots(int g)
{
    const SGCGeneration& generation = g_GCGenerations[g];
    return {generation.m_pRoots, generation.m_pRoots + generation.m_rootCount};
}

bool Contains(const std::vector<TKObjectBase*>& objects, const TKObjectBase* object)
{
    return std::find(objects.begin(), objects.end(), object) != objects.end();
}

class CollectorStep : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CGameDataWriter writer;
        SGDHeader header = Test_SmallHeader();
        header.flags |= 0x8000;
        GD_WriteHeader(writer, header);
        GD_WriteObjt(writer, {Test_Object("obj_maker", {{0, 0, 0}})}, header.version);
        GD_WriteRoom(writer, {Test_LoneInstanceRoom("rm_maker")});
        ASSERT_TRUE(m_game.Boot(writer.Build(), {{"create", &Create}}));
        ASSERT_TRUE(GC_IsObjectModelOn());
        ASSERT_NE(g_Made.self, nullptr);
    }
    void TearDown() override { m_game.Shutdown(); }

    // Runs one frame whose step collects generation g.
    void CollectInFrame(int g)
    {
        g_GCCurrentGeneration = g;
        m_cycle = g_GCCycle;
        ASSERT_EQ(m_game.RunFrames(1), 1);
        EXPECT_EQ(g_GCCycle, m_cycle + 1);
        EXPECT_EQ(g_GCGenerations[g].m_lastCycle, m_cycle);
    }

    CGameHarness m_game;
    int m_cycle = 0;
};
} // namespace

TEST_F(CollectorStep, AYoungStepCollectsFromTheRootListTheContainersFill)
{
    CollectInFrame(0);
    const std::vector<TKObjectBase*> roots = Roots(0);
    EXPECT_TRUE(Contains(roots, g_Made.listed));
    EXPECT_TRUE(Contains(roots, g_Made.chain.back()));
    EXPECT_TRUE(IsLive(g_Made.listed));
    for (TKObjectBase* link : g_Made.chain)
        EXPECT_TRUE(IsLive(link));
    EXPECT_FALSE(IsLive(g_Made.loose));
    EXPECT_GE(g_GCGenerations[0].m_freedCount, 1);
    EXPECT_GE(g_GCGenerations[0].m_markedCount, kChainLength + 2);
    // Nothing was old enough to move up.
    EXPECT_EQ(g_Made.listed->m_generation, 0);
}

TEST_F(CollectorStep, TheOldestStepMarksTheContainersShallowlyThenPromotesAndCompacts)
{
    // A cycle that nothing else reaches.
    TKObjectBase* a = NewObject();
    TKObjectBase* b = NewObject();
    a->AddObject("peer", b, RVALUE_FLAGS_ALL);
    b->AddObject("peer", a, RVALUE_FLAGS_ALL);

    CollectInFrame(GC_GENERATION_COUNT - 1);
    EXPECT_FALSE(IsLive(a));
    EXPECT_FALSE(IsLive(b));
    EXPECT_FALSE(IsLive(g_Made.loose));
    ASSERT_TRUE(IsLive(g_Made.listed));
    for (TKObjectBase* link : g_Made.chain)
        ASSERT_TRUE(IsLive(link));
    EXPECT_GE(g_GCGenerations[GC_GENERATION_COUNT - 1].m_freedCount, 3);
    EXPECT_EQ(g_GCCurrentGeneration, 0);

    // The survivors moved up one generation, into that generation's set.
    for (TKObjectBase* object : {g_Made.listed, g_Made.chain.front(), g_Made.chain.back()})
    {
        EXPECT_EQ(object->m_generation, 1);
        EXPECT_TRUE(g_GCGenerations[1].m_pObjects->Contains(object));
    }
    EXPECT_EQ(g_GCGenerations[1].m_lowIndex, 0);
    // The table holds its objects without gaps.
    int filled = 0;
    while (filled < g_ObjectTable.m_capacity && g_ObjectTable.m_pObjects[filled] != nullptr)
        ++filled;
    EXPECT_EQ(filled, g_ObjectTable.m_count);
    for (int i = filled; i < g_ObjectTable.m_capacity; ++i)
        EXPECT_EQ(g_ObjectTable.m_pObjects[i], nullptr) << i;
}

TEST_F(CollectorStep, AYoungStepKeepsWhatOldObjectsHoldAndLeavesTheirGarbageToTheirGeneration)
{
    TKObjectBase* holder = NewObject();
    g_Made.self->AddObject("holder", holder, RVALUE_FLAGS_ALL);
    TKObjectBase* leaving = NewObject();
    RValue value = ObjectValue(leaving);
    DS_ListPool().Get(g_Made.list)->Add(&value);
    CollectInFrame(GC_GENERATION_COUNT - 1);
    ASSERT_EQ(holder->m_generation, 1);
    ASSERT_EQ(leaving->m_generation, 1);

    // An old object is the only holder of a new one; another old object loses its only holder.
    TKObjectBase* young = NewObject();
    holder->AddObject("young", young, RVALUE_FLAGS_ALL);
    DS_ListPool().Get(g_Made.list)->Delete(1);
    CollectInFrame(0);
    EXPECT_TRUE(IsLive(young));
    EXPECT_EQ(young->m_markStamp, g_GCMarkStamp);
    EXPECT_TRUE(Contains(Roots(0), holder));
    EXPECT_TRUE(IsLive(leaving)) << "a young step swept an old object";

    CollectInFrame(1);
    EXPECT_FALSE(IsLive(leaving));
    EXPECT_FALSE(g_GCGenerations[1].m_pObjects->Contains(leaving));
    EXPECT_TRUE(IsLive(young));
    EXPECT_TRUE(IsLive(holder));
}

// A table entry whose object records another position is reported and left alone by the sweep; once its record is
// right again the next step frees it.
TEST_F(CollectorStep, AnEntryInTheWrongSlotIsReportedAndKept)
{
    TKObjectBase* loose = g_Made.loose;
    const int place = loose->m_objectTableIndex;
    ASSERT_GE(place, 0);
    loose->m_objectTableIndex = place + 100000;
    {
        CDebugConsoleCapture console;
        CollectInFrame(0);
        const std::string expected = "Entry in wrong slot - entry = " + std::to_string(place + 100000) +
                                     ", actual = " + std::to_string(place) + "\n";
        EXPECT_TRUE(console.Contains(expected)) << console.m_Text;
    }
    EXPECT_EQ(g_ObjectTable.m_pObjects[place], loose);
    EXPECT_EQ(loose->m_objectTableIndex, place + 100000) << "the sweep freed it";
    loose->m_objectTableIndex = place;
    CollectInFrame(0);
    EXPECT_FALSE(IsLive(loose));
}

// A method value is as young as any new object: nothing holds it, so the first young step frees it.
TEST_F(CollectorStep, AYoungStepFreesAMethodValueNothingHolds)
{
    RValue method;
    RValue_NewScriptRef(&method);
    const TKObjectBase* ref = method.pObj;
    const int place = ref->m_objectTableIndex;
    ASSERT_GE(place, 0);
    ASSERT_EQ(g_ObjectTable.m_pObjects[place], ref);
    CollectInFrame(0);
    EXPECT_NE(g_ObjectTable.m_pObjects[place], ref) << "a young step kept a method value nothing holds";
}
